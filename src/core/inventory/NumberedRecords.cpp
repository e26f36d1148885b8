#include "core/inventory/NumberedRecords.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/shell/RecordCommand.h"
#include "core/shell/RecordNames.h"
#include "core/shell/ShellState.h"

namespace rz::inventory {

namespace {

const QString kId = QStringLiteral("ID");

// Filters the dataset to one number while it lives; afterwards the dataset shows every record again, also when
// the command failed on the way, standing on the record edited when it is still there.
class NumberFilter
{
public:
    NumberFilter(ShellState& state, RecordDataset& dataset, const QString& number) : m_state(state), m_dataset(dataset)
    {
        m_dataset.setFilter(QStringLiteral("ID = ?"), {number});
    }
    ~NumberFilter()
    {
        try {
            m_dataset.setFilter({});
            if (!returnTo.isNull() && m_dataset.state() == RecordDataset::State::Browse)
                m_dataset.locateKey(returnTo);
        } catch (const rz::Error& e) {
            showRecordFailure(*m_state.messages, e);
        }
    }
    NumberFilter(const NumberFilter&) = delete;
    NumberFilter& operator=(const NumberFilter&) = delete;

    QVariant returnTo;

private:
    ShellState& m_state;
    RecordDataset& m_dataset;
};

} // namespace

bool proposeNumber(Session& session, RecordDataset& row, const NumberedTable& table)
{
    const int highest = numbering::synchronizeKey(session, table.keyColumn, table.table);
    if (!row.value(kId).toString().isEmpty())
        return false;
    row.setValue(kId, numbering::displayNumber(session, static_cast<int>(table.kind), QString::number(highest + 1)));
    return true;
}

QString numberTakenRefusal(RecordHelpers& helpers, const NumberedTable& table, const QString& typedNumber,
                           const QVariant& key)
{
    // Keys start at 1, so 0 means that no record carries the number.
    const int owner = helpers.lookUpInteger(QStringLiteral("id"), table.table, typedNumber.trimmed(), table.keyColumn);
    if (owner != 0 && owner != key.toInt())
        return catalogue::text(Text::CodeExists);
    return {};
}

void settleNumberedRecord(Session& session, RecordDataset& row, const NumberedTable& table)
{
    row.setValue(kId, row.value(kId).toString().trimmed());
    if (row.value(table.keyColumn).toInt() == 0)
        row.setValue(table.keyColumn, numbering::nextKey(session, schema::generatorBaseFor(table.table)));
}

void addNumberedRecords(ShellState& state, RecordDataset& dataset, const std::function<bool()>& showWindow)
{
    RecordCommand{.state = state, .dataset = dataset, .window = showWindow}.add(RecordCommand::Repeat::AskForAnother);
}

void editNumberedRecord(ShellState& state, RecordDataset& dataset, const QString& number,
                        const std::function<bool()>& showWindow)
{
    try {
        NumberFilter filter(state, dataset, number);
        if (!dataset.isActive())
            dataset.open();
        // The first record with the number, as the filter shows it; none when another workstation deleted it
        // meanwhile, which the command tells.
        const QVariant key = dataset.isEmpty() ? QVariant() : dataset.key();
        filter.returnTo = key;
        RecordCommand{.state = state, .dataset = dataset, .window = showWindow}.edit(key);
    } catch (const rz::Error& e) {
        showRecordFailure(*state.messages, e);
    }
}

namespace {

// The record a number stands for, as the delete question names it; empty when it cannot be read (a number
// longer than the column, a record gone), and the question is then the catalogue's.
QString titleOf(ShellState& state, const NumberedTable& table, const QString& number)
{
    try {
        const db::QueryResult row = state.session->query(
            QStringLiteral("select first 1 * from %1 where ID = ?").arg(table.table), {number.trimmed()});
        if (row.isEmpty())
            return {};
        return recordTitle(table.table, [&row](const QString& column) { return row.value(0, column); });
    } catch (const rz::Error&) {
        return {};
    }
}

} // namespace

void deleteNumberedRecord(ShellState& state, RecordDataset& dataset, const NumberedTable& table, const QString& number)
{
    try {
        state.helpers->deleteWhere(QStringLiteral("id"), table.table, number,
                                   deleteQuestion(titleOf(state, table, number), Text::ConfirmDeleteRecord));
    } catch (const rz::Error& e) {
        showRecordFailure(*state.messages, e);
    }
    // The dataset may stand on the deleted record.
    try {
        if (dataset.state() == RecordDataset::State::Browse)
            dataset.refresh();
    } catch (const rz::Error& e) {
        showRecordFailure(*state.messages, e);
    }
}

} // namespace rz::inventory
