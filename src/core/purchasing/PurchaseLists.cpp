/*
 * Builds the SQL text, the bound values and the grid column layouts for three purchasing lists:
 * the orders, the items of one order, and the parts suggested for reordering. Each list pairs a
 * columns function, whose field names must equal the aliases of its select constant, with a query
 * function that appends filter clauses and an ordering to that select. Typed text is always bound
 * as a value, never pasted into the statement; LIKE patterns come from the LikePattern helpers
 * together with their escape clause. Nothing here runs a query: the caller executes the returned
 * ListQuery.
 */
#include "core/purchasing/PurchaseLists.h"

#include "core/base/Catalogue.h"
#include "core/base/NumberInput.h"
#include "core/data/LikePattern.h"

#include <QLocale>

namespace rz::purchasing {

namespace {

// COMPSTATE turns COMPLETED into English words inside the SQL: 3 and 4 both read 'Voided', and
// null or 0 read 'Entered'. STATUS keeps the raw number with null read as 0. The select has no
// where clause, because each order filter begins its own with " where".
const QString kOrderSelect =
    QStringLiteral("select o.OID, o.ID, v.NAME as VENDORNAME, o.ORDERDATE, o.DATEEXPECTED, o.SHIPMETHOD, w.USERNAME, "
                   "case coalesce(o.COMPLETED, 0) when 1 then 'Ordered' when 2 then 'Received' when 3 then 'Voided' "
                   "when 4 then 'Voided' else 'Entered' end as COMPSTATE, "
                   "o.INVOICE, o.GRANDTOTAL, coalesce(o.COMPLETED, 0) as STATUS, o.VENID "
                   "from ORDERS o left join VENDORS v on v.VENID = o.VENID left join WORKER w on w.WID = o.USERID");
// Kept apart from the select so that a filter's where clause can go between the select and this
// ordering.
const QString kNewestFirst = QStringLiteral(" order by o.OID desc");

// The select ends with "where d.OID = ?", so the first bound value is always the order's OID and
// every filter adds an " and" clause after it. In PROGRESS a non-zero ISRECEIVED decides before
// ISORDERED; for example ISRECEIVED 0 with ISORDERED 1 reads 'Ordered', and ISRECEIVED 2 reads
// 'Voided' whatever ISORDERED holds.
const QString kItemSelect =
    QStringLiteral("select d.ODID, d.PID, d.DESCRIPTION, d.PARTNUMBER, d.CATEGORY, d.ORDERED, "
                   "case coalesce(d.ISRECEIVED, 0) when 1 then 'Received' when 2 then 'Voided' when 3 then 'Completed' "
                   "else case when coalesce(d.ISORDERED, 0) <> 0 then 'Ordered' else 'Entered' end end as PROGRESS, "
                   "d.COST, d.ORDERED * d.COST as TOTALCOST, d.RETAIL, d.QTYREC, d.AORDERED, ps.STATUSNAME, "
                   "coalesce(d.ISORDERED, 0) as ISORDERED, coalesce(d.ISRECEIVED, 0) as ISRECEIVED "
                   "from ORDERDETAILS d left join PARTSSTATUS ps on ps.PSID = d.ISNEW where d.OID = ?");

// The quantity a suggested part is ordered in: up to its maximum, or one above its reorder point when stock
// already stands at the maximum or above it (or there is none). Shown in the list and taken by the order made
// from it, so that what the list says is what the order holds.
const QString kSuggestedSelect =
    QStringLiteral("select p.ID, p.DESCRIPTION, v.NAME as VENDORNAME, m.NAME as MANUFACTURER, l.NAME as LOCATION, "
                   "pc.NAME as CATEGORY, ps.STATUSNAME, p.QTY, "
                   "case when coalesce(p.MAXIMUM, 0) - coalesce(p.QTY, 0) < 1 then coalesce(p.REORDER, 0) + 1 "
                   "else coalesce(p.MAXIMUM, 0) - coalesce(p.QTY, 0) end as TOORDER, "
                   "p.COST, p.MARKUP, p.VENID, p.PID, p.MAXIMUM, p.REORDER, p.SELL "
                   "from PARTS p left join VENDORS v on p.VENID = v.VENID left join MANUFACTURERS m on m.MID = p.MANID "
                   "left join LOCATIONS l on l.LOCID = p.LOCID left join PARTSCATS pc on pc.PCID = p.CATID "
                   "left join PARTSSTATUS ps on p.ISNEW = ps.PSID "
                   "where p.QTY <= p.REORDER and p.ONORDER = 0");

// The searchable columns of the suggested list, in the grid's order, and whether each holds a number.
struct SearchColumn
{
    // The title as the grid shows it.
    const char* title;
    // The SQL column the search looks in.
    const char* column;
    // A number column is cast to text before the LIKE.
    bool number;
};
// The position of an entry is the index SuggestedSearch::field selects. The titles equal those of
// suggestedListColumns character for character, including the double space in "PART  NAME" and the
// leading space of " MARKUP (%)". TO ORDER has no entry, so it cannot be searched.
constexpr SearchColumn kSuggestedColumns[] = {
    {"ID", "p.ID", false},
    {"PART  NAME", "p.DESCRIPTION", false},
    {"VENDOR NAME", "v.NAME", false},
    {"MANUFACTURER", "m.NAME", false},
    {"LOCATION", "l.NAME", false},
    {"CATEGORY", "pc.NAME", false},
    {"STATUS", "ps.STATUSNAME", false},
    {"QUANTITY", "p.QTY", true},
    {"COST PRICE", "p.COST", true},
    {" MARKUP (%)", "p.MARKUP", true},
};

} // namespace

// Codes 3 and 4 share one text, and any other code, 0 and negative ones included, reads as
// Entered. This is the same mapping as the COMPSTATE case in kOrderSelect, but the texts come from
// the catalogue.
QString orderStatusName(int status)
{
    switch (status) {
    case 1:
        return catalogue::text(Text::OrderedStatus);
    case 2:
        return catalogue::text(Text::ReceivedStatus);
    case 3:
    case 4:
        return catalogue::text(Text::VoidedStatus);
    default:
        return catalogue::text(Text::EnteredStatus);
    }
}

// The first column is the hidden OID key; every field name must equal an alias of kOrderSelect.
QList<GridColumn> orderListColumns()
{
    return {
        GridColumn::hiddenKey(QStringLiteral("OID")),
        {QStringLiteral("ID"), QStringLiteral("ORDER NUM#"), 80},
        {QStringLiteral("VENDORNAME"), QStringLiteral("VENDOR"), 140},
        {QStringLiteral("ORDERDATE"), QStringLiteral("ORDER DATE"), 0, ColumnFormat::Date},
        {QStringLiteral("DATEEXPECTED"), QStringLiteral("DELIVERY DATE"), 0, ColumnFormat::Date},
        {QStringLiteral("SHIPMETHOD"), QStringLiteral("SHIPPING METHOD"), 0},
        {QStringLiteral("USERNAME"), QStringLiteral("ORDERED BY"), 0},
        {QStringLiteral("COMPSTATE"), QStringLiteral("CompState"), 0, ColumnFormat::Text, {QStringLiteral("Received")}},
        {QStringLiteral("INVOICE"), QStringLiteral("INVOICE#"), 0},
        {QStringLiteral("GRANDTOTAL"), QStringLiteral("GRANDTOTAL"), 0, ColumnFormat::Money},
    };
}

// The titles follow the enumerators of OrderFilter, so a title's index corresponds to one of them.
QStringList orderFilterFields()
{
    return {QStringLiteral("ORDER NUM#"), QStringLiteral("SHIPPING METHOD"), QStringLiteral("ORDER DATE")};
}

// The locale's short date format is tried first and yyyy-MM-dd second. Text that fits neither
// gives an invalid QDate, which orderListQuery turns into nothing.
QDate filterDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QLocale().toDate(t, QLocale::ShortFormat);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d;
}

std::optional<ListQuery> orderListQuery(OrderFilter field, const QString& text)
{
    // Text that is empty after trimming lists every order, newest first, whatever field is chosen.
    QString t = text.trimmed();
    if (t.isEmpty())
        return ListQuery{kOrderSelect + kNewestFirst, {}};
    switch (field) {
    case OrderFilter::Number:
        // Order numbers are zero-padded: a single digit is the last digit of "07", not of "17".
        if (t.size() == 1)
            t.prepend(QLatin1Char('0'));
        // Both sides are lower-cased and the text must end the ID. With "7" padded to "07", IDs
        // "07" and "1007" both match, but "17" does not.
        return ListQuery{kOrderSelect + QStringLiteral(" where lower(o.ID) like ?") + likeEscapeClause() + kNewestFirst,
                         {likeEndingWith(t.toLower())}};
    case OrderFilter::ShipMethod:
        return ListQuery{kOrderSelect + QStringLiteral(" where lower(o.SHIPMETHOD) like ?") + likeEscapeClause() +
                             kNewestFirst,
                         {likeContaining(t.toLower())}};
    case OrderFilter::OrderDate: {
        const QDate d = filterDate(t);
        if (!d.isValid())
            return std::nullopt;
        // An exact match on the whole ORDERDATE, bound as a QDate.
        return ListQuery{kOrderSelect + QStringLiteral(" where o.ORDERDATE = ?") + kNewestFirst, {d}};
    }
    }
    // Reached only by a field value outside the enumeration.
    return std::nullopt;
}

QList<GridColumn> itemListColumns()
{
    // The hidden ODID key comes first; every field name must equal an alias of kItemSelect.
    return {
        GridColumn::hiddenKey(QStringLiteral("ODID")),
        {QStringLiteral("DESCRIPTION"), QStringLiteral("DESCRIPTION"), 160},
        {QStringLiteral("PARTNUMBER"), QStringLiteral("PART NUMBER"), 0},
        {QStringLiteral("CATEGORY"), QStringLiteral("CATEGORY"), 0},
        {QStringLiteral("ORDERED"), QStringLiteral("QTY ORDERED"), 0, ColumnFormat::Number},
        {QStringLiteral("PROGRESS"), QStringLiteral("PROGRESS"), 0, ColumnFormat::Text, {QStringLiteral("Received")}},
        {QStringLiteral("COST"), QStringLiteral("COST"), 0, ColumnFormat::Money},
        {QStringLiteral("TOTALCOST"), QStringLiteral("TOTAL COST"), 0, ColumnFormat::Money},
        {QStringLiteral("RETAIL"), QStringLiteral("RETAIL"), 0, ColumnFormat::Money},
        {QStringLiteral("QTYREC"), QStringLiteral("QTY RECEIVED"), 0, ColumnFormat::Number},
        {QStringLiteral("AORDERED"), QStringLiteral("VENDORS PRICE"), 0, ColumnFormat::Money},
        {QStringLiteral("STATUSNAME"), QStringLiteral("TYPE"), 0},
    };
}

// The titles follow the enumerators of ItemFilter, from Description to QtyReceived.
QStringList itemFilterFields()
{
    return {QStringLiteral("description"), QStringLiteral("part number"), QStringLiteral("category"),
            QStringLiteral("Ordered"),     QStringLiteral("cost "),       QStringLiteral("Qty Received")};
}

ListQuery itemListQuery(int oid, ItemFilter field, const QString& text)
{
    // Every branch sorts by description except the no-match branch, which has no rows to sort.
    const QString order = QStringLiteral(" order by d.DESCRIPTION");
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {kItemSelect + order, {oid}};
    // The places are the select's OID first and then the pattern, so the bound list is {oid,
    // pattern} in that order. The match ignores case: the column and the text are both
    // lower-cased.
    const auto textColumn = [&](const char* column) {
        return ListQuery{kItemSelect + QStringLiteral(" and lower(%1) like ?").arg(QLatin1String(column)) +
                             likeEscapeClause() + order,
                         {oid, likeContaining(t.toLower())}};
    };
    // The text must parse as a number, as a whole number when integer is true. Text that does not
    // parse, or parses to null, gives "and 1 = 0": an empty list rather than an error. For
    // example, "abc" typed under cost lists nothing.
    const auto numberColumn = [&](const char* column, bool integer) {
        const std::optional<QVariant> n = numberFromText(t, integer);
        if (!n || n->isNull())
            return ListQuery{kItemSelect + QStringLiteral(" and 1 = 0"), {oid}};
        return ListQuery{kItemSelect + QStringLiteral(" and %1 = ?").arg(QLatin1String(column)) + order, {oid, *n}};
    };
    switch (field) {
    case ItemFilter::Description:
        return textColumn("d.DESCRIPTION");
    case ItemFilter::PartNumber:
        return textColumn("d.PARTNUMBER");
    case ItemFilter::Category:
        return textColumn("d.CATEGORY");
    case ItemFilter::Ordered:
        return numberColumn("d.ORDERED", true);
    case ItemFilter::Cost:
        return numberColumn("d.COST", false);
    case ItemFilter::QtyReceived:
        return numberColumn("d.QTYREC", true);
    }
    // Reached only by a field value outside the enumeration; the whole order is listed.
    return {kItemSelect + order, {oid}};
}

QList<GridColumn> suggestedListColumns()
{
    // Unlike the other lists, the visible ID comes first and the hidden VENID and PID keys come
    // last. createSuggestedOrder reads PID, TOORDER, COST and SELL from kSuggestedSelect by these
    // same aliases.
    return {
        {QStringLiteral("ID"), QStringLiteral("ID"), 60},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("PART  NAME"), 160},
        {QStringLiteral("VENDORNAME"), QStringLiteral("VENDOR NAME"), 120},
        {QStringLiteral("MANUFACTURER"), QStringLiteral("MANUFACTURER"), 0},
        {QStringLiteral("LOCATION"), QStringLiteral("LOCATION"), 0},
        {QStringLiteral("CATEGORY"), QStringLiteral("CATEGORY"), 0},
        {QStringLiteral("STATUSNAME"), QStringLiteral("STATUS"), 0},
        {QStringLiteral("QTY"), QStringLiteral("QUANTITY"), 0, ColumnFormat::Number},
        {QStringLiteral("TOORDER"), QStringLiteral("TO ORDER"), 0, ColumnFormat::Number},
        {QStringLiteral("COST"), QStringLiteral("COST PRICE"), 0, ColumnFormat::Money},
        {QStringLiteral("MARKUP"), QStringLiteral(" MARKUP (%)"), 0, ColumnFormat::Number},
        GridColumn::hiddenKey(QStringLiteral("VENID")),
        GridColumn::hiddenKey(QStringLiteral("PID")),
    };
}

QStringList suggestedSearchTitles()
{
    QStringList titles;
    // There is one title per entry of kSuggestedColumns, in the same order, so any index into this
    // list is a valid SuggestedSearch::field.
    for (const SearchColumn& c : kSuggestedColumns)
        titles << QLatin1String(c.title);
    return titles;
}

ListQuery suggestedListQuery(const QList<SuggestedSearch>& searches, int venid)
{
    // The base select already ends in a where clause, so each condition is added with " and".
    // TOORDER example: MAXIMUM 10 and QTY 3 give 7; MAXIMUM 5, QTY 5 and REORDER 2 give 5 − 5 = 0,
    // which is below 1, so 2 + 1 = 3.
    ListQuery q{kSuggestedSelect, {}};
    // A venid of 0 or below lists every vendor's parts.
    if (venid > 0) {
        q.sql += QStringLiteral(" and p.VENID = ?");
        q.params << venid;
    }
    constexpr int kCount = int(std::size(kSuggestedColumns));
    for (const SuggestedSearch& s : searches) {
        const QString t = s.text.trimmed();
        // A blank search, or an index outside the array, is skipped without error.
        if (t.isEmpty() || s.field < 0 || s.field >= kCount)
            continue;
        const SearchColumn& c = kSuggestedColumns[s.field];
        // The cast lets a partial number match. For example, "12" finds a quantity of 112, because
        // its text "112" contains "12".
        const QString column =
            c.number ? QStringLiteral("cast(%1 as varchar(40))").arg(QLatin1String(c.column)) : QLatin1String(c.column);
        // Upper-casing both sides makes the match ignore case. Each search used appends its own
        // bound value, in the order of the searches.
        q.sql += QStringLiteral(" and upper(%1) like ?").arg(column) + likeEscapeClause();
        q.params << likeContaining(t.toUpper());
    }
    q.sql += QStringLiteral(" order by v.NAME, p.DESCRIPTION");
    return q;
}

} // namespace rz::purchasing
