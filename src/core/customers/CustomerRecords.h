#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

namespace rz {

class RecordHelpers;
class Session;
struct ShellState;

namespace customers {

// The customer commands, each one transaction of the shared customer dataset run as a RecordCommand: each
// shows the customer window through showWindow, which returns true for OK; a failure is undone and shown
// ("The data or key already exists in the database!" for a key that is taken), and the main window stays
// usable.

// New customers, one after another, each in its own transaction: OK posts and commits, Cancel cancels, rolls
// back and ends; after OK or a failure "Do you want to add another record?" decides whether to go on.
void addCustomers(ShellState& state, const std::function<bool()>& showWindow);

// A customer's home and mobile numbers (empty when not known, or no such customer): the work order window shows
// them beside the work number it calls "Tel".
struct OtherPhones
{
    QString home;
    QString mobile;
};
OtherPhones otherPhones(Session& session, int cid);

// The customer the work order window shows, by column of the catalogue's customer statement, in capitals (ID,
// COMPANYNAME, FIRSTNAME, ..., WORKTEL); empty when there is no such customer.
QHash<QString, QVariant> workOrderCustomer(RecordHelpers& helpers, int cid);

// What a cancelled customer window does with the vehicles added, changed or deleted from it.
enum class OnCancel {
    UndoVehicles, // "&Edit Customer...": the whole command is rolled back
    KeepVehicles, // "Search by ...": the customer row is cancelled, the vehicle changes are committed
};

// Edits the customer with that key (or, when key is 0 or less, with that ID). OK posts and commits; Cancel
// cancels and then rolls back or commits as onCancel says. Either way the list of all vehicles is read again.
void editCustomer(ShellState& state, const QString& id, int key, OnCancel onCancel,
                  const std::function<bool()>& showWindow);

// Asks first; then deletes the customer's vehicles (after a question of their own, whose No keeps them) and
// the customer in one transaction. Work orders of the customer stay as they are. True when it was deleted.
bool deleteCustomer(ShellState& state, const QString& id, int key);

// The vehicles page of the customer window. These run inside the customer command's transaction, each
// vehicle at a savepoint of its own: a vehicle that fails is undone alone, and the vehicles added, changed or
// deleted before it stay for the customer window's OK or Cancel to decide over.

// New vehicles for the current customer, one after another, until a window is cancelled or "Do you want to
// add another record?" is answered No. Returns the key of the last vehicle added, 0 when none; the vehicle
// dataset ends on it.
int addVehicles(ShellState& state, const std::function<bool()>& showWindow);

// Edits the current customer's vehicle with that key: OK posts, Cancel cancels. A failure is shown and leaves
// the vehicle as it was.
void editVehicle(ShellState& state, int vid, const std::function<bool()>& showWindow);

// Asks, then deletes the current customer's vehicle with that key. Nothing happens when the customer has no
// vehicles. True when it was deleted.
bool deleteVehicle(ShellState& state, int vid);

} // namespace customers
} // namespace rz
