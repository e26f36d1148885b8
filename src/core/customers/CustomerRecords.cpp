/*
 * Runs the customer window's commands by building a RecordCommand over the shared datasets held in
 * ShellState and calling its add, edit or remove. Each customer command first opens the
 * customer-vehicles dataset if it is not active. Edit and delete then reread both vehicle lists,
 * whatever happened. Vehicle commands work on that same dataset and take their owner from the
 * current row of the customers dataset, so a customer row must be current. Two small queries read
 * a customer's other phones and the fields the work order window shows.
 */
#include "core/customers/CustomerRecords.h"

#include "core/base/CatalogueText.h"
#include "core/base/Error.h"
#include "core/customers/CustomerRules.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Session.h"
#include "core/app/RecordCommand.h"
#include "core/app/RecordNames.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"

namespace rz::customers {

namespace {

// The customers' key column; a vehicle carries it too, to name its owner.
const QString kCid = QStringLiteral("CID");

// Opens the dataset only when it is not active, so a dataset already open is not opened a second
// time. It returns the dataset so the call can be chained.
RecordDataset& opened(RecordDataset& dataset)
{
    if (!dataset.isActive())
        dataset.open();
    return dataset;
}

// The vehicle lists read again after a command ended, so that they show what it committed or undid.
void rereadVehicles(ShellState& state)
{
    // A failed refresh is shown here rather than thrown, so it cannot override the outcome of the
    // command that just ended.
    try {
        // Only a list in Browse state is refreshed; a list still being inserted into or edited is
        // skipped.
        for (RecordDataset* vehicles : {state.data->customerVehicles, state.data->vehicles})
            if (vehicles->state() == RecordDataset::State::Browse)
                vehicles->refresh();
    } catch (const rz::Error& e) {
        showRecordFailure(*state.messages, e);
    }
}

// The customer's key; a customer picked by an ID alone is looked up by it. 0 when none carries the ID.
QVariant customerKey(ShellState& state, const QString& id, int key)
{
    // A positive key wins, and the ID is used only when the key is 0 or less. Example: key 0 with
    // ID "C-12" looks up "C-12" in the ID column and returns the key of the row found, or 0 when
    // none matches.
    if (key > 0)
        return key;
    RecordDataset& customers = *state.data->customers;
    return customers.locate(QStringLiteral("ID"), id) ? customers.key() : QVariant(0);
}

} // namespace

void addCustomers(ShellState& state, const std::function<bool()>& showWindow)
{
    // If the vehicle dataset cannot be opened, the failure is shown and no customer window
    // appears.
    try {
        opened(*state.data->customerVehicles);
    } catch (const rz::Error& e) {
        showRecordFailure(*state.messages, e);
        return;
    }
    // prepare runs startNewCustomer on each new row, so every customer added in the loop starts
    // with the same defaults.
    RecordCommand{.session = *state.session,
                  .messages = *state.messages,
                  .dataset = *state.data->customers,
                  .window = showWindow,
                  .prepare = [](RecordDataset& customer) { startNewCustomer(customer); }}
        .add(RecordCommand::Repeat::AskForAnother);
}

void editCustomer(ShellState& state, const QString& id, int key, OnCancel onCancel,
                  const std::function<bool()>& showWindow)
{
    // The key lookup sits inside the try, so a failed lookup is shown like any other failure, and
    // the vehicle lists are still reread.
    try {
        opened(*state.data->customerVehicles);
        const QVariant cid = customerKey(state, id, key);
        RecordCommand{.session = *state.session,
                      .messages = *state.messages,
                      .dataset = *state.data->customers,
                      .window = showWindow,
                      .onCancel = onCancel == OnCancel::KeepVehicles ? RecordCommand::OnCancel::Commit
                                                                     : RecordCommand::OnCancel::RollBack}
            .edit(cid);
    } catch (const rz::Error& e) {
        showRecordFailure(*state.messages, e);
    }
    rereadVehicles(state);
}

bool deleteCustomer(ShellState& state, const QString& id, int key)
{
    // Stays false when anything throws, so a failure is never reported as a deletion.
    bool deleted = false;
    try {
        opened(*state.data->customerVehicles);
        RecordDataset& customers = opened(*state.data->customers);
        // The vehicles go only after a question of their own; answered No, they stay without an owner.
        const auto vehiclesFirst = [&state](RecordDataset& customer) {
            // The vehicles matched are those whose cID equals this customer's CID. With an empty
            // title, an empty question is passed instead of one built from the title.
            const QString title = recordTitle(customer);
            state.helpers->deleteWhere(QStringLiteral("cID"), QStringLiteral("vehicles"),
                                       customer.value(kCid).toString(),
                                       title.isEmpty() ? QString()
                                                       : deleteQuestion(QStringLiteral("the vehicles of ") + title,
                                                                        Text::ConfirmDeleteRecord));
        };
        // The customer key, the confirmation text, an empty argument and the vehicle step all go
        // to remove in a single call; its bool becomes the result.
        deleted = RecordCommand{.session = *state.session, .messages = *state.messages, .dataset = customers}.remove(
            customerKey(state, id, key), Text::ConfirmDeleteRecord, {}, vehiclesFirst);
    } catch (const rz::Error& e) {
        showRecordFailure(*state.messages, e);
    }
    rereadVehicles(state);
    return deleted;
}

int addVehicles(ShellState& state, const std::function<bool()>& showWindow)
{
    RecordDataset& vehicles = *state.data->customerVehicles;
    RecordDataset& customers = *state.data->customers;
    // The vehicle belongs to the customer on whose window it is added.
    const auto ownedByCustomer = [&customers](RecordDataset& vehicle) {
        vehicle.setValue(kCid, customers.value(kCid));
    };
    // A null result of add converts to 0 through toInt, which gives the "0 when none" of the
    // declaration.
    return RecordCommand{.session = *state.session,
                         .messages = *state.messages,
                         .dataset = vehicles,
                         .window = showWindow,
                         .prepare = ownedByCustomer}
        .add(RecordCommand::Repeat::AskForAnother)
        .toInt();
}

void editVehicle(ShellState& state, int vid, const std::function<bool()>& showWindow)
{
    RecordDataset& vehicles = *state.data->customerVehicles;
    // A key of 0 or less opens no window at all.
    if (vid > 0)
        RecordCommand{.session = *state.session, .messages = *state.messages, .dataset = vehicles, .window = showWindow}
            .edit(vid);
}

bool deleteVehicle(ShellState& state, int vid)
{
    RecordDataset& vehicles = *state.data->customerVehicles;
    // Returns false without asking when the customer has no vehicles or the key is not positive.
    if (vehicles.isEmpty() || vid <= 0)
        return false;
    return RecordCommand{.session = *state.session, .messages = *state.messages, .dataset = vehicles}.remove(
        vid, Text::ConfirmDeleteRecord);
}

OtherPhones otherPhones(Session& session, int cid)
{
    const db::QueryResult r =
        session.query(QStringLiteral("select HOMETEL, CELLTEL from CUSTOMERS where CID = ?"), {cid});
    // With no such customer, both numbers come back empty.
    if (r.isEmpty())
        return {};
    return {r.value(0, QStringLiteral("HOMETEL")).toString(), r.value(0, QStringLiteral("CELLTEL")).toString()};
}

QHash<QString, QVariant> workOrderCustomer(RecordHelpers& helpers, int cid)
{
    QHash<QString, QVariant> shown;
    // runQuery returns the number of rows, and 0 leaves the hash empty.
    if (helpers.runQuery(
            QStringLiteral("select id, firstname, lastname, companyname, address1, address2, city, state, zip, "
                           "email, worktel from customers where cid = ?"),
            {cid}) == 0)
        return shown;
    const db::QueryResult& rows = helpers.rows();
    // Keys are the statement's column names in capitals, taken from the first row; for example,
    // "firstname" becomes "FIRSTNAME".
    for (int i = 0; i < rows.columns.size(); ++i)
        shown.insert(rows.columns.at(i).toUpper(), rows.rows.first().value(i));
    return shown;
}

} // namespace rz::customers
