#pragma once

class QWidget;

namespace rz {
struct ShellState;
}

namespace rz::gui {

class MainWindow;

// The four Customers commands. The main window checks the right to modify customers before any of them runs.

// "&New Customers...": new customers one after another, the vehicles page hidden.
void newCustomers(ShellState& state, QWidget* parent);
// "&Edit Customer...": a customer picked by number; Cancel undoes the vehicle changes too.
void editCustomer(ShellState& state, QWidget* parent);
// "Search by <items>...": the customer who owns a vehicle; Cancel keeps the vehicle changes.
void searchByVehicle(ShellState& state, QWidget* parent);
// "&Delete customer...": a customer picked by number, with its vehicles if the user agrees.
void deleteCustomer(ShellState& state, QWidget* parent);

// Plugs the four Customers commands into the main window's menu.
void installCustomerCommands(MainWindow& window);

} // namespace rz::gui
