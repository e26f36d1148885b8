#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace rz::db {

class Connection;

// Holds a database file still while the program keeps working on it: from the constructor to the destructor
// the engine writes every change into a ".delta" file beside the database (ALTER DATABASE BEGIN BACKUP), so the
// database file itself can be copied byte for byte and the copy holds exactly what was committed when the hold
// began. The destructor merges the changes back (END BACKUP). Needs a folder the engine may write into.
class BackupHold
{
public:
    explicit BackupHold(const QString& file);
    ~BackupHold();
    BackupHold(const BackupHold&) = delete;
    BackupHold& operator=(const BackupHold&) = delete;

private:
    std::unique_ptr<Connection> m_connection;
};

// A copy taken under a BackupHold is marked as such and the engine refuses to open it (it looks for its delta
// file). This clears the mark in the copy's first page, the header page, as the engine's own fix-up does; the
// bytes are the first bytes of the copy (at least the first 64). Throws rz::Error when they are not the header
// page of a database.
void clearBackupHoldMark(QByteArray& firstBytes);

// Ends a hold that a program stopped in the middle of a backup left on a database file: such a file stays held,
// every change going into its ".delta" file, until someone ends the hold. Does nothing when the file is not held
// (a look at its header page), and nothing while another attachment has it open or another program holds it (a
// backup running now). True when a hold was ended.
bool endLeftoverHold(const QString& file);

// Runs the engine's full validation of a database file that no one else has open, and reads every row of every
// table of ours through a fresh attachment. Returns what was found wrong, one line each; empty when the file is
// sound. A file that cannot be opened at all throws (DbError).
QStringList validateDatabaseFile(const QString& file);

// The number of attachments to the database other than the one this asks through (0 when no one else has it
// open); a file that is locked by another program throws DbError of kind InUse.
int otherAttachments(const QString& file);

} // namespace rz::db
