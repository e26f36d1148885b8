// The money of a work order: totals, taxes, discount, balance and change, the account deduction, and the
// status derived from the lines.
#include "TestDatabase.h"

#include "core/workorders/LineRules.h"
#include "core/workorders/WorkOrderTotals.h"

using namespace rz;
using namespace rz::workorders;

class TestWorkOrderTotals : public QObject
{
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
    void taxesStayFrozenOnceCompleted();
    void discountPercentBothWays_data();
    void discountPercentBothWays();
    void deduction_data();
    void deduction();
    void derivedStatus_data();
    void derivedStatus();
    void lineSumsFromTheDatabase();
    void codeTexts();
};

void TestWorkOrderTotals::totals_data()
{
    QTest::addColumn<double>("parts");
    QTest::addColumn<double>("labor");
    QTest::addColumn<double>("misc");
    QTest::addColumn<double>("discountPercent");
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("deduction");
    QTest::addColumn<double>("grandTotal");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("change");
    // Taxes 10 % and 5 % throughout.
    QTest::newRow("worked example, paid in full plus change")
        << 60.0 << 30.0 << 10.0 << 10.0 << 110.0 << 0.0 << 103.5 << -6.5 << 6.5;
    QTest::newRow("nothing paid") << 60.0 << 30.0 << 10.0 << 10.0 << 0.0 << 0.0 << 103.5 << 103.5 << 0.0;
    QTest::newRow("deduction of 50 then paid 20")
        << 60.0 << 30.0 << 10.0 << 10.0 << 20.0 << 50.0 << 103.5 << 33.5 << 0.0;
    QTest::newRow("deduction covers it all") << 60.0 << 30.0 << 10.0 << 10.0 << 0.0 << 103.5 << 103.5 << 0.0 << 0.0;
    QTest::newRow("negative miscellaneous charge (a credit)")
        << 50.0 << 0.0 << -20.0 << 0.0 << 0.0 << 0.0 << 34.5 << 34.5 << 0.0;
    QTest::newRow("zero subtotal, money paid") << 0.0 << 0.0 << 0.0 << 0.0 << 5.0 << 0.0 << 0.0 << -5.0 << 5.0;
}

void TestWorkOrderTotals::totals()
{
    QFETCH(double, parts);
    QFETCH(double, labor);
    QFETCH(double, misc);
    QFETCH(double, discountPercent);
    QFETCH(double, paid);
    QFETCH(double, deduction);
    QFETCH(double, grandTotal);
    QFETCH(double, balance);
    QFETCH(double, change);
    Totals t;
    t.paid = paid;
    t.accDeduction = deduction;
    computeTotals(t, parts, labor, misc, kInProgress, 10, 5); // subtotal first
    t.discount = discountForPercent(t.subtotal, discountPercent);
    computeTotals(t, parts, labor, misc, kInProgress, 10, 5);
    QCOMPARE(t.subtotal, parts + labor + misc);
    QCOMPARE(t.tax1, (t.subtotal - t.discount) * 0.10);
    QCOMPARE(t.tax2, (t.subtotal - t.discount) * 0.05);
    QVERIFY(qAbs(t.grandTotal - grandTotal) < 1e-9);
    QVERIFY(qAbs(t.custBalance - balance) < 1e-9);
    QVERIFY(qAbs(t.change - change) < 1e-9);
    QVERIFY(t.change >= 0);
}

void TestWorkOrderTotals::taxesStayFrozenOnceCompleted()
{
    for (int status : {int(kCompleted), int(kVoided), int(kEstimate)}) {
        Totals t;
        t.tax1 = 9;
        t.tax2 = 4.5;
        computeTotals(t, 60, 30, 10, status, 20, 20); // the rates changed since
        QCOMPARE(t.tax1, 9.0);
        QCOMPARE(t.tax2, 4.5);
        QCOMPARE(t.grandTotal, 113.5);
    }
}

void TestWorkOrderTotals::discountPercentBothWays_data()
{
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("subtotal");
    QTest::addColumn<QString>("percent");
    QTest::newRow("ten per cent") << 10.0 << 100.0 << "10";
    QTest::newRow("a third") << 1.0 << 3.0 << "33.3333333333333";
    QTest::newRow("zero subtotal shows 0") << 5.0 << 0.0 << "0";
    QTest::newRow("fraction") << 12.5 << 50.0 << "25";
}

void TestWorkOrderTotals::discountPercentBothWays()
{
    QFETCH(double, discount);
    QFETCH(double, subtotal);
    QFETCH(QString, percent);
    QCOMPARE(percentText(discount, subtotal), percent);
    if (subtotal != 0)
        QVERIFY(qAbs(discountForPercent(subtotal, percent.toDouble()) - discount) < 1e-9);
}

void TestWorkOrderTotals::deduction_data()
{
    QTest::addColumn<double>("account");
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("pending");
    QTest::newRow("balance below the total") << 50.0 << 0.0 << 50.0 << true;
    QTest::newRow("balance above the total") << 200.0 << 0.0 << 103.5 << true;
    QTest::newRow("exactly the total") << 103.5 << 0.0 << 103.5 << true;
    QTest::newRow("zero balance") << 0.0 << 7.0 << 0.0 << false;
    QTest::newRow("customer owes: no change") << -30.0 << 7.0 << 7.0 << false;
}

void TestWorkOrderTotals::deduction()
{
    QFETCH(double, account);
    QFETCH(double, current);
    QFETCH(double, amount);
    QFETCH(bool, pending);
    const Deduction d = deductionFor(account, 103.5, current);
    QCOMPARE(d.amount, amount);
    QCOMPARE(d.pending, pending);
}

void TestWorkOrderTotals::derivedStatus_data()
{
    QTest::addColumn<bool>("partsWaiting");
    QTest::addColumn<bool>("laborWaiting");
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<int>("status");
    QTest::newRow("no lines, existing") << false << false << false << int(kInProgress);
    QTest::newRow("no lines, new") << false << false << true << int(kOpen);
    QTest::newRow("waiting parts") << true << false << false << int(kWaitingForParts);
    QTest::newRow("waiting labor") << false << true << false << int(kWaitingForLabor);
    QTest::newRow("both waiting: labor wins") << true << true << false << int(kWaitingForLabor);
}

void TestWorkOrderTotals::derivedStatus()
{
    QFETCH(bool, partsWaiting);
    QFETCH(bool, laborWaiting);
    QFETCH(bool, inserting);
    QFETCH(int, status);
    QCOMPARE(workorders::derivedStatus({0, partsWaiting}, {0, laborWaiting}, inserting), status);
}

void TestWorkOrderTotals::lineSumsFromTheDatabase()
{
    test::TestDatabase db;
    Session& s = db.session();
    s.execute(
        QStringLiteral("insert into USEDPARTS (UPID, WORKID, PID, QTY, TOTALCOST, STATUS) values (1, 7, 1, 2, 40, 1)"));
    s.execute(
        QStringLiteral("insert into USEDPARTS (UPID, WORKID, PID, QTY, TOTALCOST, STATUS) values (2, 7, 1, 1, 20, 2)"));
    s.execute(
        QStringLiteral("insert into USEDPARTS (UPID, WORKID, PID, QTY, TOTALCOST, STATUS) values (3, 8, 1, 1, 99, 2)"));
    s.execute(QStringLiteral("insert into USEDLABOR (ULID, WORKID, TOTALCOST, STATUS) values (1, 7, 30, 1)"));
    s.execute(QStringLiteral("insert into VOZAVORAV (MISID, WORKID, COST) values (1, 7, 10)"));
    s.execute(QStringLiteral("insert into VOZAVORAV (MISID, WORKID, COST) values (2, 7, -2.5)"));
    const LineSummary parts = partsLines(s, 7);
    QCOMPARE(parts.sum, 60.0);
    QVERIFY(parts.waiting);
    const LineSummary labor = laborLines(s, 7);
    QCOMPARE(labor.sum, 30.0);
    QVERIFY(!labor.waiting);
    QCOMPARE(miscLines(s, 7).sum, 7.5);
    QCOMPARE(partsLines(s, 99).sum, 0.0); // a work order without lines
    QVERIFY(!partsLines(s, 99).waiting);
    QCOMPARE(workorders::derivedStatus(parts, labor, false), int(kWaitingForParts));
}

void TestWorkOrderTotals::codeTexts()
{
    QCOMPARE(statusText(2), QStringLiteral("In Progress"));
    QCOMPARE(statusText(8), QStringLiteral("Estimate"));
    QCOMPARE(statusList().at(7), QStringLiteral("Estimate "));
    QCOMPARE(statusText(9), QString());
    QCOMPARE(paymentText(2), QStringLiteral("Credit/Debit Card"));
    QCOMPARE(paymentText(0), QString());
}

QTEST_GUILESS_MAIN(TestWorkOrderTotals)
#include "tst_workordertotals.moc"
