#include "core/db/EmbeddedEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rz::db {

namespace {

// What the engine reads from its configuration folder besides firebird.conf.
constexpr const char* kLinkedNames[] = {"plugins", "intl", "firebird.msg", "plugins.conf", "UDF"};
constexpr const char* kConfig = "firebird.conf";
const QString kFolderName = QStringLiteral("rozizoda-firebird");

QString installedEngineFolder()
{
    const QString fromEnv = qEnvironmentVariable("ROZIZODA_FIREBIRD_HOME");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QStringList candidates = {
        QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
        QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0"),
        QStringLiteral("/usr/lib/firebird/3.0"),
        QStringLiteral("/opt/firebird"),
    };
    for (const QString& c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/plugins")))
            return c;
    return {};
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A folder of this user that no other account can write into: a real folder (not a link), owned by the
// effective user, without write permission for group or others.
bool ownedPrivately(const struct stat& st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// No link anywhere on the folder's own path: a link on the way could be turned to another folder later.
bool noLinkOnPath(const QString& folder)
{
    const QStringList parts = QDir::cleanPath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        struct stat st
        {
        };
        if (::lstat(encoded(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            return false;
    }
    return true;
}

// The session's runtime folder, when it is what it promises: this user's alone.
bool usableRuntimeFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !noLinkOnPath(folder))
        return false;
    struct stat st
    {
    };
    return ::lstat(encoded(folder).constData(), &st) == 0 && ownedPrivately(st) &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Folders made for this process only, removed when it ends. The engine has read its configuration and loaded
// its plugins long before; removing the links does not touch a loaded library.
class PassingFolders
{
public:
    void add(const QString& path)
    {
        QMutexLocker lock(&m_mutex);
        m_paths << path;
    }
    ~PassingFolders()
    {
        for (const QString& path : m_paths)
            removeFlat(path);
    }

private:
    // The folder holds links and plain files only (the engine may add its log); nothing inside is followed.
    static void removeFlat(const QString& path)
    {
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        if (DIR* dir = ::fdopendir(fd)) {
            QList<QByteArray> names;
            while (const dirent* e = ::readdir(dir))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names << QByteArray(e->d_name);
            for (const QByteArray& name : names)
                if (::unlinkat(fd, name.constData(), 0) != 0)
                    ::unlinkat(fd, name.constData(), AT_REMOVEDIR);
            ::closedir(dir); // closes fd
        } else {
            ::close(fd);
        }
        ::rmdir(encoded(path).constData());
    }
    QMutex m_mutex;
    QStringList m_paths;
};

PassingFolders& passingFolders()
{
    static PassingFolders folders;
    return folders;
}

class FdCloser
{
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int m_fd;
};

QByteArray linkTarget(int dirFd, const char* name)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t n = ::readlinkat(dirFd, name, buffer.data(), static_cast<size_t>(buffer.size()));
    if (n < 0 || n >= buffer.size())
        return {};
    buffer.resize(static_cast<qsizetype>(n));
    return buffer;
}

// Puts a link `name` to target into the folder: made under a name of this process and renamed over whatever
// stood there, so a program of the same user starting meanwhile never finds the link missing. Read back after.
bool placeLink(int dirFd, const char* name, const QByteArray& target)
{
    if (linkTarget(dirFd, name) == target)
        return true;
    const QByteArray passing = QByteArray(".") + name + '.' + QByteArray::number(::getpid());
    ::unlinkat(dirFd, passing.constData(), 0);
    if (::symlinkat(target.constData(), dirFd, passing.constData()) != 0)
        return false;
    if (::renameat(dirFd, passing.constData(), dirFd, name) != 0) {
        ::unlinkat(dirFd, passing.constData(), 0);
        return false;
    }
    return linkTarget(dirFd, name) == target;
}

bool writeConfig(int dirFd, const QByteArray& text)
{
    const QByteArray passing = QByteArray(".") + kConfig + '.' + QByteArray::number(::getpid());
    ::unlinkat(dirFd, passing.constData(), 0);
    const int fd =
        ::openat(dirFd, passing.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    const char* data = text.constData();
    qsizetype left = text.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        ok = n > 0;
        if (ok) {
            data += n;
            left -= n;
        }
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::renameat(dirFd, passing.constData(), dirFd, kConfig) != 0) {
        ::unlinkat(dirFd, passing.constData(), 0);
        return false;
    }
    // Read back: a plain file of ours with exactly what was written.
    struct stat st
    {
    };
    return ::fstatat(dirFd, kConfig, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid() && st.st_size == text.size();
}

// Super: one engine instance owns a database file; a second process is refused instead of sharing it without
// coordination.
QByteArray configText()
{
    return "ServerMode = Super\n"
           "Providers = Remote, Engine12, Loopback\n"
           "WireCrypt = Enabled\n";
}

QString refused(const QString& folder)
{
    return QStringLiteral("The engine's configuration folder %1 is not this user's own (another account can write "
                          "into it, or it is a link); it was not used. Remove it, then start again.")
        .arg(native(folder));
}

// Fills the folder through its handle, after checking the handle is the private folder it must be.
QString fill(const QString& folder, const QString& engine)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR
                   ? refused(folder)
                   : QStringLiteral("Cannot open the engine's configuration folder %1.").arg(native(folder));
    FdCloser closer(fd);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !ownedPrivately(st))
        return refused(folder);
    for (const char* name : kLinkedNames) {
        const QString target = engine + QLatin1Char('/') + QLatin1String(name);
        if (!QFileInfo::exists(target)) {
            ::unlinkat(fd, name, 0); // nothing of someone else's stands in for a part the engine lacks
            continue;
        }
        if (!placeLink(fd, name, encoded(target)))
            return QStringLiteral("Cannot prepare the engine's configuration folder %1.").arg(native(folder));
    }
    if (!writeConfig(fd, configText()))
        return QStringLiteral("Cannot write %1.").arg(native(folder + QLatin1Char('/') + QLatin1String(kConfig)));
    return {};
}

} // namespace

QString lockFolderFor(const QString& dataFolder)
{
    return QDir(dataFolder).absoluteFilePath(QStringLiteral(".lock"));
}

EngineFolder engineConfigFolder(const QString& engineFolder, const QString& runtimeFolder, const QString& tempFolder)
{
    EngineFolder out;
    if (usableRuntimeFolder(runtimeFolder)) {
        const QString folder = QDir(runtimeFolder).filePath(kFolderName);
        if (::mkdir(encoded(folder).constData(), S_IRWXU) != 0 && errno != EEXIST) {
            out.problem = QStringLiteral("Cannot create the engine's configuration folder %1.").arg(native(folder));
            return out;
        }
        struct stat st
        {
        };
        if (::lstat(encoded(folder).constData(), &st) != 0 || !ownedPrivately(st)) {
            out.problem = refused(folder);
            return out;
        }
        out.problem = fill(folder, engineFolder);
        if (out.problem.isEmpty())
            out.path = folder;
        return out;
    }

    // No private runtime folder (a nightly job, a login without a session manager): one of a random name that
    // mkdtemp makes for this user alone, for this process's life.
    QByteArray pattern = encoded(QDir(tempFolder).filePath(kFolderName + QStringLiteral("-XXXXXX")));
    if (!::mkdtemp(pattern.data())) {
        out.problem = QStringLiteral("Cannot create the engine's configuration folder in %1.").arg(native(tempFolder));
        return out;
    }
    const QString folder = QFile::decodeName(pattern);
    passingFolders().add(folder);
    out.passing = true;
    out.problem = fill(folder, engineFolder);
    if (out.problem.isEmpty())
        out.path = folder;
    return out;
}

QString prepareEmbeddedEngine(const QString& lockFolder)
{
    static bool prepared = false;
    if (prepared)
        return {};

    const QString engine = installedEngineFolder();
    if (engine.isEmpty())
        return QStringLiteral("The Firebird engine is not installed (no folder with its plugins was found).");

    const EngineFolder config = engineConfigFolder(engine, qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
    if (!config.problem.isEmpty())
        return config.problem;

    if (!QDir().mkpath(lockFolder))
        return QStringLiteral("Cannot create the lock folder %1.").arg(lockFolder);
    // Every user of the machine who opens this data folder needs to make lock files here, but none may remove
    // the lock files of another user's running program: shared like /tmp, with the sticky bit. Only the
    // folder's owner may change its mode; for the others it stays as the owner set it.
    ::chmod(QFile::encodeName(lockFolder).constData(), S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO);

    qputenv("FIREBIRD", config.path.toLocal8Bit());
    qputenv("FIREBIRD_LOCK", QDir(lockFolder).absolutePath().toLocal8Bit());
    qputenv("FIREBIRD_MSG", engine.toLocal8Bit());
    prepared = true;
    return {};
}

} // namespace rz::db
