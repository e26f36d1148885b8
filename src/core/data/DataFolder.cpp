/*
 * Works out where the program keeps its data and keeps small record files inside that folder. The
 * data folder is the documents folder (the ROZIZODA_DOCUMENTS variable, else the platform's
 * documents location, else the home folder) followed by a fixed subpath, and the database paths
 * are built from it through fileIn, which leaves a server folder as written. The last successful
 * backup and the last failed one are each stored as a small file in the data folder: written
 * through QSaveFile and read back with bounded reads. keptCopies finds the database files a
 * restore has set aside in its hidden "kept" folders.
 */
#include "core/data/DataFolder.h"

#include "core/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace rz::datafolder {

QString documentsFolder()
{
    // A relative value is resolved against the current folder at the time of the call.
    const QString fromEnv = qEnvironmentVariable("ROZIZODA_DOCUMENTS");
    if (!fromEnv.isEmpty())
        return QDir(fromEnv).absolutePath();
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When the platform reports no documents location, the home folder is used instead.
    return docs.isEmpty() ? QDir::homePath() : docs;
}

QString dataFolderUnder(const QString& documents)
{
    // Example: "/home/u/Documents" gives "/home/u/Documents/Vozavorav/Rozizoda/2016/", always
    // ending in a separator.
    return QDir(documents).absolutePath() + QStringLiteral("/Vozavorav/Rozizoda/2016/");
}

QString dataFolder()
{
    return dataFolderUnder(documentsFolder());
}

namespace {

// A folder on a server ("host:/path" or "host/port:/path") is the server's own: it is named as it stands,
// never resolved against this computer's current folder.
QString fileIn(const QString& folder, const QString& name)
{
    // A local folder is made absolute. A server folder is joined with exactly one slash, so
    // "srv:/data" and "srv:/data/" both give "srv:/data/DATA.FDB".
    if (!db::ConnectionTarget{folder, {}}.isRemote())
        return QDir(folder).absoluteFilePath(name);
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

QString dataDatabase(const QString& folder)
{
    return fileIn(folder, dataFileName());
}

QString demoDatabase(const QString& folder)
{
    return fileIn(folder, demoFileName());
}

namespace {

QString backupRecord(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".last-backup"));
}

QString failureRecord(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".last-backup-failure"));
}

} // namespace

void recordBackup(const QString& folder, const QDateTime& when)
{
    // Written beside and renamed, so that a reader never sees half a date.
    QSaveFile f(backupRecord(folder));
    // If the record cannot be opened, nothing is recorded and no error is reported.
    if (f.open(QIODevice::WriteOnly)) {
        f.write(when.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n');
        // commit replaces an earlier record only if the whole write succeeded.
        f.commit();
    }
}

QDateTime lastBackup(const QString& folder)
{
    QFile f(backupRecord(folder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // At most 64 bytes are read. A missing or unreadable record gives an invalid QDateTime, which
    // callers treat as no backup.
    return QDateTime::fromString(QString::fromLatin1(f.readLine(64)).trimmed(), Qt::ISODate);
}

void recordBackupFailure(const QString& folder, const QDateTime& when, const QString& reason)
{
    // The time on the first line, the reason (which may run over several lines) after it.
    QSaveFile f(failureRecord(folder));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(when.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n');
        f.write(reason.toUtf8());
        f.commit();
    }
}

BackupFailure lastBackupFailure(const QString& folder)
{
    QFile f(failureRecord(folder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    BackupFailure failure;
    failure.when = QDateTime::fromString(QString::fromLatin1(f.readLine(64)).trimmed(), Qt::ISODate);
    // The reason is everything after the first line, up to 64 KiB, with surrounding whitespace
    // trimmed.
    failure.reason = QString::fromUtf8(f.read(64 * 1024)).trimmed();
    return failure;
}

void clearBackupFailure(const QString& folder)
{
    // Removing a record that does not exist is harmless, so this can run after every successful
    // backup.
    QFile::remove(failureRecord(folder));
}

QString passingFolderPrefix(const QString& purpose)
{
    // Example: "kept" gives ".rozizoda-kept-". The random characters that follow it match the "*"
    // in keptCopies.
    return QStringLiteral(".rozizoda-%1-").arg(purpose);
}

QStringList keptCopies(const QString& folder, const QString& fileName)
{
    QStringList copies;
    const QDir dir(folder);
    // Hidden entries are included because these folder names start with a dot. Symbolic links are
    // left out, and the result is sorted by name.
    const QStringList kept =
        dir.entryList({passingFolderPrefix(QStringLiteral("kept")) + QLatin1Char('*')},
                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : kept) {
        const QFileInfo copy(dir.filePath(name + QLatin1Char('/') + fileName));
        // A copy counts only if it is a real file, not a link.
        if (copy.isFile() && !copy.isSymLink())
            copies << copy.absoluteFilePath();
    }
    return copies;
}

} // namespace rz::datafolder
