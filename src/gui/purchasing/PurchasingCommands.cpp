#include "gui/purchasing/PurchasingCommands.h"

#include "gui/purchasing/PurchaseWorkspace.h"
#include "gui/purchasing/SuggestedListWindow.h"
#include "gui/shell/MainWindow.h"

namespace rz::gui {

void installPurchasingCommands(MainWindow& window)
{
    MainWindow* w = &window;
    window.setCommand(QStringLiteral("purchaseOrderAction"), [w] { openPurchaseWorkspace(w->shell(), w); });
    window.setCommand(QStringLiteral("suggestedListAction"), [w] { openSuggestedList(w->shell(), w); });
    // Offered by the work order side once the command that took the last of a part has ended.
    w->shell().suggestedOrderList = [w] { openSuggestedList(w->shell(), w, SuggestedOpening::PartRunShort); };
}

} // namespace rz::gui
