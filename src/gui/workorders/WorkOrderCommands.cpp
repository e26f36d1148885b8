#include "gui/workorders/WorkOrderCommands.h"

#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/QueryModel.h"
#include "core/data/QuietRefresh.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/app/SharedDatasets.h"
#include "core/workorders/Completion.h"
#include "core/workorders/Estimates.h"
#include "core/workorders/PartsLines.h"
#include "core/workorders/WorkOrderRecords.h"
#include "core/workorders/WorkOrderTotals.h"
#include "gui/dialogs/Pickers.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"
#include "gui/workorders/WorkOrderWindow.h"

#include <QScrollBar>
#include <QTableView>

namespace rz::gui {

namespace {

const QString kWorkid = QStringLiteral("workid");

// The work order list of the main window is a read-only grid of its own query; the commands read and write
// through the shared work order dataset. These keep the two in step.

int selectedWorkid(MainWindow& w)
{
    QueryModel* list = w.workOrderList();
    if (!list || list->rowCount() == 0)
        return 0;
    const QModelIndex current = w.workOrderGrid()->currentIndex();
    return list->value(current.isValid() ? current.row() : 0, kWorkid).toInt();
}

void selectInList(MainWindow& w, int workid)
{
    QueryModel* list = w.workOrderList();
    if (!list || workid <= 0)
        return;
    const int column = list->columnIndex(kWorkid);
    const int row =
        list->findRow([column, workid](const db::Row& r) { return column >= 0 && r[column].toInt() == workid; });
    if (row >= 0)
        w.workOrderGrid()->selectRow(row);
}

// The list read again where it was scrolled to, with the current work order of the dataset selected.
void reselect(MainWindow& w)
{
    QueryModel* list = w.workOrderList();
    if (!list || list->sql().isEmpty())
        return;
    try {
        QScrollBar* bar = w.workOrderGrid()->verticalScrollBar();
        const int scrolled = bar->value();
        list->refresh();
        bar->setValue(scrolled);
        RecordDataset& workOrders = *w.data()->workOrders;
        if (!workOrders.isEmpty())
            selectInList(w, workOrders.key().toInt());
    } catch (const rz::Error&) {
        // The list shows what it could read; the next command reads it again.
    }
}

// The shared datasets that show accounts, service dates and stock, read again after a command changed them.
void rereadAfter(std::initializer_list<RecordDataset*> datasets)
{
    for (RecordDataset* d : datasets)
        refreshQuietly(d);
}

bool showWorkOrder(MainWindow& w, bool viewOnly,
                   WorkOrderWindow::Document document = WorkOrderWindow::Document::WorkOrder)
{
    WorkOrderWindow window(w.shell(), &w, document);
    if (viewOnly)
        window.setViewOnly();
    window.setPrintCommand([&w] { w.runCommand(QStringLiteral("printWorkOrderPushButton")); });
    return execDialog(window) == QDialog::Accepted;
}

void editWorkOrder(MainWindow& w, int workid)
{
    if (workid <= 0)
        return;
    workorders::editWorkOrder(w.shell(), workid, [&w](bool viewOnly) { return showWorkOrder(w, viewOnly); });
    reselect(w);
    // A part that ran out while the work order was open: the list now, with the work order's rows released.
    workorders::offerSuggestedList(w.shell());
}

void newWorkOrder(MainWindow& w, WorkOrderWindow::Document document = WorkOrderWindow::Document::WorkOrder)
{
    const int created =
        workorders::createWorkOrder(w.shell(), [&w, document] { return showWorkOrder(w, false, document); });
    reselect(w);
    workorders::offerSuggestedList(w.shell());
    // Saved with its customer, vehicle and problem, the work order opens at once with all its pages.
    if (created > 0)
        editWorkOrder(w, created);
}

void findWorkOrder(MainWindow& w)
{
    int key = 0;
    const QString number = pickWorkOrder(w.shell(), &w, key);
    if (key <= 0 || number.isEmpty())
        return;
    workorders::repositionWorkOrders(w.shell(), key);
    reselect(w);
}

// A work order picked by number and selected in the list; 0 when none was picked.
int pickAndSelect(MainWindow& w)
{
    int key = 0;
    const QString number = pickWorkOrder(w.shell(), &w, key);
    if (key <= 0 || number.isEmpty())
        return 0;
    selectInList(w, key);
    return key;
}

void completeWorkOrder(MainWindow& w)
{
    ShellState& shell = w.shell();
    const int workid = selectedWorkid(w);
    try {
        workorders::completeWorkOrder(*shell.session, *shell.messages, workid, shell.currentUser);
    } catch (const rz::Error& e) {
        shell.messages->warn(e.userMessage());
    }
    workorders::repositionWorkOrders(shell, workid);
    rereadAfter({w.data()->customers, w.data()->customerVehicles, w.data()->vehicles});
    reselect(w);
}

void voidWorkOrder(MainWindow& w, int workid)
{
    ShellState& shell = w.shell();
    workorders::repositionWorkOrders(shell, workid);
    if (workid <= 0 || w.data()->workOrders->isEmpty())
        return;
    try {
        // Stock that is still short after the return opens the suggested order list, as when a part is booked.
        workorders::voidWorkOrder(*shell.session, *shell.messages, workid,
                                  [&shell] { workorders::requestSuggestedList(shell); });
    } catch (const rz::Error& e) {
        shell.messages->warn(e.userMessage());
        workorders::offerSuggestedList(shell);
        return;
    }
    workorders::offerSuggestedList(shell);
    workorders::repositionWorkOrders(shell, workid);
    rereadAfter({w.data()->customers, w.data()->customerVehicles, w.data()->vehicles});
    reselect(w);
    rereadAfter({w.data()->parts});
}

// "Convert Estimate to Work Order" on the selected work order: asked first, then one conditional change of its
// status (a second workstation converting it at the same moment finds it converted).
void convertEstimate(MainWindow& w)
{
    ShellState& shell = w.shell();
    const int workid = selectedWorkid(w);
    if (workid <= 0)
        return;
    try {
        const workorders::ConvertResult result = workorders::convertEstimateAsked(
            *shell.session, workid, [&shell](const QString& question) { return shell.messages->ask(question); });
        if (!result.reason.isEmpty())
            shell.messages->inform(result.reason);
    } catch (const rz::Error& e) {
        shell.messages->warn(e.userMessage());
    }
    workorders::repositionWorkOrders(shell, workid);
    reselect(w);
}

} // namespace

void installWorkOrderCommands(MainWindow& window)
{
    MainWindow* w = &window;
    window.setCommand(QStringLiteral("newWorkOrderPushButton"), [w] { newWorkOrder(*w); });
    window.setCommand(QStringLiteral("editWorkOrderPushButton"), [w] { editWorkOrder(*w, selectedWorkid(*w)); });
    window.setCommand(QStringLiteral("completeWorkOrderPushButton"), [w] { completeWorkOrder(*w); });
    window.setCommand(QStringLiteral("voidWorkOrderPushButton"), [w] { voidWorkOrder(*w, selectedWorkid(*w)); });
    window.setCommand(QStringLiteral("findWorkOrderPushButton"), [w] { findWorkOrder(*w); });
    // The menu's two commands pick the work order by number, then run the buttons' commands on it, each
    // checking its own right again.
    window.setCommand(QStringLiteral("viewWorkOrderAction"), [w] {
        const int workid = pickAndSelect(*w);
        if (workid > 0 && w->shell().allowed(Right::OpenWorkOrder))
            editWorkOrder(*w, workid);
    });
    window.setCommand(QStringLiteral("convertEstimateAction"), [w] { convertEstimate(*w); });
    // An estimate is made as a work order is, in the same two steps, and stays an estimate until converted.
    window.setCommand(QStringLiteral("newEstimateAction"),
                      [w] { newWorkOrder(*w, WorkOrderWindow::Document::Estimate); });
    window.setCommand(QStringLiteral("voidWorkOrderAction"), [w] {
        const int workid = pickAndSelect(*w);
        if (workid > 0 && w->shell().allowed(Right::VoidWorkOrder))
            voidWorkOrder(*w, workid);
    });
}

} // namespace rz::gui
