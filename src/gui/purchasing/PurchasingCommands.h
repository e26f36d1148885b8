#pragma once

namespace rz::gui {

class MainWindow;

// Plugs purchasing into the main window: "&Purchase Order..." opens the workspace, "Suggested &List..." the
// suggested order list (the main window checks their rights first), and the list is what the work order side
// offers when a part runs out.
void installPurchasingCommands(MainWindow& window);

} // namespace rz::gui
