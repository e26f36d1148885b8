#include "core/access/Workers.h"

#include "core/access/Passwords.h"
#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/Numbering.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Session.h"
#include "core/shell/Rights.h"
#include "core/shell/SharedDatasets.h"
#include "core/shell/ShellState.h"

namespace rz::workers {

namespace {

RecordDataset& workersOf(ShellState& state)
{
    RecordDataset& workers = *state.data->workersData;
    if (!workers.isActive())
        workers.open();
    return workers;
}

// A failed command is undone as a whole: the transaction first, then the list goes back to a row as stored
// with nothing half-edited, and the user is told why. When the database cannot even do that, it is out of
// reach, and the message about the failure that started it all is the one worth showing.
void undo(TransactionGuard& guard, RecordDataset& workers, MessageFunnel& messages, const rz::Error& error)
{
    try {
        guard.rollback();
    } catch (const rz::Error&) {
    }
    try {
        workers.cancel();
        workers.refresh();
    } catch (const rz::Error&) {
        workers.close();
        try {
            workers.open();
        } catch (const rz::Error&) {
        }
    }
    if (isUniqueKeyError(error.detail()))
        messages.inform(catalogue::text(122));
    else
        messages.warn(error.userMessage());
}

void locateOrThrow(RecordDataset& workers, int wid)
{
    if (!workers.locateKey(wid))
        throw rz::Error(QStringLiteral("This worker no longer exists: it was deleted on another workstation."));
}

} // namespace

bool isAdministrator(const QVariant& wid)
{
    return !wid.isNull() && wid.toInt() == kAdministrator;
}

void openRecord(ShellState& state)
{
    RecordDataset& workers = *state.data->workersData;
    state.data->refs.current = &workers;
    const int highest = numbering::synchronizeKey(*state.session, QStringLiteral("wid"), QStringLiteral("worker"));
    if (workers.value(QStringLiteral("WID")).toInt() <= 0)
        workers.setValue(QStringLiteral("CODE"), QString::number(highest + 1));
}

QString refusal(RecordHelpers& helpers, const QVariant& wid, const Entry& entry)
{
    if (entry.userName.trimmed().isEmpty())
        return catalogue::text(37);
    if (helpers.runQuery(catalogueStatement(35, {}), {entry.code.trimmed()}) > 0 &&
        helpers.rows().value(0, QStringLiteral("WID")).toInt() != wid.toInt())
        return catalogue::text(36);
    if (entry.password.trimmed() != entry.repeatedPassword.trimmed())
        return catalogue::text(34);
    return {};
}

void settle(Session& session, RecordDataset& workers, const QString& password)
{
    workers.setValue(QStringLiteral("PASS"), passwords::storedForm(password));
    if (workers.value(QStringLiteral("WID")).toInt() == 0)
        workers.setValue(QStringLiteral("WID"), numbering::nextKey(session, QStringLiteral("worker")));
}

void addWorker(ShellState& state, const std::function<bool()>& showWindow)
{
    RecordDataset& workers = workersOf(state);
    TransactionGuard guard(*state.session);
    try {
        workers.append();
        for (int r = 0; r < kRightCount; ++r)
            workers.setValue(rightColumn(static_cast<Right>(r)), 1);
        if (showWindow()) {
            workers.post();
            guard.commit();
        } else {
            workers.cancel();
            guard.rollback();
        }
        workers.refresh();
    } catch (const rz::Error& e) {
        undo(guard, workers, *state.messages, e);
    }
}

void editWorker(ShellState& state, int wid, const std::function<bool()>& showWindow)
{
    RecordDataset& workers = workersOf(state);
    TransactionGuard guard(*state.session);
    try {
        locateOrThrow(workers, wid);
        workers.edit();
        if (showWindow())
            workers.post();
        else
            workers.cancel();
        guard.commit();
    } catch (const rz::Error& e) {
        undo(guard, workers, *state.messages, e);
    }
}

bool deleteWorker(ShellState& state, int wid)
{
    if (!state.messages->ask(catalogue::text(25)))
        return false;
    if (isAdministrator(wid)) {
        state.messages->inform(catalogue::text(27));
        return false;
    }
    RecordDataset& workers = workersOf(state);
    TransactionGuard guard(*state.session);
    try {
        locateOrThrow(workers, wid);
        workers.remove();
        guard.commit();
        return true;
    } catch (const rz::Error& e) {
        undo(guard, workers, *state.messages, e);
        return false;
    }
}

} // namespace rz::workers
