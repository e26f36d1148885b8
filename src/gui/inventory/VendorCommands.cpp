/*
 * Connects the three vendor Setup commands to the main window. The dataset work happens in
 * inventory::addVendors, editVendor and deleteVendor. This side supplies only the vendor picker
 * and a callable that shows a VendorWindow and reports whether it was accepted.
 */
#include "gui/inventory/VendorCommands.h"

#include "core/inventory/Vendors.h"
#include "gui/dialogs/Pickers.h"
#include "gui/inventory/VendorWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"

namespace rz::gui {

namespace {

// The returned lambda makes a fresh VendorWindow each time it is called, so addVendors can show
// one window per new vendor. It holds state by reference, so state must outlive it.
auto vendorWindow(ShellState& state, QWidget* parent)
{
    return [&state, parent] {
        VendorWindow window(state, parent);
        return execDialog(window) == QDialog::Accepted;
    };
}

} // namespace

void newVendors(ShellState& state, QWidget* parent)
{
    inventory::addVendors(state, vendorWindow(state, parent));
}

void editVendor(ShellState& state, QWidget* parent)
{
    int key = 0;
    const QString number = pickVendor(state, parent, key);
    // An empty number means the picker was cancelled, so nothing is edited.
    if (number.isEmpty())
        return;
    inventory::editVendor(state, number, vendorWindow(state, parent));
}

void deleteVendor(ShellState& state, QWidget* parent)
{
    int key = 0;
    // A cancelled select dialog gives an empty number, which deletes nothing and asks nothing.
    inventory::deleteVendor(state, pickVendor(state, parent, key));
}

void installVendorCommands(MainWindow& window)
{
    // Captured by pointer, so each command reads the window's shell() at the moment it runs.
    MainWindow* w = &window;
    window.setCommand(QStringLiteral("newVendorAction"), [w] { newVendors(w->shell(), w); });
    window.setCommand(QStringLiteral("editVendorAction"), [w] { editVendor(w->shell(), w); });
    window.setCommand(QStringLiteral("deleteVendorAction"), [w] { deleteVendor(w->shell(), w); });
}

} // namespace rz::gui
