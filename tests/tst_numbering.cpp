// Keys drawn from the generators and the display numbers proposed for new records.
#include "TestDatabase.h"

#include "core/data/Numbering.h"

using namespace rz;

class TestNumbering : public QObject
{
    Q_OBJECT
private slots:
    void synchronizeKey_data();
    void synchronizeKey();
    void specialGeneratorBases_data();
    void specialGeneratorBases();
    void displayNumberFormat_data();
    void displayNumberFormat();
    void displayNumberFromOptions_data();
    void displayNumberFromOptions();
    void zeroPadRefusesLongNumbers();
};

void TestNumbering::synchronizeKey_data()
{
    QTest::addColumn<int>("generator");
    QTest::addColumn<QList<int>>("keys");
    // Each row gives the generator's value and the keys inserted before the call. synchronizeKey
    // is expected to return the larger of the generator and the highest key, and to raise the
    // generator to it. For example, generator 40 with keys 3 and 57 gives 57, and the window
    // proposes 58. Generator 50 with key 45 stays at 50.
    QTest::addColumn<int>("proposedAfter"); // the number a record window proposes: result + 1
    QTest::addColumn<int>("generatorAfter");
    QTest::newRow("empty table, generator at 0") << 0 << QList<int>{} << 1 << 0;
    QTest::newRow("table ahead of the generator") << 40 << QList<int>{3, 57} << 58 << 57;
    QTest::newRow("generator ahead of the table") << 50 << QList<int>{45} << 51 << 50;
    QTest::newRow("generator one behind") << 9 << QList<int>{10} << 11 << 10;
    QTest::newRow("generator level with the table") << 10 << QList<int>{10} << 11 << 10;
}

void TestNumbering::synchronizeKey()
{
    QFETCH(int, generator);
    QFETCH(QList<int>, keys);
    QFETCH(int, proposedAfter);
    QFETCH(int, generatorAfter);
    // Each row gets its own database, so keys and generator values cannot carry over from the row
    // before.
    test::TestDatabase db;
    Session& s = db.session();
    s.execute(QStringLiteral("set generator GEN_CUSTOMERS_ID to %1").arg(generator));
    // Keys are inserted with their CID given directly, so the generator falls behind the table
    // just as rows written past it would leave it.
    for (int k : keys)
        s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (?, ?)"), {k, QStringLiteral("C%1").arg(k)});

    const int n = numbering::synchronizeKey(s, QStringLiteral("CID"), QStringLiteral("CUSTOMERS"));
    QCOMPARE(n + 1, proposedAfter);
    // gen_id with an increment of 0 reads the generator without advancing it; RDB$DATABASE is
    // Firebird's one-row table.
    QCOMPARE(s.scalar(QStringLiteral("select gen_id(GEN_CUSTOMERS_ID, 0) from RDB$DATABASE")).toInt(), generatorAfter);
    // The key taken on OK is the number that was proposed, when nobody drew one meanwhile.
    QCOMPARE(numbering::nextKey(s, QStringLiteral("Customers")), proposedAfter);
}

// These tables' generator names do not follow the pattern of the table names, so each pairing is
// checked separately: after key 77 is inserted, the named generator must stand at 77.
void TestNumbering::specialGeneratorBases_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("generator");
    QTest::newRow("vehicles") << "VEHICLES"
                              << "VID"
                              << "GEN_VEHICLE_ID";
    QTest::newRow("miscellaneous charges") << "VOZAVORAV"
                                           << "MISID"
                                           << "GEN_USEDMISC_ID";
    QTest::newRow("work orders") << "WORKORDERS"
                                 << "WORKID"
                                 << "GEN_WORKORDERS_ID";
}

void TestNumbering::specialGeneratorBases()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, generator);
    test::TestDatabase db;
    Session& s = db.session();
    s.execute(QStringLiteral("insert into %1 (%2) values (77)").arg(table, key));
    QCOMPARE(numbering::synchronizeKey(s, key, table), 77);
    QCOMPARE(s.scalar(QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(generator)).toInt(), 77);
}

// The number is zero-padded to the width after the prefix. A width below 4 (0, 3 or -1) is taken
// as 8, while 4 and above are used as given. A number longer than the width keeps all its digits,
// and the prefix is copied unchanged.
void TestNumbering::displayNumberFormat_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");
    QTest::newRow("width 6") << "C" << 6 << "42"
                             << "C000042";
    QTest::newRow("width 0 counts as 8") << "C" << 0 << "42"
                                         << "C00000042";
    QTest::newRow("width 3 counts as 8") << "WO" << 3 << "42"
                                         << "WO00000042";
    QTest::newRow("negative width counts as 8") << "" << -1 << "7"
                                                << "00000007";
    QTest::newRow("width 4 stays 4") << "P" << 4 << "42"
                                     << "P0042";
    QTest::newRow("exact width") << "P" << 4 << "1234"
                                 << "P1234";
    QTest::newRow("longer than the width keeps its digits") << "P" << 4 << "123456"
                                                            << "P123456";
    QTest::newRow("ten-character prefix copied unchanged") << "ABCDEFGHIJ" << 5 << "1"
                                                           << "ABCDEFGHIJ00001";
    QTest::newRow("no prefix") << "" << 6 << "1"
                               << "000001";
}

void TestNumbering::displayNumberFormat()
{
    QFETCH(QString, prefix);
    QFETCH(int, width);
    QFETCH(QString, number);
    QFETCH(QString, expected);
    QCOMPARE(numbering::formatDisplayNumber(prefix, width, number), expected);
}

// Kinds 1 to 6 each read their own pair of prefix and length columns from the one OPTIONS row.
void TestNumbering::displayNumberFromOptions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("prefixColumn");
    QTest::addColumn<QString>("widthColumn");
    QTest::newRow("customers") << 1 << "PRECUSTOMERS"
                               << "LENCUSTOMERS";
    QTest::newRow("vendors") << 2 << "PREVENDORS"
                             << "LENVENDORS";
    QTest::newRow("technicians") << 3 << "PRETECHNICIANS"
                                 << "LENTECHNICIANS";
    QTest::newRow("parts") << 4 << "PREPARTS"
                           << "LENPARTS";
    QTest::newRow("purchase orders") << 5 << "PREPORDERS"
                                     << "LENPORDERS";
    QTest::newRow("work orders") << 6 << "PREWORDERS"
                                 << "LENWORDERS";
}

void TestNumbering::displayNumberFromOptions()
{
    QFETCH(int, kind);
    QFETCH(QString, prefixColumn);
    QFETCH(QString, widthColumn);
    test::TestDatabase db;
    Session& s = db.session();
    // Every kind gets its own prefix and width, so a kind that reads another kind's columns shows.
    s.execute(
        QStringLiteral("update OPTIONS set PRECUSTOMERS = 'a', LENCUSTOMERS = 4, PREVENDORS = 'b', LENVENDORS = 5, "
                       "PRETECHNICIANS = 'c', LENTECHNICIANS = 6, PREPARTS = 'd', LENPARTS = 7, "
                       "PREPORDERS = 'e', LENPORDERS = 9, PREWORDERS = 'f', LENWORDERS = 10"));
    const db::QueryResult o = s.query(QStringLiteral("select %1, %2 from OPTIONS").arg(prefixColumn, widthColumn));
    // The expected text is the prefix, then width − 2 zeros, then "42", because "42" fills two
    // places; every width set above is 4 or more, so none falls back to 8.
    const QString expected =
        o.rows[0][0].toString() + QString(o.rows[0][1].toInt() - 2, QLatin1Char('0')) + QStringLiteral("42");
    QCOMPARE(numbering::displayNumber(s, kind, QStringLiteral("42")), expected);
    // Kind 9 matches no column pair: it gets no prefix and a width of 10. That pair ('f', 10)
    // belongs to work orders, so the missing 'f' shows that no kind's columns were borrowed.
    QCOMPARE(numbering::displayNumber(s, 9, QStringLiteral("42")), QStringLiteral("0000000042"));
}

// Unlike formatDisplayNumber, which keeps an overlong number whole, zeroPad gives no value when
// the number is longer than the width.
void TestNumbering::zeroPadRefusesLongNumbers()
{
    QCOMPARE(numbering::zeroPad(QStringLiteral("42"), 5).value_or(QString()), QStringLiteral("00042"));
    QVERIFY(!numbering::zeroPad(QStringLiteral("123456"), 5).has_value());
}

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
