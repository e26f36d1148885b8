// Completing and voiding work orders against a real database: the customer's account, the work order's
// bookkeeping, the vehicle's service date and the stock, all or nothing.
#include "TestDatabase.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/MessageFunnel.h"
#include "core/workorders/Account.h"
#include "core/workorders/Completion.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QLocale>

using namespace rz;
using namespace rz::workorders;

namespace {

const QDate kToday(2026, 3, 10);
const QDate kEarlierService(2025, 11, 2);

struct Shop
{
    test::TestDatabase db;
    Session& s = db.session();

    // A customer with an account balance, a vehicle last serviced on a known day, a part with stock, and one
    // work order for them with the given money columns.
    Shop(double accbal, double grandTotal, double paid, double deduction, int status = kInProgress,
         QVariant lastService = kEarlierService)
    {
        s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, ACCBAL) values (1, 'C1', ?)"), {accbal});
        s.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, LASTSERVICE) values (1, 1, 'R1', ?)"),
                  {lastService});
        s.execute(QStringLiteral("insert into PARTS (PID, ID, QTY, LEADTIME) values (1, 'P1', 10, 0)"));
        Totals t;
        t.paid = paid;
        t.accDeduction = deduction;
        t.grandTotal = grandTotal;
        applyBalanceRule(t);
        s.execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, GRANDTOTAL, PAID, "
                                 "ACCDEDUCTION, ACCDEDUCTED, CUSTBALANCE, CHANGE, ADDBALANCE) "
                                 "values (1, 'WO1', 1, 1, ?, ?, ?, ?, ?, ?, ?, 0)"),
                  {status, grandTotal, paid, deduction, deduction != 0 ? 1 : 0, t.custBalance, t.change});
        s.execute(QStringLiteral("insert into USEDPARTS (UPID, WORKID, PID, QTY, STATUS) values (1, 1, 1, 3, 1)"));
        s.execute(QStringLiteral("update PARTS set QTY = QTY - 3 where PID = 1")); // taken when the line was saved
    }
    double accbal() { return s.scalar(QStringLiteral("select ACCBAL from CUSTOMERS where CID = 1")).toDouble(); }
    QVariant wo(const char* column)
    {
        return s.scalar(QStringLiteral("select %1 from WORKORDERS where WORKID = 1").arg(QLatin1String(column)));
    }
    QDate lastService() { return s.scalar(QStringLiteral("select LASTSERVICE from VEHICLES where VID = 1")).toDate(); }
    int stock() { return s.scalar(QStringLiteral("select QTY from PARTS where PID = 1")).toInt(); }
};

} // namespace

class TestCompletion : public QObject
{
    Q_OBJECT
private slots:
    void init() { clock::setFixed(QDateTime(kToday, QTime(9, 30))); }
    void cleanup() { clock::setFixed({}); }
    void complete_data();
    void complete();
    void completeRefusedUnlessInProgress_data();
    void completeRefusedUnlessInProgress();
    void completeSaysNoToTheFirstQuestion();
    void voidAfterCompletion_data();
    void voidAfterCompletion();
    void voidNeverCompleted_data();
    void voidNeverCompleted();
    void voidLeavesALaterServiceDateAlone();
    void voidOfVehicleWithoutServiceDate();
    void voidOfAVoidedOrderDoesNothing();
    void failureInTheMiddleLeavesEverything();
    void accountUpdateIgnoresTheLocale();
    void accountUpdateOfAnEmptyBalance();
};

void TestCompletion::complete_data()
{
    QTest::addColumn<double>("grandTotal");
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("deduction");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<double>("accbalAfter"); // from 100
    QTest::addColumn<double>("addBalance");
    QTest::newRow("change credited") << 103.5 << 110.0 << 0.0 << true << catalogue::text(335) << 106.5 << 6.5;
    QTest::newRow("change paid out in cash") << 103.5 << 110.0 << 0.0 << false << catalogue::text(335) << 100.0 << 0.0;
    QTest::newRow("balance debited") << 103.5 << 83.5 << 0.0 << true << catalogue::text(337) << 80.0 << -20.0;
    QTest::newRow("balance left on the work order")
        << 103.5 << 83.5 << 0.0 << false << catalogue::text(337) << 100.0 << 0.0;
    // The deduction of 50 came off the account when the work order was accepted (100 -> 50).
    QTest::newRow("deduction of 50, rest paid") << 103.5 << 53.5 << 50.0 << true << QString() << 50.0 << -50.0;
}

void TestCompletion::complete()
{
    QFETCH(double, grandTotal);
    QFETCH(double, paid);
    QFETCH(double, deduction);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(double, accbalAfter);
    QFETCH(double, addBalance);
    Shop shop(100 - deduction, grandTotal, paid, deduction);
    ScriptedMessages box;
    box.answer(true); // "Are you sure you want to complete the workorder?"
    box.answer(answer);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::Completed);

    QStringList expectedQuestions{catalogue::text(437)};
    if (!question.isEmpty())
        expectedQuestions << question;
    QCOMPARE(box.texts(), expectedQuestions);
    QCOMPARE(shop.accbal(), accbalAfter);
    QCOMPARE(shop.wo("ADDBALANCE").toDouble(), addBalance);
    QCOMPARE(shop.wo("STATUS").toInt(), int(kCompleted));
    QCOMPARE(shop.wo("COMPLETEDUSER").toInt(), 4);
    QCOMPARE(shop.wo("DATECOMP").toDate(), kToday);
    QCOMPARE(shop.wo("DATEPAID").toDate(), kToday);
    QCOMPARE(shop.wo("PREVIOUSSERVICE").toDate(), kEarlierService);
    QCOMPARE(shop.lastService(), kToday);
    QVERIFY(!shop.s.inTransaction());
}

void TestCompletion::completeRefusedUnlessInProgress_data()
{
    QTest::addColumn<int>("status");
    for (int st : {int(kOpen), int(kWaitingForParts), int(kWaitingForLabor), int(kCompleted), int(kVoided)})
        QTest::newRow(qPrintable(statusText(st))) << st;
}

void TestCompletion::completeRefusedUnlessInProgress()
{
    QFETCH(int, status);
    Shop shop(100, 103.5, 110, 0, status);
    ScriptedMessages box;
    box.answer(true);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::NotInProgress);
    QCOMPARE(box.texts().last(), catalogue::text(334));
    QCOMPARE(shop.wo("STATUS").toInt(), status);
    QCOMPARE(shop.accbal(), 100.0);
    QCOMPARE(shop.lastService(), kEarlierService);
}

void TestCompletion::completeSaysNoToTheFirstQuestion()
{
    Shop shop(100, 103.5, 110, 0);
    ScriptedMessages box;
    box.answer(false);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::NotConfirmed);
    QCOMPARE(shop.wo("STATUS").toInt(), int(kInProgress));
}

void TestCompletion::voidAfterCompletion_data()
{
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("deduction");
    QTest::newRow("credited change taken back") << 110.0 << 0.0;
    QTest::newRow("debited balance given back") << 83.5 << 0.0;
    QTest::newRow("deduction given back") << 53.5 << 50.0;
}

void TestCompletion::voidAfterCompletion()
{
    QFETCH(double, paid);
    QFETCH(double, deduction);
    const double before = 100;
    Shop shop(before - deduction, 103.5, paid, deduction);
    ScriptedMessages box;
    box.answer(true);
    box.answer(true);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::Completed);
    QCOMPARE(shop.stock(), 7);

    box.clear();
    box.answer(true); // "Are you sure you want to void the selected workorder?"
    QCOMPARE(voidWorkOrder(shop.s, box, 1), VoidOutcome::Voided);
    QCOMPARE(box.texts(), QStringList{catalogue::text(340)});
    // Every effect on the account is undone, the deduction included: the customer is where he started.
    QVERIFY(qAbs(shop.accbal() - before) < 1e-9);
    QCOMPARE(shop.wo("STATUS").toInt(), int(kVoided));
    QCOMPARE(shop.lastService(), kEarlierService);
    QCOMPARE(shop.stock(), 10);
    QVERIFY(shop.wo("DATEVOIDED").isNull());
}

void TestCompletion::voidNeverCompleted_data()
{
    QTest::addColumn<double>("deduction");
    QTest::newRow("without a deduction") << 0.0;
    QTest::newRow("with a deduction of 50") << 50.0;
}

void TestCompletion::voidNeverCompleted()
{
    QFETCH(double, deduction);
    Shop shop(100 - deduction, 103.5, 0, deduction);
    ScriptedMessages box;
    box.answer(true);
    QCOMPARE(voidWorkOrder(shop.s, box, 1), VoidOutcome::Voided);
    // The deduction taken when the work order was accepted returns to the account.
    QCOMPARE(shop.accbal(), 100.0);
    QCOMPARE(shop.stock(), 10);
    QCOMPARE(shop.lastService(), kEarlierService);
}

void TestCompletion::voidLeavesALaterServiceDateAlone()
{
    Shop shop(100, 103.5, 103.5, 0);
    ScriptedMessages box;
    box.answer(true);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::Completed);
    // A later completion for the same vehicle moved its date again.
    const QDate later = kToday.addDays(5);
    shop.s.execute(QStringLiteral("update VEHICLES set LASTSERVICE = ? where VID = 1"), {later});
    box.clear();
    box.answer(true);
    QCOMPARE(voidWorkOrder(shop.s, box, 1), VoidOutcome::Voided);
    QCOMPARE(shop.lastService(), later);
}

void TestCompletion::voidOfVehicleWithoutServiceDate()
{
    Shop shop(100, 103.5, 103.5, 0, kInProgress, QVariant(QMetaType::fromType<QDate>()));
    ScriptedMessages box;
    box.answer(true);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::Completed);
    QVERIFY(shop.wo("PREVIOUSSERVICE").isNull());
    QCOMPARE(shop.lastService(), kToday);
    box.clear();
    box.answer(true);
    QCOMPARE(voidWorkOrder(shop.s, box, 1), VoidOutcome::Voided);
    QCOMPARE(shop.lastService(), kToday); // nothing to go back to
}

void TestCompletion::voidOfAVoidedOrderDoesNothing()
{
    Shop shop(50, 103.5, 0, 50, kVoided);
    ScriptedMessages box;
    box.answer(true);
    QCOMPARE(voidWorkOrder(shop.s, box, 1), VoidOutcome::AlreadyVoided);
    QCOMPARE(box.texts(), QStringList{catalogue::text(340)}); // the question only
    QCOMPARE(shop.accbal(), 50.0);
    QCOMPARE(shop.stock(), 7);
}

void TestCompletion::failureInTheMiddleLeavesEverything()
{
    Shop shop(100, 103.5, 110, 0);
    // The vehicle update at the end of completion fails, after the account was already credited.
    shop.s.execute(QStringLiteral("create exception VEHICLE_LOCKED 'vehicle locked for the test'"));
    shop.s.execute(QStringLiteral("create trigger NO_VEHICLE_UPDATE for VEHICLES before update as "
                                  "begin exception VEHICLE_LOCKED; end"));
    ScriptedMessages box;
    box.answer(true);
    box.answer(true);
    QVERIFY_THROWS_EXCEPTION(rz::Error, completeWorkOrder(shop.s, box, 1, 4));
    QVERIFY(!shop.s.inTransaction());
    QCOMPARE(shop.accbal(), 100.0);
    QCOMPARE(shop.wo("STATUS").toInt(), int(kInProgress));
    QCOMPARE(shop.wo("ADDBALANCE").toDouble(), 0.0);
    QCOMPARE(shop.lastService(), kEarlierService);
}

void TestCompletion::accountUpdateIgnoresTheLocale()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Shop shop(100, 0, 0, 0);
    updateAccount(shop.s, 1, 12.35);
    updateAccount(shop.s, 1, -0.1);
    QLocale::setDefault(saved);
    QCOMPARE(shop.accbal(), 100 - 12.35 + 0.1);
}

void TestCompletion::accountUpdateOfAnEmptyBalance()
{
    test::TestDatabase db;
    db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (1, 'C1')"));
    updateAccount(db.session(), 1, 20);
    QCOMPARE(db.session().scalar(QStringLiteral("select ACCBAL from CUSTOMERS where CID = 1")).toDouble(), -20.0);
}

QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"
