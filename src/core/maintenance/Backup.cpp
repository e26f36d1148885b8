#include "core/maintenance/Backup.h"

#include "core/base/Error.h"
#include "core/data/DataFolder.h"
#include "core/data/DatabaseSetup.h"
#include "core/data/Session.h"
#include "core/db/Connection.h"
#include "core/db/DbError.h"
#include "core/db/FileCopy.h"
#include "core/maintenance/FolderCare.h"
#include "core/maintenance/PassingFiles.h"
#include "core/maintenance/RestoreJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rz::backup {

namespace {

constexpr qint64 kChunk = 1 << 20;
constexpr int kFormat = 1;
const QString kProgram = QStringLiteral("Rozizoda");

// Percentages as the progress window shows them: even, rising, each at most once.
class Percent
{
public:
    explicit Percent(const Control& control) : m_control(control) {}
    void at(double fraction)
    {
        int p = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0);
        p -= p % 2;
        if (p <= m_last)
            return;
        m_last = p;
        if (m_control.progress)
            m_control.progress(p);
    }
    void checkCancel(const QString& what) const
    {
        if (m_control.cancel && m_control.cancel->load())
            throw rz::Error(QStringLiteral("The %1 was cancelled; nothing was changed.").arg(what));
    }

private:
    const Control& m_control;
    int m_last = -1;
};

bool isDatabaseName(const QString& name)
{
    return name.endsWith(QLatin1String(".FDB"), Qt::CaseInsensitive);
}

// The files of the data folder that belong in a backup: plain files only, without the engine's passing delta
// files, without our own passing files (names starting with a dot) and without a database still being built
// under its unfinished name.
QFileInfoList folderFiles(const QString& dataFolder)
{
    QDir dir(dataFolder);
    if (!dir.exists())
        throw rz::Error(QStringLiteral("The data folder %1 does not exist.").arg(QDir::toNativeSeparators(dataFolder)));
    QFileInfoList files;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (f.fileName().startsWith(QLatin1Char('.')) || f.fileName().endsWith(QLatin1String(".delta")))
            continue;
        if (f.absoluteFilePath() == setup::unfinishedName(datafolder::dataDatabase(dataFolder)) ||
            f.absoluteFilePath() == setup::unfinishedName(datafolder::demoDatabase(dataFolder)))
            continue;
        files << f;
    }
    return files;
}

// A zip archive being written through libarchive.
class ZipWriter
{
public:
    ZipWriter(int fd, const QString& path) : m_path(path), m_archive(archive_write_new())
    {
        archive_write_set_format_zip(m_archive);
        archive_write_set_options(m_archive, "zip:compression=deflate,zip:compression-level=6");
        if (archive_write_open_fd(m_archive, fd) != ARCHIVE_OK) {
            try {
                fail();
            } catch (...) {
                archive_write_free(m_archive);
                throw;
            }
        }
    }
    ~ZipWriter()
    {
        if (m_archive)
            archive_write_free(m_archive);
    }
    void begin(const QString& name, qint64 size, const QDateTime& modified)
    {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname_utf8(e, name.toUtf8().constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, size);
        archive_entry_set_mtime(e, modified.toSecsSinceEpoch(), 0);
        const int r = archive_write_header(m_archive, e);
        archive_entry_free(e);
        if (r != ARCHIVE_OK)
            fail();
    }
    void write(const char* data, qint64 n)
    {
        while (n > 0) {
            const la_ssize_t w = archive_write_data(m_archive, data, static_cast<size_t>(n));
            if (w < 0)
                fail();
            data += w;
            n -= w;
        }
    }
    void end()
    {
        if (archive_write_finish_entry(m_archive) != ARCHIVE_OK)
            fail();
    }
    void close()
    {
        if (archive_write_close(m_archive) != ARCHIVE_OK)
            fail();
    }

private:
    [[noreturn]] void fail()
    {
        const int error = archive_errno(m_archive);
        const QString text = QString::fromLocal8Bit(archive_error_string(m_archive));
        throw rz::Error(error > 0 ? writeProblem(error, m_path)
                                  : QStringLiteral("The backup could not be written: %1").arg(text),
                        text);
    }
    QString m_path;
    archive* m_archive;
};

// Copies one file of the data folder into the archive; a database under the engine's hold.
ArchivedFile addFile(ZipWriter& zip, const QFileInfo& info, Percent& percent, qint64& done, qint64 total, double share,
                     const QString& server)
{
    ArchivedFile out;
    out.name = info.fileName();
    out.database = isDatabaseName(out.name);
    std::unique_ptr<db::BackupHold> hold;
    if (out.database)
        hold = std::make_unique<db::BackupHold>(server.isEmpty() ? info.absoluteFilePath()
                                                                 : server + QLatin1Char(':') + info.absoluteFilePath());
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        throw rz::Error(QStringLiteral("The file %1 could not be read.").arg(QDir::toNativeSeparators(file.fileName())),
                        file.errorString());
    out.size = file.size(); // held still from here on
    zip.begin(out.name, out.size, info.lastModified());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer;
    qint64 left = out.size;
    bool first = true;
    while (left > 0) {
        percent.checkCancel(QStringLiteral("backup"));
        buffer = file.read(std::min(kChunk, left));
        if (buffer.isEmpty())
            throw rz::Error(QStringLiteral("The file %1 could not be read to its end.")
                                .arg(QDir::toNativeSeparators(file.fileName())),
                            file.errorString());
        if (first && out.database)
            db::clearBackupHoldMark(buffer);
        first = false;
        hash.addData(buffer);
        zip.write(buffer.constData(), buffer.size());
        left -= buffer.size();
        done += buffer.size();
        percent.at(share * double(done) / double(std::max<qint64>(total, 1)));
    }
    zip.end();
    out.sha256 = hash.result().toHex();
    return out;
}

QByteArray manifestBytes(const Manifest& m)
{
    QJsonArray files;
    for (const ArchivedFile& f : m.files)
        files.append(QJsonObject{{QStringLiteral("name"), f.name},
                                 {QStringLiteral("size"), QString::number(f.size)},
                                 {QStringLiteral("sha256"), QString::fromLatin1(f.sha256)},
                                 {QStringLiteral("database"), f.database}});
    const QJsonObject root{{QStringLiteral("program"), kProgram},
                           {QStringLiteral("format"), kFormat},
                           {QStringLiteral("created"), m.created.toString(Qt::ISODate)},
                           {QStringLiteral("files"), files}};
    return QJsonDocument(root).toJson();
}

QString notOurs(const QString& archive)
{
    return QStringLiteral("The file %1 is not a backup of Rozizoda.").arg(QDir::toNativeSeparators(archive));
}
QString damaged(const QString& archive)
{
    return QStringLiteral("The backup %1 is damaged or incomplete.").arg(QDir::toNativeSeparators(archive));
}

Manifest parseManifest(const QByteArray& bytes, const QString& archive)
{
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    if (root.value(QStringLiteral("program")).toString() != kProgram ||
        root.value(QStringLiteral("format")).toInt() != kFormat)
        throw rz::Error(notOurs(archive));
    Manifest m;
    m.created = QDateTime::fromString(root.value(QStringLiteral("created")).toString(), Qt::ISODate);
    for (const QJsonValue& v : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        ArchivedFile f;
        f.name = o.value(QStringLiteral("name")).toString();
        f.size = o.value(QStringLiteral("size")).toString().toLongLong();
        f.sha256 = o.value(QStringLiteral("sha256")).toString().toLatin1();
        f.database = o.value(QStringLiteral("database")).toBool();
        if (f.name.isEmpty() || f.name.contains(QLatin1Char('/')) || f.name.contains(QLatin1Char('\\')) ||
            f.name.startsWith(QLatin1Char('.')))
            throw rz::Error(damaged(archive));
        m.files << f;
    }
    if (!m.created.isValid() || m.files.isEmpty())
        throw rz::Error(damaged(archive));
    return m;
}

// Reads an archive through libarchive, entry by entry. Where the archive can be read from its end, the sizes come
// from its central directory, before any data is read.
class ZipReader
{
public:
    explicit ZipReader(const QString& path) : m_path(path)
    {
        if (!QFileInfo(path).isFile())
            throw rz::Error(QStringLiteral("The backup file %1 does not exist.").arg(QDir::toNativeSeparators(path)));
        m_size = QFileInfo(path).size();
        m_archive = archive_read_new();
        archive_read_support_format_zip(m_archive);
        if (archive_read_open_filename(m_archive, QFile::encodeName(path).constData(), kChunk) != ARCHIVE_OK) {
            const QString detail = QString::fromLocal8Bit(archive_error_string(m_archive));
            archive_read_free(m_archive);
            throw rz::Error(notOurs(path), detail);
        }
    }
    ~ZipReader() { archive_read_free(m_archive); }
    // The next entry's name; empty at the end.
    QString next()
    {
        m_entry = nullptr;
        const int r = archive_read_next_header(m_archive, &m_entry);
        if (r == ARCHIVE_EOF)
            return {};
        if (r != ARCHIVE_OK || !m_entry || !archive_entry_pathname(m_entry))
            throw rz::Error(m_entries == 0 ? notOurs(m_path) : damaged(m_path),
                            QString::fromLocal8Bit(archive_error_string(m_archive)));
        ++m_entries;
        const QString name = QString::fromUtf8(archive_entry_pathname(m_entry));
        return name.isEmpty() ? QStringLiteral("?") : name;
    }
    // The size the archive declares for the current entry; -1 when it declares none before the data.
    qint64 declaredSize() const
    {
        return m_entry && archive_entry_size_is_set(m_entry) ? qint64(archive_entry_size(m_entry)) : -1;
    }
    // Whether the current entry is a plain file (not a folder, a link or a device).
    bool isPlainFile() const { return m_entry && archive_entry_filetype(m_entry) == AE_IFREG; }
    // Reads the data of the current entry in pieces; false at its end.
    bool read(QByteArray& buffer)
    {
        buffer.resize(kChunk);
        const la_ssize_t n = archive_read_data(m_archive, buffer.data(), static_cast<size_t>(buffer.size()));
        if (n < 0)
            throw rz::Error(damaged(m_path), QString::fromLocal8Bit(archive_error_string(m_archive)));
        buffer.resize(n);
        return n > 0;
    }
    double fraction() const { return m_size > 0 ? double(archive_filter_bytes(m_archive, -1)) / double(m_size) : 1.0; }

private:
    QString m_path;
    archive* m_archive = nullptr;
    archive_entry* m_entry = nullptr;
    qint64 m_size = 0;
    int m_entries = 0;
};

bool isOwnName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.startsWith(QLatin1Char('.'));
}

// The files a restore writes into the data folder: the two databases, by name, and nothing else.
bool isRestorableName(const QString& name)
{
    return name == datafolder::dataFileName() || name == datafolder::demoFileName();
}

// What an archive holds, read without unpacking: its list of contents and each entry's declared size.
struct Listing
{
    Manifest manifest;
    QHash<QString, qint64> declared; // -1: declared only by the list of contents
};

Listing listArchive(const QString& archive)
{
    ZipReader zip(archive);
    QByteArray manifestData;
    QHash<QString, qint64> entries;
    QByteArray buffer;
    for (QString name = zip.next(); !name.isEmpty(); name = zip.next()) {
        if (!zip.isPlainFile())
            throw rz::Error(damaged(archive), QStringLiteral("%1 is not a plain file").arg(name));
        if (name == manifestName() && manifestData.isEmpty()) {
            while (zip.read(buffer)) {
                manifestData += buffer;
                if (manifestData.size() > (1 << 20))
                    throw rz::Error(notOurs(archive));
            }
            continue;
        }
        if (!isOwnName(name) || entries.contains(name))
            throw rz::Error(notOurs(archive), name);
        entries.insert(name, zip.declaredSize()); // libarchive skips the entry's data by itself
    }
    if (manifestData.isEmpty()) // read to its end without a list of contents: another program's archive
        throw rz::Error(notOurs(archive));
    Listing listing;
    listing.manifest = parseManifest(manifestData, archive);
    // The list of contents and the archive name the same files with the same sizes.
    QSet<QString> listed;
    for (const ArchivedFile& f : listing.manifest.files) {
        const auto it = entries.constFind(f.name);
        if (f.size < 0 || listed.contains(f.name) || it == entries.constEnd() || (*it >= 0 && *it != f.size))
            throw rz::Error(damaged(archive), QStringLiteral("%1: the sizes do not agree").arg(f.name));
        listed.insert(f.name);
    }
    if (listed.size() != entries.size())
        throw rz::Error(damaged(archive), QStringLiteral("files not in its list of contents"));
    listing.declared = entries;
    return listing;
}

QString megabytes(qint64 bytes)
{
    return QLocale().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// A file made afresh for one unpacked file: only this user may read it, and nothing planted under its name is
// followed.
int createPrivateFile(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw rz::Error(writeProblem(errno, path));
    ::fchmod(fd, 0600);
    return fd;
}

// What an unpacking is for: the check of a new backup takes every file; a restore only the program's two
// databases, each of which must also be a database of this program.
enum class Purpose { Check, Restore };

// Unpacks the archive into folder, checks every file against the list of contents and validates every
// database. Before the first byte is written the list of contents must agree with the archive, and the files
// must fit into the free space; a file is stopped as soon as it grows past its declared size. Progress runs
// from `from` to `to`.
Manifest unpackAndCheck(const QString& archive, const QString& folder, Percent& percent, double from, double to,
                        const QString& what, Purpose purpose)
{
    const Listing listing = listArchive(archive);
    // A restore writes the two databases and nothing else. A plain file beside them (one a person had put into
    // the data folder: a backup holds every file of it) is left out, not unpacked, and named to the user; a
    // backup must never become one that cannot be restored because of it. A name with a folder in it is no
    // backup of ours at all.
    Manifest manifest = listing.manifest;
    if (purpose == Purpose::Restore) {
        QList<ArchivedFile> kept;
        for (const ArchivedFile& f : std::as_const(manifest.files)) {
            if (isRestorableName(f.name))
                kept << f;
            else if (isOwnName(f.name))
                manifest.leftOut << f.name;
            else
                throw rz::Error(QStringLiteral("The backup %1 holds %2, which is not one of Rozizoda's databases; "
                                               "nothing was restored.")
                                    .arg(QDir::toNativeSeparators(archive), f.name));
        }
        if (kept.isEmpty())
            throw rz::Error(
                QStringLiteral("The backup %1 holds neither %2 nor %3; nothing was restored.")
                    .arg(QDir::toNativeSeparators(archive), datafolder::dataFileName(), datafolder::demoFileName()));
        manifest.files = kept;
    }
    QHash<QString, qint64> limit;
    qint64 total = 0;
    for (const ArchivedFile& f : manifest.files) {
        limit.insert(f.name, f.size);
        total += f.size;
    }
    QStorageInfo storage(folder);
    storage.refresh();
    if (storage.isValid() && storage.bytesAvailable() >= 0 && total > storage.bytesAvailable())
        throw rz::Error(QStringLiteral("The backup needs %1 MB of free space in %2, but only %3 MB are free.")
                            .arg(megabytes(total), QDir::toNativeSeparators(QFileInfo(folder).absolutePath()),
                                 megabytes(storage.bytesAvailable())));

    ZipReader zip(archive);
    struct Seen
    {
        qint64 size;
        QByteArray sha256;
    };
    QHash<QString, Seen> seen;
    QByteArray buffer;
    const double unpackShare = 0.6;
    for (QString name = zip.next(); !name.isEmpty(); name = zip.next()) {
        percent.checkCancel(what);
        if (name == manifestName() || manifest.leftOut.contains(name))
            continue;
        // The archive was read once already; one that changed since is not the one checked.
        if (!limit.contains(name) || seen.contains(name) || !isOwnName(name) || !zip.isPlainFile())
            throw rz::Error(damaged(archive), name);
        const qint64 allowed = limit.value(name);
        const QString target = QDir(folder).filePath(name);
        QFile out;
        if (!out.open(createPrivateFile(target), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
            throw rz::Error(writeProblem(EACCES, target), out.errorString());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 size = 0;
        while (zip.read(buffer)) {
            percent.checkCancel(what);
            size += buffer.size();
            if (size > allowed)
                throw rz::Error(damaged(archive),
                                QStringLiteral("%1 is larger than the %2 bytes declared").arg(name).arg(allowed));
            hash.addData(buffer);
            if (out.write(buffer) != buffer.size())
                throw rz::Error(writeProblem(ENOSPC, out.fileName()), out.errorString());
            percent.at(from + (to - from) * unpackShare * zip.fraction());
        }
        if (!out.flush())
            throw rz::Error(writeProblem(ENOSPC, out.fileName()), out.errorString());
        out.close();
        seen.insert(name, {size, hash.result().toHex()});
    }
    if (seen.size() != manifest.files.size())
        throw rz::Error(damaged(archive));
    for (const ArchivedFile& f : manifest.files) {
        const auto it = seen.constFind(f.name);
        if (it == seen.constEnd() || it->size != f.size || it->sha256 != f.sha256)
            throw rz::Error(damaged(archive), f.name);
    }
    // A restore validates every file it writes, whatever the list of contents calls it.
    const auto isDatabase = [purpose](const ArchivedFile& f) {
        return purpose == Purpose::Restore || f.database || isDatabaseName(f.name);
    };
    int databases = 0;
    for (const ArchivedFile& f : manifest.files)
        databases += isDatabase(f) ? 1 : 0;
    int checked = 0;
    for (const ArchivedFile& f : manifest.files) {
        if (!isDatabase(f))
            continue;
        percent.checkCancel(what);
        const QString file = QDir(folder).filePath(f.name);
        QStringList findings;
        try {
            findings = db::validateDatabaseFile(file);
        } catch (const rz::Error& e) {
            findings << e.detail();
        }
        if (!findings.isEmpty())
            throw rz::Error(QStringLiteral("The database %1 in the backup did not pass the check.").arg(f.name),
                            findings.join(QLatin1Char('\n')));
        if (purpose == Purpose::Restore) {
            QStringList problems;
            try {
                Session session(db::Connection::attach({file, {}}));
                problems = setup::schemaProblems(session);
            } catch (const rz::Error& e) {
                problems << e.detail();
            }
            if (!problems.isEmpty())
                throw rz::Error(QStringLiteral("The database %1 in the backup is not a database of Rozizoda; nothing "
                                               "was restored.")
                                    .arg(f.name),
                                problems.join(QLatin1Char('\n')));
        }
        ++checked;
        percent.at(from + (to - from) * (unpackShare + (1 - unpackShare) * checked / std::max(databases, 1)));
    }
    percent.at(to);
    return manifest;
}

} // namespace

QString manifestName()
{
    return QStringLiteral("ROZIZODA-BACKUP.json");
}

Manifest writeBackup(const QString& dataFolder, const QString& target, const Control& control)
{
    Percent percent(control);
    percent.at(0);
    const QFileInfo targetInfo(target);
    const QString targetFolder = targetInfo.absolutePath();
    if (!QFileInfo(targetFolder).isDir())
        throw rz::Error(QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(targetFolder)));
    const QFileInfoList files = folderFiles(dataFolder);
    qint64 total = 0;
    for (const QFileInfo& f : files)
        total += f.size();
    // So that the next start clears what a stop leaves there.
    rememberBackupFolder(dataFolder, targetFolder);

    // The archive holds the shop's data: only this user may read it, from the first byte (a new passing file
    // is made 0600) to its rename into place.
    QTemporaryFile partial(
        QDir(targetFolder).filePath(QStringLiteral(".%1-XXXXXX.partial").arg(targetInfo.fileName())));
    errno = 0;
    if (!partial.open())
        throw rz::Error(writeProblem(errno ? errno : EACCES, target), partial.errorString());
    ::fchmod(partial.handle(), 0600);
    const InUseMark writing(partial.handle());

    Manifest manifest;
    manifest.created = QDateTime::currentDateTimeUtc();
    {
        ZipWriter zip(partial.handle(), target);
        qint64 done = 0;
        for (const QFileInfo& f : files) {
            if (f.absoluteFilePath() == targetInfo.absoluteFilePath())
                continue; // an archive written into the data folder does not hold its older self
            manifest.files << addFile(zip, f, percent, done, total, 0.6, control.server);
        }
        const QByteArray list = manifestBytes(manifest);
        zip.begin(manifestName(), list.size(), manifest.created);
        zip.write(list.constData(), list.size());
        zip.end();
        zip.close();
    }
    if (::fsync(partial.handle()) != 0)
        throw rz::Error(writeProblem(errno, target));

    {
        PassingFolder unpacked(targetFolder, QStringLiteral("check"));
        unpackAndCheck(partial.fileName(), unpacked.path(), percent, 0.6, 0.99, QStringLiteral("backup"),
                       Purpose::Check);
    }
    percent.checkCancel(QStringLiteral("backup"));
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        throw rz::Error(writeProblem(errno, target));
    partial.setAutoRemove(false);
    (void)syncToDisk(targetFolder);
    datafolder::recordBackup(dataFolder, manifest.created); // for the Main tab's "last good backup"
    percent.at(1.0);
    return manifest;
}

Manifest readManifest(const QString& archive)
{
    return listArchive(archive).manifest;
}

struct PreparedRestore::Folder
{
    std::unique_ptr<PassingFolder> dir;
};

std::unique_ptr<PreparedRestore> PreparedRestore::prepare(const QString& archive, const QString& dataFolder,
                                                          const Control& control)
{
    Percent percent(control);
    percent.at(0);
    if (!QFileInfo(dataFolder).isDir())
        throw rz::Error(QStringLiteral("The data folder %1 does not exist.").arg(QDir::toNativeSeparators(dataFolder)));
    std::unique_ptr<PreparedRestore> r(new PreparedRestore);
    r->m_dataFolder = QDir(dataFolder).absolutePath();
    r->m_unpacked = std::make_unique<Folder>();
    r->m_unpacked->dir = std::make_unique<PassingFolder>(r->m_dataFolder, QStringLiteral("restore"));
    r->m_manifest = unpackAndCheck(archive, r->m_unpacked->dir->path(), percent, 0.0, 1.0, QStringLiteral("restore"),
                                   Purpose::Restore);
    return r;
}

PreparedRestore::~PreparedRestore() = default;

void PreparedRestore::apply(const std::function<void(const QString& name)>& afterEachFile)
{
    if (m_applied)
        throw rz::Error(QStringLiteral("This backup has already been restored."));
    const QDir folder(m_dataFolder);
    // No one may have a database open that is about to be replaced: the engine would go on writing into the
    // file kept aside.
    for (const ArchivedFile& f : m_manifest.files) {
        const QString path = folder.filePath(f.name);
        if (!QFileInfo::exists(path))
            continue;
        try {
            if (db::otherAttachments(path) > 0)
                throw rz::Error(
                    QStringLiteral("The database %1 is still open; the restore needs it closed.").arg(f.name));
        } catch (const db::DbError& e) {
            if (e.kind() == db::DbError::Kind::InUse)
                throw;
            // A damaged or unreadable file is what a restore replaces.
        }
    }
    QStringList files;
    for (const ArchivedFile& f : m_manifest.files)
        files << f.name;
    replaceUnderJournal(m_dataFolder, *m_unpacked->dir, files, m_manifest.created, afterEachFile);
    m_applied = true;
}

} // namespace rz::backup
