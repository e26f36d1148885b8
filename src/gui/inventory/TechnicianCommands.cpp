/*
 * Connects the main window's new, edit and delete technician commands to the inventory technician
 * operations. New and edit hand those operations a function that runs a fresh TechnicianWindow
 * modally; edit and delete first ask pickTechnician for a technician number.
 */
#include "gui/inventory/TechnicianCommands.h"

#include "core/inventory/Technicians.h"
#include "gui/dialogs/Pickers.h"
#include "gui/inventory/TechnicianWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"

namespace rz::gui {

namespace {

auto technicianWindow(ShellState& state, QWidget* parent)
{
    // Captures the state by reference, so it must outlive the function; each call runs a new
    // window and reports whether it was accepted.
    return [&state, parent] {
        TechnicianWindow window(state, parent);
        return execDialog(window) == QDialog::Accepted;
    };
}

} // namespace

void newTechnicians(ShellState& state, QWidget* parent)
{
    inventory::addTechnicians(state, technicianWindow(state, parent));
}

void editTechnician(ShellState& state, QWidget* parent)
{
    int key = 0;
    const QString number = pickTechnician(state, parent, key);
    // An empty number means the selection was cancelled.
    if (number.isEmpty())
        return;
    inventory::editTechnician(state, number, technicianWindow(state, parent));
}

void deleteTechnician(ShellState& state, QWidget* parent)
{
    int key = 0;
    // A cancelled select dialog gives an empty number, which deletes nothing and asks nothing.
    inventory::deleteTechnician(state, pickTechnician(state, parent, key));
}

void installTechnicianCommands(MainWindow& window)
{
    MainWindow* w = &window;
    // The lambdas read the shell through the window pointer when each command runs.
    window.setCommand(QStringLiteral("newTechnicianAction"), [w] { newTechnicians(w->shell(), w); });
    window.setCommand(QStringLiteral("editTechnicianAction"), [w] { editTechnician(w->shell(), w); });
    window.setCommand(QStringLiteral("deleteTechnicianAction"), [w] { deleteTechnician(w->shell(), w); });
}

} // namespace rz::gui
