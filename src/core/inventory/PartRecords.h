#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace rz {

class MessageFunnel;
class RecordDataset;
class RecordHelpers;
class Session;

namespace inventory {

// The Inventory commands on the shared parts dataset (parts), each run as a RecordCommand: showWindow shows the
// part window over the dataset's current row and returns true for OK; a failure is undone and shown ("The data
// or key already exists in the database!" for a key that is taken) and the parts dataset is read again. The
// main window checks the right to modify parts before the menu commands run.

// New parts, one after another, until a window is cancelled or "Do you want to add another record?" (asked
// after OK and after a failure) is answered No. Run from the main window, each part is a transaction of its
// own. Run inside another command's transaction (the work order window's "New Part...") no transaction is
// started or ended: each part is kept at a savepoint of the caller's transaction, and the caller's OK or
// Cancel decides over it. The PID of the last part saved; null when none was.
QVariant addParts(Session& session, MessageFunnel& messages, RecordDataset& parts,
                  const std::function<bool()>& showWindow);

// "&Edit Part...": the part with that number (key: its PID, or 0 to find it by the number). The parts dataset
// is narrowed to that part number for the command and shows every part again afterwards, whatever happened.
// True when the part was saved.
bool editPart(Session& session, MessageFunnel& messages, RecordDataset& parts, const QString& number, int key,
              const std::function<bool()>& showWindow);

// "&Delete Part...": asks "Are you sure you want to delete the selected record?" and on Yes deletes the part
// and says "Record deleted successfully!". A blank number does nothing. Work order lines, purchase order
// lines and received rows that name the part stay as they are. True when the part was deleted.
bool deletePart(Session& session, MessageFunnel& messages, RecordHelpers& helpers, RecordDataset& parts,
                const QString& number, int key);

} // namespace inventory
} // namespace rz
