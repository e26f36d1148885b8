// What a user types into a search box is looked for as typed, in every search of the program: "50%" finds the
// fifty per cent discount and not every figure with a 50 in it, "A_1" the part A_1 and not A11 or AB1, and the
// escape character is a character like any other.
#include "TestDatabase.h"

#include "core/search/QuickSearch.h"
#include "core/inventory/Catalogues.h"
#include "core/purchasing/PurchaseLists.h"

#include <QTest>

using namespace rz;

namespace {

// The names every search looks among: each holds what a wildcard of the search texts below would also match.
const QStringList kNames = {QStringLiteral("Pads 50% off"), QStringLiteral("Pads 500 pack"),
                            QStringLiteral("A_1 kit"),      QStringLiteral("AB1 kit"),
                            QStringLiteral("A11 kit"),      QStringLiteral("Cable 100\\ long"),
                            QStringLiteral("Cable 1000")};

// A search of the program over the names: its statement for the typed text, and the column the names come back in.
struct Search
{
    // Used in the row names, so a failing row tells which search it was.
    const char* name;
    // Builds the SQL and its bound parameters for the typed text; only the indexed quick searches
    // use the session.
    std::function<std::pair<QString, QVariantList>(Session&, const QString&)> statement;
    const char* column;
};

// Passes the typed text as the first of three search texts, the other two empty, and the given
// column as the first of three column numbers, so only one text takes part in the search.
std::pair<QString, QVariantList> quick(Session& s, search::Kind kind, int column, const QString& text, bool indexed)
{
    const search::Member m = search::member(kind);
    // The indexed statement needs the session, which the plain one does not take.
    const search::Statement st = indexed ? search::indexedSearchStatement(s, m, {text, {}, {}}, {column, 1, 2})
                                         : search::searchStatement(m, {text, {}, {}}, {column, 1, 2});
    return {st.sql, st.params};
}

// Built once on first call. The data function stores an index into this list and the test function
// reads the same index back, so the order of the entries must stay the same between the two calls.
const QList<Search>& searches()
{
    using namespace rz::purchasing;
    static const QList<Search> all = {
        {"quick search of customers",
         [](Session& s, const QString& t) { return quick(s, search::Kind::Customers, 3, t, false); }, "LASTNAME"},
        {"quick search of customers through the search index",
         [](Session& s, const QString& t) { return quick(s, search::Kind::Customers, 3, t, true); }, "LASTNAME"},
        {"quick search of parts",
         [](Session& s, const QString& t) { return quick(s, search::Kind::Parts, 1, t, false); }, "DESCRIPTION"},
        {"quick search of parts through the search index",
         [](Session& s, const QString& t) { return quick(s, search::Kind::Parts, 1, t, true); }, "DESCRIPTION"},
        {"catalogue list filter",
         [](Session&, const QString& t) {
             // Searches the manufacturers catalogue, whose NAME column storeNames fills with the
             // names.
             const inventory::ListStatement st =
                 inventory::catalogueListStatement(inventory::Catalogue::Manufacturers, t);
             return std::pair{st.sql, st.params};
         },
         "NAME"},
        {"purchase orders by shipping method",
         [](Session&, const QString& t) {
             // Filters the purchase orders on the shipping method, the column where storeNames
             // puts each name.
             const ListQuery q = *orderListQuery(OrderFilter::ShipMethod, t);
             return std::pair{q.sql, q.params};
         },
         "SHIPMETHOD"},
        {"purchase order items by description",
         [](Session&, const QString& t) {
             // Lists the items of order 1, the order that holds every ORDERDETAILS row storeNames
             // adds.
             const ListQuery q = itemListQuery(1, ItemFilter::Description, t);
             return std::pair{q.sql, q.params};
         },
         "DESCRIPTION"},
        {"suggested order list by part name",
         [](Session&, const QString& t) {
             // Searches the suggested order list with one entry that pairs 1 with the typed text.
             const ListQuery q = suggestedListQuery({{1, t}});
             return std::pair{q.sql, q.params};
         },
         "DESCRIPTION"},
    };
    // Eight searches; with the seven typed texts this gives 56 data rows.
    return all;
}

// One shop holding every name in every place a search looks.
void storeNames(Session& s)
{
    // All rows are added in one transaction and become visible together at the commit below.
    TransactionGuard guard(s);
    // Vendor 1 and order 1 come first: every later order names VENID 1, and every order item
    // belongs to OID 1.
    s.execute(QStringLiteral("insert into VENDORS (VENID, ID, NAME) values (1, 'V1', 'Belt House')"));
    s.execute(QStringLiteral("insert into ORDERS (OID, ID, VENID, USERID, COMPLETED) values (1, 'PO-1', 1, 1, 0)"));
    for (int i = 0; i < kNames.size(); ++i) {
        // Keys start at 1, so the seven names get keys 1 to 7 in every table.
        const int key = i + 1;
        const QString& name = kNames[i];
        s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (?, ?, ?)"),
                  {key, QStringLiteral("C%1").arg(key), name});
        // Quantity 0 against reorder level 1 is given to every part.
        s.execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, QTY, REORDER, ONORDER, LEADTIME) "
                                 "values (?, ?, ?, 0, 1, 0, 0)"),
                  {key, QStringLiteral("P%1").arg(key), name});
        s.execute(QStringLiteral("insert into MANUFACTURERS (MID, NAME) values (?, ?)"), {key, name});
        // Order keys are shifted by one because OID 1 is already taken by the order holding the
        // items. For example, the third name "A_1 kit" goes into OID 4 with ID PO-4.
        s.execute(QStringLiteral(
                      "insert into ORDERS (OID, ID, VENID, USERID, SHIPMETHOD, COMPLETED) values (?, ?, 1, 1, ?, 0)"),
                  {key + 1, QStringLiteral("PO-%1").arg(key + 1), name});
        // Each name also becomes the description of an item of order 1, for the item and
        // suggested-list searches.
        s.execute(QStringLiteral("insert into ORDERDETAILS (ODID, OID, RECEIVED, DESCRIPTION) values (?, 1, 0, ?)"),
                  {key, name});
    }
    // Without this commit the rows are not kept.
    guard.commit();
}

} // namespace

// Runs every typed text through every search and compares the names found.
class TestSearchTexts : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before any test row.
    void initTestCase() { test::prepareEngine(); }
    void typedCharactersStandForThemselves_data();
    void typedCharactersStandForThemselves();
};

// Adds one row for each pair of search and typed text. Each row holds the search's index, the
// text, and the names expected, already sorted.
void TestSearchTexts::typedCharactersStandForThemselves_data()
{
    QTest::addColumn<int>("search");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // The expected lists are written in sorted order because the test sorts what it gets. "kit"
    // gives A11, AB1, A_1, since '1' sorts before 'B' and 'B' before '_'. "100\" must find only
    // the name with the backslash and not "Cable 1000". "\_" finds nothing, because no name holds
    // a backslash followed by an underscore. "a_1" in lower case is still expected to find "A_1
    // kit".
    const QList<std::pair<QString, QStringList>> typed = {
        {QStringLiteral("50%"), {QStringLiteral("Pads 50% off")}},
        {QStringLiteral("%"), {QStringLiteral("Pads 50% off")}},
        {QStringLiteral("a_1"), {QStringLiteral("A_1 kit")}},
        {QStringLiteral("_"), {QStringLiteral("A_1 kit")}},
        {QStringLiteral("100\\"), {QStringLiteral("Cable 100\\ long")}},
        {QStringLiteral("\\_"), {}},
        {QStringLiteral("kit"), {QStringLiteral("A11 kit"), QStringLiteral("AB1 kit"), QStringLiteral("A_1 kit")}},
    };
    // The row stores the index, not the Search, since a row carries plain values.
    for (int i = 0; i < searches().size(); ++i)
        for (const auto& [text, found] : typed)
            QTest::addRow("%s: %s", searches()[i].name, qPrintable(text)) << i << text << found;
}

void TestSearchTexts::typedCharactersStandForThemselves()
{
    QFETCH(int, search);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    // A fresh database for each row, so every search sees exactly the seven names and nothing left
    // by an earlier row.
    test::TestDatabase db;
    Session& s = db.session();
    storeNames(s);
    const Search& how = searches()[search];
    // Builds the statement of the chosen search for this row's text.
    const auto [sql, params] = how.statement(s, text);
    const db::QueryResult r = s.query(sql, params);
    QStringList got;
    for (int row = 0; row < r.size(); ++row)
        got << r.value(row, QString::fromLatin1(how.column)).toString();
    // The searches promise no order, so the result is sorted before it is compared.
    got.sort();
    QCOMPARE(got, found);
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSearchTexts)
#include "tst_searchtexts.moc"
