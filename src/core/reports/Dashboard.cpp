#include "core/reports/Dashboard.h"

#include "core/data/DataFolder.h"
#include "core/data/RunningTotals.h"
#include "core/data/Session.h"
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

    // The takings by the revenue sheet's own rules — what was paid on the work orders completed in the range,
    // by payment method, less the change handed back on cash — read for today and the month in one pass over
    // the month's completions. "STATUS + 0" keeps the engine on the completion date's index: nearly every work
    // order of a large shop is completed, so the status index would add them all to the month's few.
    const QDate monthStart(today.year(), today.month(), 1);
    Money collectedToday, collectedMonth, changeToday, changeMonth;
    for (const db::Row& r :
         session
             .query(QStringLiteral(
                        "select PAYMENTMETHOD, sum(iif(DATECOMP = ?, PAID, 0)), sum(PAID), "
                        "sum(iif(PAYMENTMETHOD = 1 and CHANGE > 0 and ADDBALANCE = 0 and DATECOMP = ?, CHANGE, 0)), "
                        "sum(iif(PAYMENTMETHOD = 1 and CHANGE > 0 and ADDBALANCE = 0, CHANGE, 0)) "
                        "from WORKORDERS where STATUS + 0 = 6 and DATECOMP >= ? and DATECOMP <= ? "
                        "group by PAYMENTMETHOD"),
                    {today, today, monthStart, today})
             .rows) {
        // Each method's takings rounded on their own, as the revenue sheet shows them before adding them up.
        collectedToday += Money::fromStored(r[1]);
        collectedMonth += Money::fromStored(r[2]);
        changeToday += Money::fromStored(r[3]);
        changeMonth += Money::fromStored(r[4]);
    }
    d.takenToday = collectedToday - changeToday;
    d.takenThisMonth = collectedMonth - changeMonth;

    // The parts to reorder (the suggested order list's rule) and the customers in debt: from the running totals
    // the database keeps, or counted row by row on a database that does not keep them yet.
    if (const std::optional<runningtotals::Figures> totals = runningtotals::read(session)) {
        d.partsToReorder = totals->partsToReorder;
        d.customersInDebt = totals->customersInDebt;
        d.owedByCustomers = totals->owedByCustomers;
        runningtotals::fold(session);
    } else {
        d.partsToReorder =
            session.scalar(QStringLiteral("select count(*) from PARTS p where p.QTY <= p.REORDER and p.ONORDER = 0"))
                .toInt();
        const db::QueryResult debt =
            session.query(QStringLiteral("select count(*), sum(-cast(ACCBAL as numeric(18,2))) from CUSTOMERS "
                                         "where cast(ACCBAL as numeric(18,2)) < 0"));
        d.customersInDebt = debt.rows[0][0].toInt();
        d.owedByCustomers = Money::fromStored(debt.rows[0][1]);
    }

    if (!dataFolder.isEmpty()) {
        d.lastBackup = datafolder::lastBackup(dataFolder);
        d.automaticBackupFailure = datafolder::lastBackupFailure(dataFolder);
    }
    return d;
}

} // namespace rz::reports
