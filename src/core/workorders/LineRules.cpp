#include "core/workorders/LineRules.h"

#include "core/data/Session.h"
#include "core/workorders/WorkOrderTotals.h"

namespace rz::workorders {

namespace {

LineSummary summarise(Session& s, const QString& sql, int workid)
{
    const db::QueryResult r = s.query(sql, {workid});
    LineSummary out;
    if (!r.isEmpty()) {
        out.sum = r.rows[0][0].toDouble();
        out.waiting = r.rows[0].size() > 1 && r.rows[0][1].toInt() > 0;
    }
    return out;
}

} // namespace

LineSummary partsLines(Session& session, int workid)
{
    return summarise(session,
                     QStringLiteral("select coalesce(sum(TOTALCOST), 0), "
                                    "count(case when coalesce(STATUS, 0) <> 1 then 1 end) "
                                    "from USEDPARTS where WORKID = ?"),
                     workid);
}

LineSummary laborLines(Session& session, int workid)
{
    return summarise(session,
                     QStringLiteral("select coalesce(sum(TOTALCOST), 0), "
                                    "count(case when coalesce(STATUS, 0) <> 1 then 1 end) "
                                    "from USEDLABOR where WORKID = ?"),
                     workid);
}

LineSummary miscLines(Session& session, int workid)
{
    return summarise(session, QStringLiteral("select coalesce(sum(COST), 0) from VOZAVORAV where WORKID = ?"), workid);
}

int statusAfterParts(const LineSummary& parts)
{
    return parts.waiting ? kWaitingForParts : kInProgress;
}

int statusAfterLabor(const LineSummary& labor, int shownStatus, bool inserting)
{
    if (labor.waiting)
        return kWaitingForLabor;
    if (inserting)
        return kOpen;
    return shownStatus == kWaitingForParts ? kWaitingForParts : kInProgress;
}

int derivedStatus(const LineSummary& parts, const LineSummary& labor, bool inserting)
{
    return statusAfterLabor(labor, statusAfterParts(parts), inserting);
}

} // namespace rz::workorders
