#include "core/maintenance/RestoreJournal.h"

#include "core/base/Error.h"
#include "core/data/DataFolder.h"
#include "core/maintenance/PassingFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rz::backup {

namespace {

void (*g_stepHook)(int) = nullptr;

const QString kProgram = QStringLiteral("Rozizoda");

QString doneJournalName()
{
    return journalName() + QStringLiteral("-done");
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The files a restore may write: the two databases, by name.
bool isRestorableName(const QString& name)
{
    return name == datafolder::dataFileName() || name == datafolder::demoFileName();
}

bool isPassingFolderName(const QString& name, const QString& purpose)
{
    return name.startsWith(datafolder::passingFolderPrefix(purpose)) && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1String(".."));
}

bool exists(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(encoded(path).constData(), &st) == 0;
}

void move(const QString& from, const QString& to)
{
    if (std::rename(encoded(from).constData(), encoded(to).constData()) != 0)
        throw rz::Error(writeProblem(errno, to), from);
}

bool moveQuietly(const QString& from, const QString& to)
{
    return std::rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

// One file a restore puts in place, as it was when the journal was written.
struct RestoredFile
{
    QString name; // DATA.FDB or DEMO.FDB
    qint64 size = 0;
    QByteArray sha256; // hex
};

// What one journal says.
struct Journal
{
    QDateTime taken;
    QString unpacked; // folder names inside the data folder
    QString kept;
    struct File
    {
        RestoredFile file;
        bool hadOld = false;
    };
    QList<File> files;
};

QByteArray journalBytes(const Journal& j)
{
    QJsonArray files;
    for (const Journal::File& f : j.files)
        files.append(QJsonObject{{QStringLiteral("name"), f.file.name},
                                 {QStringLiteral("size"), QString::number(f.file.size)},
                                 {QStringLiteral("sha256"), QString::fromLatin1(f.file.sha256)},
                                 {QStringLiteral("hadOld"), f.hadOld}});
    return QJsonDocument(QJsonObject{{QStringLiteral("program"), kProgram},
                                     {QStringLiteral("taken"), j.taken.toString(Qt::ISODate)},
                                     {QStringLiteral("unpacked"), j.unpacked},
                                     {QStringLiteral("kept"), j.kept},
                                     {QStringLiteral("files"), files}})
        .toJson();
}

// A journal is read only when every name in it is one of ours: it never moves anything else.
bool parseJournal(const QByteArray& bytes, Journal& j)
{
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    if (root.value(QStringLiteral("program")).toString() != kProgram)
        return false;
    j.taken = QDateTime::fromString(root.value(QStringLiteral("taken")).toString(), Qt::ISODate);
    j.unpacked = root.value(QStringLiteral("unpacked")).toString();
    j.kept = root.value(QStringLiteral("kept")).toString();
    if (!isPassingFolderName(j.unpacked, QStringLiteral("restore")) ||
        !isPassingFolderName(j.kept, QStringLiteral("kept")))
        return false;
    for (const QJsonValue& v : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        Journal::File f;
        f.file.name = o.value(QStringLiteral("name")).toString();
        f.file.size = o.value(QStringLiteral("size")).toString().toLongLong();
        f.file.sha256 = o.value(QStringLiteral("sha256")).toString().toLatin1();
        f.hadOld = o.value(QStringLiteral("hadOld")).toBool();
        if (!isRestorableName(f.file.name))
            return false;
        j.files << f;
    }
    return !j.files.isEmpty();
}

// The journal file, open and locked by the process that acts on it; the lock goes with the process.
class JournalHandle
{
public:
    JournalHandle() = default;
    explicit JournalHandle(int fd) : m_fd(fd) {}
    ~JournalHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    JournalHandle(const JournalHandle&) = delete;
    JournalHandle& operator=(const JournalHandle&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// Writes the journal under a passing name, forces it to the disk, locks it and gives it its name, which must
// be free (a second restore never takes over the first one's journal).
std::unique_ptr<JournalHandle> writeJournal(const QString& dataFolder, const Journal& j)
{
    const QDir folder(dataFolder);
    const QString path = folder.filePath(journalName());
    const QString passing = path + QStringLiteral(".new-%1").arg(::getpid());
    ::unlink(encoded(passing).constData());
    const int fd = ::open(encoded(passing).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw rz::Error(writeProblem(errno, path));
    auto handle = std::make_unique<JournalHandle>(fd);
    const QByteArray bytes = journalBytes(j);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = errno;
            ::unlink(encoded(passing).constData());
            throw rz::Error(writeProblem(error ? error : ENOSPC, path));
        }
        written += n;
    }
    if (!syncToDisk(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::unlink(encoded(passing).constData());
        throw rz::Error(writeProblem(error, path));
    }
    // link() refuses a name that is taken; a file system without links gets a rename after a look.
    if (::link(encoded(passing).constData(), encoded(path).constData()) == 0) {
        ::unlink(encoded(passing).constData());
    } else if (errno == EEXIST || exists(path) ||
               std::rename(encoded(passing).constData(), encoded(path).constData()) != 0) {
        ::unlink(encoded(passing).constData());
        throw rz::Error(QStringLiteral("Another restore into %1 has not finished; nothing was changed.")
                            .arg(QDir::toNativeSeparators(dataFolder)));
    }
    if (!syncToDisk(dataFolder)) {
        const int error = errno;
        ::unlink(encoded(path).constData());
        throw rz::Error(writeProblem(error, path));
    }
    return handle;
}

void step(int& n)
{
    ++n;
    if (g_stepHook)
        g_stepHook(n);
}

QByteArray digestOf(const QString& path, qint64* size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    *size = f.size();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result().toHex();
}

bool isWhole(const QString& path, const RestoredFile& f)
{
    qint64 size = -1;
    const QByteArray digest = digestOf(path, &size);
    return size == f.size && !digest.isEmpty() && digest == f.sha256;
}

QString namesOf(const Journal& j)
{
    QStringList names;
    for (const Journal::File& f : j.files)
        names << f.file.name;
    return names.join(QStringLiteral(" and "));
}

// Opens and locks a journal; null when there is none, or when the process that wrote it still works.
std::unique_ptr<JournalHandle> lockJournal(const QString& path, bool* running)
{
    *running = false;
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return nullptr;
    auto handle = std::make_unique<JournalHandle>(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *running = true;
        return nullptr;
    }
    // Still the file under that name (its writer may have finished and removed it meanwhile).
    struct stat open
    {
    }, named{};
    if (::fstat(fd, &open) != 0 || ::lstat(encoded(path).constData(), &named) != 0 || open.st_ino != named.st_ino ||
        open.st_dev != named.st_dev)
        return nullptr;
    return handle;
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
        if (bytes.size() > (1 << 20))
            return {};
    }
    return bytes;
}

void removeFolder(const QString& path)
{
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        QDir(path).removeRecursively();
}

// The end of every journal: its folders removed, then the journal itself.
void finish(const QString& dataFolder, const Journal& j, const QString& journalPath)
{
    const QDir folder(dataFolder);
    removeFolder(folder.filePath(j.unpacked));
    removeFolder(folder.filePath(j.kept));
    ::unlink(encoded(journalPath).constData());
    (void)syncToDisk(dataFolder);
}

} // namespace

QString journalName()
{
    return QStringLiteral(".rozizoda-journal");
}

void replaceUnderJournal(const QString& dataFolder, PassingFolder& unpacked, const QStringList& files,
                         const QDateTime& taken, const std::function<void(const QString& name)>& afterEachFile)
{
    const QDir folder(dataFolder);
    int n = 0;
    PassingFolder kept(dataFolder, QStringLiteral("kept"));
    step(n);

    Journal j;
    j.taken = taken;
    j.unpacked = QFileInfo(unpacked.path()).fileName();
    j.kept = QFileInfo(kept.path()).fileName();
    for (const QString& name : files) {
        if (!isRestorableName(name))
            throw rz::Error(QStringLiteral("%1 is not a file of Rozizoda's data; nothing was restored.").arg(name));
        // The digest of the file as it is now (the engine rewrites a database's header page whenever it opens
        // it, as the checks did), so that a recovery knows a whole file from a damaged one.
        RestoredFile f;
        f.name = name;
        f.sha256 = digestOf(unpacked.filePath(name), &f.size);
        if (f.sha256.isEmpty())
            throw rz::Error(QStringLiteral("The unpacked %1 cannot be read; nothing was restored.").arg(name));
        j.files.append({f, exists(folder.filePath(name))});
        // What the journal may finish must be on the disk before the journal is.
        if (!syncToDisk(unpacked.filePath(name)))
            throw rz::Error(writeProblem(errno, unpacked.filePath(name)));
    }
    if (!syncToDisk(unpacked.path()))
        throw rz::Error(writeProblem(errno, unpacked.filePath(QStringLiteral("x"))));
    const std::unique_ptr<JournalHandle> journal = writeJournal(dataFolder, j);
    const QString journalPath = folder.filePath(journalName());
    step(n);

    QStringList keptNames;
    QStringList placed;
    try {
        for (const Journal::File& f : j.files) {
            const QString current = folder.filePath(f.file.name);
            if (f.hadOld) {
                move(current, kept.filePath(f.file.name));
                keptNames << f.file.name;
                step(n);
            }
            move(unpacked.filePath(f.file.name), current);
            if (f.hadOld) // the same owners and rights as the file it replaces
                QFile::setPermissions(current, QFile::permissions(kept.filePath(f.file.name)));
            placed << f.file.name;
            step(n);
            if (afterEachFile)
                afterEachFile(f.file.name);
        }
    } catch (...) {
        // Back as it was: the restored files out, the kept ones in.
        bool back = true;
        for (const QString& name : placed)
            back = moveQuietly(folder.filePath(name), unpacked.filePath(name)) && back;
        for (const QString& name : keptNames)
            back = moveQuietly(kept.filePath(name), folder.filePath(name)) && back;
        (void)syncToDisk(dataFolder);
        (void)syncToDisk(unpacked.path());
        if (back) {
            ::unlink(encoded(journalPath).constData());
            (void)syncToDisk(dataFolder);
        } else {
            // The journal tells the next start how to end this.
            kept.letGo();
            unpacked.letGo();
        }
        throw;
    }

    if (!syncToDisk(dataFolder) || !syncToDisk(kept.path()) || !syncToDisk(unpacked.path())) {
        kept.letGo();
        unpacked.letGo();
        throw rz::Error(writeProblem(errno, journalPath));
    }
    step(n);
    const QString done = folder.filePath(doneJournalName());
    if (!moveQuietly(journalPath, done) || !syncToDisk(dataFolder)) {
        kept.letGo();
        unpacked.letGo();
        throw rz::Error(writeProblem(errno, journalPath));
    }
    step(n);
    unpacked.remove();
    step(n);
    kept.remove();
    step(n);
    ::unlink(encoded(done).constData());
    (void)syncToDisk(dataFolder);
    step(n);
}

QStringList recoverInterruptedRestore(const QString& dataFolder)
{
    QStringList told;
    const QDir folder(dataFolder);
    if (!folder.exists())
        return told;

    // A complete restore: what is left of it goes.
    bool running = false;
    const QString donePath = folder.filePath(doneJournalName());
    if (auto handle = lockJournal(donePath, &running)) {
        Journal j;
        if (parseJournal(readAll(handle->fd()), j))
            finish(dataFolder, j, donePath);
    }
    if (running)
        return told;

    const QString path = folder.filePath(journalName());
    if (auto handle = lockJournal(path, &running)) {
        Journal j;
        if (!parseJournal(readAll(handle->fd()), j))
            throw rz::Error(QStringLiteral("The record of an interrupted restore in %1 cannot be read; nothing was "
                                           "changed. Ask whoever looks after this computer to look at the folder.")
                                .arg(QDir::toNativeSeparators(dataFolder)));
        const QString unpacked = folder.filePath(j.unpacked);
        const QString kept = folder.filePath(j.kept);
        // Where each restored file is now: still unpacked, or in place already.
        bool whole = true;
        for (const Journal::File& f : j.files) {
            const QString waiting = unpacked + QLatin1Char('/') + f.file.name;
            const QString current = folder.filePath(f.file.name);
            const bool placed = !exists(waiting) && (!f.hadOld || exists(kept + QLatin1Char('/') + f.file.name));
            whole = whole && isWhole(placed ? current : waiting, f.file);
        }
        if (whole) {
            for (const Journal::File& f : j.files) {
                const QString waiting = unpacked + QLatin1Char('/') + f.file.name;
                const QString current = folder.filePath(f.file.name);
                const QString keptCopy = kept + QLatin1Char('/') + f.file.name;
                if (!exists(waiting))
                    continue;
                if (f.hadOld && !exists(keptCopy))
                    move(current, keptCopy);
                move(waiting, current);
                if (f.hadOld)
                    QFile::setPermissions(current, QFile::permissions(keptCopy));
            }
            told << QStringLiteral("A restore that was interrupted has been finished: %1 now hold the data of the "
                                   "backup taken on %2.")
                        .arg(namesOf(j), j.taken.toLocalTime().toString(Qt::ISODate));
        } else {
            // Each old file must still be there: in the kept folder, or in its place when it was never moved.
            for (const Journal::File& f : j.files) {
                const bool keptThere = exists(kept + QLatin1Char('/') + f.file.name);
                const bool neverMoved = exists(unpacked + QLatin1Char('/') + f.file.name);
                if (f.hadOld && !keptThere && !neverMoved)
                    throw rz::Error(
                        QStringLiteral("A restore into %1 was interrupted and its files are damaged; the earlier %2 "
                                       "is no longer there. Nothing was changed: restore the backup again.")
                            .arg(QDir::toNativeSeparators(dataFolder), f.file.name));
            }
            for (const Journal::File& f : j.files) {
                const QString waiting = unpacked + QLatin1Char('/') + f.file.name;
                const QString current = folder.filePath(f.file.name);
                const QString keptCopy = kept + QLatin1Char('/') + f.file.name;
                if (f.hadOld && exists(keptCopy))
                    move(keptCopy, current); // over the restored one, if it was placed
                else if (!f.hadOld && !exists(waiting) && exists(current))
                    move(current, waiting); // a file the folder did not have goes again
                // else never moved: the old file is in its place
            }
            told << QStringLiteral("A restore that was interrupted has been undone: %1 hold the data they held "
                                   "before it.")
                        .arg(namesOf(j));
        }
        if (!syncToDisk(dataFolder))
            throw rz::Error(writeProblem(errno, path));
        finish(dataFolder, j, path);
    }
    if (running)
        return told;

    // A restore of a program without journals: a file missing from its place with one kept copy beside it.
    for (const QString& name : {datafolder::dataFileName(), datafolder::demoFileName()}) {
        const QString current = folder.filePath(name);
        if (exists(current))
            continue;
        const QStringList copies = datafolder::keptCopies(dataFolder, name);
        if (copies.isEmpty())
            continue;
        if (copies.size() > 1)
            throw rz::Error(QStringLiteral("%1 is missing from %2, and interrupted restores left several copies of "
                                           "it:\n%3\nNothing was changed: ask whoever looks after this computer to "
                                           "put the right one back.")
                                .arg(name, QDir::toNativeSeparators(dataFolder),
                                     QDir::toNativeSeparators(copies.join(QLatin1Char('\n')))));
        move(copies.first(), current);
        QDir().rmdir(QFileInfo(copies.first()).absolutePath()); // when nothing else is kept there
        (void)syncToDisk(dataFolder);
        told << QStringLiteral("%1, kept aside by a restore that was interrupted, has been put back in its place.")
                    .arg(name);
    }
    return told;
}

namespace testing {

void setRestoreStepHook(void (*hook)(int step))
{
    g_stepHook = hook;
}

} // namespace testing

} // namespace rz::backup
