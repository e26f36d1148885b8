#pragma once

#include <QString>
#include <functional>

namespace rz {

class Session;

namespace workorders {

// How long a printed estimate holds, counted from its date.
constexpr int kEstimateValidDays = 30;

enum class ConvertOutcome {
    Converted,
    NotAnEstimate, // not (or no longer) an estimate: nothing changed
    NotFound,
    Declined, // the user said No to the question: nothing changed
};

// What a conversion asked for from the menu ended with, and what the user is told: empty when it converted or
// was declined.
struct ConvertResult
{
    ConvertOutcome outcome = ConvertOutcome::Converted;
    QString reason;
};

// "Convert Estimate to Work Order": an estimate becomes an ordinary work order, with its lines, its totals and
// its dates as they are, and the status its lines give (In Progress, Waiting For Parts or Waiting For Labor).
// The status changes only where it is still "Estimate" (one row changed), so two workstations converting it at
// once convert it once; the second is told NotAnEstimate (NotFound when the other deleted it). Only while the
// other workstation still holds the work order is the second one refused with the update conflict (rz::Error,
// "try again"). In one transaction of its own or inside the caller's.
ConvertOutcome convertEstimate(Session& session, int workid);

// "Convert Estimate to Work Order" on the work order picked from the list: one that is not an estimate (or no
// longer exists) is refused with its reason; an estimate is converted with convertEstimate once confirm, given
// the question that names it, says yes. Nothing is held while the question waits: the conversion claims the row
// afterwards, and what another workstation did meanwhile is the reason of its outcome.
ConvertResult convertEstimateAsked(Session& session, int workid,
                                   const std::function<bool(const QString& question)>& confirm);

// What the user is told when a conversion found no estimate any more: what another workstation did to it, read
// from the work order as it stands now ("This estimate was converted to a work order on another workstation a
// moment ago; nothing was changed here."; voided, deleted).
QString notConvertedText(Session& session, int workid);

} // namespace workorders
} // namespace rz
