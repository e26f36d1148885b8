#pragma once

#include <QString>

namespace rz {

class Session;

namespace workorders {

// How long a printed estimate holds, counted from its date.
constexpr int kEstimateValidDays = 30;

enum class ConvertOutcome {
    Converted,
    NotAnEstimate, // not (or no longer) an estimate: nothing changed
    NotFound,
};

// "Convert Estimate to Work Order": an estimate becomes an ordinary work order, with its lines, its totals and
// its dates as they are, and the status its lines give (In Progress, Waiting For Parts or Waiting For Labor).
// The status changes only where it is still "Estimate" (one row changed), so two workstations converting it at
// once convert it once; the second is told NotAnEstimate (NotFound when the other deleted it). Only while the
// other workstation still holds the work order is the second one refused with the update conflict (rz::Error,
// "try again"). In one transaction of its own or inside the caller's.
ConvertOutcome convertEstimate(Session& session, int workid);

// What the user is told when a conversion found no estimate any more: what another workstation did to it, read
// from the work order as it stands now ("This estimate was converted to a work order on another workstation a
// moment ago; nothing was changed here."; voided, deleted).
QString notConvertedText(Session& session, int workid);

} // namespace workorders
} // namespace rz
