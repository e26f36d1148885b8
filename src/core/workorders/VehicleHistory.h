#pragma once

#include "core/base/Money.h"
#include "core/data/GridColumn.h"

#include <QDate>
#include <QVariantList>

namespace rz {

class Session;

namespace workorders {

// What was done to a vehicle before: its other work orders, newest first, for the panel beside the vehicle in
// the work order window. A vehicle has few work orders: they are found through the vehicle's index and sorted.
struct HistoryQuery
{
    QString sql;
    QVariantList params;
};
HistoryQuery vehicleHistory(int vid, int exceptWorkid);
QList<GridColumn> vehicleHistoryColumns();

// The customer beside it: the account balance and the day of the last visit (the newest other work order).
struct CustomerGlance
{
    Money balance;
    QDate lastVisit; // invalid when there is none
};
CustomerGlance customerGlance(Session& session, int cid, int exceptWorkid);

} // namespace workorders
} // namespace rz
