#pragma once

#include <QString>
#include <memory>

class QTemporaryDir;

namespace rz::backup {

// Makes what was written to a file, or the names in a folder (renames, new and removed files), last through a
// power cut: fsync. False when the system refused.
[[nodiscard]] bool syncToDisk(const QString& path);
// The same for an open file.
[[nodiscard]] bool syncToDisk(int fd);

// The mark that a process of ours is working with a file or folder: an advisory lock held while the object
// lives (and dropped by the system when the process ends however it ends). The tidying of leftovers
// (FolderCare.h) leaves a marked file alone, however old it is.
class InUseMark
{
public:
    InUseMark() = default;
    // Marks an open file (the descriptor stays the caller's).
    explicit InUseMark(int fd);
    // Opens and marks a file or folder.
    explicit InUseMark(const QString& path);
    ~InUseMark();
    InUseMark(InUseMark&& other) noexcept;
    InUseMark& operator=(InUseMark&& other) noexcept;
    InUseMark(const InUseMark&) = delete;
    InUseMark& operator=(const InUseMark&) = delete;
    bool held() const { return m_held; }

private:
    void release();
    int m_fd = -1;
    bool m_ownsFd = false;
    bool m_held = false;
};

// Whether another process of ours has marked the file or folder (InUseMark).
bool markedInUse(const QString& path);

// A folder of the backup's or restore's own made afresh inside a folder (datafolder::passingFolderPrefix,
// mode 0700, nobody else may look in), marked in use while the object lives, and removed with everything in it
// when the object goes unless it was let go.
class PassingFolder
{
public:
    // Throws rz::Error saying why the folder could not be made (a folder that cannot be written, a full disk).
    PassingFolder(const QString& inFolder, const QString& purpose);
    ~PassingFolder();
    PassingFolder(const PassingFolder&) = delete;
    PassingFolder& operator=(const PassingFolder&) = delete;

    QString path() const;
    QString filePath(const QString& name) const;
    // From now on the folder stays when the object goes (what is in it is recorded elsewhere).
    void letGo();
    // Removes the folder with what it holds now; false when something stayed.
    bool remove();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    InUseMark m_mark;
};

// A message for an operating system error while writing a file in a folder: a full disk, a folder that cannot
// be written, or the system's own words.
QString writeProblem(int error, const QString& file);

} // namespace rz::backup
