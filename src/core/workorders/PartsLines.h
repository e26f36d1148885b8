#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace rz {

class RecordDataset;
struct ShellState;

namespace workorders {

// The parts booked on a work order: rows of the shared dataset of all parts lines. Stock moves the moment a
// line is saved, not when the work order is completed: a new line takes its quantity from stock, "+" and "-"
// move it by one, deleting a line gives its quantity back. Like the other line commands these run inside the
// transaction of the work order command when one is active, each line at a savepoint of its own, so that
// cancelling the work order puts lines and stock back together; outside one each starts and commits its
// own.

// Line status codes.
enum PartsLineStatus {
    kInvAdded = 1,   // the part is there
    kInvWaiting = 2, // the part is awaited: the work order waits for parts
};
// "Inv. Added", "Inv. Waiting": the line window's status list, in code order.
QStringList partsLineStatusList();

// A part ran out: the suggested order list is wanted. Outside a transaction it opens at once; inside one it
// is kept pending for offerSuggestedList, so that nobody reads the list while this counter's command holds the
// rows of the parts it took.
void requestSuggestedList(ShellState& state);
// Opens the suggested order list when one is pending and no transaction is active, the record dataset
// references kept around it. The commands call it when their transaction has ended. A list that fails to open
// is told to the user as a warning naming the list; nothing is thrown, since the command that ran the part out
// stands either way.
void offerSuggestedList(ShellState& state);

// The stock update as the work order side runs it: updateStock with the suggested order list when suggest is
// on, then the shared parts dataset read again. Returns whether the stock reached zero.
bool moveStock(ShellState& state, int pid, int n, bool suggest = true);

// A quantity as the line keeps it: 0 or less becomes 1.
int lineQuantity(int typed);

// The parts line window's work on the current row of the shared parts lines dataset, which the command has
// put into insert or edit state, with the window's three marks.
class PartsLineEditor
{
public:
    // locked: an existing line, whose part and quantity stay as they are and whose acceptance moves no stock.
    PartsLineEditor(ShellState& state, bool locked);

    RecordDataset& line() const;
    bool isLocked() const { return m_locked; }
    // The last stock update left the part at zero or below.
    bool stockReachedZero() const { return m_reachedZero; }
    // Whether reaching zero still opens the suggested order list.
    bool suggests() const { return m_suggest; }

    // The status the window shows on opening: the line's own, or "Inv. Added" for a new line.
    int statusShown() const;

    // "Select Part...": the part with that key on the line at its selling price of today, quantity 1, "Inv.
    // Added". A part with nothing in stock makes the line "Inv. Waiting" and opens the suggested order list at
    // once (its failure is not the line's), and only this once: the acceptance does not open it again. Returns
    // the status the line then shows. Throws rz::Error when there is no such part.
    int choosePart(int pid);

    // "&Ok" with the status chosen in the window. False when no part was chosen: nothing happens and the
    // window stays. Otherwise the status and the line's total (quantity times unit price, to the cent) are
    // set and, unless the window is locked, the quantity is taken from stock. Throws rz::Error when that fails.
    bool accept(int status);

private:
    ShellState& m_state;
    bool m_locked;
    bool m_reachedZero = false;
    bool m_suggest = true;
};

// The window: the editor over the row; true for OK.
using PartsLineWindow = std::function<bool(PartsLineEditor&)>;

// "&Add...": new lines for the work order, one after another, until the window is cancelled or "Do you want
// to add another record?" is answered No.
void addPartsLines(ShellState& state, int workid, const PartsLineWindow& showWindow);

// "&Edit...": the line with that key in the locked window; OK keeps the status and notes, Cancel leaves the
// line as it was.
void editPartsLine(ShellState& state, int workid, int upid, const PartsLineWindow& showWindow);

// "&Delete": asks, then gives the line's quantity back to stock and deletes the line. True when deleted.
bool deletePartsLine(ShellState& state, int upid);

// "+" (step 1) and "-" (step -1): one more or one less of the line's part, taken from or given back to
// stock. A line whose "+" reaches zero stock becomes "Inv. Waiting"; "-" leaves the line's status as it was.
// "-" on a quantity of 1 does nothing.
// True when the line changed.
bool stepPartsLine(ShellState& state, int upid, int step);

} // namespace workorders
} // namespace rz
