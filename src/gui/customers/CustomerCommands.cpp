/*
 * Connects the four Customers menu commands to the customers:: record rules. Each edit or delete
 * command first runs a picker, which returns an empty id when nothing is chosen and fills a key
 * through an out-parameter. The rule functions get a callback that runs a CustomerWindow modally
 * and reports whether it was accepted. They decide when and how often to call it.
 */
#include "gui/customers/CustomerCommands.h"

#include "core/customers/CustomerRecords.h"
#include "gui/customers/CustomerWindow.h"
#include "gui/dialogs/Pickers.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"

namespace rz::gui {

namespace {

// Every call of the returned callback builds a fresh window. state is captured by reference, so it
// must outlive the callback.
auto customerWindow(ShellState& state, QWidget* parent, bool withVehicles)
{
    return [&state, parent, withVehicles] {
        CustomerWindow window(state, withVehicles, parent);
        return execDialog(window) == QDialog::Accepted;
    };
}

} // namespace

void newCustomers(ShellState& state, QWidget* parent)
{
    customers::addCustomers(state, customerWindow(state, parent, false));
}

void editCustomer(ShellState& state, QWidget* parent)
{
    // Filled by the picker together with the returned id, and passed on to the rule unchanged.
    int key = 0;
    const QString id = pickCustomer(state, parent, key);
    if (id.isEmpty())
        return;
    customers::editCustomer(state, id, key, customers::OnCancel::UndoVehicles, customerWindow(state, parent, true));
}

void searchByVehicle(ShellState& state, QWidget* parent)
{
    int key = 0;
    const QString id = pickCustomerByVehicle(state, parent, key);
    if (id.isEmpty())
        return;
    customers::editCustomer(state, id, key, customers::OnCancel::KeepVehicles, customerWindow(state, parent, true));
}

void deleteCustomer(ShellState& state, QWidget* parent)
{
    int key = 0;
    const QString id = pickCustomer(state, parent, key);
    if (id.isEmpty())
        return;
    customers::deleteCustomer(state, id, key);
}

void installCustomerCommands(MainWindow& window)
{
    MainWindow* w = &window;
    // The lambdas capture the window pointer and read its shell only when the command runs.
    window.setCommand(QStringLiteral("newCustomersAction"), [w] { newCustomers(w->shell(), w); });
    window.setCommand(QStringLiteral("editCustomerAction"), [w] { editCustomer(w->shell(), w); });
    window.setCommand(QStringLiteral("searchByAction"), [w] { searchByVehicle(w->shell(), w); });
    window.setCommand(QStringLiteral("deleteCustomerAction"), [w] { deleteCustomer(w->shell(), w); });
}

} // namespace rz::gui
