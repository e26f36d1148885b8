/*
 * Builds the query for a vehicle's other work orders and its grid columns, and reads a customer's
 * balance and last visit. The status name comes from a CASE over STATUS. Its names are bound
 * parameters placed ahead of the vehicle and excluded work order.
 */
#include "core/workorders/VehicleHistory.h"

#include "core/data/Session.h"
#include "core/workorders/WorkOrderTotals.h"

namespace rz::workorders {

HistoryQuery vehicleHistory(int vid, int exceptWorkid)
{
    // The status names are values like any other: bound, one per status code.
    QString statusCase = QStringLiteral("case STATUS");
    QVariantList params;
    // One placeholder per status code from kOpen to kEstimate, each bound to that code's
    // statusText, so the params list and the ? marks stay in the same order.
    for (int code = kOpen; code <= kEstimate; ++code) {
        statusCase += QStringLiteral(" when %1 then cast(? as varchar(30))").arg(code);
        params << statusText(code);
    }
    statusCase += QStringLiteral(" end");
    // These two come last because their ? marks follow the CASE expression in the statement text.
    params << vid << exceptWorkid;
    // The first words of the problem, on one line.
    return {QStringLiteral("select WORKID, ID, THEDATE, %1 as STATUSTEXT, GRANDTOTAL, "
                           "replace(replace(cast(substring(DESCRIBEDPROBLEM from 1 for 120) as varchar(120)), "
                           "ascii_char(13), ' '), ascii_char(10), ' ') as PROBLEM "
                           "from WORKORDERS where VID = ? and WORKID <> ? order by THEDATE desc, WORKID desc")
                .arg(statusCase),
            params};
}

QList<GridColumn> vehicleHistoryColumns()
{
    return {
        GridColumn(QStringLiteral("ID"), QStringLiteral("WO#"), 70, ColumnFormat::Text, {QStringLiteral("WO000000")}),
        GridColumn(QStringLiteral("THEDATE"), QStringLiteral("DATE"), 80, ColumnFormat::Date),
        GridColumn(QStringLiteral("STATUSTEXT"), QStringLiteral("STATUS"), 90),
        GridColumn(QStringLiteral("GRANDTOTAL"), QStringLiteral("TOTAL"), 70, ColumnFormat::Money),
        GridColumn(QStringLiteral("PROBLEM"), QStringLiteral("PROBLEM"), 160),
    };
}

CustomerGlance customerGlance(Session& session, int cid, int exceptWorkid)
{
    CustomerGlance g;
    g.balance = Money::fromStored(session.scalar(QStringLiteral("select ACCBAL from CUSTOMERS where CID = ?"), {cid}));
    // With no other work order, max returns null and toDate gives the invalid date that lastVisit
    // uses for none.
    g.lastVisit = session
                      .scalar(QStringLiteral("select max(THEDATE) from WORKORDERS where CID = ? and WORKID <> ?"),
                              {cid, exceptWorkid})
                      .toDate();
    return g;
}

} // namespace rz::workorders
