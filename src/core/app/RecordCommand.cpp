#include "core/app/RecordCommand.h"
#include "core/app/RecordNames.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/db/DbError.h"

#include <QHash>
#include <optional>

namespace rz {

namespace {

const QString kGone = QStringLiteral("This record no longer exists: it was deleted on another workstation.");

QVariant currentKey(const RecordDataset& dataset)
{
    return dataset.isActive() && !dataset.isEmpty() ? dataset.key() : QVariant();
}

// Undoes the failed record's work. When even that fails the connection is gone, the engine drops the work
// anyway, and the message about the first failure is the one worth showing.
void rollBackQuietly(std::optional<TransactionGuard>& guard)
{
    if (!guard)
        return;
    try {
        guard->rollback();
    } catch (const rz::Error&) {
    }
}

// Nothing half-edited survives a failure: the dataset starts again from what is stored, on the row the user
// was on. A dataset that cannot be read now is read by the next command that needs it.
void reopen(RecordDataset& dataset, const QVariant& key)
{
    try {
        dataset.cancel();
        dataset.close();
        dataset.open();
        if (!key.isNull())
            dataset.locateKey(key);
    } catch (const rz::Error&) {
    }
}

enum class Mode { Add, Edit };

RecordCommand::Outcome runOne(const RecordCommand& command, Mode mode, const QVariant& editedKey = {})
{
    RecordDataset& row = command.dataset;
    const bool isNew = mode == Mode::Add;
    QVariant returnTo = editedKey;
    std::optional<TransactionGuard> guard;
    try {
        if (!row.isActive())
            row.open();
        if (isNew)
            returnTo = currentKey(row);
        // 1. A unit of work of its own, so that a failure or Cancel undoes this record and never what an outer
        //    window did before it.
        guard.emplace(command.session, TransactionGuard::Join::AtSavepoint);
        // 2. The row is looked up again: the list that offered it may be older than another workstation's
        //    delete, and editing a row that is gone would lose the user's typing at the post.
        if (isNew) {
            row.append();
        } else if (!row.table().hasKey()) {
            // The one row of its table (the options), read again as stored.
            row.refresh();
            if (row.isEmpty())
                throw rz::Error(kGone);
            row.edit();
        } else {
            if (!row.locateKey(editedKey))
                throw rz::Error(kGone);
            row.edit();
        }
        if (command.prepare)
            command.prepare(row);
        // 3. The window only collects and checks; posting stays here, where a failure can be undone.
        if (!command.window()) {
            row.cancel();
            if (command.onCancel == RecordCommand::OnCancel::Commit)
                guard->commit();
            else
                guard->rollback();
            return RecordCommand::Outcome::Cancelled;
        }
        if (command.beforePost)
            command.beforePost(row);
        row.post();
        // 4. Inside another command this only keeps the record for that command's own commit or rollback.
        guard->commit();
        // A stock the user changed while another workstation moved it was changed by the user's difference;
        // the user hears what it came to.
        for (const QString& notice : row.notices())
            command.messages.inform(notice);
        return RecordCommand::Outcome::Saved;
    } catch (const rz::Error& e) {
        // 5. The work is undone before the dataset is read again, so that it shows what is really stored.
        rollBackQuietly(guard);
        reopen(row, returnTo);
        showRecordFailure(command.messages, e, QLatin1String(row.table().name));
        return RecordCommand::Outcome::Failed;
    }
}

} // namespace

QVariant RecordCommand::add(Repeat repeat) const
{
    QVariant saved;
    for (;;) {
        const Outcome outcome = runOne(*this, Mode::Add);
        if (outcome == Outcome::Saved)
            saved = dataset.key();
        // A cancelled window means the user is done; after a failure the user may want to type the record
        // again, so the question comes after OK and after a failure alike.
        if (outcome == Outcome::Cancelled || repeat == Repeat::Once || !messages.ask(catalogue::text(Text::AddAnother)))
            return saved;
    }
}

RecordCommand::Outcome RecordCommand::edit(const QVariant& key) const
{
    return runOne(*this, Mode::Edit, key);
}

bool RecordCommand::remove(const QVariant& key, Text question, const QString& refusal,
                           const std::function<void(RecordDataset&)>& beforeDelete) const
{
    // The question names the record: read where the dataset holds it, nothing held while the user answers. A row
    // that cannot be read now is asked about in the catalogue's words, and the delete below tells what it finds.
    QString title;
    try {
        if (!dataset.isActive())
            dataset.open();
        if (dataset.locateKey(key))
            title = recordTitle(dataset);
    } catch (const rz::Error&) {
    }
    if (!messages.ask(deleteQuestion(title, question)))
        return false;
    if (!refusal.isEmpty()) {
        messages.inform(refusal);
        return false;
    }
    std::optional<TransactionGuard> guard;
    try {
        if (!dataset.isActive())
            dataset.open();
        guard.emplace(session, TransactionGuard::Join::AtSavepoint);
        // The row is looked up again: a row deleted elsewhere meanwhile is told, not silently skipped.
        if (!dataset.locateKey(key))
            throw rz::Error(kGone);
        if (beforeDelete)
            beforeDelete(dataset);
        dataset.remove();
        guard->commit();
        return true;
    } catch (const rz::Error& e) {
        rollBackQuietly(guard);
        reopen(dataset, key);
        showRecordFailure(messages, e, QLatin1String(dataset.table().name));
        return false;
    }
}

namespace {

// What the shop calls a row of a table, for the message about a row held elsewhere.
QString recordNoun(const QString& table)
{
    static const QHash<QString, QString> nouns = {
        {QStringLiteral("CUSTOMERS"), QStringLiteral("customer")},
        {QStringLiteral("VEHICLES"), QStringLiteral("vehicle")},
        {QStringLiteral("WORKORDERS"), QStringLiteral("work order")},
        {QStringLiteral("USEDPARTS"), QStringLiteral("parts line")},
        {QStringLiteral("USEDLABOR"), QStringLiteral("labor line")},
        {QStringLiteral("PARTS"), QStringLiteral("part")},
        {QStringLiteral("VENDORS"), QStringLiteral("vendor")},
        {QStringLiteral("TECH"), QStringLiteral("technician")},
        {QStringLiteral("VOZAVORAV"), QStringLiteral("charge")},
        {QStringLiteral("ORDERDETAILS"), QStringLiteral("purchase order item")},
        {QStringLiteral("ORDERS"), QStringLiteral("purchase order")},
        {QStringLiteral("WORKER"), QStringLiteral("user")},
        {QStringLiteral("OPTIONS"), QStringLiteral("set of options")},
    };
    return nouns.value(table.toUpper());
}

} // namespace

void showRecordFailure(MessageFunnel& messages, const Error& error, const QString& table)
{
    const auto* engine = dynamic_cast<const db::DbError*>(&error);
    const QString noun = recordNoun(table);
    if (engine && engine->kind() == db::DbError::Kind::UniqueKey)
        messages.inform(catalogue::text(Text::KeyExists));
    else if (engine && engine->kind() == db::DbError::Kind::UpdateConflict && !noun.isEmpty())
        messages.warn(QStringLiteral("This %1 is being changed on another workstation; nothing was saved. Try "
                                     "again in a moment.")
                          .arg(noun));
    else
        messages.warn(error.userMessage());
}

} // namespace rz
