#include "core/maintenance/Backup.h"

#include "core/base/Error.h"
#include "core/data/DataFolder.h"
#include "core/db/DbError.h"
#include "core/db/FileCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
// files and without our own passing files (names starting with a dot).
QFileInfoList folderFiles(const QString& dataFolder)
{
    QDir dir(dataFolder);
    if (!dir.exists())
        throw rz::Error(QStringLiteral("The data folder %1 does not exist.").arg(QDir::toNativeSeparators(dataFolder)));
    QFileInfoList files;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (f.fileName().startsWith(QLatin1Char('.')) || f.fileName().endsWith(QLatin1String(".delta")))
            continue;
        files << f;
    }
    return files;
}

// A message for an operating system error while writing into folder.
QString writeProblem(int error, const QString& file)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("The disk is full: the backup does not fit into %1.").arg(folder);
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("The folder %1 cannot be written to.").arg(folder);
    default:
        return QStringLiteral("The backup could not be written into %1: %2.")
            .arg(folder, QString::fromLocal8Bit(std::strerror(error)));
    }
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

// Reads an archive through libarchive; each entry goes to the sink (or is skipped when there is none).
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
        archive_entry* e = nullptr;
        const int r = archive_read_next_header(m_archive, &e);
        if (r == ARCHIVE_EOF)
            return {};
        if (r != ARCHIVE_OK || !e || !archive_entry_pathname(e))
            throw rz::Error(m_entries == 0 ? notOurs(m_path) : damaged(m_path),
                            QString::fromLocal8Bit(archive_error_string(m_archive)));
        ++m_entries;
        const QString name = QString::fromUtf8(archive_entry_pathname(e));
        return name.isEmpty() ? QStringLiteral("?") : name;
    }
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
    qint64 m_size = 0;
    int m_entries = 0;
};

// Unpacks the archive into folder, checks every file against the list of contents and validates every
// database. Progress runs from `from` to `to`.
Manifest unpackAndCheck(const QString& archive, const QString& folder, Percent& percent, double from, double to,
                        const QString& what)
{
    ZipReader zip(archive);
    QByteArray manifestData;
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
        if (name == manifestName()) {
            while (zip.read(buffer)) {
                manifestData += buffer;
                if (manifestData.size() > (1 << 20))
                    throw rz::Error(notOurs(archive));
            }
            continue;
        }
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')) ||
            seen.contains(name))
            throw rz::Error(notOurs(archive));
        QFile out(QDir(folder).filePath(name));
        if (!out.open(QIODevice::WriteOnly))
            throw rz::Error(writeProblem(EACCES, out.fileName()), out.errorString());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 size = 0;
        while (zip.read(buffer)) {
            percent.checkCancel(what);
            hash.addData(buffer);
            if (out.write(buffer) != buffer.size())
                throw rz::Error(writeProblem(ENOSPC, out.fileName()), out.errorString());
            size += buffer.size();
            percent.at(from + (to - from) * unpackShare * zip.fraction());
        }
        if (!out.flush())
            throw rz::Error(writeProblem(ENOSPC, out.fileName()), out.errorString());
        out.close();
        seen.insert(name, {size, hash.result().toHex()});
    }
    if (manifestData.isEmpty())
        throw rz::Error(notOurs(archive));
    const Manifest manifest = parseManifest(manifestData, archive);
    if (seen.size() != manifest.files.size())
        throw rz::Error(damaged(archive));
    for (const ArchivedFile& f : manifest.files) {
        const auto it = seen.constFind(f.name);
        if (it == seen.constEnd() || it->size != f.size || it->sha256 != f.sha256)
            throw rz::Error(damaged(archive), f.name);
    }
    int databases = 0;
    for (const ArchivedFile& f : manifest.files)
        databases += f.database ? 1 : 0;
    int checked = 0;
    for (const ArchivedFile& f : manifest.files) {
        if (!f.database)
            continue;
        percent.checkCancel(what);
        QStringList findings;
        try {
            findings = db::validateDatabaseFile(QDir(folder).filePath(f.name));
        } catch (const rz::Error& e) {
            findings << e.detail();
        }
        if (!findings.isEmpty())
            throw rz::Error(QStringLiteral("The database %1 in the backup did not pass the check.").arg(f.name),
                            findings.join(QLatin1Char('\n')));
        ++checked;
        percent.at(from + (to - from) * (unpackShare + (1 - unpackShare) * checked / std::max(databases, 1)));
    }
    percent.at(to);
    return manifest;
}

// A passing folder beside a file or inside a folder, named with a dot so that a backup never takes it.
std::unique_ptr<QTemporaryDir> passingFolder(const QString& inFolder, const QString& purpose)
{
    auto dir =
        std::make_unique<QTemporaryDir>(QDir(inFolder).filePath(QStringLiteral(".rozizoda-%1-XXXXXX").arg(purpose)));
    if (!dir->isValid())
        throw rz::Error(writeProblem(errno ? errno : EACCES, QDir(inFolder).filePath(QStringLiteral("x"))),
                        dir->errorString());
    return dir;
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

    QTemporaryFile partial(
        QDir(targetFolder).filePath(QStringLiteral(".%1-XXXXXX.partial").arg(targetInfo.fileName())));
    if (!partial.open())
        throw rz::Error(writeProblem(errno ? errno : EACCES, target), partial.errorString());
    // The passing file is private; the archive gets the permissions any new file of the user gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(partial.handle(), 0666 & ~mask);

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
        auto unpacked = passingFolder(targetFolder, QStringLiteral("check"));
        unpackAndCheck(partial.fileName(), unpacked->path(), percent, 0.6, 0.99, QStringLiteral("backup"));
    }
    percent.checkCancel(QStringLiteral("backup"));
    partial.close();
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        throw rz::Error(writeProblem(errno, target));
    partial.setAutoRemove(false);
    datafolder::recordBackup(dataFolder, manifest.created); // for the Main tab's "last good backup"
    percent.at(1.0);
    return manifest;
}

Manifest readManifest(const QString& archive)
{
    ZipReader zip(archive);
    QByteArray buffer;
    QByteArray data;
    int entries = 0;
    for (QString name = zip.next(); !name.isEmpty(); name = zip.next()) {
        ++entries;
        if (name != manifestName())
            continue; // libarchive skips the entry's data by itself
        while (zip.read(buffer))
            data += buffer;
    }
    if (data.isEmpty())
        throw rz::Error(entries ? damaged(archive) : notOurs(archive));
    return parseManifest(data, archive);
}

struct PreparedRestore::Folder
{
    std::unique_ptr<QTemporaryDir> dir;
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
    r->m_unpacked->dir = passingFolder(r->m_dataFolder, QStringLiteral("restore"));
    r->m_manifest = unpackAndCheck(archive, r->m_unpacked->dir->path(), percent, 0.0, 1.0, QStringLiteral("restore"));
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
        if (!f.database || !QFileInfo::exists(path))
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

    auto kept = passingFolder(m_dataFolder, QStringLiteral("kept"));
    const QDir keptDir(kept->path());
    const QDir unpacked(m_unpacked->dir->path());
    QStringList keptNames;
    QStringList placed;
    const auto move = [](const QString& from, const QString& to) {
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            throw rz::Error(writeProblem(errno, to), from);
    };
    try {
        for (const ArchivedFile& f : m_manifest.files) {
            const QString current = folder.filePath(f.name);
            if (QFileInfo::exists(current)) {
                move(current, keptDir.filePath(f.name));
                keptNames << f.name;
            }
            move(unpacked.filePath(f.name), current);
            if (keptNames.contains(f.name)) // the same owners and rights as the file it replaces
                QFile::setPermissions(current, QFile::permissions(keptDir.filePath(f.name)));
            placed << f.name;
            if (afterEachFile)
                afterEachFile(f.name);
        }
    } catch (...) {
        // Back as it was: the restored files out, the kept ones in.
        for (const QString& name : placed)
            std::rename(QFile::encodeName(folder.filePath(name)).constData(),
                        QFile::encodeName(unpacked.filePath(name)).constData());
        for (const QString& name : keptNames)
            std::rename(QFile::encodeName(keptDir.filePath(name)).constData(),
                        QFile::encodeName(folder.filePath(name)).constData());
        throw;
    }
    m_applied = true;
}

} // namespace rz::backup
