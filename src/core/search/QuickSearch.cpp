#include "core/search/QuickSearch.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/data/LikePattern.h"
#include "core/data/RecordHelpers.h"
#include "core/data/SearchIndex.h"

namespace rz::search {

namespace {

Column col(const char* title, const char* field, const char* searchField = nullptr,
           ColumnFormat format = ColumnFormat::Text)
{
    Column c;
    c.title = QLatin1String(title);
    c.field = QLatin1String(field);
    c.format = format;
    c.searchField = QLatin1String(searchField ? searchField : field);
    return c;
}

// The searches' statements. Each is completed by the search's conditions, and for the customers with their
// vehicles by the order clause.
const QString kCustomers = QStringLiteral("Select * from customers where ");
const QString kParts = QStringLiteral(
    "select * from parts p left join vendors v on  p.venid = v.venid left join manufacturers m on m.mid = p.manid left "
    "join locations l on l.locid = p.locid left join partscats pc on pc.pcid = p.catid  left join partsstatus ps on  "
    "p.isnew = ps.psid where ");
const QString kTechnicians = QStringLiteral("select * from tech left join dept  on dept.did=tech.did where ");
const QString kVendors = QStringLiteral("select * from vendors where ");
const QString kCustomersWithVehicles =
    QStringLiteral("select * from customers join vehicles on customers.cid = vehicles.cid where ");
const QString kAnyCustomer = QStringLiteral(" customers.cid>0 ");
const QString kByCustomerNumber = QStringLiteral(" order by customers.id ");

constexpr ColumnFormat kMoney = ColumnFormat::Money;
constexpr ColumnFormat kNumber = ColumnFormat::Number;
constexpr ColumnFormat kDate = ColumnFormat::Date;

// The engine gives a bound pattern the type of the column it is matched against, so a pattern longer than a
// short column (a date shows as ten characters) would be refused instead of simply matching nothing. The
// pattern gets room for the longest search text with every character escaped, and its two wildcards.
QString clause(const Column& c)
{
    return QStringLiteral(" upper (") + c.searchField +
           QStringLiteral(") like cast(? as varchar(%1))").arg(2 * kMaxStatementText + 2) + likeEscapeClause();
}

} // namespace

QString upperOutsideLiterals(const QString& sql)
{
    QString out = sql;
    bool inLiteral = false;
    for (QChar& c : out) {
        if (c == QLatin1Char('\''))
            inLiteral = !inLiteral;
        else if (!inLiteral)
            c = c.toUpper();
    }
    return out;
}

Member member(Kind kind, const QString& workOrderListQuery)
{
    switch (kind) {
    case Kind::Customers:
        return {kind,
                catalogue::text(Text::SearchRecords),
                kCustomers,
                QStringLiteral(" cid>0"),
                QStringLiteral(" cid>0"),
                {},
                QStringLiteral("cid"),
                -1,
                {col("", "ID"), col("COMPANY NAME", "COMPANYNAME"), col("", "FIRSTNAME"), col("", "LASTNAME"),
                 col("", "EMAIL"), col("WORK  TEL", "WORKTEL"), col("ADDRESS", "ADDRESS1"), col("", "CITY"),
                 col("", "ZIP")}};
    case Kind::Parts:
        // The joined tables' NAME columns arrive in join order: vendor, manufacturer, location, category.
        return {kind,
                catalogue::text(Text::SelectParts),
                kParts,
                QStringLiteral(" pid>0"),
                QStringLiteral(" pid>0"),
                {},
                QStringLiteral("pid"),
                0,
                {col("", "ID", "p.id"), col("PART  NAME", "DESCRIPTION"), col("VENDOR NAME", "NAME", "v.name"),
                 col("MANUFACTURER", "NAME_1", "m.name"), col("LOCATION", "NAME_2", "l.name"),
                 col("CATEGORY", "NAME_3", "pc.name"), col("STATUS", "STATUSNAME"),
                 col("QUANTITY", "QTY", nullptr, kNumber), col("SELLING PRICE", "SELL", nullptr, kMoney),
                 col(" MARKUP (%)", "markup", nullptr, kNumber)}};
    case Kind::Technicians:
        return {kind,
                catalogue::text(Text::SearchRecords),
                kTechnicians,
                QStringLiteral(" Tid>0"),
                QStringLiteral(" TID>0"),
                {},
                QStringLiteral("TID"),
                -1,
                {col("", "ID"), col("", "FIRSTNAME"), col("", "LASTNAME"), col("DEPARTMENT", "NAME"), col("", "TITLE"),
                 col("ADDRESS 1", "ADDRESS1"), col("ADDRESS 2", "ADDRESS2"), col("", "CITY"), col("", "STATE"),
                 col("", "ZIP"), col("", "TEL")}};
    case Kind::Vendors:
        return {kind,
                catalogue::text(Text::SearchRecords),
                kVendors,
                QStringLiteral(" Venid>0"),
                QStringLiteral(" venid>0"),
                {},
                QStringLiteral("venid"),
                0,
                {col("", "ID"), col("VENDOR  NAME", "NAME"), col("CONTACT NAME", "CONTACTNAME"),
                 col("Customer #", "ACCNUM"), col("ADDRESS 1", "ADDRESS1"), col("ADDRESS 2", "ADDRESS2"),
                 col("", "CITY"), col("", "STATE"), col("", "ZIP"), col("", "TEL1"), col("", "EMAIL")}};
    case Kind::Vehicles:
        return {kind,
                catalogue::text(Text::SearchRecords),
                kCustomersWithVehicles,
                kAnyCustomer,
                kAnyCustomer,
                kByCustomerNumber,
                QStringLiteral("VID"),
                -1,
                {col("", "ID"), col("COMPANY NAME", "COMPANYNAME"), col("", "FIRSTNAME"), col("", "LASTNAME"),
                 col("REG. NUM.", "REG"), col("", "MAKE"), col("", "MODEL"), col("", "COLOR"),
                 col("YEAR", "TYEAR", nullptr, kNumber)}};
    case Kind::WorkOrders:
        return {kind,
                catalogue::text(Text::SelectWorkOrder),
                upperOutsideLiterals(workOrderListQuery) + QStringLiteral(" where "),
                QStringLiteral("workid >0"),
                QStringLiteral("workid >0"),
                {},
                {},
                0,
                {col("WORK ORDER#", "ID", "wo.id"), col("STATUS", "wonamex", "ws.wonamex"),
                 col("CUSTOMER#", "ID2", "c.id"), col("", "FIRSTNAME", "c.firstname"),
                 col("", "LASTNAME", "c.lastname"), col("COMPANY", "COMPANYNAME"),
                 col("BALANCE", "CUSTBALANCE", nullptr, kMoney), col("REG#", "REG"), col("", "MAKE"), col("", "MODEL"),
                 col("YEAR", "TYEAR", nullptr, kNumber), col("VIN/SERIAL NUMBER", "VIN"), col("", "COLOR"),
                 col("OPENED", "THEDATE", nullptr, kDate), col("COMPLETED", "DATECOMP", nullptr, kDate),
                 col("COMPLETED BY", "username")}};
    }
    throw rz::Error(QStringLiteral("Unknown kind of search."));
}

Statement openingStatement(const Member& m, int customerRestriction)
{
    if (m.kind == Kind::Vehicles && customerRestriction >= 0)
        return searchStatement(m, {}, {4, 5, 6}, customerRestriction);
    return {m.baseStatement + m.openingCondition + m.appended, {}};
}

namespace {

// The plain statement, with an extra condition (and its values) joined to the search's own.
Statement buildSearch(const Member& m, const std::array<QString, 3>& texts, const std::array<int, 3>& columns,
                      int customerRestriction, const searchindex::KeyList& narrowing = {})
{
    QString condition;
    QVariantList params;
    for (int i = 0; i < 3; ++i) {
        const QString text = texts[static_cast<size_t>(i)].trimmed();
        // Held to the length a quoted text may have; the value itself is bound, so it needs no doubling.
        if (quoteForStatement(text).trimmed().isEmpty())
            continue;
        const int c = columns[static_cast<size_t>(i)];
        if (c < 0 || c >= m.columns.size())
            continue;
        if (!condition.isEmpty())
            condition += QStringLiteral(" and ");
        condition += clause(m.columns[c]);
        params << likeContaining(text.toUpper());
    }
    if (m.kind == Kind::Vehicles && customerRestriction >= 0) {
        QString sql = m.baseStatement + condition;
        if (!condition.isEmpty())
            sql += QStringLiteral(" AND ");
        sql += QStringLiteral(" customers.cid = ?") + kByCustomerNumber;
        params << customerRestriction;
        return {sql, params};
    }
    if (condition.isEmpty())
        condition = m.defaultCondition;
    const QString from = customerFirst(m, condition);
    if (!narrowing.condition.isEmpty()) {
        condition += QStringLiteral(" and ") + narrowing.condition;
        params += narrowing.params;
    }
    return {from + condition + m.appended, params};
}

// Where the search index holds a searched column: its source and the key the statement names the row by.
struct Narrowable
{
    const searchindex::Source* source = nullptr;
    QString key;
};

Narrowable narrowable(const Member& m, const Column& c)
{
    const QString field = c.searchField;
    switch (m.kind) {
    case Kind::Customers:
        return {searchindex::source(QStringLiteral("CUSTOMERS"), field), QStringLiteral("cid")};
    case Kind::Parts:
        return {searchindex::source(QStringLiteral("PARTS"),
                                    field.startsWith(QLatin1String("p."), Qt::CaseInsensitive) ? field.mid(2) : field),
                QStringLiteral("p.pid")};
    case Kind::WorkOrders:
        // Only the customers' columns, which lead the statement when they alone are searched.
        if (field.startsWith(QLatin1String("c."), Qt::CaseInsensitive))
            return {searchindex::source(QStringLiteral("CUSTOMERS"), field.mid(2)), QStringLiteral("C.CID")};
        return {};
    default:
        return {};
    }
}

} // namespace

Statement searchStatement(const Member& m, const std::array<QString, 3>& texts, const std::array<int, 3>& columns,
                          int customerRestriction)
{
    return buildSearch(m, texts, columns, customerRestriction);
}

Statement indexedSearchStatement(Session& session, const Member& m, const std::array<QString, 3>& texts,
                                 const std::array<int, 3>& columns, int customerRestriction)
{
    const Statement plain = buildSearch(m, texts, columns, customerRestriction); // refuses what is too long
    if (m.kind == Kind::Vehicles && customerRestriction >= 0)
        return plain;
    // A work order search narrows only when every searched column is a customer's (the customers lead).
    std::optional<QList<int>> best;
    QString key;
    for (int i = 0; i < 3; ++i) {
        const QString text = texts[static_cast<size_t>(i)].trimmed();
        const int c = columns[static_cast<size_t>(i)];
        if (text.isEmpty() || c < 0 || c >= m.columns.size())
            continue;
        const Narrowable n = narrowable(m, m.columns[c]);
        if (!n.source) {
            if (m.kind == Kind::WorkOrders)
                return plain;
            continue;
        }
        std::optional<QList<int>> keys = searchindex::candidates(session, *n.source, text.toUpper(), kNarrowLimit);
        if (keys && (!best || keys->size() < best->size())) {
            best = std::move(keys);
            key = n.key;
        }
    }
    if (!best)
        return plain;
    return buildSearch(m, texts, columns, customerRestriction, searchindex::keyList(key, *best));
}

QString customerFirst(const Member& m, const QString& condition)
{
    // A work order search on customer columns alone only returns work orders that have their customer, so
    // the customers can lead: the engine scans the customers and finds each one's work orders by index
    // instead of scanning every work order. "+ 0" keeps it from turning the join round again.
    static const QString from = QStringLiteral("FROM WORKORDERS WO LEFT JOIN CUSTOMERS C ON C.CID = WO.CID ");
    if (m.kind != Kind::WorkOrders || !m.baseStatement.contains(from))
        return m.baseStatement;
    bool onlyCustomer = false;
    for (const Column& c : m.columns) {
        if (!condition.contains(clause(c)))
            continue;
        if (!c.searchField.startsWith(QLatin1String("c.")))
            return m.baseStatement;
        onlyCustomer = true;
    }
    if (!onlyCustomer)
        return m.baseStatement;
    QString sql = m.baseStatement;
    sql.replace(from, QStringLiteral("FROM CUSTOMERS C JOIN WORKORDERS WO ON WO.CID = C.CID + 0 "));
    return sql;
}

} // namespace rz::search
