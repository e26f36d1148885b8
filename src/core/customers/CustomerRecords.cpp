#include "core/customers/CustomerRecords.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/customers/CustomerRules.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Session.h"
#include "core/shell/SharedDatasets.h"
#include "core/shell/ShellState.h"

namespace rz::customers {

namespace {

const QString kCid = QStringLiteral("CID");

RecordDataset& opened(RecordDataset& dataset)
{
    if (!dataset.isActive())
        dataset.open();
    return dataset;
}

void tell(MessageFunnel& messages, const rz::Error& error)
{
    if (isUniqueKeyError(error.detail()) || isUniqueKeyError(error.userMessage()))
        messages.inform(catalogue::text(122));
    else
        messages.warn(error.userMessage());
}

// A dataset that took part in a failed command starts again from what is stored, with nothing half-edited.
// When even that fails the database is out of reach, and the message about the first failure is the one
// worth showing.
void reopen(RecordDataset& dataset)
{
    dataset.cancel();
    dataset.close();
    try {
        dataset.open();
    } catch (const rz::Error&) {
    }
}

void recover(TransactionGuard& guard, ShellState& state, const rz::Error& error)
{
    try {
        guard.rollback();
    } catch (const rz::Error&) {
    }
    // The vehicles first: reopening the customers moves them along to the customer that comes up.
    reopen(*state.data->vehicleData);
    reopen(*state.data->customerData);
    tell(*state.messages, error);
}

void locateCustomer(RecordDataset& customers, const QString& id, int key)
{
    const bool found = key > 0 ? customers.locateKey(key) : customers.locate(QStringLiteral("ID"), id);
    if (!found)
        throw rz::Error(QStringLiteral("This customer no longer exists: it was deleted on another workstation."));
}

// The vehicle lists read again after a command ended, so that they show what it committed or undid.
void rereadVehicles(ShellState& state)
{
    try {
        for (RecordDataset* vehicles : {state.data->vehicleData, state.data->vehicle2Data})
            if (vehicles->state() == RecordDataset::State::Browse)
                vehicles->refresh();
    } catch (const rz::Error& e) {
        tell(*state.messages, e);
    }
}

} // namespace

void addCustomers(ShellState& state, const std::function<bool()>& showWindow)
{
    RecordDataset& customers = opened(*state.data->customerData);
    opened(*state.data->vehicleData);
    for (;;) {
        bool cancelled = false;
        {
            TransactionGuard guard(*state.session);
            try {
                customers.append();
                startNewCustomer(customers);
                if (showWindow()) {
                    customers.post();
                    guard.commit();
                } else {
                    cancelled = true;
                    customers.cancel();
                    guard.rollback();
                }
            } catch (const rz::Error& e) {
                recover(guard, state, e);
            }
        }
        if (cancelled || !state.messages->ask(catalogue::text(103)))
            return;
    }
}

void editCustomer(ShellState& state, const QString& id, int key, OnCancel onCancel,
                  const std::function<bool()>& showWindow)
{
    RecordDataset& customers = opened(*state.data->customerData);
    opened(*state.data->vehicleData);
    {
        TransactionGuard guard(*state.session);
        try {
            locateCustomer(customers, id, key);
            customers.edit();
            if (showWindow()) {
                customers.post();
                guard.commit();
            } else {
                customers.cancel();
                if (onCancel == OnCancel::KeepVehicles)
                    guard.commit();
                else
                    guard.rollback();
            }
        } catch (const rz::Error& e) {
            recover(guard, state, e);
        }
    }
    rereadVehicles(state);
}

bool deleteCustomer(ShellState& state, const QString& id, int key)
{
    if (!state.messages->ask(catalogue::text(186)))
        return false;
    RecordDataset& customers = opened(*state.data->customerData);
    opened(*state.data->vehicleData);
    bool deleted = false;
    {
        TransactionGuard guard(*state.session);
        try {
            locateCustomer(customers, id, key);
            // The vehicles go only after a question of their own; answered No, they stay without an owner.
            state.helpers->deleteWhere(QStringLiteral("cID"), QStringLiteral("vehicles"),
                                       customers.value(kCid).toString());
            customers.remove();
            guard.commit();
            deleted = true;
        } catch (const rz::Error& e) {
            recover(guard, state, e);
        }
    }
    rereadVehicles(state);
    return deleted;
}

int addVehicles(ShellState& state, const std::function<bool()>& showWindow)
{
    RecordDataset& vehicles = *state.data->vehicleData;
    RecordDataset& customers = *state.data->customerData;
    Session& session = *state.session;
    state.data->refs.current = &vehicles;
    const QVariant remembered = vehicles.isEmpty() ? QVariant() : vehicles.key();
    int added = 0;
    for (;;) {
        try {
            vehicles.append();
            // The vehicle belongs to the customer on whose window it is added.
            vehicles.setValue(kCid, customers.value(kCid));
            if (!showWindow()) {
                vehicles.cancel();
                break;
            }
            vehicles.post();
            added = vehicles.key().toInt();
        } catch (const rz::Error& e) {
            // The customer command's work so far is undone; a fresh transaction keeps what the user does next
            // under the window's OK or Cancel.
            const bool inCommand = session.inTransaction();
            try {
                session.rollback();
                if (inCommand)
                    session.startTransaction();
            } catch (const rz::Error&) {
            }
            vehicles.cancel();
            added = 0;
            tell(*state.messages, e);
        }
        if (!state.messages->ask(catalogue::text(103)))
            break;
    }
    try {
        vehicles.refresh();
        if (!remembered.isNull())
            vehicles.locateKey(remembered);
    } catch (const rz::Error& e) {
        tell(*state.messages, e);
    }
    return added;
}

void editVehicle(ShellState& state, int vid, const std::function<bool()>& showWindow)
{
    RecordDataset& vehicles = *state.data->vehicleData;
    state.data->refs.current = &vehicles;
    try {
        if (vid <= 0 || !vehicles.locateKey(vid))
            return;
        vehicles.edit();
        if (showWindow())
            vehicles.post();
        else
            vehicles.cancel();
    } catch (const rz::Error& e) {
        vehicles.cancel();
        tell(*state.messages, e);
    }
}

bool deleteVehicle(ShellState& state, int vid)
{
    RecordDataset& vehicles = *state.data->vehicleData;
    if (vehicles.isEmpty() || vid <= 0)
        return false;
    if (!state.messages->ask(catalogue::text(186)))
        return false;
    try {
        if (!vehicles.locateKey(vid))
            return false;
        vehicles.remove();
        return true;
    } catch (const rz::Error& e) {
        tell(*state.messages, e);
        return false;
    }
}

} // namespace rz::customers
