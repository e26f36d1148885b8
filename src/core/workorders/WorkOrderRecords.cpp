#include "core/workorders/WorkOrderRecords.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/Numbering.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/shell/RecordCommand.h"
#include "core/shell/SharedDatasets.h"
#include "core/shell/ShellState.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QLocale>

namespace rz::workorders {

namespace {

const QString kTable = QStringLiteral("WORKORDERS");
constexpr int kWorkOrderNumbering = static_cast<int>(NumberKind::WorkOrder);

double number(const RecordDataset& row, const char* column)
{
    return row.value(QLatin1String(column)).toDouble();
}

Totals totalsOf(const RecordDataset& row)
{
    Totals t;
    t.partsTotal = number(row, "PARTSTOTAL");
    t.laborTotal = number(row, "LABORTOTAL");
    t.special = number(row, "SPECIAL");
    t.subtotal = number(row, "SUBTOTAL");
    t.discount = number(row, "DISCOUNT");
    t.tax1 = number(row, "TAX1");
    t.tax2 = number(row, "TAX2");
    t.grandTotal = number(row, "GRANDTOTAL");
    t.paid = number(row, "PAID");
    t.accDeduction = number(row, "ACCDEDUCTION");
    t.custBalance = number(row, "CUSTBALANCE");
    t.change = number(row, "CHANGE");
    return t;
}

void write(RecordDataset& row, const Totals& t)
{
    const std::pair<const char*, double> values[] = {
        {"PARTSTOTAL", t.partsTotal},
        {"LABORTOTAL", t.laborTotal},
        {"SPECIAL", t.special},
        {"SUBTOTAL", t.subtotal},
        {"TAX1", t.tax1},
        {"TAX2", t.tax2},
        {"GRANDTOTAL", t.grandTotal},
        {"CUSTBALANCE", t.custBalance},
        {"CHANGE", t.change},
    };
    for (const auto& [column, value] : values)
        row.setValue(QLatin1String(column), value);
}

// A shared dataset read again so that it shows what a command committed or undid. Only a dataset at rest is
// touched; one that cannot be read now is read by the next command that needs it.
void reread(RecordDataset* dataset)
{
    if (!dataset || dataset->state() != RecordDataset::State::Browse)
        return;
    try {
        dataset->refresh();
    } catch (const rz::Error&) {
    }
}

} // namespace

int synchronizeWorkOrderKey(Session& session)
{
    return numbering::synchronizeKey(session, catalogue::text(291), catalogue::text(290));
}

void startNewWorkOrder(Session& session, RecordDataset& workOrder, int currentUser, int highestKey)
{
    workOrder.setValue(QStringLiteral("STATUS"), int(kOpen));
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
    Totals t = totalsOf(workOrder);
    computeTotals(t, parts.sum, labor.sum, misc.sum, workOrder.value(QStringLiteral("STATUS")).toInt(), tax1Rate,
                  tax2Rate);
    write(workOrder, t);
}

void rebalance(RecordDataset& workOrder)
{
    Totals t = totalsOf(workOrder);
    applyBalanceRule(t);
    write(workOrder, t);
}

bool deductFromAccount(RecordDataset& workOrder, double accountBalance)
{
    const Deduction d =
        deductionFor(accountBalance, number(workOrder, "GRANDTOTAL"), number(workOrder, "ACCDEDUCTION"));
    workOrder.setValue(QStringLiteral("ACCDEDUCTION"), d.amount);
    workOrder.setValue(QStringLiteral("ACCDEDUCTED"), 1);
    return d.pending;
}

QString headerRefusal(const QString& typedNumber, int cid, int vid)
{
    if (typedNumber.trimmed().isEmpty())
        return catalogue::text(115);
    if (cid < 1)
        return catalogue::text(297);
    if (vid < 1)
        return catalogue::text(298);
    return {};
}

QString duplicateNumberRefusal(RecordHelpers& helpers, const QString& typedNumber, int workid)
{
    // Keys start at 1, so 0 means that no work order carries the number.
    const int owner =
        helpers.lookUpInteger(QStringLiteral("id"), catalogue::text(290), typedNumber.trimmed(), catalogue::text(291));
    return owner != 0 && owner != workid ? catalogue::text(36) : QString();
}

void settleWorkOrder(Session& session, RecordDataset& workOrder)
{
    if (workOrder.value(QStringLiteral("WORKID")).toInt() == 0)
        workOrder.setValue(QStringLiteral("WORKID"), numbering::nextKey(session, schema::generatorBaseFor(kTable)));
}

std::optional<double> amountFromText(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(t, &ok);
    if (!ok)
        value = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

int createWorkOrder(ShellState& state, const std::function<bool()>& showWindow)
{
    return RecordCommand{.state = state, .dataset = *state.data->workOData, .window = showWindow}
        .add(RecordCommand::Repeat::Once)
        .toInt();
}

bool editWorkOrder(ShellState& state, int workid, const std::function<bool(bool viewOnly)>& showWindow)
{
    if (workid <= 0)
        return false;
    RecordDataset& workOrders = *state.data->workOData;
    repositionWorkOrders(state, workid);
    if (workOrders.isEmpty() || workOrders.key().toInt() != workid)
        return false;

    const bool viewOnly = workOrders.value(QStringLiteral("STATUS")).toInt() > kWaitingForLabor;
    if (viewOnly)
        state.messages->inform(catalogue::text(336));
    const auto outcome =
        RecordCommand{.state = state, .dataset = workOrders, .window = [&] { return showWindow(viewOnly); }}.edit(
            workid);
    // The stock that the cancelled lines had taken is back.
    if (outcome == RecordCommand::Outcome::Cancelled)
        reread(state.data->partsData);
    reread(state.data->customerData);
    return true;
}

void repositionWorkOrders(ShellState& state, int workid)
{
    // Nothing half-edited survives: the row is read again from what is stored.
    RecordDataset& workOrders = *state.data->workOData;
    workOrders.cancel();
    workOrders.close();
    try {
        workOrders.open();
        if (workid > 0)
            workOrders.locateKey(workid);
    } catch (const rz::Error&) {
    }
}

} // namespace rz::workorders
