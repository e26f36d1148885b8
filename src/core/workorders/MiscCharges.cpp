#include "core/workorders/MiscCharges.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/Numbering.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/shell/SharedDatasets.h"
#include "core/shell/ShellState.h"

namespace rz::workorders {

namespace {

const QString kTable = QStringLiteral("VOZAVORAV");
const QString kKey = QStringLiteral("MISID");

RecordDataset& charges(ShellState& state)
{
    RecordDataset& d = *state.data->miscData;
    if (!d.isActive())
        d.open();
    return d;
}

// Gives the current record dataset back to the window that opened the charge window, whatever happens.
class KeepCurrentDataset
{
public:
    explicit KeepCurrentDataset(ShellState& state) : m_refs(state.data->refs), m_current(m_refs.current) {}
    ~KeepCurrentDataset() { m_refs.current = m_current; }
    KeepCurrentDataset(const KeepCurrentDataset&) = delete;
    KeepCurrentDataset& operator=(const KeepCurrentDataset&) = delete;

private:
    RecordDatasetRefs& m_refs;
    RecordDataset* m_current;
};

// A failed step: its own transaction (if it started one) is rolled back; inside the work order command's
// transaction the failed statement has changed nothing and the command's OK or Cancel still decides. The
// charges dataset starts again from what is stored.
void recover(ShellState& state, TransactionGuard& guard, const rz::Error& error)
{
    try {
        guard.rollback();
    } catch (const rz::Error&) {
    }
    RecordDataset& d = *state.data->miscData;
    d.cancel();
    d.close();
    try {
        d.open();
    } catch (const rz::Error&) {
    }
    if (isUniqueKeyError(error.detail()) || isUniqueKeyError(error.userMessage()))
        state.messages->inform(catalogue::text(122));
    else
        state.messages->warn(error.userMessage());
}

} // namespace

QString miscChargeRefusal(const QString& description, Money cost)
{
    if (description.trimmed().isEmpty() || cost.isZero())
        return catalogue::text(308);
    return {};
}

void addMiscCharges(ShellState& state, int workid, const std::function<bool()>& showWindow)
{
    KeepCurrentDataset keep(state);
    Session& session = *state.session;
    for (;;) {
        bool cancelled = false;
        {
            TransactionGuard guard(session);
            try {
                RecordDataset& d = charges(state);
                d.append();
                d.setValue(QStringLiteral("WORKID"), workid);
                numbering::synchronizeKey(session, QStringLiteral("misid"), kTable);
                if (showWindow()) {
                    if (d.value(kKey).toInt() == 0)
                        d.setValue(kKey, numbering::nextKey(session, schema::generatorBaseFor(kTable)));
                    d.post();
                } else {
                    d.cancel();
                    cancelled = true;
                }
                guard.commit();
            } catch (const rz::Error& e) {
                recover(state, guard, e);
            }
        }
        if (cancelled || !state.messages->ask(catalogue::text(103)))
            return;
    }
}

void editMiscCharge(ShellState& state, int workid, int misid, const std::function<bool()>& showWindow)
{
    KeepCurrentDataset keep(state);
    TransactionGuard guard(*state.session);
    try {
        RecordDataset& d = charges(state);
        if (!d.locateKey(misid))
            return;
        d.edit();
        d.setValue(QStringLiteral("WORKID"), workid);
        if (showWindow())
            d.post();
        else
            d.cancel();
        guard.commit();
    } catch (const rz::Error& e) {
        recover(state, guard, e);
    }
}

bool deleteMiscCharge(ShellState& state, int misid)
{
    if (!state.messages->ask(catalogue::text(25)))
        return false;
    TransactionGuard guard(*state.session);
    try {
        RecordDataset& d = charges(state);
        if (!d.locateKey(misid))
            return false;
        d.remove();
        guard.commit();
        return true;
    } catch (const rz::Error& e) {
        recover(state, guard, e);
        return false;
    }
}

} // namespace rz::workorders
