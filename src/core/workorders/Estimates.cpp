#include "core/workorders/Estimates.h"

#include "core/data/Session.h"
#include "core/workorders/WorkOrderTotals.h"

namespace rz::workorders {

ConvertOutcome convertEstimate(Session& session, int workid)
{
    TransactionGuard guard(session);
    const qint64 changed =
        session.execute(QStringLiteral("update WORKORDERS set STATUS = ? where WORKID = ? and STATUS = ?"),
                        {int(kInProgress), workid, int(kEstimate)});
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
