#pragma once

#include <QString>

class QWidget;

namespace rz {
struct ShellState;
}

namespace rz::gui {

// The pickers: each opens its select dialog modally. On OK they give back the number as typed, trimmed, and
// set key to the record's integer key; on Cancel they give back an empty text and leave key as it was. An
// empty text is the callers' sign that nothing was chosen.
QString pickCustomer(ShellState& shell, QWidget* parent, int& key); // key set only when greater than 0
QString pickPart(ShellState& shell, QWidget* parent, int& key);
QString pickTechnician(ShellState& shell, QWidget* parent, int& key);
QString pickVendor(ShellState& shell, QWidget* parent, int& key);
QString pickWorkOrder(ShellState& shell, QWidget* parent, int& key);

// The customer-by-vehicle select dialog ("Search by <items>..."): the number of the customer who owns the
// vehicle found, or an empty text. Its caption carries the item term.
QString pickCustomerByVehicle(ShellState& shell, QWidget* parent, int& key);

// The vehicle quick search, restricted to one customer when customerRestriction >= 0 (the work order window
// picks the customer's vehicle with it). On OK: the owning customer's number, and vid := the vehicle's VID;
// otherwise an empty text and vid untouched.
QString searchVehicles(ShellState& shell, QWidget* parent, int customerRestriction, int& vid);

// The work order list's base text from the companion library, which the work order search builds on. The main
// window hands it over once, when it has loaded the library; until then the search asks the library itself.
void setWorkOrderListQuery(const QString& query);
QString workOrderListQuery();

} // namespace rz::gui
