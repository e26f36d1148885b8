#pragma once

namespace rz::gui {

class MainWindow;

// Plugs the four Customers commands into the main window's menu.
void installCustomerCommands(MainWindow& window);

} // namespace rz::gui
