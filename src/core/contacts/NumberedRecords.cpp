#include "core/contacts/NumberedRecords.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/app/RecordCommand.h"
#include "core/app/RecordNames.h"
#include "core/app/RunStep.h"
#include "core/app/SharedDatasets.h"

namespace rz::inventory {

namespace {

const QString kId = QStringLiteral("ID");

// Filters the dataset to one number while it lives; afterwards the dataset shows every record again, also when
// the command failed on the way, standing on the record edited when it is still there.
class NumberFilter
{
public:
    NumberFilter(MessageFunnel& messages, RecordDataset& dataset, const QString& number)
        : m_messages(messages), m_dataset(dataset)
    {
        m_dataset.setFilter(QStringLiteral("ID = ?"), {number});
    }
    ~NumberFilter()
    {
        runStep(m_messages, [this] {
            m_dataset.setFilter({});
            if (!returnTo.isNull() && m_dataset.state() == RecordDataset::State::Browse)
                m_dataset.locateKey(returnTo);
        });
    }
    NumberFilter(const NumberFilter&) = delete;
    NumberFilter& operator=(const NumberFilter&) = delete;

    QVariant returnTo;

private:
    MessageFunnel& m_messages;
    RecordDataset& m_dataset;
};

bool proposeNumber(Session& session, RecordDataset& row, const NumberedTable& table)
{
    const int highest = numbering::synchronizeKey(session, table.keyColumn, table.table);
    if (!row.value(kId).toString().isEmpty())
        return false;
    row.setValue(kId, numbering::displayNumber(session, static_cast<int>(table.kind), QString::number(highest + 1)));
    return true;
}

} // namespace

const NumberedTable& technicianTable()
{
    static const NumberedTable table{
        QStringLiteral("tech"), QStringLiteral("TID"), NumberKind::Technician, &SharedDatasets::technicians, {}};
    return table;
}

const NumberedTable& vendorTable()
{
    static const NumberedTable table{QStringLiteral("Vendors"),
                                     QStringLiteral("VENID"),
                                     NumberKind::Vendor,
                                     &SharedDatasets::vendors,
                                     {{"NAME", Text::VendorNameBlank}}};
    return table;
}

RecordDataset& numberedDataset(SharedDatasets& data, const NumberedTable& table)
{
    return *(data.*table.dataset);
}

bool openNumberedRecord(Session& session, RecordDataset& row, const NumberedTable& table)
{
    return proposeNumber(session, row, table);
}

Refusal numberedRecordRefusal(RecordHelpers& helpers, const NumberedTable& table,
                              const std::function<QString(const QString& column)>& typed, const QVariant& key)
{
    const QString number = typed(kId).trimmed();
    if (number.isEmpty())
        return {catalogue::text(Text::IdLeftBlank), kId};
    for (const NumberedTable::Required& r : table.required)
        if (typed(QLatin1String(r.column)).trimmed().isEmpty())
            return {catalogue::text(r.warning), QLatin1String(r.column)};
    // Keys start at 1, so 0 means that no record carries the number.
    const int owner = helpers.lookUpInteger(QStringLiteral("id"), table.table, number, table.keyColumn);
    if (owner != 0 && owner != key.toInt())
        return {catalogue::text(Text::CodeExists), kId};
    return {};
}

void settleNumberedRecord(Session& session, RecordDataset& row, const NumberedTable& table)
{
    row.setValue(kId, row.value(kId).toString().trimmed());
    if (row.value(table.keyColumn).toInt() == 0)
        row.setValue(table.keyColumn, numbering::nextKey(session, schema::generatorBaseFor(table.table)));
}

void addNumberedRecords(Session& session, MessageFunnel& messages, RecordDataset& records,
                        const std::function<bool()>& showWindow)
{
    RecordCommand{.session = session, .messages = messages, .dataset = records, .window = showWindow}.add(
        RecordCommand::Repeat::AskForAnother);
}

void editNumberedRecord(Session& session, MessageFunnel& messages, RecordDataset& records, const QString& number,
                        const std::function<bool()>& showWindow)
{
    runStep(messages, [&] {
        NumberFilter filter(messages, records, number);
        if (!records.isActive())
            records.open();
        // The first record with the number, as the filter shows it; none when another workstation deleted it
        // meanwhile, which the command tells.
        const QVariant key = records.isEmpty() ? QVariant() : records.key();
        filter.returnTo = key;
        RecordCommand{.session = session, .messages = messages, .dataset = records, .window = showWindow}.edit(key);
    });
}

namespace {

// The record a number stands for, as the delete question names it; empty when it cannot be read (a number
// longer than the column, a record gone), and the question is then the catalogue's.
QString titleOf(Session& session, const NumberedTable& table, const QString& number)
{
    try {
        const db::QueryResult row =
            session.query(QStringLiteral("select first 1 * from %1 where ID = ?").arg(table.table), {number.trimmed()});
        if (row.isEmpty())
            return {};
        return recordTitle(table.table, [&row](const QString& column) { return row.value(0, column); });
    } catch (const rz::Error&) {
        return {};
    }
}

} // namespace

void deleteNumberedRecord(Session& session, MessageFunnel& messages, RecordHelpers& helpers, RecordDataset& records,
                          const NumberedTable& table, const QString& number)
{
    runStep(messages, [&] {
        helpers.deleteWhere(QStringLiteral("id"), table.table, number,
                            deleteQuestion(titleOf(session, table, number), Text::ConfirmDeleteRecord));
    });
    // The dataset may stand on the deleted record.
    runStep(messages, [&] {
        if (records.state() == RecordDataset::State::Browse)
            records.refresh();
    });
}

QList<Department> departments(Session& session)
{
    QList<Department> list;
    for (const db::Row& row : session.query(QStringLiteral("select DID, NAME from DEPT order by NAME, DID")).rows)
        list.push_back({row[0].toInt(), row[1].toString()});
    return list;
}

} // namespace rz::inventory
