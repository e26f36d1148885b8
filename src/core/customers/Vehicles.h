#pragma once

#include "core/data/GridColumn.h"

#include <QStringList>

namespace rz {

class Session;

namespace customers {

// The vehicles page of the customer window: the customer's vehicles in the order they were added. One
// parameter, the customer's CID; the VID comes with each row for the page's commands.
GridQuery customerVehiclesGrid();

// The vehicle's five fields of the shop's own (DAT1 to DAT5): the names the shop gave them in the program
// options, in their order, empty for a field it has not named (and all five while it has no options row).
constexpr int kCustomFields = 5;
QStringList customFieldNames(Session& session);

} // namespace customers
} // namespace rz
