/*
 * Wraps the select dialog and the vehicle quick search in functions that each run one modal dialog
 * and return its number text, writing the caller's key only when the dialog is accepted. The work
 * order list query is one function-local static string shared by the setter and the getter; the
 * getter fills it from the companion library while it is still empty.
 */
#include "gui/dialogs/Pickers.h"

#include "core/app/ShellState.h"
#include "gui/dialogs/QuickSearchWindow.h"
#include "gui/dialogs/SelectDialog.h"
#include "gui/shell/CompanionLibrary.h"
#include "gui/shell/DialogRunner.h"

namespace rz::gui {

namespace {

QString& storedWorkOrderListQuery()
{
    static QString query;
    return query;
}

// Runs the select dialog; on OK the trimmed number and the found key, on Cancel an empty text.
QString pick(ShellState& shell, QWidget* parent, SelectDialog::Member member, int& key, bool onlyPositiveKey = false,
             const QString& caption = {})
{
    SelectDialog dialog(shell, member, parent, caption);
    if (execDialog(dialog) != QDialog::Accepted)
        return {};
    // With onlyPositiveKey, a dialog key of 0 or -1 (the initial keys in kindOf) leaves the
    // caller's key untouched, while the number text is still returned.
    if (!onlyPositiveKey || dialog.key() > 0)
        key = dialog.key();
    return dialog.text();
}

} // namespace

void setWorkOrderListQuery(const QString& query)
{
    storedWorkOrderListQuery() = query;
}

QString workOrderListQuery()
{
    QString& query = storedWorkOrderListQuery();
    // If the library fails to load or returns an empty query, the stored text stays empty, so the
    // next call tries the library again.
    if (query.isEmpty()) {
        CompanionLibrary companion;
        if (companion.load())
            query = companion.getQuery();
    }
    return query;
}

QString pickCustomer(ShellState& shell, QWidget* parent, int& key)
{
    return pick(shell, parent, SelectDialog::Member::Customer, key, true);
}

QString pickPart(ShellState& shell, QWidget* parent, int& key)
{
    return pick(shell, parent, SelectDialog::Member::Part, key);
}

QString pickTechnician(ShellState& shell, QWidget* parent, int& key)
{
    return pick(shell, parent, SelectDialog::Member::Technician, key);
}

QString pickVendor(ShellState& shell, QWidget* parent, int& key)
{
    return pick(shell, parent, SelectDialog::Member::Vendor, key);
}

QString pickWorkOrder(ShellState& shell, QWidget* parent, int& key)
{
    return pick(shell, parent, SelectDialog::Member::WorkOrder, key);
}

QString pickCustomerByVehicle(ShellState& shell, QWidget* parent, int& key)
{
    // A blank business type gives an empty caption, so the select dialog keeps its own; "Cars"
    // gives "Search by Cars".
    const QString items = shell.options.businessType.trimmed();
    return pick(shell, parent, SelectDialog::Member::CustomerByVehicle, key, false,
                items.isEmpty() ? QString() : QStringLiteral("Search by ") + items);
}

QString searchVehicles(ShellState& shell, QWidget* parent, int customerRestriction, int& vid)
{
    QuickSearchWindow window(shell, search::Kind::Vehicles, parent, customerRestriction);
    if (execDialog(window) != QDialog::Accepted)
        return {};
    vid = window.resultKey();
    return window.resultText();
}

} // namespace rz::gui
