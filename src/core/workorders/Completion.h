#pragma once

#include <functional>

namespace rz {

class Session;
class MessageFunnel;

namespace workorders {

enum class CompleteOutcome {
    Completed,
    NotConfirmed,  // No to "Are you sure you want to complete the workorder?"
    NotInProgress, // refused with the message: only a work order "In Progress" can be completed
    NotFound,
    // The amounts the user answered about were changed on another workstation before the work order could be
    // claimed: nothing changed, the user is told.
    ChangedElsewhere,
};

// "Complete Workorder" for one work order, in one transaction (or inside the caller's): asks its questions
// first, then claims the work order row (a second workstation completing it at the same moment waits and then
// finds it completed, or is refused with the conflict: it is never completed twice), settles the change or
// the unpaid balance against the customer's account as the user answers (CHANGE and CUSTBALANCE taken to the
// cent: less than half a cent asks nothing), books the net account change in ADDBALANCE, stamps the completing worker
// and the dates, keeps the vehicle's previous service date and sets it to today. Throws rz::Error after rolling back
// when the database refuses a step: status, account and vehicle then stay as they were.
CompleteOutcome completeWorkOrder(Session& session, MessageFunnel& messages, int workid, int currentUser);

enum class VoidOutcome {
    Voided,
    NotConfirmed,  // No to "Are you sure you want to void the selected workorder?"
    AlreadyVoided, // nothing happens, nothing is said
    NotFound,
};

// "&Void Workorder": gives back every account effect the work order still holds (what completion booked, or a
// deduction taken on a work order that was never completed), restores the vehicle's service date while no
// later completion has moved it, marks the work order voided and returns the quantities of all its parts
// lines to stock. The row is claimed first, so two workstations voiding it at once give the money back once.
// suggest is called after the commit when a part's stock is still short. All or nothing.
VoidOutcome voidWorkOrder(Session& session, MessageFunnel& messages, int workid,
                          const std::function<void()>& suggest = {});

} // namespace workorders
} // namespace rz
