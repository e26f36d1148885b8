#pragma once

#include "core/data/GridColumn.h"

namespace rz::workorders {

// The columns of the work order list on the main window's Work Orders page, over the companion library's work
// order list query.
QList<GridColumn> workOrderListColumns();

} // namespace rz::workorders
