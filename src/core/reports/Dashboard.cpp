#include "core/reports/Dashboard.h"

#include "core/data/DataFolder.h"
#include "core/data/Session.h"
#include "core/reports/DateRange.h"
#include "core/reports/ReportFigures.h"
#include "core/workorders/WorkOrderTotals.h"

namespace rz::reports {

QList<int> dashboardStates()
{
    using namespace workorders;
    return {kOpen, kInProgress, kWaitingForParts, kWaitingForTools, kWaitingForLabor, kEstimate};
}

Dashboard readDashboard(Session& session, const QDate& today, const QString& dataFolder)
{
    Dashboard d;
    const QList<int> states = dashboardStates();
    for (int status : states)
        d.workOrdersByStatus[status] = 0;
    // The states the Main tab counts are the few work orders still open: found through the status index.
    QStringList marks;
    QVariantList values;
    for (int status : states) {
        marks << QStringLiteral("?");
        values << status;
    }
    for (const db::Row& r :
         session
             .query(QStringLiteral("select STATUS, count(*) from WORKORDERS where STATUS in (%1) group by STATUS")
                        .arg(marks.join(QLatin1Char(','))),
                    values)
             .rows)
        d.workOrdersByStatus[r[0].toInt()] = r[1].toInt();

    // The takings by the revenue sheet's own rules.
    d.takenToday = revenueFigures(session, dateRange(RangeChoice::Custom, today, today)).subtotalCollections;
    d.takenThisMonth =
        revenueFigures(session, dateRange(RangeChoice::Custom, QDate(today.year(), today.month(), 1), today))
            .subtotalCollections;

    // The suggested order list's rule.
    d.partsToReorder =
        session.scalar(QStringLiteral("select count(*) from PARTS p where p.QTY <= p.REORDER and p.ONORDER = 0"))
            .toInt();

    const db::QueryResult debt =
        session.query(QStringLiteral("select count(*), sum(ACCBAL) from CUSTOMERS where ACCBAL < 0"));
    d.customersInDebt = debt.rows[0][0].toInt();
    d.owedByCustomers = -Money::fromStored(debt.rows[0][1]);

    if (!dataFolder.isEmpty()) {
        d.lastBackup = datafolder::lastBackup(dataFolder);
        d.automaticBackupFailure = datafolder::lastBackupFailure(dataFolder);
    }
    return d;
}

} // namespace rz::reports
