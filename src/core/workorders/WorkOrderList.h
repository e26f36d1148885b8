#pragma once

#include "core/data/GridColumn.h"

#include <QVariantList>

namespace rz::workorders {

// The columns of the work order list on the main window's Work Orders page, over the companion library's work
// order list query.
QList<GridColumn> workOrderListColumns();

// A statement of the list with the values of its "?", in their order.
struct WorkOrderListStatement
{
    QString sql;
    QVariantList values;
};

// The list's statements over the base text that the companion library supplies: a select of the work orders
// with their customers, vehicles and status names, the work order table named "wo", with no condition and no
// order of its own (its contract). Every work order, the newest first.
WorkOrderListStatement allWorkOrdersStatement(const QString& base);
// Only the work orders of one status, the newest first.
WorkOrderListStatement workOrdersWithStatusStatement(const QString& base, int status);

} // namespace rz::workorders
