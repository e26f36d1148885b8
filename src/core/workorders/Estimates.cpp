#include "core/workorders/Estimates.h"

#include "core/data/Session.h"
#include "core/workorders/LineRules.h"
#include "core/workorders/WorkOrderTotals.h"

namespace rz::workorders {

ConvertOutcome convertEstimate(Session& session, int workid)
{
    TransactionGuard guard(session);
    // What the lines say, as for any work order: a labor line still waiting keeps the converted work order from
    // being completed until it is done.
    const int status = derivedStatus(partsLines(session, workid), laborLines(session, workid), false);
    const qint64 changed =
        session.execute(QStringLiteral("update WORKORDERS set STATUS = ? where WORKID = ? and STATUS = ?"),
                        {status, workid, int(kEstimate)});
    if (changed != 1) {
        guard.rollback();
        return session.query(QStringLiteral("select 1 from WORKORDERS where WORKID = ?"), {workid}).isEmpty()
                   ? ConvertOutcome::NotFound
                   : ConvertOutcome::NotAnEstimate;
    }
    guard.commit();
    return ConvertOutcome::Converted;
}

} // namespace rz::workorders
