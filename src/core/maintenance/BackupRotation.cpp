/*
 * Takes automatic backups into a chosen folder under names that carry the local moment, and keeps
 * only the newest few. The rotation settings are read from and written to the "Backup" group of a
 * QSettings store. writeAutomaticBackup checks the folder, reserves a free name, and hands the
 * work to writeBackup. Only after that succeeds does it delete the oldest archives beyond the kept
 * count. Each run records success or failure in the data folder, and dailyBackupDue compares the
 * recorded success time with the given day.
 */
#include "core/maintenance/BackupRotation.h"

#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/data/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace rz::backup {

namespace {

const QString kGroup = QStringLiteral("Backup");

std::unique_ptr<QSettings> openSettings(const QString& settingsFile)
{
    // An empty path means the user's native settings store under the program's organisation and
    // application names; any other path is an INI file.
    if (settingsFile.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda"));
    return std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
}

const QRegularExpression& namePattern()
{
    // Group 1 captures the fixed-width moment "yyyy-MM-dd-HHmmss"; group 2 is the optional
    // same-second counter written by rotatedArchiveName for counts of 2 and up.
    static const QRegularExpression pattern(
        QStringLiteral("^Rozizoda-(\\d{4}-\\d{2}-\\d{2}-\\d{6})(?:-(\\d{1,6}))?\\.blr$"));
    return pattern;
}

// The order of the archives: the moment in the name, then the counter of a second taken in the same second.
struct NameKey
{
    QString moment;
    int counter = 1;
    // Moments compare as text, which matches time order because every field has a fixed width.
    // Counters compare as numbers, so "-10" sorts after "-9".
    bool operator<(const NameKey& o) const { return moment != o.moment ? moment < o.moment : counter < o.counter; }
};

NameKey keyOf(const QString& name)
{
    const QRegularExpressionMatch m = namePattern().match(name);
    // A name without a suffix counts as 1, as rotatedArchiveName writes it.
    NameKey key{m.captured(1), 1};
    if (m.hasCaptured(2))
        key.counter = m.captured(2).toInt();
    return key;
}

QString automaticRecord(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral(".last-automatic-backup"));
}

void recordAutomatic(const QString& dataFolder, const QDateTime& when)
{
    QSaveFile f(automaticRecord(dataFolder));
    if (f.open(QIODevice::WriteOnly)) {
        // The UTC moment with milliseconds is written; commit() replaces the record as a whole, so
        // a reader never sees half a line.
        f.write(when.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n');
        f.commit();
    }
}

// Takes the first free name for the moment by making an empty file under it, so that a second backup in the
// same second (this program or the nightly job of the administration tool) chooses the next name instead of
// writing over the first. The backup's rename then replaces the empty file. Empty when no file can be made
// there: the backup itself then says why.
QString reserveName(const QString& folder, const QDateTime& taken, bool* reserved)
{
    const QDir dir(folder);
    *reserved = false;
    // n = 1 gives the plain name. O_EXCL makes the create fail with EEXIST when another process
    // already holds that name.
    for (int n = 1; n < 1000; ++n) {
        const QString path = dir.absoluteFilePath(rotatedArchiveName(taken, n));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            *reserved = true;
            return path;
        }
        // Any other error, such as a folder without write rights, returns the unreserved name;
        // *reserved stays false.
        if (errno != EEXIST)
            return path; // the folder refuses files: writeBackup names the problem
    }
    // All 999 names for this second are already taken.
    throw rz::Error(QStringLiteral("Too many backups were taken in the same second."));
}

} // namespace

RotationSettings RotationSettings::load(const QString& settingsFile)
{
    const auto s = openSettings(settingsFile);
    s->beginGroup(kGroup);
    RotationSettings r;
    r.folder = s->value(QStringLiteral("Folder")).toString();
    r.whenClosing = s->value(QStringLiteral("WhenClosing"), false).toBool();
    r.atFirstStartOfDay = s->value(QStringLiteral("AtFirstStartOfDay"), false).toBool();
    bool number = false;
    // Keep is used only when it parses as a number, and is then clamped; otherwise the default
    // from RotationSettings stays.
    const int keep = s->value(QStringLiteral("Keep")).toInt(&number);
    if (number)
        r.keep = std::clamp(keep, kLeastKept, kMostKept);
    return r;
}

void RotationSettings::save(const QString& settingsFile) const
{
    const auto s = openSettings(settingsFile);
    s->beginGroup(kGroup);
    s->setValue(QStringLiteral("Folder"), folder);
    s->setValue(QStringLiteral("WhenClosing"), whenClosing);
    s->setValue(QStringLiteral("AtFirstStartOfDay"), atFirstStartOfDay);
    // The value is clamped on save too, so the stored count is always inside the allowed range.
    s->setValue(QStringLiteral("Keep"), std::clamp(keep, kLeastKept, kMostKept));
    s->endGroup();
    s->sync();
    // sync() writes to the store, and status() then shows whether that write failed.
    if (s->status() != QSettings::NoError)
        throw rz::Error(QStringLiteral("The backup settings could not be saved (%1).")
                            .arg(QDir::toNativeSeparators(s->fileName())));
}

QString rotatedArchiveName(const QDateTime& taken, int sameSecond)
{
    // The moment is in local time, so names follow the user's clock.
    const QString moment = taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    return sameSecond <= 1 ? QStringLiteral("Rozizoda-%1.blr").arg(moment)
                           : QStringLiteral("Rozizoda-%1-%2.blr").arg(moment).arg(sameSecond);
}

bool isRotatedArchiveName(const QString& fileName)
{
    return namePattern().match(fileName).hasMatch();
}

QStringList rotatedArchives(const QString& folder)
{
    QStringList names;
    // Hidden files are listed too. The comparator swaps its arguments so that the newest archive
    // comes first.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (isRotatedArchiveName(name))
            names << name;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return keyOf(b) < keyOf(a); });
    return names;
}

RotationResult writeAutomaticBackup(const QString& dataFolder, const RotationSettings& settings, const Control& control)
{
    RotationResult result;
    QString reservedPath;
    try {
        if (settings.folder.trimmed().isEmpty())
            throw rz::Error(QStringLiteral("No folder is chosen for the automatic backups."));
        const QString folder = QDir(settings.folder).absolutePath();
        if (!QFileInfo(folder).isDir())
            throw rz::Error(
                QStringLiteral("The backup folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
        // Archives kept among the data folder's files would go into every later backup, each one larger.
        if (QFileInfo(folder).canonicalFilePath() == QFileInfo(dataFolder).canonicalFilePath())
            throw rz::Error(QStringLiteral("The backup folder %1 is the data folder itself: please choose another "
                                           "folder, best on another drive.")
                                .arg(QDir::toNativeSeparators(folder)));
        bool reserved = false;
        // When reserved is false the path is still passed on, so that writeBackup fails with its
        // own message.
        result.archive = reserveName(folder, clock::current(), &reserved);
        if (reserved)
            reservedPath = result.archive;
        result.manifest = writeBackup(dataFolder, result.archive, control);
        // From here on the catch block must not remove the finished archive.
        reservedPath.clear(); // the archive is in its place

        // The new archive passed: the oldest beyond the count go, the new one always stays.
        const QString newName = QFileInfo(result.archive).fileName();
        // The new archive counts as the first kept. With keep = 3, the two newest other archives
        // stay and every older one is removed.
        int kept = 1;
        const int keep = std::clamp(settings.keep, RotationSettings::kLeastKept, RotationSettings::kMostKept);
        for (const QString& name : rotatedArchives(folder)) {
            if (name == newName)
                continue;
            if (kept < keep) {
                ++kept;
                continue;
            }
            QFile old(QDir(folder).filePath(name));
            // A failed removal is only reported in the result; the backup itself stays a success.
            if (old.remove())
                result.removed << name;
            else
                result.notRemoved << QStringLiteral("%1 (%2)").arg(name, old.errorString());
        }
    } catch (const rz::Error& e) {
        // The file is removed only while it is still the empty placeholder.
        if (!reservedPath.isEmpty() && QFileInfo(reservedPath).size() == 0)
            QFile::remove(reservedPath);
        // The failure is recorded for the user before the error is passed on to the caller.
        datafolder::recordBackupFailure(dataFolder, clock::current(), e.userMessage());
        throw;
    }
    // Success is recorded only after the archive and the rotation are done.
    recordAutomatic(dataFolder, clock::current());
    datafolder::clearBackupFailure(dataFolder);
    return result;
}

QDateTime lastAutomaticBackup(const QString& dataFolder)
{
    QFile f(automaticRecord(dataFolder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing or unreadable record gives an invalid QDateTime, which dailyBackupDue treats as
    // due.
    return QDateTime::fromString(QString::fromLatin1(f.readLine(64)).trimmed(), Qt::ISODate);
}

bool dailyBackupDue(const RotationSettings& settings, const QDateTime& lastGood, const QDate& today)
{
    if (!settings.atFirstStartOfDay || settings.folder.trimmed().isEmpty())
        return false;
    // The check uses the local date, so a success late yesterday makes today's first start due.
    return !lastGood.isValid() || lastGood.toLocalTime().date() != today;
}

} // namespace rz::backup
