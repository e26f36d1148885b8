#pragma once

#include "core/base/Money.h"
#include "core/workorders/LineRules.h"

#include <QString>
#include <functional>
#include <optional>

namespace rz {

class RecordDataset;
class Session;
struct ShellState;

namespace workorders {

// The work order window's row: the current row of the shared work order dataset, in insert or edit state,
// inside the transaction of the command that opened it.

// Opening the window: the work orders' key generator is brought up to the table. Returns the highest key, so
// that a new work order is offered the number after it.
int synchronizeWorkOrderKey(Session& session);

// A work order being created: open (or, for an estimate, "Estimate"), nothing booked or paid, created today
// by the current worker, numbered with the display number of the key after highestKey. Estimates and work
// orders share one numbering: an estimate keeps its number when it is converted.
void startNewWorkOrder(Session& session, RecordDataset& workOrder, int currentUser, int highestKey,
                       bool estimate = false);

// The totals computation on the row from the three line sums: the row's discount, payment and deduction stay
// (taken to the cent), everything else follows, rounded to the cent as it is worked out. The row's STATUS decides
// whether the taxes are worked out again: a completed or voided work order keeps the taxes it was completed with.
void recomputeTotals(RecordDataset& workOrder, const LineSummary& parts, const LineSummary& labor,
                     const LineSummary& misc, double tax1Rate, double tax2Rate);
// The balance rule on the row: what remains unpaid and the change, from the grand total, the deduction and the
// payment taken to the cent.
void rebalance(RecordDataset& workOrder);
// "Deduct From Customer's Account" on the row, for the customer's balance as it stands. True when the
// deduction is pending, that is, the account is to be lowered by ACCDEDUCTION when the window is accepted.
bool deductFromAccount(RecordDataset& workOrder, Money accountBalance);

// A number typed by the user (hours, a quantity): the one check of typed numbers, numberFromText - figures
// with an optional sign and a full stop before decimals; 0 for a blank box; nothing for any other text, "nan",
// "inf" and "1e400" among them. Amounts of money are read with Money::fromText.
std::optional<double> amountFromText(const QString& text);

// "&New Workorder": a row appended to the shared work order dataset in a transaction of its own (a
// RecordCommand), shown through showWindow (true for OK). OK posts and commits, Cancel rolls back. A failure
// is rolled back and shown, and the dataset is read again. Returns the new work order's key, 0 when none was
// saved.
int createWorkOrder(ShellState& state, const std::function<bool()>& showWindow);

// "&Edit Workorder" for the work order with that key: view only (after saying so) when it is completed or
// voided; an estimate is worked on like an open work order and stays an estimate. OK posts and commits; Cancel
// rolls back everything done from the window, lines, stock and account alike. A failure is rolled back and shown
// as every record command shows it. False when there is no such work order.
bool editWorkOrder(ShellState& state, int workid, const std::function<bool(bool viewOnly)>& showWindow);

// Reads the shared work order dataset again and positions it on the work order with that key (the first one
// when there is none); a row being edited is abandoned. The dataset is open afterwards whatever happens: a read
// that fails leaves it on the row it showed, and the error to the next step that needs it.
void repositionWorkOrders(ShellState& state, int workid);

} // namespace workorders
} // namespace rz
