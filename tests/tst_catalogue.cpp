// The numbered texts: fixed numbers, spaces kept, statement fragments that join cleanly.
#include "core/base/Catalogue.h"
#include "core/data/RecordHelpers.h"
#include "core/search/QuickSearch.h"

#include <QTest>

using namespace rz;

// Checks catalogue::entry against fixed texts by number, its empty result outside the range, how
// the search code joins statement fragments, and the not-available message.
class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void outsideTheRangeIsEmpty();
    void fragmentsJoinWithSingleSpaces();
    void notAvailableMessageIsPlainText();
};

void TestCatalogue::entries_data()
{
    // Each row pairs a number with the exact text expected. Leading and trailing spaces are part
    // of it, so a trimmed entry fails, and numbers inside the range may hold an empty text.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "Vozavorav Rozizoda";
    QTest::newRow("8") << 8 << "select mset from settings where mcode=100";
    QTest::newRow("9 empty") << 9 << "";
    QTest::newRow("41 empty") << 41 << "";
    QTest::newRow("50 trailing space") << 50 << "Zip ";
    // Only 67 is compared here; the row name records that 43 holds the same text.
    QTest::newRow("43 and 67 hold the same text") << 67 << "Company";
    QTest::newRow("100 fragment") << 100 << " order by customers.id ";
    QTest::newRow("102 fragment") << 102 << " upper (";
    QTest::newRow("122") << 122 << "The data or key already exists in the database!";
    QTest::newRow("176 trailing space") << 176 << "Re-Order Point ";
    QTest::newRow("271") << 271 << " p.qty <= p.reorder and p.onorder = 0  order by v.name";
    QTest::newRow("306") << 306 << "Vuvida Darezur";
    QTest::newRow("332") << 332 << "Update customers set accbal = accbal - ";
    QTest::newRow("334 quotes") << 334
                                << "The status of the workorder must be 'In Progress'! If the workorder is waiting for "
                                   "parts or labor complete it first";
    QTest::newRow("389") << 389 << "DATA.FDB";
    QTest::newRow("429 empty") << 429 << "";
    QTest::newRow("439 last") << 439
                              << "select id, firstname, lastname, companyname, address1, address2, city, state, zip, "
                                 "email, worktel from customers where cid =";
}

void TestCatalogue::entries()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(catalogue::entry(number), text);
}

void TestCatalogue::outsideTheRangeIsEmpty()
{
    // 0 and 440 sit just below and just above the range 1 to kCount (439), so both edges must give
    // an empty string.
    QCOMPARE(catalogue::entry(0), QString());
    QCOMPARE(catalogue::entry(440), QString());
    QCOMPARE(catalogue::kCount, 439);
}

void TestCatalogue::fragmentsJoinWithSingleSpaces()
{
    // The vehicles of one customer: the search's statement, its condition and its order joined.
    const search::Statement s = search::openingStatement(search::member(search::Kind::Vehicles), 7);
    // The tail is matched verbatim, including the two spaces after where. It ends with the text of
    // entry 100, and the bound key 7 stands behind the '?'. On failure the whole statement is
    // printed.
    QVERIFY2(s.sql.endsWith(QLatin1String("where  customers.cid = ? order by customers.id ")), qPrintable(s.sql));
    // Fails if the text before order by and the fragment's own leading space add up to two blanks.
    QVERIFY(!s.sql.contains(QLatin1String("  order")));
    QCOMPARE(s.params, QVariantList{7});
}

void TestCatalogue::notAvailableMessageIsPlainText()
{
    const QString t = catalogue::notAvailableText();
    QCOMPARE(t, catalogue::text(rz::Text::NotAvailable));
    QVERIFY(t.contains(QLatin1String("not available")));
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
