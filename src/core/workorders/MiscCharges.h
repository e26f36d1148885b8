#pragma once

#include "core/base/Money.h"

#include <QString>
#include <functional>

namespace rz {

struct ShellState;

namespace workorders {

// The miscellaneous charges of a work order (towing, disposal, a special cost): rows of the shared dataset of
// all charges. The commands below run inside the transaction of the work order command when one is active,
// so cancelling the work order undoes them; outside one each starts and commits its own. Each shows the
// charge window through showWindow, which returns true for OK.

// The warning that refuses the charge window's OK: a description of blanks only, or a cost of 0 (a negative
// cost is a credit and is accepted). The cost is the typed one taken to the cent, so 0.004 is a cost of 0.
// Empty when the charge may be saved.
QString miscChargeRefusal(const QString& description, Money cost);

// "&Add...": new charges for the work order, one after another, until the window is cancelled or "Do you want
// to add another record?" is answered No.
void addMiscCharges(ShellState& state, int workid, const std::function<bool()>& showWindow);

// "&Edit...": the charge with that key; OK saves it, Cancel leaves it as it was.
void editMiscCharge(ShellState& state, int workid, int misid, const std::function<bool()>& showWindow);

// "&Delete": asks, then deletes the charge with that key. True when it was deleted.
bool deleteMiscCharge(ShellState& state, int misid);

} // namespace workorders
} // namespace rz
