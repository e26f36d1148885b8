/*
 * Adds, edits and deletes a work order's miscellaneous charges through RecordCommand over the
 * shared charges dataset, and holds the check that refuses the charge window's OK. Adding uses two
 * hooks. The prepare hook stamps WORKID and synchronizes the misid numbering against VOZAVORAV.
 * The beforePost hook draws a key if the row still has none. Editing only stamps WORKID again, and
 * deleting asks with the catalogue's delete confirmation.
 */
#include "core/workorders/MiscCharges.h"

#include "core/base/Catalogue.h"
#include "core/data/Numbering.h"
#include "core/data/RecordDataset.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/app/RecordCommand.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"

namespace rz::workorders {

namespace {

const QString kTable = QStringLiteral("VOZAVORAV");
const QString kKey = QStringLiteral("MISID");

} // namespace

QString miscChargeRefusal(const QString& description, Money cost)
{
    if (description.trimmed().isEmpty() || cost.isZero())
        return catalogue::text(Text::FieldsNotFilled);
    return {};
}

void addMiscCharges(ShellState& state, int workid, const std::function<bool()>& showWindow)
{
    Session& session = *state.session;
    // Runs for each new charge, so every row in a repeated add gets the work order's key.
    const auto onWorkOrder = [&session, workid](RecordDataset& charge) {
        charge.setValue(QStringLiteral("WORKID"), workid);
        numbering::synchronizeKey(session, QStringLiteral("misid"), kTable);
    };
    const auto drawKey = [&session](RecordDataset& charge) {
        // A key already on the row is kept; only a row still at 0 draws the next one from the
        // table's generator.
        if (charge.value(kKey).toInt() == 0)
            charge.setValue(kKey, numbering::nextKey(session, schema::generatorBaseFor(kTable)));
    };
    RecordCommand{.session = *state.session,
                  .messages = *state.messages,
                  .dataset = *state.data->charges,
                  .window = showWindow,
                  .prepare = onWorkOrder,
                  .beforePost = drawKey}
        .add(RecordCommand::Repeat::AskForAnother);
}

void editMiscCharge(ShellState& state, int workid, int misid, const std::function<bool()>& showWindow)
{
    // An existing charge keeps its key, so no numbering is synchronized or drawn here.
    const auto onWorkOrder = [workid](RecordDataset& charge) { charge.setValue(QStringLiteral("WORKID"), workid); };
    RecordCommand{.session = *state.session,
                  .messages = *state.messages,
                  .dataset = *state.data->charges,
                  .window = showWindow,
                  .prepare = onWorkOrder}
        .edit(misid);
}

bool deleteMiscCharge(ShellState& state, int misid)
{
    return RecordCommand{.session = *state.session, .messages = *state.messages, .dataset = *state.data->charges}
        .remove(misid, Text::ConfirmDeleteSelected);
}

} // namespace rz::workorders
