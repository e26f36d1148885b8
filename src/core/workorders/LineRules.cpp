#include "core/workorders/LineRules.h"

#include "core/data/Session.h"
#include "core/workorders/WorkOrderTotals.h"

namespace rz::workorders {

namespace {

// The lines of one work order (a handful), each amount taken to the cent before it is added: a sum in the
// statement would add the unrounded values an older database holds, and 0.10 + 0.20 would not be 0.30.
LineSummary summarise(Session& s, const QString& sql, int workid)
{
    LineSummary out;
    for (const db::Row& line : s.query(sql, {workid}).rows) {
        out.sum += Money::fromStored(line[0]);
        if (line.size() > 1 && line[1].toInt() != 1)
            out.waiting = true;
    }
    return out;
}

} // namespace

LineSummary partsLines(Session& session, int workid)
{
    return summarise(session, QStringLiteral("select TOTALCOST, STATUS from USEDPARTS where WORKID = ?"), workid);
}

LineSummary laborLines(Session& session, int workid)
{
    return summarise(session, QStringLiteral("select TOTALCOST, STATUS from USEDLABOR where WORKID = ?"), workid);
}

LineSummary miscLines(Session& session, int workid)
{
    return summarise(session, QStringLiteral("select COST from VOZAVORAV where WORKID = ?"), workid);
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

bool linesDecideStatus(int status)
{
    return status < kCompleted;
}

} // namespace rz::workorders
