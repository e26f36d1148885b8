// The helpers around the general-purpose query: values bound, never spliced; questions asked through the
// message funnel.
#include "TestDatabase.h"

#include "core/base/Catalogue.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordHelpers.h"

using namespace rz;

// Each test that reaches the database builds its own TestDatabase, and a ScriptedMessages box that
// records every message shown and answers questions as told.
class TestRecordHelpers : public QObject
{
    Q_OBJECT
private slots:
    void quoteForStatement_data();
    void quoteForStatement();
    void quoteRefusesOverlongText();
    void catalogueStatementsBindValues_data();
    void catalogueStatementsBindValues();
    void lookUpInteger_data();
    void lookUpInteger();
    void findKey();
    void fillDistinctList();
    void deleteWhere_data();
    void deleteWhere();
    void uniqueKeyText_data();
    void uniqueKeyText();
};

// Only apostrophes change, each one doubled; spaces and empty text come back as they went in.
void TestRecordHelpers::quoteForStatement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one apostrophe doubled") << "O'Brien"
                                            << "O''Brien";
    QTest::newRow("two apostrophes") << "'a'"
                                     << "''a''";
    QTest::newRow("no apostrophe") << "Smith"
                                   << "Smith";
    QTest::newRow("spaces only unchanged") << "   "
                                           << "   ";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRecordHelpers::quoteForStatement()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(rz::quoteForStatement(text), expected);
}

void TestRecordHelpers::quoteRefusesOverlongText()
{
    // The limit is applied to the doubled text: 3999 characters pass unchanged, 4000 throw, and so
    // do 2000 apostrophes, which double to 4000.
    QCOMPARE(rz::quoteForStatement(QString(3999, 'a')).size(), 3999);
    QVERIFY_THROWS_EXCEPTION(rz::Error, rz::quoteForStatement(QString(4000, 'a')));
    // Counted after doubling: 2000 apostrophes become 4000 characters.
    QVERIFY_THROWS_EXCEPTION(rz::Error, rz::quoteForStatement(QString(2000, '\'')));
    try {
        rz::quoteForStatement(QString(4000, 'a'));
    } catch (const rz::Error& e) {
        // The refusal message names the 3999 limit.
        QVERIFY(e.userMessage().contains(QLatin1String("3999")));
    }
}

// Each %s slot without quotes takes the next identifier in order, and the quoted '%s' value slot
// becomes a ? placeholder. Example: "find key" fills customers and ID and turns '%s' into ?.
// "distinct" has no value slot, so it gains no ?.
void TestRecordHelpers::catalogueStatementsBindValues_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("identifiers");
    QTest::addColumn<QString>("expected");
    QTest::newRow("find key") << "Select * from %s where %s = '%s' " << QStringList{"customers", "ID"}
                              << "Select * from customers where ID = ? ";
    QTest::newRow("look up integer") << "Select %s from %s where %s = '%s' " << QStringList{"cid", "customers", "ID"}
                                     << "Select cid from customers where ID = ? ";
    QTest::newRow("delete where") << "Delete from %s where %s = '%s' " << QStringList{"dept", "did"}
                                  << "Delete from dept where did = ? ";
    QTest::newRow("distinct") << "select distinct %s from %s " << QStringList{"MAKE", "VEHICLES"}
                              << "select distinct MAKE from VEHICLES ";
}

void TestRecordHelpers::catalogueStatementsBindValues()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, identifiers);
    QFETCH(QString, expected);
    QCOMPARE(statementWithNames(statement, identifiers), expected);
    // A table or column name is never taken from typed text.
    QVERIFY_THROWS_EXCEPTION(rz::Error, statementWithNames(statement, {QStringLiteral("x; drop table y"),
                                                                       QStringLiteral("a"), QStringLiteral("b")}));
}

// The value is bound, so it is only ever compared as text: "O'Neil's" matches row 8, and the
// quoted or-clause matches nothing and gives 0.
void TestRecordHelpers::lookUpInteger_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("match") << "C000007" << 7;
    QTest::newRow("no match gives 0") << "C999" << 0;
    QTest::newRow("apostrophe in the value") << "O'Neil's" << 8;
    QTest::newRow("statement text in the value stays a value") << "x' or '1'='1" << 0;
}

void TestRecordHelpers::lookUpInteger()
{
    QFETCH(QString, value);
    QFETCH(int, expected);
    test::TestDatabase db;
    db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (7, 'C000007')"));
    // The row-8 ID is bound on insert, so its apostrophes are stored exactly as written.
    db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (8, ?)"), {QStringLiteral("O'Neil's")});
    ScriptedMessages box;
    RecordHelpers h(db.session(), box);
    // The arguments are the column searched, the table, the value, and the column whose integer is
    // returned.
    QCOMPARE(h.lookUpInteger(QStringLiteral("ID"), QStringLiteral("customers"), value, QStringLiteral("cid")),
             expected);
    // Neither a match nor a miss may show a message.
    QVERIFY(box.shown().isEmpty());
}

void TestRecordHelpers::findKey()
{
    test::TestDatabase db;
    db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (12, 'C12', 'Smith')"));
    ScriptedMessages box;
    RecordHelpers h(db.session(), box);
    // key starts at -1 so both writes can be seen: 12 on a hit, then 0 on the miss.
    int key = -1;
    QVERIFY(h.findKey(QStringLiteral("LASTNAME"), QStringLiteral("customers"), QStringLiteral("Smith"),
                      QStringLiteral("CID"), &key));
    QCOMPARE(key, 12);
    // After a hit, rows() still holds the selected row, so other columns such as ID can be read
    // without a second query.
    QCOMPARE(h.rows().value(0, QStringLiteral("ID")).toString(), QStringLiteral("C12")); // rows stay readable
    QVERIFY(!h.findKey(QStringLiteral("LASTNAME"), QStringLiteral("customers"), QStringLiteral("Jones"),
                       QStringLiteral("CID"), &key));
    QCOMPARE(key, 0);
}

void TestRecordHelpers::fillDistinctList()
{
    test::TestDatabase db;
    // Two Fords and one Opel dated 2010, plus an Opel with no year below, so duplicates and a null
    // both occur.
    for (auto [vid, make] : {std::pair{1, "Ford"}, {2, "Opel"}, {3, "Ford"}})
        db.session().execute(QStringLiteral("insert into VEHICLES (VID, MAKE, TYEAR) values (?, ?, 2010)"),
                             {vid, QLatin1String(make)});
    db.session().execute(QStringLiteral("insert into VEHICLES (VID, MAKE) values (4, 'Opel')")); // no year
    ScriptedMessages box;
    RecordHelpers h(db.session(), box);
    // The list is appended to, not cleared: "kept" stays first, followed by Ford and Opel once
    // each, which makes 3.
    QStringList list{QStringLiteral("kept")};
    h.fillDistinctList(QStringLiteral("MAKE"), QStringLiteral("VEHICLES"), list);
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.first(), QStringLiteral("kept"));
    QVERIFY(list.contains(QStringLiteral("Ford")) && list.contains(QStringLiteral("Opel")));
    QStringList years;
    h.fillDistinctList(QStringLiteral("TYEAR"), QStringLiteral("VEHICLES"), years);
    QVERIFY(years.contains(QStringLiteral("2010")));
    // Vehicle 4 has a null TYEAR, which must not turn into a "0" entry.
    QVERIFY(!years.contains(QStringLiteral("0"))); // an empty year is not offered as 0
}

// Columns: the value to delete by, the answer given to the confirmation, the expected number of
// confirmation questions, and the rows left out of the two seeded.
void TestRecordHelpers::deleteWhere_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("left");
    QTest::newRow("yes deletes and says so") << "Bay 1" << true << 1 << 1;
    QTest::newRow("no keeps the row") << "Bay 1" << false << 1 << 2;
    QTest::newRow("blank value neither asks nor deletes") << "   " << true << 0 << 2;
    // The apostrophes in "Bay 'B'" have to reach the delete as part of the value and match the
    // stored row.
    QTest::newRow("apostrophe in the value") << "Bay 'B'" << true << 1 << 1;
}

void TestRecordHelpers::deleteWhere()
{
    QFETCH(QString, value);
    QFETCH(bool, answer);
    QFETCH(int, questions);
    QFETCH(int, left);
    test::TestDatabase db;
    db.session().execute(QStringLiteral("insert into LOCATIONS (NAME) values ('Bay 1')"));
    // The second name is bound so its apostrophes are stored as written; the first is a plain
    // literal.
    db.session().execute(QStringLiteral("insert into LOCATIONS (NAME) values (?)"), {QStringLiteral("Bay 'B'")});
    ScriptedMessages box;
    box.answer(answer);
    RecordHelpers h(db.session(), box);
    h.deleteWhere(QStringLiteral("NAME"), QStringLiteral("LOCATIONS"), value);
    QCOMPARE(db.session().scalar(QStringLiteral("select count(*) from LOCATIONS")).toInt(), left);
    int asked = 0;
    // Only Question-style messages with the catalogue's confirm-delete text are counted, so other
    // messages shown on the way do not change the count.
    for (const auto& m : box.shown())
        asked += m.style == MessageFunnel::Question && m.text == catalogue::text(rz::Text::ConfirmDeleteRecord);
    QCOMPARE(asked, questions);
    // One row left means exactly one was deleted, and only then must the success text have been
    // shown.
    const bool deleted = left == 1;
    QCOMPARE(box.texts().contains(QStringLiteral("Record deleted successfully!")), deleted);
}

void TestRecordHelpers::uniqueKeyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unique");
    // The test expects "UNIQUE KEY" to count only when it appears after the start of the text; at
    // position 0 it does not.
    QTest::newRow("engine message") << "violation of PRIMARY or UNIQUE KEY constraint \"PK\" on table \"DEPT\"" << true;
    QTest::newRow("at the very start does not count") << "UNIQUE KEY at start" << false;
    QTest::newRow("other error") << "lock conflict on no wait transaction" << false;
}

void TestRecordHelpers::uniqueKeyText()
{
    QFETCH(QString, text);
    QFETCH(bool, unique);
    QCOMPARE(isUniqueKeyError(text), unique);
}

QTEST_GUILESS_MAIN(TestRecordHelpers)
#include "tst_recordhelpers.moc"
