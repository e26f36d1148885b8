#include "core/workorders/LineGrids.h"

namespace rz::workorders {

namespace {

using F = ColumnFormat;

// Each list shows its lines in the order they were added. "order by WORKID, <key>" names the index on the work
// order and the line key: the engine reads just this work order's lines, in order. Ordered by the key alone, it
// may walk the table's whole key index instead, which grows with every line the shop has ever written.
const char* const kPartsLines =
    "select DESCRIPTION, QTY, COST, TOTALCOST, "
    "case STATUS when 1 then cast('Inv. Added ' as varchar(20)) when 2 then cast('Inv. Waiting' as varchar(20)) "
    "when 3 then cast('Added' as varchar(20)) when 4 then cast('Waiting' as varchar(20)) "
    "else cast('' as varchar(20)) end as STATUSTEXT, UPID, PID, FROMINVENTORY, WORKID, STATUS "
    "from USEDPARTS where WORKID = ? order by WORKID, UPID";
const char* const kLaborLines =
    "select u.*, case when t.TID is null then cast('' as varchar(201)) "
    "else coalesce(t.FIRSTNAME, '') || ' ' || coalesce(t.LASTNAME, '') end as TECHFULL, t.ID as TECHNICIANID, "
    "case u.STATUS when 1 then cast('OK' as varchar(10)) when 2 then cast('waiting' as varchar(10)) "
    "else cast('' as varchar(10)) end as STATUSSTR "
    "from USEDLABOR u left join LABORCATS l on l.LID = u.WORKTYPE left join TECH t on t.TID = u.TECHID "
    "where u.WORKID = ? order by u.WORKID, u.ULID";
const char* const kCharges = "select * from vozavorav where workid  = ? order by workid, MISID";

GridColumn column(const char* field, const char* title, F format = F::Text)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = QLatin1String(title);
    c.format = format;
    return c;
}

// What was used or done is what the counter reads first: room for a usual description whole.
GridColumn description(const char* field)
{
    GridColumn c = column(field, "DESCRIPTION");
    c.width = 260;
    return c;
}

} // namespace

LineGrid partsLinesGrid()
{
    return {{QLatin1String(kPartsLines),
             {description("DESCRIPTION"), column("QTY", "QTY", F::Number), column("COST", "UNIT PRICE", F::Money),
              column("TOTALCOST", "TOTAL", F::Money), column("STATUSTEXT", "STATUS")}},
            QStringLiteral("UPID")};
}

LineGrid laborLinesGrid()
{
    GridColumn hours = column("HOURS", "HOURS", F::Decimal);
    hours.decimals = 3;
    return {{QLatin1String(kLaborLines),
             {hours, description("DESCRIPTIONX"), column("RATE", "RATE", F::Money),
              column("TOTALCOST", "TOTAL COST", F::Money), column("TECHFULL", "TECHNICIAN"),
              column("TECHNICIANID", "TECH ID"), column("STATUSSTR", "STATUS")}},
            QStringLiteral("ULID")};
}

LineGrid chargesGrid()
{
    return {{QLatin1String(kCharges), {description("DESCRIPTION"), column("COST", "COST", F::Money)}},
            QStringLiteral("MISID")};
}

} // namespace rz::workorders
