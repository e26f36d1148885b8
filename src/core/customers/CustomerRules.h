#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace rz {

class RecordDataset;
class RecordHelpers;
class Session;
struct ShellState;

namespace customers {

// Opening the customer window on the current row of the shared customer dataset: it becomes the current
// record dataset, the customers' key generator is brought up to the table, and a row without an ID (a new
// customer) is offered the display number after the highest key. True when the row is a new customer.
bool openCustomerRecord(ShellState& state);

// The warning that refuses the customer window's "&Ok", or an empty text: a blank ID, or an ID that another
// customer already carries. cid is the key of the row being edited (null or 0 for a new customer), so a
// customer keeps its own ID. The ID is compared with its surrounding blanks removed.
QString customerRefusal(RecordHelpers& helpers, const QString& typedId, const QVariant& cid);

// After the checks: a new customer draws its key.
void settleCustomer(Session& session, RecordDataset& customers);

// A new customer starts as a man with an empty account on which both taxes apply. The balance is a real 0
// rather than nothing, so the work orders' "accbal = accbal - x" has something to subtract from.
void startNewCustomer(RecordDataset& customers);

// Opening the vehicle window on the current row of the shared vehicle dataset: for a new vehicle the
// vehicles' key generator is brought up to the table. True when the row is a new vehicle.
bool openVehicleRecord(ShellState& state);

// The warning that refuses the vehicle window's "&Ok" because another vehicle, of whichever customer, carries
// the same registration (blanks around it removed); empty otherwise. vid is the key of the row being edited.
QString registrationRefusal(RecordHelpers& helpers, const QString& typedRegistration, const QVariant& vid);

// The model year is empty, or four digits from 1900 up to next year (a dealer may already sell next year's
// models); anything else gets "The model year you entered is invalid".
QString modelYearRefusal(const QString& typedYear, const QDate& today);

// After the checks: a new vehicle draws its key.
void settleVehicle(Session& session, RecordDataset& vehicles);

// The values already stored in a column of the vehicles, for the drop-down lists of the vehicle window, in
// the order the database gives them; an empty value is no suggestion and is left out.
QStringList storedVehicleValues(RecordHelpers& helpers, const QString& column);

} // namespace customers
} // namespace rz
