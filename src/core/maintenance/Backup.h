#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace rz::backup {

// How a long backup or restore step reports back: percentages, always even, rising, the last one 100; and a
// flag another thread may set to stop the work (nothing half made is kept).
struct Control
{
    std::function<void(int percent)> progress;
    const std::atomic<bool>* cancel = nullptr;
    // The Firebird server ("host" or "host/port") that has the data folder's databases open, when the backup runs
    // on the server machine for a shop of several PCs: the engine's hold is taken through the server, and the
    // files are read from the folder as it is on this machine. Empty: the engine inside this program.
    QString server;
};

// One file as it went into the archive.
struct ArchivedFile
{
    QString name; // the file's name in the data folder (no folders)
    qint64 size = 0;
    QByteArray sha256; // hex
    bool database = false;
};

// The list of contents written last into every archive of ours: it tells that the archive is ours, when it was
// taken and what it must hold.
struct Manifest
{
    QDateTime created; // UTC
    QList<ArchivedFile> files;
    // Files of the archive a restore did not write: anything beside the two databases that a person had put
    // into the data folder before the backup (a backup holds every file of the folder).
    QStringList leftOut;
};

// The name of the list of contents inside the archive.
QString manifestName();

// Writes every file of the data folder (not its sub-folders, not the engine's passing files, not a database still
// being built) into a zip archive at target. Each database is copied while the program stays connected and
// working, under the engine's hold, so the copy holds exactly what was committed when its copy began. The
// archive is written under a passing name beside the target (".NAME-XXXXXX.partial", readable by this user
// only, as the archive is), then read back: every file is unpacked into a passing folder, compared with the list
// of contents, and every database is opened and validated. Only then is it renamed to the target, replacing a
// file of that name. Throws rz::Error saying what failed (a full disk, a folder that cannot be written, a
// database that did not pass the check, a cancel); nothing is left behind under either name.
Manifest writeBackup(const QString& dataFolder, const QString& target, const Control& control = {});

// Reads the list of contents of an archive without unpacking the files (for the question before a restore).
// Throws rz::Error when the file is not an archive of ours, or when the list and the archive disagree.
Manifest readManifest(const QString& archive);

// A restore in two steps, so that the program disconnects in between.
//
// prepare() checks that the archive is ours and complete, and that it holds nothing but the program's two
// databases (DATA.FDB, DEMO.FDB, by name): the names and sizes in the list of contents must agree with the
// archive's own, and the files must fit into the data folder's free space, before anything is unpacked. It then
// unpacks them into a private passing folder inside the data folder (a file growing past its declared size is
// stopped there), and each must be a sound Firebird database of this program's schema (setup::schemaProblems).
// Anything else is refused with a message saying what; nothing in the data folder changes, and the program may
// stay connected meanwhile. apply() then replaces the data folder's files by the unpacked ones under a journal
// (replaceUnderJournal): it requires that no connection to the data folder's databases is open (the caller
// disconnects first, and reconnects after apply() returns or throws); a failure half-way puts the kept files
// back, and a stop (a kill, a power cut) is finished or undone by recoverInterruptedRestore() at the next start,
// so the data folder is either as before or as in the archive. Files of the data folder that the archive does
// not hold are left as they are.
class PreparedRestore
{
public:
    static std::unique_ptr<PreparedRestore> prepare(const QString& archive, const QString& dataFolder,
                                                    const Control& control = {});
    ~PreparedRestore();
    PreparedRestore(const PreparedRestore&) = delete;
    PreparedRestore& operator=(const PreparedRestore&) = delete;

    const Manifest& manifest() const { return m_manifest; }
    QString dataFolder() const { return m_dataFolder; }

    // afterEachFile is called with each file's name once it is in place (tests use it to fail half-way).
    void apply(const std::function<void(const QString& name)>& afterEachFile = {});

private:
    PreparedRestore() = default;
    struct Folder;
    QString m_dataFolder;
    Manifest m_manifest;
    std::unique_ptr<Folder> m_unpacked;
    bool m_applied = false;
};

} // namespace rz::backup
