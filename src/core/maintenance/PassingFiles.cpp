/*
 * Gives backups and restores three tools: fsync of a file or folder, an advisory flock mark that
 * tells other runs a file is in use, and a private working folder. A PassingFolder makes its
 * folder with QTemporaryDir, restricts it to the owner, marks it in use and syncs the parent so
 * that the new name lasts. removeLeftovers asks markedInUse before removing anything.
 */
#include "core/maintenance/PassingFiles.h"

#include "core/base/Error.h"
#include "core/data/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace rz::backup {

bool syncToDisk(int fd)
{
    return fd >= 0 && ::fsync(fd) == 0;
}

bool syncToDisk(const QString& path)
{
    // O_NOFOLLOW makes a symbolic link fail to open, so the result is false. A folder opened
    // read-only is enough for fsync to make its entries last.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

InUseMark::InUseMark(int fd) : m_fd(fd), m_ownsFd(false)
{
    // With LOCK_NB the mark never waits, and held() stays false while another holds an exclusive
    // lock.
    m_held = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
}

InUseMark::InUseMark(const QString& path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)), m_ownsFd(true)
{
    m_held = m_fd >= 0 && ::flock(m_fd, LOCK_SH | LOCK_NB) == 0;
}

InUseMark::~InUseMark()
{
    release();
}

InUseMark::InUseMark(InUseMark&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_ownsFd(other.m_ownsFd), m_held(std::exchange(other.m_held, false))
{
}

InUseMark& InUseMark::operator=(InUseMark&& other) noexcept
{
    if (this != &other) {
        // The mark this object held is dropped before it takes over the other's.
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_ownsFd = other.m_ownsFd;
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

void InUseMark::release()
{
    if (m_fd >= 0 && m_ownsFd)
        ::close(m_fd); // drops the lock with it
    else if (m_fd >= 0 && m_held)
        ::flock(m_fd, LOCK_UN);
    m_fd = -1;
    m_held = false;
}

bool markedInUse(const QString& path)
{
    // An exclusive lock is refused while any process holds the shared mark.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // Any other failure counts as not marked, and an exclusive lock that was granted goes away
    // with the close.
    const bool marked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return marked;
}

PassingFolder::PassingFolder(const QString& inFolder, const QString& purpose)
{
    // Cleared first so that a failure which sets no errno is reported as a folder that cannot be
    // written, not with a stale code.
    errno = 0;
    m_dir = std::make_unique<QTemporaryDir>(
        QDir(inFolder).filePath(datafolder::passingFolderPrefix(purpose) + QStringLiteral("XXXXXX")));
    if (!m_dir->isValid())
        throw rz::Error(writeProblem(errno ? errno : EACCES, QDir(inFolder).filePath(QStringLiteral("x"))),
                        m_dir->errorString());
    // Made by mkdtemp, so 0700 already; said again for a system whose mkdtemp differs.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_mark = InUseMark(m_dir->path());
    // The folder it is in now holds a new name: it survives a power cut with the journal that may name it.
    (void)syncToDisk(inFolder);
}

// m_mark is declared after m_dir, so it is released first. QTemporaryDir then removes the folder
// unless letGo or remove turned that off.
PassingFolder::~PassingFolder() = default;

QString PassingFolder::path() const
{
    return m_dir->path();
}

QString PassingFolder::filePath(const QString& name) const
{
    return m_dir->filePath(name);
}

void PassingFolder::letGo()
{
    m_dir->setAutoRemove(false);
}

bool PassingFolder::remove()
{
    m_dir->setAutoRemove(false);
    return m_dir->remove();
}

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

} // namespace rz::backup
