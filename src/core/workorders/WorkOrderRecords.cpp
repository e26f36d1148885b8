#include "core/workorders/WorkOrderRecords.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/NumberInput.h"
#include "core/data/Numbering.h"
#include "core/data/QuietRefresh.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/app/RecordCommand.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "core/workorders/WorkOrderTotals.h"

namespace rz::workorders {

namespace {

constexpr int kWorkOrderNumbering = static_cast<int>(NumberKind::WorkOrder);

// A money column of the row, taken to the cent: the row may hold what an older program stored unrounded.
Money amount(const RecordDataset& row, const char* column)
{
    return Money::fromStored(row.value(QLatin1String(column)));
}

// What the totals computation reads from the row; everything else it works out.
Totals inputsOf(const RecordDataset& row)
{
    Totals t;
    t.discount = amount(row, "DISCOUNT");
    t.paid = amount(row, "PAID");
    t.accDeduction = amount(row, "ACCDEDUCTION");
    t.tax1 = amount(row, "TAX1"); // kept as they are once the work order is completed
    t.tax2 = amount(row, "TAX2");
    t.grandTotal = amount(row, "GRANDTOTAL");
    return t;
}

// Every amount goes back to the row as the whole cents it was worked out with, the ones read included, so
// that what is stored is what was shown and combined.
void write(RecordDataset& row, const Totals& t)
{
    const std::pair<const char*, Money> values[] = {
        {"PARTSTOTAL", t.partsTotal},
        {"LABORTOTAL", t.laborTotal},
        {"SPECIAL", t.special},
        {"SUBTOTAL", t.subtotal},
        {"DISCOUNT", t.discount},
        {"TAX1", t.tax1},
        {"TAX2", t.tax2},
        {"GRANDTOTAL", t.grandTotal},
        {"PAID", t.paid},
        {"ACCDEDUCTION", t.accDeduction},
        {"CUSTBALANCE", t.custBalance},
        {"CHANGE", t.change},
    };
    for (const auto& [column, value] : values)
        row.setValue(QLatin1String(column), value.toVariant());
}

void writeBalance(RecordDataset& row, const Totals& t)
{
    for (const auto& [column, value] : {std::pair<const char*, Money>{"GRANDTOTAL", t.grandTotal},
                                        {"PAID", t.paid},
                                        {"ACCDEDUCTION", t.accDeduction},
                                        {"CUSTBALANCE", t.custBalance},
                                        {"CHANGE", t.change}})
        row.setValue(QLatin1String(column), value.toVariant());
}

} // namespace

int synchronizeWorkOrderKey(Session& session)
{
    return numbering::synchronizeKey(session, QStringLiteral("Workid"), QStringLiteral("Workorders"));
}

void startNewWorkOrder(Session& session, RecordDataset& workOrder, int currentUser, int highestKey, bool estimate)
{
    workOrder.setValue(QStringLiteral("STATUS"), int(estimate ? kEstimate : kOpen));
    workOrder.setValue(QStringLiteral("PRIORITY"), 1);
    for (const char* column : {"CUSTBALANCE", "LABORTOTAL", "PARTSTOTAL", "ADDBALANCE", "SPECIAL", "CHANGE", "PAID",
                               "TAX1", "TAX2", "DISCOUNT", "SUBTOTAL", "ACCDEDUCTION"})
        workOrder.setValue(QLatin1String(column), 0.0);
    workOrder.setValue(QStringLiteral("ACCDEDUCTED"), 0);
    workOrder.setValue(QStringLiteral("THEDATE"), clock::today());
    workOrder.setValue(QStringLiteral("THETIME"), clock::now());
    workOrder.setValue(QStringLiteral("CREATEDUSER"), currentUser);
    workOrder.setValue(QStringLiteral("ID"),
                       numbering::displayNumber(session, kWorkOrderNumbering, QString::number(highestKey + 1)));
}

void recomputeTotals(RecordDataset& workOrder, const LineSummary& parts, const LineSummary& labor,
                     const LineSummary& misc, double tax1Rate, double tax2Rate)
{
    Totals t = inputsOf(workOrder);
    computeTotals(t, parts.sum, labor.sum, misc.sum, workOrder.value(QStringLiteral("STATUS")).toInt(), tax1Rate,
                  tax2Rate);
    write(workOrder, t);
}

void rebalance(RecordDataset& workOrder)
{
    Totals t = inputsOf(workOrder);
    applyBalanceRule(t);
    writeBalance(workOrder, t);
}

bool deductFromAccount(RecordDataset& workOrder, Money accountBalance)
{
    const Deduction d =
        deductionFor(accountBalance, amount(workOrder, "GRANDTOTAL"), amount(workOrder, "ACCDEDUCTION"));
    workOrder.setValue(QStringLiteral("ACCDEDUCTION"), d.amount.toVariant());
    workOrder.setValue(QStringLiteral("ACCDEDUCTED"), 1);
    return d.pending;
}

std::optional<double> amountFromText(const QString& text)
{
    const std::optional<QVariant> number = numberFromText(text, false);
    if (!number)
        return std::nullopt;
    return number->toDouble();
}

int createWorkOrder(ShellState& state, const std::function<bool()>& showWindow)
{
    return RecordCommand{
        .session = *state.session, .messages = *state.messages, .dataset = *state.data->workOrders, .window = showWindow}
        .add(RecordCommand::Repeat::Once)
        .toInt();
}

bool editWorkOrder(ShellState& state, int workid, const std::function<bool(bool viewOnly)>& showWindow)
{
    if (workid <= 0)
        return false;
    RecordDataset& workOrders = *state.data->workOrders;
    repositionWorkOrders(state, workid);
    if (workOrders.isEmpty() || workOrders.key().toInt() != workid)
        return false;

    const bool viewOnly = opensViewOnly(workOrders.value(QStringLiteral("STATUS")).toInt());
    if (viewOnly)
        state.messages->inform(catalogue::text(Text::CompletedOrVoidedViewOnly));
    const auto outcome = RecordCommand{
        .session = *state.session, .messages = *state.messages, .dataset = workOrders, .window = [&] {
            return showWindow(viewOnly);
        }}.edit(workid);
    // The stock that the cancelled lines had taken is back.
    if (outcome == RecordCommand::Outcome::Cancelled)
        refreshQuietly(state.data->parts);
    refreshQuietly(state.data->customers);
    return true;
}

void repositionWorkOrders(ShellState& state, int workid)
{
    // Nothing half-edited survives: the row is read again from what is stored. The dataset stays open through
    // it, so that a read that fails leaves it on the row it showed, where the next command that needs it reads
    // it again, instead of closed or empty under the commands that check it for a work order.
    RecordDataset& workOrders = *state.data->workOrders;
    workOrders.cancel();
    try {
        if (!workOrders.isActive())
            workOrders.open();
        if (workid <= 0 || !workOrders.locateKey(workid))
            workOrders.first();
    } catch (const rz::Error&) {
    }
}

} // namespace rz::workorders
