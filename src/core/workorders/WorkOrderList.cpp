#include "core/workorders/WorkOrderList.h"

#include "core/workorders/WorkOrderTotals.h"

namespace rz::workorders {

QList<GridColumn> workOrderListColumns()
{
    using F = ColumnFormat;
    // The samples are the values the shop usually sees: the status names, and the numbers of the default
    // display formats with a digit to grow.
    return {
        {QStringLiteral("wonamex"), QStringLiteral("STATUS"), 100, F::Text, statusList()},
        {QStringLiteral("ID"), QStringLiteral("WO#"), 70, F::Text, {QStringLiteral("WO0000001")}},
        {QStringLiteral("ID2"), QStringLiteral("CUSTOMER#"), 80, F::Text, {QStringLiteral("C0000001")}},
        {QStringLiteral("COMPANYNAME"), QStringLiteral("COMPANY"), 100},
        {QStringLiteral("FIRSTNAME"), {}, 100},
        {QStringLiteral("LASTNAME"), {}, 100},
        {QStringLiteral("CUSTBALANCE"), QStringLiteral("BALANCE"), 70, F::Money},
        {QStringLiteral("THEDATE"), QStringLiteral("ISSUED"), 0, F::Date},
        {QStringLiteral("REG"), QStringLiteral("REG#"), 100},
        {QStringLiteral("MAKE"), {}, 100},
        {QStringLiteral("MODEL"), {}, 100},
        {QStringLiteral("TYEAR"), QStringLiteral("YEAR"), 0, F::Number, {QStringLiteral("2028")}},
        {QStringLiteral("VIN"), {}, 100, F::Text, {QStringLiteral("WDBUF56X48B000000")}}, // 17 characters
        {QStringLiteral("DATECOMP"), QStringLiteral("COMPLETED"), 70, F::Date},
    };
}

WorkOrderListStatement allWorkOrdersStatement(const QString& base)
{
    return {base + QStringLiteral(" order by workid desc"), {}};
}

WorkOrderListStatement workOrdersWithStatusStatement(const QString& base, int status)
{
    // The few work orders of one open state are found through the status index, then sorted: "+ 0" keeps the
    // engine from walking the key index in order instead, past every work order of the other states.
    return {base + QStringLiteral(" where wo.status = ? order by wo.workid + 0 desc"), {status}};
}

} // namespace rz::workorders
