/*
 * Installs the shell's print hooks and the Print Work Order command, each of which ends in the
 * report preview. A purchase order is printed straight from the database. A work order is too, but
 * when the work order dataset is being edited on that very order, the figures it holds replace the
 * stored ones so the invoice matches the screen. The preview opens over the active modal window
 * when there is one, otherwise over the main window. The hooks capture the main window by
 * reference, so they rely on it outliving the shell's use of them.
 */
#include "gui/reports/ReportCommands.h"

#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "core/workorders/WorkOrderTotals.h"
#include "gui/reports/ReportPreview.h"
#include "gui/shell/MainWindow.h"
#include "report/Reports.h"

#include <QApplication>
#include <QTableView>

namespace rz::gui {

namespace {

// A work order printed from its window shows the figures the window holds now, which are stored only when the
// window is closed with OK.
void takeWindowFigures(report::Report& printed, const RecordDataset& workOrders)
{
    // Copied unchanged from the dataset; STATUS and PAYMENTMETHOD are also turned into text below.
    static const char* const kColumns[] = {
        "PARTSTOTAL", "LABORTOTAL",    "SPECIAL", "SUBTOTAL",         "DISCOUNT",    "TAX1",
        "TAX2",       "GRANDTOTAL",    "PAID",    "CHANGE",           "CUSTBALANCE", "ACCDEDUCTION",
        "ADDBALANCE", "PAYMENTMETHOD", "STATUS",  "DESCRIBEDPROBLEM", "DATECOMP",    "DATEPAID"};
    for (const char* column : kColumns)
        printed.data.set(QLatin1String(column), workOrders.value(QLatin1String(column)));
    // The texts follow the window's status and payment method, not the stored ones, so they agree
    // with the copied codes.
    printed.data.set(QStringLiteral("STATUSTEXT"),
                     workorders::statusText(workOrders.value(QStringLiteral("STATUS")).toInt()));
    printed.data.set(QStringLiteral("PAYMENTTEXT"),
                     workorders::paymentText(workOrders.value(QStringLiteral("PAYMENTMETHOD")).toInt()));
}

void printWorkOrder(MainWindow& w, int workId)
{
    ShellState& shell = w.shell();
    if (!shell.session)
        return;
    report::Report printed = report::workOrderReport(*shell.session, workId);
    RecordDataset* workOrders = shell.data ? shell.data->workOrders : nullptr;
    // Only an order being edited whose key is workId; browsing, or editing another order, keeps
    // the stored figures.
    if (workOrders && workOrders->state() == RecordDataset::State::Edit && workOrders->key().toInt() == workId)
        takeWindowFigures(printed, *workOrders);
    // Over the active modal window, so a print started from the work order window sits above it
    // rather than behind it.
    showReport(std::move(printed), QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &w);
}

} // namespace

void installReportCommands(MainWindow& w)
{
    ShellState& shell = w.shell();
    shell.printPurchaseOrder = [&w](int oid) {
        if (w.shell().session)
            showReport(report::purchaseOrderReport(*w.shell().session, oid),
                       QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &w);
    };
    shell.printWorkOrder = [&w](int workId) { printWorkOrder(w, workId); };
    // The work order open in its window, or else the one selected in the list (the dataset's current one when
    // none is); nothing when there are none.
    w.setCommand(QStringLiteral("printWorkOrderPushButton"), [&w] {
        RecordDataset* workOrders = w.shell().data ? w.shell().data->workOrders : nullptr;
        if (!workOrders || workOrders->isEmpty())
            return;
        int workId = 0;
        // While browsing, the grid's current row picks the order through the list model; in any
        // other state the dataset's key is used.
        if (workOrders->state() == RecordDataset::State::Browse) {
            const QModelIndex current = w.workOrderGrid() ? w.workOrderGrid()->currentIndex() : QModelIndex();
            if (current.isValid() && w.workOrderList())
                workId = w.workOrderList()->value(current.row(), QStringLiteral("workid")).toInt();
        }
        // No current row, or a row whose workid is 0 or less, falls back to the dataset's current
        // record.
        if (workId <= 0)
            workId = workOrders->key().toInt();
        // A key of 0 or less prints nothing.
        if (workId > 0)
            w.shell().printWorkOrder(workId);
    });
}

} // namespace rz::gui
