#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace rz::datafolder {

// The documents folder: ROZIZODA_DOCUMENTS when set (tests, scripts, a shared folder for all users of the
// machine), otherwise the user's documents folder.
QString documentsFolder();

// The documents folder followed by "Vozavorav/Rozizoda/2016/" (with the closing separator).
QString dataFolder();
QString dataFolderUnder(const QString& documents);

// The names of the two database files of a data folder, and their full paths.
inline QString dataFileName()
{
    return QStringLiteral("DATA.FDB");
}
inline QString demoFileName()
{
    return QStringLiteral("DEMO.FDB");
}
QString dataDatabase(const QString& folder);
QString demoDatabase(const QString& folder);

// The last backup of a data folder that passed its checks, as the backup records it in the folder itself
// (".last-backup", which no backup archives). An invalid date time when none is recorded.
void recordBackup(const QString& folder, const QDateTime& when);
QDateTime lastBackup(const QString& folder);

// The last automatic backup that failed, as recorded in the data folder (".last-backup-failure"), so that the
// Main tab keeps showing it until an automatic backup succeeds again and clears it.
struct BackupFailure
{
    QDateTime when; // invalid when no failure is recorded
    QString reason;
    bool isValid() const { return when.isValid(); }
};
void recordBackupFailure(const QString& folder, const QDateTime& when, const QString& reason);
BackupFailure lastBackupFailure(const QString& folder);
void clearBackupFailure(const QString& folder);

// The folders the backup and the restore make in the data folder (and beside an archive) while they work, named
// ".rozizoda-<purpose>-" and six random characters: "check" (an archive unpacked for its check), "restore" (an
// archive unpacked for a restore), "kept" (the files a restore replaces, kept until it is complete). The dot
// keeps them out of every backup.
QString passingFolderPrefix(const QString& purpose);

// The copies of a data folder's file (DATA.FDB, DEMO.FDB) that a restore keeps aside in its "kept" folders,
// full paths; empty when there are none.
QStringList keptCopies(const QString& folder, const QString& fileName);

} // namespace rz::datafolder
