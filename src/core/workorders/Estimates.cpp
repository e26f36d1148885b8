#include "core/workorders/Estimates.h"

#include "core/data/Session.h"
#include "core/db/DbError.h"
#include "core/workorders/LineRules.h"
#include "core/workorders/WorkOrderTotals.h"

#include <optional>

namespace rz::workorders {

namespace {

// The work order's status as it stands now; nothing when it does not exist.
std::optional<int> statusNow(Session& session, int workid)
{
    const db::QueryResult r = session.query(QStringLiteral("select STATUS from WORKORDERS where WORKID = ?"), {workid});
    if (r.isEmpty())
        return std::nullopt;
    return r.first().toInt();
}

} // namespace

ConvertOutcome convertEstimate(Session& session, int workid)
{
    TransactionGuard guard(session);
    // What the lines say, as for any work order: a labor line still waiting keeps the converted work order from
    // being completed until it is done.
    const int status = derivedStatus(partsLines(session, workid), laborLines(session, workid), false);
    qint64 changed = 0;
    try {
        changed = session.execute(QStringLiteral("update WORKORDERS set STATUS = ? where WORKID = ? and STATUS = ?"),
                                  {status, workid, int(kEstimate)});
    } catch (const db::DbError& e) {
        // Another workstation's command on this work order ended while this one waited for the row. Still an
        // estimate: that workstation holds it yet, and the conflict stands. Otherwise it converted (or voided,
        // or deleted) it, and this conversion is simply lost.
        if (e.kind() != db::DbError::Kind::UpdateConflict || statusNow(session, workid) == int(kEstimate))
            throw;
    }
    if (changed != 1) {
        guard.rollback();
        return statusNow(session, workid) ? ConvertOutcome::NotAnEstimate : ConvertOutcome::NotFound;
    }
    guard.commit();
    return ConvertOutcome::Converted;
}

ConvertResult convertEstimateAsked(Session& session, int workid,
                                   const std::function<bool(const QString& question)>& confirm)
{
    const db::QueryResult r =
        session.query(QStringLiteral("select ID, STATUS from WORKORDERS where WORKID = ?"), {workid});
    if (r.isEmpty() || r.value(0, QStringLiteral("STATUS")).toInt() != kEstimate)
        return {r.isEmpty() ? ConvertOutcome::NotFound : ConvertOutcome::NotAnEstimate,
                QStringLiteral("Only an estimate can be converted to a work order.")};
    if (!confirm(QStringLiteral("Convert the estimate %1 into a work order? Its lines and totals stay as they are; "
                                "its status follows its lines.")
                     .arg(r.value(0, QStringLiteral("ID")).toString())))
        return {ConvertOutcome::Declined, {}};
    const ConvertOutcome outcome = convertEstimate(session, workid);
    if (outcome == ConvertOutcome::Converted)
        return {};
    return {outcome, notConvertedText(session, workid)};
}

QString notConvertedText(Session& session, int workid)
{
    const std::optional<int> now = statusNow(session, workid);
    const QString what = !now                ? QStringLiteral("deleted")
                         : *now == kVoided   ? QStringLiteral("voided")
                         : *now == kEstimate ? QStringLiteral("changed")
                                             : QStringLiteral("converted to a work order");
    return QStringLiteral("This estimate was %1 on another workstation a moment ago; nothing was changed here.")
        .arg(what);
}

} // namespace rz::workorders
