#include "core/workorders/PartsLines.h"

#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/data/Numbering.h"
#include "core/data/QuietRefresh.h"
#include "core/data/RecordDataset.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/app/RecordCommand.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "core/workorders/Stock.h"

namespace rz::workorders {

namespace {

const QString kTable = QStringLiteral("USEDPARTS");
const QString kKey = QStringLiteral("UPID");
const QString kPid = QStringLiteral("PID");
const QString kQty = QStringLiteral("QTY");
const QString kCost = QStringLiteral("COST");
const QString kTotal = QStringLiteral("TOTALCOST");
const QString kStatus = QStringLiteral("STATUS");
const QString kDescription = QStringLiteral("DESCRIPTION");

// The line's total as the list shows it: the unit price to the cent times the quantity, to the cent.
QVariant lineTotal(const RecordDataset& line, int qty)
{
    return Money::fromStored(line.value(kCost)).times(qty).toVariant();
}

} // namespace

QStringList partsLineStatusList()
{
    return {QStringLiteral("Inv. Added"), QStringLiteral("Inv. Waiting")};
}

void requestSuggestedList(ShellState& state)
{
    if (!state.suggestedOrderList)
        return;
    state.suggestedListPending = true;
    offerSuggestedList(state);
}

void offerSuggestedList(ShellState& state)
{
    if (!state.suggestedListPending || !state.suggestedOrderList || state.session->inTransaction())
        return;
    state.suggestedListPending = false;
    // The list is an offer beside the command that ran the part out: that command stands whatever becomes of
    // the offer, and a list that cannot be shown is said so, not passed to the command as its own failure.
    try {
        state.suggestedOrderList();
    } catch (const rz::Error& e) {
        state.messages->warn(QStringLiteral("The suggested order list could not be shown: %1").arg(e.userMessage()));
    }
}

bool moveStock(ShellState& state, int pid, int n, bool suggest)
{
    std::function<void()> suggestion;
    if (suggest)
        suggestion = [&state] { requestSuggestedList(state); };
    const bool reached = updateStock(*state.session, pid, n, suggestion);
    // The shared parts dataset shows the stock as it now stands.
    refreshQuietly(state.data->parts);
    return reached;
}

int lineQuantity(int typed)
{
    return typed < 1 ? 1 : typed;
}

PartsLineEditor::PartsLineEditor(ShellState& state, bool locked) : m_state(state), m_locked(locked) {}

RecordDataset& PartsLineEditor::line() const
{
    return *m_state.data->partsLines;
}

int PartsLineEditor::statusShown() const
{
    const RecordDataset& row = line();
    if (row.value(kDescription).toString().isEmpty())
        return kInvAdded;
    const int status = row.value(kStatus).toInt();
    return status == kInvWaiting ? kInvWaiting : kInvAdded;
}

int PartsLineEditor::choosePart(int pid)
{
    const db::QueryResult part =
        m_state.session->query(QStringLiteral("select DESCRIPTION, SELL, QTY from PARTS where PID = ?"), {pid});
    if (part.isEmpty())
        throw rz::Error(QStringLiteral("This part no longer exists in the inventory."));
    RecordDataset& row = line();
    row.setValue(kPid, pid);
    // The price of the day the part is chosen: a later change of the part's price leaves the line alone.
    row.setValue(kCost, Money::fromStored(part.value(0, QStringLiteral("SELL"))).toVariant());
    row.setValue(kQty, 1);
    row.setValue(QStringLiteral("FROMINVENTORY"), 1);
    row.setValue(kStatus, int(kInvAdded));
    row.setValue(kDescription, part.value(0, QStringLiteral("DESCRIPTION")));
    if (part.value(0, QStringLiteral("QTY")).toInt() >= 1)
        return kInvAdded;
    m_reachedZero = true;
    // The list is offered now, while the user decides; the line itself does not depend on it.
    requestSuggestedList(m_state);
    m_suggest = false;
    return kInvWaiting;
}

bool PartsLineEditor::accept(int status)
{
    RecordDataset& row = line();
    // Nothing chosen yet. A part whose description is empty still counts as chosen.
    if (row.value(kDescription).toString().trimmed().isEmpty() && row.value(kPid).toInt() <= 0)
        return false;
    const int qty = m_locked ? row.value(kQty).toInt() : lineQuantity(row.value(kQty).toInt());
    row.setValue(kStatus, status);
    if (!m_locked)
        row.setValue(kQty, qty);
    row.setValue(kTotal, lineTotal(row, qty));
    if (!m_locked)
        m_reachedZero = moveStock(m_state, row.value(kPid).toInt(), qty, m_suggest);
    return true;
}

void addPartsLines(ShellState& state, int workid, const PartsLineWindow& showWindow)
{
    Session& session = *state.session;
    const auto onWorkOrder = [&session, workid](RecordDataset& line) {
        line.setValue(QStringLiteral("WORKID"), workid);
        numbering::synchronizeKey(session, QStringLiteral("upid"), kTable);
    };
    const auto drawKey = [&session](RecordDataset& line) {
        if (line.value(kKey).toInt() == 0)
            line.setValue(kKey, numbering::nextKey(session, schema::generatorBaseFor(kTable)));
    };
    const auto window = [&state, &showWindow] {
        PartsLineEditor editor(state, false);
        return showWindow(editor);
    };
    RecordCommand{.session = *state.session,
                  .messages = *state.messages,
                  .dataset = *state.data->partsLines,
                  .window = window,
                  .prepare = onWorkOrder,
                  .beforePost = drawKey}
        .add(RecordCommand::Repeat::AskForAnother);
    offerSuggestedList(state);
}

void editPartsLine(ShellState& state, int workid, int upid, const PartsLineWindow& showWindow)
{
    const auto onWorkOrder = [workid](RecordDataset& line) { line.setValue(QStringLiteral("WORKID"), workid); };
    const auto window = [&state, &showWindow] {
        PartsLineEditor editor(state, true);
        return showWindow(editor);
    };
    RecordCommand{.session = *state.session,
                  .messages = *state.messages,
                  .dataset = *state.data->partsLines,
                  .window = window,
                  .prepare = onWorkOrder}
        .edit(upid);
    offerSuggestedList(state);
}

bool deletePartsLine(ShellState& state, int upid)
{
    const auto giveBack = [&state](RecordDataset& line) {
        moveStock(state, line.value(kPid).toInt(), -line.value(kQty).toInt());
    };
    const bool deleted =
        RecordCommand{.session = *state.session, .messages = *state.messages, .dataset = *state.data->partsLines}
            .remove(upid, Text::ConfirmDeleteSelected, {}, giveBack);
    offerSuggestedList(state);
    return deleted;
}

bool stepPartsLine(ShellState& state, int upid, int step)
{
    if (step < 0) {
        // A line keeps at least one of its part: "-" on a single one is no command.
        const QVariant qty = state.session->scalar(QStringLiteral("select QTY from USEDPARTS where UPID = ?"), {upid});
        if (!qty.isNull() && qty.toInt() <= 1)
            return false;
    }
    const auto oneMoreOrLess = [&state, step](RecordDataset& line) {
        // Taking one more that the shelf does not have makes the line wait for it; giving one back never does,
        // whatever the stock then shows: the part is on the work order, not awaited.
        if (moveStock(state, line.value(kPid).toInt(), step) && step > 0)
            line.setValue(kStatus, int(kInvWaiting));
        const int qty = line.value(kQty).toInt() + step;
        line.setValue(kQty, qty);
        line.setValue(kTotal, lineTotal(line, qty));
    };
    const bool changed = RecordCommand{.session = *state.session,
                                       .messages = *state.messages,
                                       .dataset = *state.data->partsLines,
                                       .window = [] { return true; },
                                       .prepare = oneMoreOrLess}
                             .edit(upid) == RecordCommand::Outcome::Saved;
    offerSuggestedList(state);
    return changed;
}

} // namespace rz::workorders
