// The Main tab's running totals (customers in debt with what they owe, parts to reorder): after any change of
// customers and parts, by one workstation or two, the totals equal the same figures counted row by row.
#include "TestDatabase.h"

#include "core/base/Money.h"
#include "core/data/RunningTotals.h"

#include <QTest>
#include <optional>

using namespace rz;

namespace {

// The figures counted the long way, with each balance rounded to the cent as the money type rounds it.
runningtotals::Figures counted(Session& s)
{
    runningtotals::Figures f;
    for (const db::Row& r : s.query(QStringLiteral("select ACCBAL from CUSTOMERS")).rows) {
        const Money balance = Money::fromStored(r[0]);
        if (balance.isNegative()) {
            ++f.customersInDebt;
            f.owedByCustomers -= balance;
        }
    }
    f.partsToReorder =
        s.scalar(QStringLiteral("select count(*) from PARTS where QTY <= REORDER and ONORDER = 0")).toInt();
    return f;
}

QString shown(const runningtotals::Figures& f)
{
    return QStringLiteral("%1 owe %2; %3 to reorder")
        .arg(f.customersInDebt)
        .arg(f.owedByCustomers.toString())
        .arg(f.partsToReorder);
}

// Three customers and three parts to start from: one customer owes 10.50, one is in credit, one has no balance;
// one part is to reorder, one has stock, one is to reorder but already on order.
void seed(Session& s)
{
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME, ACCBAL) values "
                             "(1, 'C1', 'Owes', -10.5)"));
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME, ACCBAL) values (2, 'C2', 'Credit', 20)"));
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (3, 'C3', 'None')"));
    s.execute(QStringLiteral("insert into PARTS (PID, ID, LEADTIME, DESCRIPTION, QTY, REORDER, ONORDER) values "
                             "(1, 'P1', 0, 'Low', 1, 2, 0)"));
    s.execute(QStringLiteral("insert into PARTS (PID, ID, LEADTIME, DESCRIPTION, QTY, REORDER, ONORDER) values "
                             "(2, 'P2', 0, 'Stocked', 9, 2, 0)"));
    s.execute(QStringLiteral("insert into PARTS (PID, ID, LEADTIME, DESCRIPTION, QTY, REORDER, ONORDER) values "
                             "(3, 'P3', 0, 'Ordered', 0, 2, 4)"));
}

} // namespace

class TestRunningTotals : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { test::prepareEngine(); }
    void followTheRows_data();
    void followTheRows();
    void foldingKeepsTheFigures();
    void anOlderDatabaseGetsThemOnce();
    void twoWorkstationsAtOnce();
    void aFoldGivesWayOnlyToAnotherFold_data();
    void aFoldGivesWayOnlyToAnotherFold();
};

void TestRunningTotals::followTheRows_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("expected");
    using L = QStringList;
    QTest::newRow("as seeded") << L{} << "1 owe 10.50; 1 to reorder";
    QTest::newRow("debt grows") << L{"update CUSTOMERS set ACCBAL = -25.75 where CID = 1"}
                                << "1 owe 25.75; 1 to reorder";
    QTest::newRow("debt paid off") << L{"update CUSTOMERS set ACCBAL = 0 where CID = 1"} << "0 owe 0.00; 1 to reorder";
    QTest::newRow("credit turns to debt")
        << L{"update CUSTOMERS set ACCBAL = -3.2 where CID = 2"} << "2 owe 13.70; 1 to reorder";
    QTest::newRow("balance cleared to nothing")
        << L{"update CUSTOMERS set ACCBAL = null where CID = 1"} << "0 owe 0.00; 1 to reorder";
    QTest::newRow("less than half a cent owed is nothing")
        << L{"update CUSTOMERS set ACCBAL = -0.004 where CID = 3"} << "1 owe 10.50; 1 to reorder";
    QTest::newRow("a debtor deleted") << L{"delete from CUSTOMERS where CID = 1"} << "0 owe 0.00; 1 to reorder";
    QTest::newRow("a new debtor")
        << L{"insert into CUSTOMERS (CID, ID, LASTNAME, ACCBAL) values (4, 'C4', 'New', -1.01)"}
        << "2 owe 11.51; 1 to reorder";
    QTest::newRow("a name changed, nothing else")
        << L{"update CUSTOMERS set LASTNAME = 'Renamed' where CID = 1"} << "1 owe 10.50; 1 to reorder";
    QTest::newRow("stock falls to the reorder point")
        << L{"update PARTS set QTY = 2 where PID = 2"} << "1 owe 10.50; 2 to reorder";
    QTest::newRow("stock received") << L{"update PARTS set QTY = 5 where PID = 1"} << "1 owe 10.50; 0 to reorder";
    QTest::newRow("put on order") << L{"update PARTS set ONORDER = 3 where PID = 1"} << "1 owe 10.50; 0 to reorder";
    QTest::newRow("order received, still low")
        << L{"update PARTS set ONORDER = 0, QTY = 1 where PID = 3"} << "1 owe 10.50; 2 to reorder";
    QTest::newRow("no reorder point") << L{"update PARTS set REORDER = null where PID = 1"}
                                      << "1 owe 10.50; 0 to reorder";
    QTest::newRow("a part to reorder deleted") << L{"delete from PARTS where PID = 1"} << "1 owe 10.50; 0 to reorder";
    QTest::newRow("a new part to reorder") << L{"insert into PARTS (PID, ID, LEADTIME, DESCRIPTION, QTY, REORDER, "
                                                "ONORDER) values (4, 'P4', 0, 'New', 0, 0, 0)"}
                                           << "1 owe 10.50; 2 to reorder";
    QTest::newRow("key changed") << L{"update CUSTOMERS set CID = 9 where CID = 1",
                                      "update PARTS set PID = 9 where PID = 1"}
                                 << "1 owe 10.50; 1 to reorder";
    QTest::newRow("one command, many rows")
        << L{"update CUSTOMERS set ACCBAL = -1", "update PARTS set QTY = 0, ONORDER = 0, REORDER = 1"}
        << "3 owe 3.00; 3 to reorder";
}

void TestRunningTotals::followTheRows()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, expected);
    test::TestDatabase db;
    Session& s = db.session();
    QVERIFY(runningtotals::isComplete(s)); // a new database keeps them from its first row
    seed(s);
    for (const QString& sql : statements)
        s.execute(sql);
    const auto totals = runningtotals::read(s);
    QVERIFY(totals);
    QCOMPARE(shown(*totals), expected);
    QCOMPARE(shown(*totals), shown(counted(s)));
}

void TestRunningTotals::foldingKeepsTheFigures()
{
    test::TestDatabase db;
    Session& s = db.session();
    seed(s);
    // Many changes: one row each.
    for (int i = 1; i <= 150; ++i) {
        s.execute(QStringLiteral("update CUSTOMERS set ACCBAL = ? where CID = 1"), {-0.01 * i});
        s.execute(QStringLiteral("update PARTS set QTY = ? where PID = 2"), {i % 2 ? 1 : 9});
    }
    const QString before = shown(*runningtotals::read(s));
    QCOMPARE(before, shown(counted(s)));
    const int rowsBefore = s.scalar(QStringLiteral("select count(*) from SHOPTOTALS")).toInt();
    runningtotals::fold(s);
    QCOMPARE(shown(*runningtotals::read(s)), before);
    const int rowsAfter = s.scalar(QStringLiteral("select count(*) from SHOPTOTALS")).toInt();
    QVERIFY2(rowsAfter <= 3 && rowsBefore > 200, qPrintable(QStringLiteral("%1 -> %2").arg(rowsBefore).arg(rowsAfter)));
    // Inside a command's transaction nothing is folded (the command's rollback must not take the fold with it).
    s.execute(QStringLiteral("update CUSTOMERS set ACCBAL = -2 where CID = 1"));
    for (int i = 0; i < 70; ++i)
        s.execute(QStringLiteral("update PARTS set QTY = ? where PID = 2"), {i % 2 ? 1 : 9});
    {
        TransactionGuard command(s);
        runningtotals::fold(s);
        QVERIFY(s.scalar(QStringLiteral("select count(*) from SHOPTOTALS")).toInt() > 70);
    }
    QCOMPARE(shown(*runningtotals::read(s)), shown(counted(s)));
}

void TestRunningTotals::anOlderDatabaseGetsThemOnce()
{
    test::TestDatabase db;
    Session& s = db.session();
    seed(s);
    // A database made before the totals: no triggers, no table.
    s.execute(QStringLiteral("drop trigger ST_CUSTOMERS"));
    s.execute(QStringLiteral("drop trigger ST_PARTS"));
    s.execute(QStringLiteral("drop table SHOPTOTALS"));
    s.execute(QStringLiteral("update CUSTOMERS set ACCBAL = -4 where CID = 2"));
    QVERIFY(!runningtotals::isComplete(s));
    QVERIFY(!runningtotals::read(s));

    runningtotals::install(s);
    QVERIFY(runningtotals::isComplete(s));
    QCOMPARE(shown(*runningtotals::read(s)), QStringLiteral("2 owe 14.50; 1 to reorder"));
    // And they follow the rows from then on; installing again changes nothing.
    s.execute(QStringLiteral("update PARTS set QTY = 0 where PID = 2"));
    runningtotals::install(s);
    QCOMPARE(shown(*runningtotals::read(s)), QStringLiteral("2 owe 14.50; 2 to reorder"));
    QCOMPARE(shown(*runningtotals::read(s)), shown(counted(s)));

    // A fill cut short leaves no mark: the totals are not used until a fill completes.
    s.execute(QStringLiteral("delete from SHOPTOTALS where FIGURE = 0"));
    QVERIFY(!runningtotals::isComplete(s));
    QVERIFY(!runningtotals::read(s));
}

void TestRunningTotals::twoWorkstationsAtOnce()
{
    test::TestDatabase db;
    Session& s = db.session();
    seed(s);
    std::unique_ptr<Session> other = db.secondSession();
    for (int i = 0; i < 80; ++i)
        s.execute(QStringLiteral("update CUSTOMERS set ACCBAL = ? where CID = 1"), {-1.0 - i});
    // The other workstation saves a customer and holds its transaction open while this one folds: the fold takes
    // only what was committed, and the other's change counts once it commits.
    {
        TransactionGuard open(*other);
        other->execute(QStringLiteral("update CUSTOMERS set ACCBAL = -100 where CID = 2"));
        runningtotals::fold(s);
        QCOMPARE(shown(*runningtotals::read(s)), QStringLiteral("1 owe 80.00; 1 to reorder"));
        open.commit();
    }
    QCOMPARE(shown(*runningtotals::read(s)), QStringLiteral("2 owe 180.00; 1 to reorder"));
    QCOMPARE(shown(*runningtotals::read(*other)), shown(counted(s)));
}

void TestRunningTotals::aFoldGivesWayOnlyToAnotherFold_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<bool>("told"); // the fold's failure reaches the caller
    QTest::newRow("another workstation folds the same rows") << "another fold" << false;
    QTest::newRow("the database refuses the folded row") << "refused" << true;
}

void TestRunningTotals::aFoldGivesWayOnlyToAnotherFold()
{
    QFETCH(QString, obstacle);
    QFETCH(bool, told);
    test::TestDatabase db;
    Session& s = db.session();
    seed(s);
    // 80 change rows of the debt: 1.00 more owed each time, 80.00 in all.
    for (int i = 0; i < 80; ++i)
        s.execute(QStringLiteral("update CUSTOMERS set ACCBAL = ? where CID = 1"), {-1.0 - i});
    const QString before = shown(*runningtotals::read(s));
    QCOMPARE(before, QStringLiteral("1 owe 80.00; 1 to reorder"));

    std::unique_ptr<Session> other = db.secondSession();
    std::optional<TransactionGuard> othersFold;
    if (obstacle == QLatin1String("another fold")) {
        // The other workstation has taken the rows and not yet committed: this one meets its lock.
        othersFold.emplace(*other);
        other->execute(QStringLiteral("delete from SHOPTOTALS where FIGURE = 1"));
    } else {
        // No change row is that large, but the folded sum of them is.
        s.execute(QStringLiteral("alter table SHOPTOTALS add constraint CHK_TEST_FOLD check (AMOUNT < 50)"));
    }
    QString failure;
    try {
        runningtotals::fold(s);
    } catch (const rz::Error& e) {
        failure = e.userMessage();
    }
    othersFold.reset(); // the other fold rolled back

    QCOMPARE(!failure.isEmpty(), told);
    QVERIFY(!s.inTransaction());
    // Either way no change row was lost or counted twice.
    QCOMPARE(shown(*runningtotals::read(s)), before);
    QCOMPARE(shown(*runningtotals::read(s)), shown(counted(s)));
    QVERIFY(s.scalar(QStringLiteral("select count(*) from SHOPTOTALS where FIGURE = 1")).toInt() > 64);
}

QTEST_GUILESS_MAIN(TestRunningTotals)
#include "tst_runningtotals.moc"
