/*
 * Clears a data folder, and the folders its backups were written into, of what interrupted backups
 * and restores left behind. recoverDataFolder first lets the journal finish or undo a stopped
 * restore. It then runs removeLeftovers on the data folder and on each remembered backup folder,
 * with the process's start as the limit, and finally ends any leftover engine hold on the two
 * databases. The backup folders come from the ".backup-folders" record that rememberBackupFolder
 * keeps, newest first.
 */
#include "core/maintenance/FolderCare.h"

#include "core/base/Catalogue.h"
#include "core/data/DataFolder.h"
#include "core/db/FileCopy.h"
#include "core/maintenance/PassingFiles.h"
#include "core/maintenance/RestoreJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <chrono>

namespace rz::backup {

namespace {

// Taken when the program is loaded: anything of ours older than that was left by an earlier run.
const std::chrono::system_clock::time_point kLoaded = std::chrono::system_clock::now();

constexpr int kRememberedFolders = 10;

QString rememberedRecord(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral(".backup-folders"));
}

QStringList rememberedFolders(const QString& dataFolder)
{
    QFile f(rememberedRecord(dataFolder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList folders;
    // Lines past the tenth are ignored, each line is read up to 4096 bytes, and blank or relative
    // lines are skipped.
    while (!f.atEnd() && folders.size() < kRememberedFolders) {
        const QString line = QString::fromUtf8(f.readLine(4096)).trimmed();
        if (!line.isEmpty() && QDir::isAbsolutePath(line))
            folders << line;
    }
    return folders;
}

const QRegularExpression& unpackedFolderName()
{
    // The six letters and digits match the XXXXXX that QTemporaryDir fills in.
    static const QRegularExpression re(QStringLiteral("^\\.rozizoda-(check|restore)-[A-Za-z0-9]{6}$"));
    return re;
}

const QRegularExpression& keptFolderName()
{
    static const QRegularExpression re(QStringLiteral("^\\.rozizoda-kept-[A-Za-z0-9]{6}$"));
    return re;
}

const QRegularExpression& passingFileName()
{
    // Two shapes are accepted: a hidden ".NAME-XXXXXX.partial" archive, and a journal under its
    // passing name ending in a process id, such as ".rozizoda-journal.new-4242".
    static const QRegularExpression re(
        QStringLiteral("^(\\..+-[A-Za-z0-9]{6}\\.partial|\\.rozizoda-journal\\.new-[0-9]+)$"));
    return re;
}

} // namespace

QDateTime processStart()
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(kLoaded.time_since_epoch()).count(), Qt::UTC);
}

QStringList removeLeftovers(const QString& folder, const QDateTime& before)
{
    QStringList removed;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden |
                                                                                QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        // Symbolic links are never followed or removed. Anything changed at or after the limit may
        // belong to a run that is still working, so it stays.
        if (e.isSymLink() || e.lastModified() >= before)
            continue;
        const bool unpacked = e.isDir() && unpackedFolderName().match(name).hasMatch();
        const bool keptEmpty =
            e.isDir() && keptFolderName().match(name).hasMatch() &&
            QDir(e.absoluteFilePath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const bool passing = e.isFile() && passingFileName().match(name).hasMatch();
        if (!unpacked && !keptEmpty && !passing)
            continue;
        // A leftover that another process still holds an InUseMark on is kept, however old it is.
        if (markedInUse(e.absoluteFilePath()))
            continue;
        const bool gone =
            e.isDir() ? QDir(e.absoluteFilePath()).removeRecursively() : QFile::remove(e.absoluteFilePath());
        if (gone)
            removed << name;
    }
    return removed;
}

void rememberBackupFolder(const QString& dataFolder, const QString& folder)
{
    const QString path = QDir(folder).absolutePath();
    QStringList folders = rememberedFolders(dataFolder);
    // When the folder is already first, the record is not rewritten, so repeated backups into one
    // folder leave it alone.
    if (!folders.isEmpty() && folders.first() == path)
        return;
    folders.removeAll(path);
    folders.prepend(path);
    while (folders.size() > kRememberedFolders)
        folders.removeLast();
    // QSaveFile replaces the record only on commit, and when it cannot be opened the earlier
    // record stays.
    QSaveFile f(rememberedRecord(dataFolder));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(folders.join(QLatin1Char('\n')).toUtf8() + '\n');
        f.commit();
    }
}

QStringList recoverDataFolder(const QString& dataFolder)
{
    if (!QFileInfo(dataFolder).isDir())
        return {};
    // The journal goes first. The unpacked restore folder it names holds files the journal may
    // still move into place, and removeLeftovers would take that folder if it ran earlier.
    QStringList told = recoverInterruptedRestore(dataFolder);
    const QDateTime start = processStart();
    removeLeftovers(dataFolder, start);
    for (const QString& folder : rememberedFolders(dataFolder))
        if (QFileInfo(folder).isDir())
            removeLeftovers(folder, start);
    for (const QString& file : {datafolder::dataDatabase(dataFolder), datafolder::demoDatabase(dataFolder)})
        if (QFileInfo::exists(file))
            db::endLeftoverHold(file);
    return told;
}

} // namespace rz::backup
