// The statements of the quick search windows: which clauses the three boxes add, what stays bound.
#include "TestDatabase.h"

#include "core/search/QuickSearch.h"
#include "gui/shell/CompanionLibrary.h"

using namespace rz;
using search::Kind;

namespace {
// The text a member's clauses are appended to; the restricted vehicle row uses it to build the
// expected opening statement.
QString base(const search::Member& m)
{
    return m.baseStatement;
}

// The clause of one box: the column in capitals against a pattern with room for the longest text, every
// character of it escaped.
QString like(const char* field)
{
    // The C++ literal '\\' puts one backslash into the SQL, so in the bound pattern a backslash
    // makes the character after it literal. The leading space means "where " plus a clause gives
    // two spaces, and the expected strings keep that.
    return QStringLiteral(" upper (%1) like cast(? as varchar(8000)) escape '\\'").arg(QLatin1String(field));
}
} // namespace

// Qt Test runs each slot once per row that its _data partner adds, and QFETCH reads that row's
// columns by name.
class TestQuickSearch : public QObject
{
    Q_OBJECT
private slots:
    void clauses_data();
    void clauses();
    void restrictedVehicleSearch_data();
    void restrictedVehicleSearch();
    void workOrderSearchKeepsLiterals();
    void overlongTextIsRefused();
    void workOrderSearchByCustomerFindsTheSameRows_data();
    void workOrderSearchByCustomerFindsTheSameRows();
    void statementsRunAndMatch_data();
    void statementsRunAndMatch();
};

// Each row gives a search kind, the text of the three boxes, the column index each box searches,
// and the exact SQL and bound values expected. Each value is the box's text trimmed, upper-cased
// and wrapped in %, so " smi " becomes "%SMI%".
void TestQuickSearch::clauses_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    // Box one searches column 0, box two column 1 and box three column 2; for customers those are
    // ID, COMPANYNAME and FIRSTNAME.
    const QList<int> firstThree{0, 1, 2};
    // Text of only spaces counts as empty, so no box adds a clause and the member's default
    // condition ends the statement with nothing bound.
    QTest::newRow("all empty: default condition") << int(Kind::Customers) << QStringList{"", "  ", ""} << firstThree
                                                  << "Select * from customers where  cid>0" << QVariantList{};
    QTest::newRow("third box only, trimmed and upper-cased")
        << int(Kind::Customers) << QStringList{"", "", " smi "} << firstThree
        << "Select * from customers where " + like("FIRSTNAME") << QVariantList{"%SMI%"};
    QTest::newRow("second box only: no leading and")
        << int(Kind::Customers) << QStringList{"", "acme", ""} << firstThree
        << "Select * from customers where " + like("COMPANYNAME") << QVariantList{"%ACME%"};
    // The quote stays single in the value ("%O'B%") because the text is bound as a parameter, not
    // spliced into the SQL.
    QTest::newRow("first and third with a quote")
        << int(Kind::Customers) << QStringList{"o'b", "", "smi"} << firstThree
        << "Select * from customers where " + like("ID") + " and " + like("FIRSTNAME")
        << QVariantList{"%O'B%", "%SMI%"};
    // Indexes 3 and 7 pick LASTNAME and CITY for boxes one and two; the third index, 0, is ignored
    // because its text is empty.
    QTest::newRow("chosen columns") << int(Kind::Customers) << QStringList{"x", "y", ""} << QList<int>{3, 7, 0}
                                    << "Select * from customers where " + like("LASTNAME") + " and " + like("CITY")
                                    << QVariantList{"%X%", "%Y%"};
    // For parts, index 0 is p.id and index 3 is m.name; the expected SQL starts from the member's
    // own base statement.
    QTest::newRow("parts use qualified names")
        << int(Kind::Parts) << QStringList{"p1", "", "bosch"} << QList<int>{0, 1, 3}
        << search::member(Kind::Parts).baseStatement + like("p.id") + " and " + like("m.name")
        << QVariantList{"%P1%", "%BOSCH%"};
    // With no text and no customer key, the vehicle search keeps both its default condition and
    // its ordering.
    QTest::newRow("vehicles unrestricted keep the order")
        << int(Kind::Vehicles) << QStringList{"", "", ""} << QList<int>{4, 5, 6}
        << "select * from customers join vehicles on customers.cid = vehicles.cid where  customers.cid>0  order by "
           "customers.id "
        << QVariantList{};
    QTest::newRow("technicians default") << int(Kind::Technicians) << QStringList{"", "", ""} << firstThree
                                         << "select * from tech left join dept  on dept.did=tech.did where  Tid>0"
                                         << QVariantList{};
}

// Compares the SQL by exact string, so a change in spacing or in the case of " and " fails the
// row.
void TestQuickSearch::clauses()
{
    QFETCH(int, kind);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, columns);
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    const search::Member m = search::member(Kind(kind));
    const search::Statement s =
        search::searchStatement(m, {texts[0], texts[1], texts[2]}, {columns[0], columns[1], columns[2]});
    QCOMPARE(s.sql, sql);
    QCOMPARE(s.params, params);
}

// With a customer key, the vehicle search is limited to that customer's vehicles; a box clause is
// joined to the key's condition by " AND ", in capitals unlike the " and " between boxes.
void TestQuickSearch::restrictedVehicleSearch_data()
{
    QTest::addColumn<QString>("reg");
    QTest::addColumn<QString>("sql");
    const QString base = QStringLiteral("select * from customers join vehicles on customers.cid = vehicles.cid where ");
    QTest::newRow("no text: that customer's vehicles") << "" << base + " customers.cid = ? order by customers.id ";
    QTest::newRow("with text") << "ab" << base + like("REG") + " AND  customers.cid = ? order by customers.id ";
}

void TestQuickSearch::restrictedVehicleSearch()
{
    QFETCH(QString, reg);
    QFETCH(QString, sql);
    const search::Member m = search::member(Kind::Vehicles);
    // The fourth argument, 42, is the customer key.
    const search::Statement s = search::searchStatement(m, {reg, {}, {}}, {4, 5, 6}, 42);
    QCOMPARE(s.sql, sql);
    // The key is bound after any pattern, so it is always the last value.
    QCOMPARE(s.params.last().toInt(), 42);
    // Opening the window for a customer gives the same statement as searching with every box
    // empty.
    QCOMPARE(search::openingStatement(m, 42).sql,
             base(m) + QStringLiteral(" customers.cid = ? order by customers.id "));
}

// A work order member built from a given query upper-cases that query but leaves the quoted
// literal as it was, then appends its own default condition; indexes 0 and 4 pick wo.id and
// c.lastname.
void TestQuickSearch::workOrderSearchKeepsLiterals()
{
    const QString query = QStringLiteral("select wo.workid, 'In Progress' as x from workorders wo");
    const search::Member m = search::member(Kind::WorkOrders, query);
    QCOMPARE(search::openingStatement(m).sql,
             QStringLiteral("SELECT WO.WORKID, 'In Progress' AS X FROM WORKORDERS WO where workid >0"));
    const search::Statement s = search::searchStatement(m, {"wo-1", "", "lee"}, {0, 1, 4});
    QCOMPARE(s.sql, "SELECT WO.WORKID, 'In Progress' AS X FROM WORKORDERS WO where " + like("wo.id") + " and " +
                        like("c.lastname"));
}

// A text of 4000 letters is refused with rz::Error and 3999 letters give one bound value. 2000
// quotes are refused as well, so the limit is not on the typed length alone.
void TestQuickSearch::overlongTextIsRefused()
{
    const search::Member m = search::member(Kind::Customers);
    QVERIFY_THROWS_EXCEPTION(rz::Error, search::searchStatement(m, {QString(4000, 'a'), {}, {}}, {0, 1, 2}));
    QVERIFY_THROWS_EXCEPTION(rz::Error, search::searchStatement(m, {QString(2000, '\''), {}, {}}, {0, 1, 2}));
    QCOMPARE(search::searchStatement(m, {QString(3999, 'a'), {}, {}}, {0, 1, 2}).params.size(), 1);
}

// customersLead says whether the statement must start from customers joined to work orders;
// numbers are the work order IDs expected, in order.
void TestQuickSearch::workOrderSearchByCustomerFindsTheSameRows_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<bool>("customersLead");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("last name") << QStringList{"lee", "", ""} << QList<int>{4, 1, 2} << true
                               << QStringList{"WO1", "WO3"};
    QTest::newRow("customer number and first name")
        << QStringList{"c1", "ann", ""} << QList<int>{2, 3, 0} << true << QStringList{"WO1", "WO3"};
    QTest::newRow("work order number: the work orders lead")
        << QStringList{"wo", "", ""} << QList<int>{0, 1, 2} << false << QStringList{"WO1", "WO2", "WO3", "WO4"};
    QTest::newRow("mixed: the work orders lead")
        << QStringList{"lee", "", "wo3"} << QList<int>{4, 1, 0} << false << QStringList{"WO3"};
    // WO1, WO2 and WO4 have status 2 and match "progress"; WO3, with status 6, does not.
    QTest::newRow("status") << QStringList{"progress", "", ""} << QList<int>{1, 0, 2} << false
                            << QStringList{"WO1", "WO2", "WO4"};
}

// Customer 1 (C1, Ann Lee) owns WO1 and WO3, customer 2 owns WO2, and WO4 points at customer 9,
// who does not exist. Every search that asks for customer columns must find only WO1 and WO3.
void TestQuickSearch::workOrderSearchByCustomerFindsTheSameRows()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, columns);
    QFETCH(bool, customersLead);
    QFETCH(QStringList, numbers);
    test::TestDatabase db;
    Session& s = db.session();
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME) values (1, 'C1', 'Ann', 'Lee')"));
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME) values (2, 'C2', 'Bo', 'Ek')"));
    // WO4's customer was deleted: it stays in every listing that does not ask for customer columns.
    const QList<std::pair<int, int>> orders{{1, 1}, {2, 2}, {3, 1}, {4, 9}};
    for (const auto& [workid, cid] : orders)
        s.execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, STATUS) values (?, ?, ?, ?)"),
                  {workid, QStringLiteral("WO%1").arg(workid), cid, workid == 3 ? 6 : 2});
    // The work order query comes from the companion library, and the row fails at once if it
    // cannot be loaded.
    gui::CompanionLibrary companion;
    QVERIFY(companion.load());
    const search::Member m = search::member(Kind::WorkOrders, companion.getQuery());
    const search::Statement st =
        search::searchStatement(m, {texts[0], texts[1], texts[2]}, {columns[0], columns[1], columns[2]});
    QCOMPARE(st.sql.contains(QLatin1String("FROM CUSTOMERS C JOIN WORKORDERS WO")), customersLead);
    // Wrapping the statement in "select ID from (...) order by ID" makes the check independent of
    // the order the statement returns.
    const db::QueryResult r = s.query(QStringLiteral("select ID from (%1) order by ID").arg(st.sql), st.params);
    QStringList got;
    for (const db::Row& row : r.rows)
        got << row[0].toString();
    QCOMPARE(got, numbers);
}

// Column -1 means the DOB column the test appends to the customer search. Five customers are
// stored: C1 SMITH, C2 O'Brien, C3 Goldsmith, C4 Müller and C5 a hundred Qs, born 1990-05-15 to
// 1990-05-19.
void TestQuickSearch::statementsRunAndMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ids");
    // Column 3 is LASTNAME; "smith" finds SMITH and, inside its name, Goldsmith.
    QTest::newRow("lower case finds upper case") << "smith" << 3 << QStringList{"C1", "C3"};
    QTest::newRow("upper case finds mixed case") << "O'B" << 3 << QStringList{"C2"};
    // Finding nothing shows the underscore is escaped rather than matching any one character.
    QTest::newRow("an underscore is a plain character") << "sm_th" << 3 << QStringList{};
    // A pattern of 3999 percent signs finds no row, so typed % signs are matched as themselves.
    QTest::newRow("a text of wildcards as long as any text") << QString(3999, '%') << 3 << QStringList{};
    QTest::newRow("accented letters") << "müller" << 3 << QStringList{"C4"};
    QTest::newRow("no match") << "zz" << 3 << QStringList{};
    // The pattern is wider than the column it is matched against.
    QTest::newRow("a text as long as the column") << QString(100, 'q') << 3 << QStringList{"C5"};
    QTest::newRow("a text longer than the column") << QString(101, 'q') << 3 << QStringList{};
    // C2 is born on 1990-05-16, so the whole date text matches that row.
    QTest::newRow("a whole date") << "1990-05-16" << -1 << QStringList{"C2"};
}

// Customers get CIDs 1 to 5 and IDs C1 to C5 in the order of names; ordering by CID returns the
// IDs in that order.
void TestQuickSearch::statementsRunAndMatch()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(QStringList, ids);
    test::TestDatabase db;
    const QString names[] = {"SMITH", "O'Brien", "Goldsmith", "Müller", QString(100, 'Q')};
    for (int i = 0; i < 5; ++i)
        db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME, DOB) values (?, ?, ?, ?)"),
                             {i + 1, QStringLiteral("C%1").arg(i + 1), names[i], QDate(1990, 5, 15 + i)});
    search::Member customers = search::member(Kind::Customers);
    // The customer search shows no date; a date column shows as ten characters, shorter than any pattern.
    customers.columns << search::Column{{QStringLiteral("DOB")}, QStringLiteral("DOB")};
    // With column -1 and n columns after the append, the chosen index is n - 1, the DOB column.
    const int chosen = column < 0 ? int(customers.columns.size()) - 1 : column;
    const search::Statement s = search::searchStatement(customers, {text, {}, {}}, {chosen, 1, 2});
    // " order by CID" can be appended because a customer search statement ends with its where
    // clause.
    const db::QueryResult r = db.session().query(s.sql + QStringLiteral(" order by CID"), s.params);
    QStringList got;
    for (int i = 0; i < r.size(); ++i)
        got << r.value(i, QStringLiteral("ID")).toString();
    QCOMPARE(got, ids);
}

QTEST_GUILESS_MAIN(TestQuickSearch)
#include "tst_quicksearch.moc"
