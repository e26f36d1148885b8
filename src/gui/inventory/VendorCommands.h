#pragma once

class QWidget;

namespace rz {
struct ShellState;
}

namespace rz::gui {

class MainWindow;

// The three Vendors commands of the Setup menu. The main window checks the right to keep vendors before any of
// them runs.

// "&New Vendor...": new vendors one after another.
void newVendors(ShellState& state, QWidget* parent);
// "&Edit Vendor...": a vendor picked by number.
void editVendor(ShellState& state, QWidget* parent);
// "&Delete Vendor...": a vendor picked by number, deleted after a question.
void deleteVendor(ShellState& state, QWidget* parent);

// Plugs the three commands into the main window's Setup menu.
void installVendorCommands(MainWindow& window);

} // namespace rz::gui
