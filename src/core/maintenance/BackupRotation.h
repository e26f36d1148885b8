#pragma once

#include "core/maintenance/Backup.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace rz::backup {

// The automatic backups of this computer: where the archives go, when they are taken and how many are kept.
// They belong to the computer, not to the shop's data, so they live in the program's settings (group
// "Backup"), never in the database. No folder: no automatic backups.
struct RotationSettings
{
    static constexpr int kLeastKept = 1;
    static constexpr int kMostKept = 999;

    QString folder;
    bool whenClosing = false;       // a backup each time the program closes
    bool atFirstStartOfDay = false; // a backup at the first start of each day, after the login
    int keep = 10;                  // archives kept in the folder, the newest

    // The settings of this computer (QSettings "Vozavorav"/"Rozizoda"), or of the INI file given (tests and
    // tools that keep their own). A count outside 1..999 is brought back into it.
    static RotationSettings load(const QString& settingsFile = {});
    void save(const QString& settingsFile = {}) const;
    bool operator==(const RotationSettings&) const = default;
};

// The name of an automatic archive taken at a moment (the computer's local time):
// "Rozizoda-2026-12-12-231500.blr", and "Rozizoda-2026-12-12-231500-2.blr" for a second one in the same second.
QString rotatedArchiveName(const QDateTime& taken, int sameSecond = 1);
bool isRotatedArchiveName(const QString& fileName);
// The automatic archives in a folder (file names only, other files left out), newest first.
QStringList rotatedArchives(const QString& folder);

// What an automatic backup did.
struct RotationResult
{
    QString archive; // the new archive, a full path
    Manifest manifest;
    QStringList removed;    // older archives removed to keep the count (file names)
    QStringList notRemoved; // older archives that should have gone but could not be removed, with the reason
};

// Writes an automatic backup of the data folder into the settings' folder under a name by the clock's date and
// time (rz::clock), checked as every backup is (writeBackup). Only after the new archive passed are the oldest
// automatic archives beyond the count removed: never a file of another name, never the new one. A good backup
// clears the recorded failure and records the day (lastAutomaticBackup). A failure (no folder, a full disk, a
// folder that cannot be written to, a check not passed, a cancel) leaves every older archive as it was, is
// recorded in the data folder for the Main tab (datafolder::recordBackupFailure) and thrown as rz::Error.
RotationResult writeAutomaticBackup(const QString& dataFolder, const RotationSettings& settings,
                                    const Control& control = {});

// When the last automatic backup of the data folder passed (".last-automatic-backup"); invalid when none did.
QDateTime lastAutomaticBackup(const QString& dataFolder);

// Whether the backup at the first start of the day is still due: it is switched on, has a folder, and no
// automatic backup passed on today's date (lastGood: the last one that did, invalid when none). A start after a
// failed one tries again; a last date after today (a clock put back) does not stop it.
bool dailyBackupDue(const RotationSettings& settings, const QDateTime& lastGood, const QDate& today);

} // namespace rz::backup
