#pragma once

#include "core/base/Money.h"

namespace rz {

class Session;

namespace workorders {

// What the lines of one kind add up to on a work order, and whether one of them still waits. Each line's
// amount is taken to the cent before it is added, so the sum is the sum of the figures the lists show.
struct LineSummary
{
    Money sum;
    bool waiting = false;
};

// Parts lines: the sum of TOTALCOST; waiting when a line is not "Inv. Added" (1).
LineSummary partsLines(Session& session, int workid);
// Labor lines: the sum of TOTALCOST; waiting when a line is not "Labor Ok " (1).
LineSummary laborLines(Session& session, int workid);
// Miscellaneous charges: the sum of COST.
LineSummary miscLines(Session& session, int workid);

// The status list after the parts rule.
int statusAfterParts(const LineSummary& parts);
// The status list after the labor rule, given what it showed before and whether the work order is new.
int statusAfterLabor(const LineSummary& labor, int shownStatus, bool inserting);
// Both rules in order, as when the work order window is shown: Waiting For Labor when a labor line waits,
// else Open for a work order being created, else Waiting For Parts when a parts line waits, else In Progress.
int derivedStatus(const LineSummary& parts, const LineSummary& labor, bool inserting);

// Whether the lines decide a work order's status: not once it is completed or voided, and never for an
// estimate, which stays an estimate whatever its lines until it is converted.
bool linesDecideStatus(int status);

} // namespace workorders
} // namespace rz
