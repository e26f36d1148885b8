#pragma once

namespace rz {

class Session;

namespace workorders {

// What the lines of one kind add up to on a work order, and whether one of them still waits.
struct LineSummary
{
    double sum = 0;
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
// Both rules in order, as when the work order window is shown.
int derivedStatus(const LineSummary& parts, const LineSummary& labor, bool inserting);

} // namespace workorders
} // namespace rz
