#pragma once

class QWidget;

namespace rz {
struct ShellState;
}

namespace rz::gui {

class MainWindow;

// The three Technician commands of the Setup menu. The main window checks the right to keep technicians before
// any of them runs.

// "&New Technician...": new technicians one after another.
void newTechnicians(ShellState& state, QWidget* parent);
// "&Edit Technician...": a technician picked by number.
void editTechnician(ShellState& state, QWidget* parent);
// "&Delete...": a technician picked by number, deleted after a question.
void deleteTechnician(ShellState& state, QWidget* parent);

// Plugs the three commands into the main window's Setup menu.
void installTechnicianCommands(MainWindow& window);

} // namespace rz::gui
