/*
 * Binds the part commands and the six catalogue lists to the main window's named commands. Each
 * part command picks a part by number where it needs one, then hands the shared part dataset to
 * the inventory core together with a callable that opens the part window. partWindow builds that
 * callable: each call shows a fresh modal PartWindow and reports whether it was accepted. The core
 * calls it as often as it needs, so it decides how many parts are added and when to stop.
 */
#include "gui/inventory/InventoryCommands.h"

#include "core/inventory/PartRecords.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "gui/dialogs/Pickers.h"
#include "gui/inventory/CatalogueLists.h"
#include "gui/inventory/PartWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"

namespace rz::gui {

namespace {

// The callable holds state by reference and parent as a pointer, so the ShellState and the parent
// must outlive it.
auto partWindow(ShellState& state, QWidget* parent)
{
    return [&state, parent] {
        PartWindow window(state, parent);
        return execDialog(window) == QDialog::Accepted;
    };
}

} // namespace

void newParts(ShellState& state, QWidget* parent)
{
    inventory::addParts(*state.session, *state.messages, *state.data->parts, partWindow(state, parent));
}

void editPart(ShellState& state, QWidget* parent)
{
    int key = 0;
    const QString number = pickPart(state, parent, key);
    // An empty number from pickPart ends the command before the core is called, so nothing is
    // edited.
    if (number.isEmpty())
        return;
    inventory::editPart(*state.session, *state.messages, *state.data->parts, number, key,
                        partWindow(state, parent));
}

void deletePart(ShellState& state, QWidget* parent)
{
    int key = 0;
    const QString number = pickPart(state, parent, key);
    if (number.isEmpty())
        return;
    inventory::deletePart(*state.session, *state.messages, *state.helpers, *state.data->parts, number, key);
}

std::optional<int> newPartInCommand(ShellState& state, QWidget* parent)
{
    const QVariant pid =
        inventory::addParts(*state.session, *state.messages, *state.data->parts, partWindow(state, parent));
    // addParts gives a null QVariant when no part was saved, and that becomes nullopt. Otherwise
    // the result is the PID of the last part saved.
    if (pid.isNull())
        return std::nullopt;
    return pid.toInt();
}

void installInventoryCommands(MainWindow& window)
{
    MainWindow* w = &window;
    window.setCommand(QStringLiteral("newPartAction"), [w] { newParts(w->shell(), w); });
    window.setCommand(QStringLiteral("editPartAction"), [w] { editPart(w->shell(), w); });
    window.setCommand(QStringLiteral("deletePartAction"), [w] { deletePart(w->shell(), w); });
    using inventory::Catalogue;
    const std::pair<const char*, Catalogue> lists[] = {
        {"laborGroupsAction", Catalogue::LaborGroups}, {"workTypesAction", Catalogue::WorkTypes},
        {"locationsAction", Catalogue::Locations},     {"manufacturersAction", Catalogue::Manufacturers},
        {"departmentsAction", Catalogue::Departments}, {"partsCategoriesAction", Catalogue::PartsCategories},
    };
    for (const auto& [action, which] : lists) {
        // The enum is copied into a local so the lambda can capture it by value, because a
        // structured binding cannot be captured in C++17.
        const Catalogue member = which;
        window.setCommand(QLatin1String(action), [w, member] { openCatalogueList(w->shell(), member, w); });
    }
}

} // namespace rz::gui
