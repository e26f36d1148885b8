#pragma once

namespace rz::gui {

class MainWindow;

// Plugs the work order commands into the Work Orders page buttons and the "&Work Orders" menu.
void installWorkOrderCommands(MainWindow& window);

} // namespace rz::gui
