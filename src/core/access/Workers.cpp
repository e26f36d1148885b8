/*
 * Holds the rules of the worker list and the worker window: the grid's statement, the code offered
 * to a new worker, the checks run on OK, how PASS and WID are settled, and the add, edit and
 * delete commands built on RecordCommand over the shared workers dataset. A window's OK path runs
 * refusal() first and settle() only when it returns empty. Deletion is refused for the
 * administrator (WID 1) and for the worker who is logged in.
 */
#include "core/access/Workers.h"

#include "core/access/Passwords.h"
#include "core/base/Catalogue.h"
#include "core/data/Numbering.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Session.h"
#include "core/app/RecordCommand.h"
#include "core/app/Rights.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"

namespace rz::workers {

namespace {

// The administrator keeps the shop's way back in; the worker who is logged in would go on working, and
// stamping new records, under a key that no worker has any more.
QString deletionRefusal(const ShellState& state, int wid)
{
    // The administrator is checked first, so it gets its own message even while logged in.
    if (isAdministrator(wid))
        return catalogue::text(Text::AdministratorNotDeletable);
    if (wid == state.currentUser)
        return QStringLiteral("You cannot delete the worker who is logged in.");
    return {};
}

} // namespace

GridQuery workerListGrid()
{
    return {QStringLiteral("select WID, CODE, USERNAME, FIRSTNAME, LASTNAME from WORKER"),
            {GridColumn::hiddenKey(QStringLiteral("WID")),
             {QStringLiteral("CODE")},
             {QStringLiteral("USERNAME")},
             {QStringLiteral("FIRSTNAME")},
             {QStringLiteral("LASTNAME")}}};
}

bool isAdministrator(const QVariant& wid)
{
    // A null WID, as a new row has, is never the administrator.
    return !wid.isNull() && wid.toInt() == kAdministrator;
}

void openRecord(ShellState& state)
{
    RecordDataset& workers = *state.data->workers;
    // synchronizeKey returns the highest worker key; with 7 the new worker is offered code "8".
    const int highest = numbering::synchronizeKey(*state.session, QStringLiteral("wid"), QStringLiteral("worker"));
    // Only a row without a key yet gets the code; an existing worker keeps its own.
    if (workers.value(QStringLiteral("WID")).toInt() <= 0)
        workers.setValue(QStringLiteral("CODE"), QString::number(highest + 1));
}

QString refusal(RecordHelpers& helpers, const QVariant& wid, const Entry& entry)
{
    if (entry.userName.trimmed().isEmpty())
        return catalogue::text(Text::UserNameBlank);
    // Only the first row with that code is compared. A match carrying the edited row's own WID is
    // that row, so an unchanged code passes, while for a new worker (WID null, read as 0) any
    // match refuses.
    if (helpers.runQuery(QStringLiteral("Select * from worker where CODE=? "), {entry.code.trimmed()}) > 0 &&
        helpers.rows().value(0, QStringLiteral("WID")).toInt() != wid.toInt())
        return catalogue::text(Text::CodeExists);
    // Compared trimmed, as the password is hashed trimmed.
    if (entry.password.trimmed() != entry.repeatedPassword.trimmed())
        return catalogue::text(Text::PasswordsDoNotMatch);
    return {};
}

void settle(Session& session, RecordDataset& workers, const QString& password, bool removePassword)
{
    const bool isNew = workers.value(QStringLiteral("WID")).toInt() == 0;
    // Empty boxes on an existing worker leave the password alone: only the explicit choice removes it, so that
    // correcting a name can no longer open the worker's account to anyone.
    if (removePassword || isNew || !password.trimmed().isEmpty())
        workers.setValue(QStringLiteral("PASS"), removePassword ? QString() : passwords::storedForm(password));
    // The key is drawn after the password, so a hashing failure throws before any key is used up.
    if (isNew)
        workers.setValue(QStringLiteral("WID"), numbering::nextKey(session, QStringLiteral("worker")));
}

void addWorker(ShellState& state, const std::function<bool()>& showWindow)
{
    const auto allRights = [](RecordDataset& worker) {
        // Each right from 0 to kRightCount - 1 gets its column set to 1 before the window opens.
        for (int r = 0; r < kRightCount; ++r)
            worker.setValue(rightColumn(static_cast<Right>(r)), 1);
    };
    RecordCommand{.session = *state.session,
                  .messages = *state.messages,
                  .dataset = *state.data->workers,
                  .window = showWindow,
                  .prepare = allRights}
        .add(RecordCommand::Repeat::Once);
}

void editWorker(ShellState& state, int wid, const std::function<bool()>& showWindow)
{
    RecordCommand{.session = *state.session,
                  .messages = *state.messages,
                  .dataset = *state.data->workers,
                  .window = showWindow,
                  .onCancel = RecordCommand::OnCancel::Commit}
        .edit(wid);
}

bool deleteWorker(ShellState& state, int wid)
{
    // The refusal is worked out before remove() is called and passed to it.
    return RecordCommand{.session = *state.session, .messages = *state.messages, .dataset = *state.data->workers}
        .remove(wid, Text::ConfirmDeleteSelected, deletionRefusal(state, wid));
}

} // namespace rz::workers
