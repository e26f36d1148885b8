#pragma once

#include <optional>

class QWidget;

namespace rz {
struct ShellState;
}

namespace rz::gui {

class MainWindow;

// The Inventory commands. The main window checks the right to modify parts before the menu commands run.

// "&New Part...": new parts one after another, each in a transaction of its own.
void newParts(ShellState& state, QWidget* parent);
// "&Edit Part...": a part picked by number with the part select dialog.
void editPart(ShellState& state, QWidget* parent);
// "&Delete Part...": a part picked by number, deleted after a question.
void deletePart(ShellState& state, QWidget* parent);

// "New Part..." of the work order's parts line window: the part window for new parts, one after another as
// with "&New Part...", but with no right asked for and no transaction of its own. Inside the work order
// command's transaction each part is kept at a savepoint, so the work order window's OK keeps it and its Cancel
// undoes it; a part that fails is undone alone and shown. The PID of the last part saved; nothing when the user
// cancelled or every part failed. The part is not put on the line: the user picks it with "Select Part...".
std::optional<int> newPartInCommand(ShellState& state, QWidget* parent);

// Plugs the part commands and the six catalogue lists into the main window's Inventory and Setup menus.
void installInventoryCommands(MainWindow& window);

} // namespace rz::gui
