/*
 * Describes the six catalogues once, in a member table built on first use and indexed by the
 * enum's value, and derives everything else from it. From that table it builds the list window's
 * SQL, checks an entry before it is posted, and runs New, Edit and Delete as RecordCommands on the
 * member's shared dataset. It also returns the fixed statements for the drop-down lookup lists.
 * The order of buildMembers must match the enum's order, since catalogueMember looks a member up
 * by position.
 */
#include "core/inventory/Catalogues.h"

#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/data/LikePattern.h"
#include "core/data/Numbering.h"
#include "core/data/RecordDataset.h"
#include "core/data/Schema.h"
#include "core/data/Session.h"
#include "core/app/RecordCommand.h"
#include "core/app/SharedDatasets.h"

namespace rz::inventory {

namespace {

// One width for every name column, and one for every notes column, so the lists line up alike.
constexpr int kNameWidth = 240;
constexpr int kNotesWidth = 240;

// Entries appear in the order of the Catalogue enum; inserting or reordering one without the enum
// shifts every lookup by catalogueMember.
QList<CatalogueMember> buildMembers()
{
    // A key column is built hidden, and each member lists it first, as the header's columns rule
    // requires.
    const auto key = [](const char* column) { return GridColumn::hiddenKey(QLatin1String(column)); };
    const auto column = [](const char* field, const char* title, int width = 0) {
        return GridColumn(QLatin1String(field), QLatin1String(title), width);
    };
    // Only the work types use these two columns: the rate shown as money and the hours with three
    // decimals.
    GridColumn rate(QStringLiteral("RATE"), QStringLiteral("RATE"), 0, ColumnFormat::Money);
    GridColumn hours(QStringLiteral("HOURS"), QStringLiteral("HOURS"), 0, ColumnFormat::Decimal);
    hours.decimals = 3;
    using SD = SharedDatasets;
    return {
        {Catalogue::Departments,
         QStringLiteral("Departments"),
         &SD::departments,
         QStringLiteral("DEPT"),
         QStringLiteral("DID"),
         QStringLiteral("NAME"),
         QStringLiteral("NAME"),
         {key("DID"), column("NAME", "DEPARTMENT", kNameWidth), column("NOTES", "NOTES", kNotesWidth)},
         Text::ConfirmDeleteRecord,
         false,
         false,
         true,
         std::nullopt,
         {}},
        {Catalogue::Locations,
         QStringLiteral("Locations"),
         &SD::locations,
         QStringLiteral("LOCATIONS"),
         QStringLiteral("LOCID"),
         QStringLiteral("NAME"),
         QStringLiteral("NAME"),
         {key("LOCID"), column("NAME", "LOCATION", kNameWidth), column("NOTES", "NOTES", kNotesWidth)},
         Text::ConfirmDeleteRecord,
         false,
         false,
         true,
         std::nullopt,
         {}},
        {Catalogue::Manufacturers,
         QStringLiteral("Manufacturers"),
         &SD::manufacturers,
         QStringLiteral("MANUFACTURERS"),
         QStringLiteral("MID"),
         QStringLiteral("NAME"),
         QStringLiteral("NAME"),
         {key("MID"), column("NAME", "MANUFACTURER", kNameWidth), column("NOTES", "NOTES", kNotesWidth)},
         Text::ConfirmDeleteRecord,
         false,
         false,
         true,
         std::nullopt,
         {}},
        {Catalogue::PartsCategories,
         QStringLiteral("Parts Category"),
         &SD::partCategories,
         QStringLiteral("PARTSCATS"),
         QStringLiteral("PCID"),
         QStringLiteral("NAME"),
         QStringLiteral("NAME"),
         {key("PCID"), column("NAME", "PARTS CATEGORY", kNameWidth)},
         Text::ConfirmDeleteRecord,
         true,
         true,
         true,
         std::nullopt,
         {}},
        {Catalogue::LaborGroups,
         QStringLiteral("Labor Groups"),
         &SD::laborGroups,
         QStringLiteral("LABORTYPES"),
         QStringLiteral("LTID"),
         QStringLiteral("TYPENAME"),
         QStringLiteral("TYPENAME"),
         {key("LTID"), column("TYPENAME", "LABOR GROUP", kNameWidth), column("NOTE", "NOTE", kNotesWidth)},
         Text::ConfirmDeleteGroup,
         false,
         true,
         false,
         std::nullopt,
         {}},
        {Catalogue::WorkTypes,
         QStringLiteral("Work Types"),
         &SD::workTypes,
         QStringLiteral("LABORCATS"),
         QStringLiteral("LID"),
         QStringLiteral("NAME"),
         QStringLiteral("LID"),
         {key("LID"), column("NAME", "LABOR/TASK", kNameWidth), rate, hours},
         Text::AskDeleteThis,
         false,
         true,
         true,
         Text::FieldsNotFilled,
         QStringLiteral("Work Type")},
    };
}

// Built on the first call and kept for the program's life; C++ makes the initialisation of a
// function-local static happen once, even with concurrent first calls.
const QList<CatalogueMember>& members()
{
    static const QList<CatalogueMember> all = buildMembers();
    return all;
}

// Null counts as zero too, so a missing hours or rate value is refused just like 0; "0.000"
// becomes 0.0 and is refused as well.
bool isZero(const QVariant& v)
{
    return v.isNull() || v.toDouble() == 0.0;
}

} // namespace

QList<Catalogue> allCatalogues()
{
    QList<Catalogue> all;
    for (const CatalogueMember& m : members())
        all << m.which;
    return all;
}

const CatalogueMember& catalogueMember(Catalogue which)
{
    // Looks the member up by the enum's integer value; for example, LaborGroups is 4 and gives the
    // fifth entry.
    return members()[static_cast<int>(which)];
}

RecordDataset& catalogueDataset(SharedDatasets& data, Catalogue which)
{
    // Applies the stored pointer-to-member to this SharedDatasets and dereferences the dataset
    // pointer it holds.
    return *(data.*catalogueMember(which).dataset);
}

ListStatement catalogueListStatement(Catalogue which, const QString& filterText)
{
    const CatalogueMember& m = catalogueMember(which);
    QStringList fields;
    for (const GridColumn& c : m.columns)
        fields << c.field;
    ListStatement s;
    // For Departments this gives "select DID, NAME, NOTES from DEPT".
    s.sql = QStringLiteral("select %1 from %2").arg(fields.join(QStringLiteral(", ")), m.table);
    const QString text = filterText.trimmed();
    if (!text.isEmpty()) {
        // The text is bound as a parameter rather than spliced into the SQL, and both sides are
        // lowered so the match ignores case.
        s.sql += QStringLiteral(" where lower(%1) like ?").arg(m.nameColumn) + likeEscapeClause();
        s.params << likeContaining(text.toLower());
    }
    // By the ordering column alone, so that the engine walks its index and a long list shows its first rows at
    // once instead of after a sort of the whole table.
    s.sql += QStringLiteral(" order by %1").arg(m.order);
    // Work types sort by LID, so that list is in key order rather than name order.
    return s;
}

bool acceptCatalogueEntry(Catalogue which, RecordDataset& row)
{
    const CatalogueMember& m = catalogueMember(which);
    // The same rule holds for every member: a blank or whitespace-only name is refused before any
    // member-specific check.
    if (row.value(m.nameColumn).toString().trimmed().isEmpty())
        return false;
    if (which != Catalogue::WorkTypes)
        return true;
    // The hourly rate is money: whole cents, so that the labor lines priced from it add up as shown.
    const QVariant rate = row.value(QStringLiteral("RATE"));
    // A null rate is left as it is; isZero then refuses it below.
    if (!rate.isNull())
        row.setValue(QStringLiteral("RATE"), Money::fromStored(rate).toVariant());
    // toInt gives 0 for a null or non-numeric LTID, so a work type without a labor group fails
    // this check.
    return !isZero(row.value(QStringLiteral("HOURS"))) && !isZero(row.value(QStringLiteral("RATE"))) &&
           row.value(QStringLiteral("LTID")).toInt() >= 1;
}

QVariant addCatalogueEntry(Session& session, MessageFunnel& messages, RecordDataset& entries, Catalogue which,
                           const std::function<bool()>& showWindow)
{
    const CatalogueMember& m = catalogueMember(which);
    // Before the post, the generator is brought up to the table: the key drawn from it, by the program or by
    // the database's trigger, is then one that no stored row carries.
    const auto prepare = [&](RecordDataset&) {
        if (m.keyFromWindow)
            numbering::synchronizeKey(session, m.keyColumn, m.table);
    };
    const auto beforePost = [&](RecordDataset& row) {
        if (!m.keyFromWindow)
            numbering::synchronizeKey(session, m.keyColumn, m.table);
        else if (row.value(m.keyColumn).toInt() == 0)
            row.setValue(m.keyColumn, numbering::nextKey(session, schema::generatorBaseFor(m.table)));
    };
    return RecordCommand{.session = session,
                         .messages = messages,
                         .dataset = entries,
                         .window = showWindow,
                         .prepare = prepare,
                         .beforePost = beforePost}
        .add(RecordCommand::Repeat::Once);
}

bool editCatalogueEntry(Session& session, MessageFunnel& messages, RecordDataset& entries, const QVariant& key,
                        const std::function<bool()>& showWindow)
{
    // Any outcome other than Saved, such as a cancelled dialog, gives false.
    return RecordCommand{.session = session, .messages = messages, .dataset = entries, .window = showWindow}.edit(
               key) == RecordCommand::Outcome::Saved;
}

bool deleteCatalogueEntry(Session& session, MessageFunnel& messages, RecordDataset& entries, RecordDataset& workTypes,
                          Catalogue which, const QVariant& key)
{
    const CatalogueMember& m = catalogueMember(which);
    // Empty for every member except labor groups, so remove has no dependent rows to delete for
    // them.
    std::function<void(RecordDataset&)> subData;
    if (which == Catalogue::LaborGroups)
        subData = [&session](RecordDataset& group) {
            // Removes the group's work types by the group's key, inside remove's own unit of work.
            session.execute(QStringLiteral("delete from LABORCATS where LTID = ?"), {group.key()});
        };
    const bool deleted = RecordCommand{.session = session, .messages = messages, .dataset = entries}.remove(
        key, m.deleteQuestion, {}, subData);
    if (deleted && which == Catalogue::LaborGroups) {
        // The work types dataset may stand on one of the work types that went with the group.
        try {
            // The refresh happens only in Browse state; a dataset in another state is left
            // untouched.
            if (workTypes.state() == RecordDataset::State::Browse)
                workTypes.refresh();
        } catch (const rz::Error& e) {
            // A failed refresh is shown, but the delete still counts as done and true is returned.
            showRecordFailure(messages, e);
        }
    }
    return deleted;
}

LookupList lookupList(Lookup which)
{
    // Each enumerator returns the key first, then the name, with rows sorted by name.
    switch (which) {
    case Lookup::Vendors:
        return {QStringLiteral("select VENID, NAME from VENDORS order by NAME"), QStringLiteral("VENID")};
    case Lookup::PartsCategories:
        return {QStringLiteral("select PCID, NAME from PARTSCATS order by NAME"), QStringLiteral("PCID")};
    case Lookup::Manufacturers:
        return {QStringLiteral("select MID, NAME from MANUFACTURERS order by NAME"), QStringLiteral("MID")};
    case Lookup::Locations:
        return {QStringLiteral("select LOCID, NAME from LOCATIONS order by NAME"), QStringLiteral("LOCID")};
    case Lookup::LaborGroups:
        return {QStringLiteral("select LTID, TYPENAME from LABORTYPES order by TYPENAME"), QStringLiteral("LTID")};
    }
    // Reached only for a value outside the enum's enumerators, for example one produced by a cast.
    throw rz::Error(QStringLiteral("No such list of names."));
}

} // namespace rz::inventory
