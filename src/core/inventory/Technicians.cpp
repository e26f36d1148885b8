/*
 * Binds the technician window and its menu commands to the shared technician dataset and the tech
 * table keyed by TID, through the numbered-record helpers. The window calls openTechnicianRecord
 * on opening, technicianRefusal on OK, and settleTechnician once that refusal is empty.
 */
#include "core/inventory/Technicians.h"

#include "core/base/Catalogue.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/inventory/NumberedRecords.h"
#include "core/shell/SharedDatasets.h"
#include "core/shell/ShellState.h"

namespace rz::inventory {

namespace {

const NumberedTable kTechnicians{QStringLiteral("tech"), QStringLiteral("TID"), NumberKind::Technician};

} // namespace

bool openTechnicianRecord(ShellState& state)
{
    RecordDataset& technicians = *state.data->techData;
    // The technician dataset becomes the current record dataset before its number is proposed.
    state.data->refs.current = &technicians;
    return proposeNumber(*state.session, technicians, kTechnicians);
}

QString technicianRefusal(RecordHelpers& helpers, const QString& typedNumber, const QVariant& tid)
{
    // A blank number is refused here, before any lookup of who carries it.
    if (typedNumber.trimmed().isEmpty())
        return catalogue::text(Text::IdLeftBlank);
    return numberTakenRefusal(helpers, kTechnicians, typedNumber, tid);
}

void settleTechnician(Session& session, RecordDataset& technician, int gender)
{
    // The gender goes into the row before the number is trimmed and a new technician's key is
    // drawn.
    technician.setValue(QStringLiteral("SEX"), gender);
    settleNumberedRecord(session, technician, kTechnicians);
}

QList<Department> departments(Session& session)
{
    QList<Department> list;
    // Ordered by name, then DID, so departments with equal names keep a fixed order.
    for (const db::Row& row : session.query(QStringLiteral("select DID, NAME from DEPT order by NAME, DID")).rows)
        list.push_back({row[0].toInt(), row[1].toString()});
    return list;
}

void addTechnicians(ShellState& state, const std::function<bool()>& showWindow)
{
    addNumberedRecords(state, *state.data->techData, showWindow);
}

void editTechnician(ShellState& state, const QString& number, const std::function<bool()>& showWindow)
{
    editNumberedRecord(state, *state.data->techData, number, showWindow);
}

void deleteTechnician(ShellState& state, const QString& number)
{
    deleteNumberedRecord(state, *state.data->techData, kTechnicians, number);
}

} // namespace rz::inventory
