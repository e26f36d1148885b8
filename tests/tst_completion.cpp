// Completing and voiding work orders against a real database: the customer's account, the work order's
// bookkeeping, the vehicle's service date and the stock, all or nothing.
#include "TestShop.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/workorders/Account.h"
#include "core/workorders/Completion.h"
#include "core/workorders/Estimates.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QLocale>
#include <cstdlib>
#include <limits>
#include <thread>

using namespace rz;
using namespace rz::workorders;

namespace {

const QDate kToday(2026, 3, 10);
// The work order of the tests by its number; its customer has neither name nor company.
const QString kVoidWO1 = QStringLiteral("Void work order WO1?");

// A stored double to its last bit: QCOMPARE on doubles lets a fraction of a cent's noise through.
QString bits(double value)
{
    return QString::number(value, 'g', 17);
}

QString bits(const QVariant& value)
{
    return bits(value.toDouble());
}
const QDate kEarlierService(2025, 11, 2);

struct Shop : test::TestShop
{
    Session& s = db.session();

    // A customer with an account balance, a vehicle last serviced on a known day, a part with stock, and one
    // work order for them with the given money columns, stored as they are given (an older program stored them
    // unrounded).
    Shop(double accbal, double grandTotal, double paid, double deduction, double balance, double change,
         int status = kInProgress, QVariant lastService = kEarlierService)
    {
        s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, ACCBAL) values (1, 'C1', ?)"), {accbal});
        s.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, LASTSERVICE) values (1, 1, 'R1', ?)"),
                  {lastService});
        s.execute(QStringLiteral("insert into PARTS (PID, ID, QTY, LEADTIME) values (1, 'P1', 10, 0)"));
        s.execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, GRANDTOTAL, PAID, "
                                 "ACCDEDUCTION, ACCDEDUCTED, CUSTBALANCE, CHANGE, ADDBALANCE) "
                                 "values (1, 'WO1', 1, 1, ?, ?, ?, ?, ?, ?, ?, 0)"),
                  {status, grandTotal, paid, deduction, deduction != 0 ? 1 : 0, balance, change});
        s.execute(QStringLiteral("insert into USEDPARTS (UPID, WORKID, PID, QTY, STATUS) values (1, 1, 1, 3, 1)"));
        s.execute(QStringLiteral("update PARTS set QTY = QTY - 3 where PID = 1")); // taken when the line was saved
    }
    // The work order as the work order window stores it after its totals computation.
    explicit Shop(const Totals& t, double accbal = 100) : Shop(accbal, 0, 0, 0, 0, 0)
    {
        s.execute(QStringLiteral("update WORKORDERS set SUBTOTAL = ?, DISCOUNT = ?, TAX1 = ?, TAX2 = ?, "
                                 "GRANDTOTAL = ?, PAID = ?, ACCDEDUCTION = ?, CUSTBALANCE = ?, CHANGE = ? "
                                 "where WORKID = 1"),
                  {t.subtotal.toVariant(), t.discount.toVariant(), t.tax1.toVariant(), t.tax2.toVariant(),
                   t.grandTotal.toVariant(), t.paid.toVariant(), t.accDeduction.toVariant(), t.custBalance.toVariant(),
                   t.change.toVariant()});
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
    void completeWhatTheTotalsLeave_data();
    void completeWhatTheTotalsLeave();
    void completeRefusedUnlessInProgress_data();
    void completeRefusedUnlessInProgress();
    void completeSaysNoToTheFirstQuestion();
    void voidAfterCompletion_data();
    void voidAfterCompletion();
    void voidNeverCompleted_data();
    void voidNeverCompleted();
    void voidLeavesALaterServiceDateAlone();
    void voidKeepsTheServiceDateOfACompletionThatStands_data();
    void voidKeepsTheServiceDateOfACompletionThatStands();
    void voidOfVehicleWithoutServiceDate();
    void voidOfAVoidedOrderDoesNothing();
    void failureInTheMiddleLeavesEverything();
    void accountUpdateIgnoresTheLocale();
    void accountUpdateOfAnEmptyBalance();
    void accountUpdateTakesTheBalanceToTheCent();
    void accountUpdateRefusesWhatIsNoNumber_data();
    void accountUpdateRefusesWhatIsNoNumber();
    void accountUpdateOfAnUnknownCustomer();
    void nothingHeldWhileTheUserDecides_data();
    void nothingHeldWhileTheUserDecides();
    void anotherWorkstationActsWhileTheQuestionIsOpen_data();
    void anotherWorkstationActsWhileTheQuestionIsOpen();
    void aClaimLostWhileWaitingSaysWhatTheOtherDid_data();
    void aClaimLostWhileWaitingSaysWhatTheOtherDid();
    void aWorkOrderHeldElsewhereIsNamed();
    void convertingAnEstimateGivesWhatItsLinesSay_data();
    void convertingAnEstimateGivesWhatItsLinesSay();
    void convertingFromTheMenuAsksThenClaims_data();
    void convertingFromTheMenuAsksThenClaims();
};

namespace {

const QString kCredit =
    catalogue::text(rz::Text::ConfirmCreditChange); // "Change has to be paid out. ... credit the customer's account?"
const QString kDebit = catalogue::text(
    rz::Text::ConfirmDebitBalance); // "There is an outstanding balance ... Debit the customer's account?"

// A box on this workstation while another one works on the same database: when the given question is on the
// screen, the other workstation runs its statements (each committed at once); every question notes whether this
// workstation held a transaction, and with it row locks, while it waited for the user.
class WhileAsking : public ScriptedMessages
{
public:
    WhileAsking(Session& mine, Session* other = nullptr, QString trigger = {}, QStringList statements = {})
        : m_mine(mine), m_other(other), m_trigger(std::move(trigger)), m_statements(std::move(statements))
    {
    }
    int box(const QString& text, int style) override
    {
        if (style == Question) {
            heldWhileAsking = heldWhileAsking || m_mine.inTransaction();
            if (m_other && text == m_trigger)
                for (const QString& sql : m_statements)
                    m_other->execute(sql);
        }
        return ScriptedMessages::box(text, style);
    }
    bool heldWhileAsking = false;

private:
    Session& m_mine;
    Session* m_other;
    QString m_trigger;
    QStringList m_statements;
};

} // namespace

void TestCompletion::complete_data()
{
    // The account and the money columns as stored, the answer to the second question; then which question was
    // asked, the account and ADDBALANCE afterwards.
    QTest::addColumn<double>("accbal");
    QTest::addColumn<double>("grandTotal");
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("deduction");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("change");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<double>("accbalAfter");
    QTest::addColumn<double>("addBalance");
    // clang-format off
    QTest::newRow("change credited")
        << 100.0 << 103.5 << 110.0 << 0.0 << -6.5 << 6.5 << true << kCredit << 106.5 << 6.5;
    QTest::newRow("change paid out in cash")
        << 100.0 << 103.5 << 110.0 << 0.0 << -6.5 << 6.5 << false << kCredit << 100.0 << 0.0;
    QTest::newRow("balance debited")
        << 100.0 << 103.5 << 83.5 << 0.0 << 20.0 << 0.0 << true << kDebit << 80.0 << -20.0;
    QTest::newRow("balance left on the work order")
        << 100.0 << 103.5 << 83.5 << 0.0 << 20.0 << 0.0 << false << kDebit << 100.0 << 0.0;
    // The deduction of 50 came off the account when the work order was accepted (100 -> 50).
    QTest::newRow("deduction of 50, rest paid")
        << 50.0 << 103.5 << 53.5 << 50.0 << 0.0 << 0.0 << true << QString() << 50.0 << -50.0;
    QTest::newRow("a cent of change is change")
        << 100.0 << 10.84 << 10.85 << 0.0 << -0.01 << 0.01 << true << kCredit << 100.01 << 0.01;
    QTest::newRow("a cent unpaid is a debt")
        << 100.0 << 10.84 << 10.83 << 0.0 << 0.01 << 0.0 << true << kDebit << 99.99 << -0.01;
    // What an older program stored, unrounded: less than half a cent is no change and no debt.
    QTest::newRow("older: 10.835825 paid with the 10.84 shown")
        << 100.0 << 10.835825 << 10.84 << 0.0 << -0.004175 << 0.004175 << true << QString() << 100.0 << 0.0;
    QTest::newRow("older: 201.912677 paid with the 201.91 shown")
        << 100.0 << 201.912677 << 201.91 << 0.0 << 0.002677 << 0.0 << true << QString() << 100.0 << 0.0;
    QTest::newRow("older: charges 0.10 + 0.20 paid with 0.30")
        << 100.0 << 0.30000000000000004 << 0.3 << 0.0 << 5.551115123125783e-17 << 0.0 << true << QString() << 100.0 << 0.0;
    QTest::newRow("older: 77.84 at 8.25 % paid with 84.26")
        << 100.0 << 84.2618 << 84.26 << 0.0 << 0.0018 << 0.0 << true << QString() << 100.0 << 0.0;
    QTest::newRow("older: unrounded change credited to the cent")
        << 100.0 << 103.495001 << 110.0 << 0.0 << -6.504999 << 6.504999 << true << kCredit << 106.5 << 6.5;
    QTest::newRow("older: unrounded debt debited to the cent")
        << 100.0 << 103.505 << 83.5 << 0.0 << 20.005 << 0.0 << true << kDebit << 79.99 << -20.01;
    QTest::newRow("older: unrounded deduction")
        << 49.996 << 50.004 << 0.0 << 50.004 << 0.0 << 0.0 << true << QString() << 49.996 << -50.0;
    // clang-format on
}

void TestCompletion::complete()
{
    QFETCH(double, accbal);
    QFETCH(double, grandTotal);
    QFETCH(double, paid);
    QFETCH(double, deduction);
    QFETCH(double, balance);
    QFETCH(double, change);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(double, accbalAfter);
    QFETCH(double, addBalance);
    Shop shop(accbal, grandTotal, paid, deduction, balance, change);
    ScriptedMessages box;
    box.answer(true); // "Are you sure you want to complete the workorder?"
    box.answer(answer);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::Completed);

    QStringList expectedQuestions{catalogue::text(rz::Text::ConfirmComplete)};
    if (!question.isEmpty())
        expectedQuestions << question;
    QCOMPARE(box.texts(), expectedQuestions);
    QCOMPARE(bits(shop.accbal()), bits(accbalAfter));
    QCOMPARE(bits(shop.wo("ADDBALANCE")), bits(addBalance));
    QCOMPARE(shop.wo("STATUS").toInt(), int(kCompleted));
    QCOMPARE(shop.wo("COMPLETEDUSER").toInt(), 4);
    QCOMPARE(shop.wo("DATECOMP").toDate(), kToday);
    QCOMPARE(shop.wo("DATEPAID").toDate(), kToday);
    QCOMPARE(shop.wo("PREVIOUSSERVICE").toDate(), kEarlierService);
    QCOMPARE(shop.lastService(), kToday);
    QVERIFY(!shop.s.inTransaction());
}

void TestCompletion::completeWhatTheTotalsLeave_data()
{
    // The work order's lines and payment as the window takes them, its totals computed and stored as the window
    // stores them; then what is stored, what completion asks (Yes to it) and what it does to the account (100).
    QTest::addColumn<QString>("parts");
    QTest::addColumn<QString>("misc"); // the charges, blank-separated
    QTest::addColumn<double>("rate1");
    QTest::addColumn<double>("rate2");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<double>("grandTotal");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("change");
    QTest::addColumn<QString>("question");
    QTest::addColumn<double>("accbalAfter");
    QTest::addColumn<double>("addBalance");
    // clang-format off
    QTest::newRow("10.01 at 8.25 % paid with the 10.84 shown: nothing to settle")
        << "10.01" << "0" << 8.25 << 0.0 << "0" << "10.84"
        << 10.84 << 0.0 << 0.0 << QString() << 100.0 << 0.0;
    QTest::newRow("186.52 at 8.25 % paid with the 201.91 shown")
        << "186.52" << "0" << 8.25 << 0.0 << "0" << "201.91"
        << 201.91 << 0.0 << 0.0 << QString() << 100.0 << 0.0;
    QTest::newRow("77.84 at 8.25 % paid with 84.26")
        << "77.84" << "0" << 8.25 << 0.0 << "0" << "84.26"
        << 84.26 << 0.0 << 0.0 << QString() << 100.0 << 0.0;
    QTest::newRow("charges 0.10 + 0.20 paid with 0.30")
        << "0" << "0.10 0.20" << 0.0 << 0.0 << "0" << "0.30"
        << 0.3 << 0.0 << 0.0 << QString() << 100.0 << 0.0;
    QTest::newRow("10.01 at 8.25 % paid a cent short")
        << "10.01" << "0" << 8.25 << 0.0 << "0" << "10.83"
        << 10.84 << 0.01 << 0.0 << kDebit << 99.99 << -0.01;
    QTest::newRow("10.01 at 8.25 % paid a cent over")
        << "10.01" << "0" << 8.25 << 0.0 << "0" << "10.85"
        << 10.84 << -0.01 << 0.01 << kCredit << 100.01 << 0.01;
    QTest::newRow("worked example paid with 110")
        << "90" << "10" << 10.0 << 5.0 << "10" << "110"
        << 103.5 << -6.5 << 6.5 << kCredit << 106.5 << 6.5;
    QTest::newRow("a credit larger than the work: the change is credited")
        << "0" << "-10.01" << 8.25 << 0.0 << "0" << "0"
        << -10.84 << -10.84 << 10.84 << kCredit << 110.84 << 10.84;
    // clang-format on
}

void TestCompletion::completeWhatTheTotalsLeave()
{
    QFETCH(QString, parts);
    QFETCH(QString, misc);
    QFETCH(double, rate1);
    QFETCH(double, rate2);
    QFETCH(QString, discount);
    QFETCH(QString, paid);
    QFETCH(double, grandTotal);
    QFETCH(double, balance);
    QFETCH(double, change);
    QFETCH(QString, question);
    QFETCH(double, accbalAfter);
    QFETCH(double, addBalance);
    Totals t;
    t.discount = *Money::fromText(discount);
    t.paid = *Money::fromText(paid);
    Money charges;
    for (const QString& charge : misc.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        charges += *Money::fromText(charge);
    computeTotals(t, *Money::fromText(parts), Money(), charges, kInProgress, rate1, rate2);
    Shop shop(t);
    // Stored as the figures shown, to the last bit.
    QCOMPARE(bits(shop.wo("GRANDTOTAL")), bits(grandTotal));
    QCOMPARE(bits(shop.wo("CUSTBALANCE")), bits(balance));
    QCOMPARE(bits(shop.wo("CHANGE")), bits(change));

    ScriptedMessages box;
    box.answer(true);
    box.answer(true);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::Completed);
    QStringList expectedQuestions{catalogue::text(rz::Text::ConfirmComplete)};
    if (!question.isEmpty())
        expectedQuestions << question;
    QCOMPARE(box.texts(), expectedQuestions);
    QCOMPARE(bits(shop.accbal()), bits(accbalAfter));
    QCOMPARE(bits(shop.wo("ADDBALANCE")), bits(addBalance));

    // Voiding gives back exactly what completion booked.
    box.clear();
    box.answer(true);
    QCOMPARE(voidWorkOrder(shop.s, box, 1), VoidOutcome::Voided);
    QCOMPARE(bits(shop.accbal()), bits(100.0));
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
    Shop shop(100, 103.5, 110, 0, -6.5, 6.5, status);
    ScriptedMessages box;
    box.answer(true);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::NotInProgress);
    QCOMPARE(box.texts().last(), catalogue::text(rz::Text::MustBeInProgress));
    QCOMPARE(shop.wo("STATUS").toInt(), status);
    QCOMPARE(shop.accbal(), 100.0);
    QCOMPARE(shop.lastService(), kEarlierService);
}

void TestCompletion::completeSaysNoToTheFirstQuestion()
{
    Shop shop(100, 103.5, 110, 0, -6.5, 6.5);
    ScriptedMessages box;
    box.answer(false);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::NotConfirmed);
    QCOMPARE(shop.wo("STATUS").toInt(), int(kInProgress));
}

void TestCompletion::voidAfterCompletion_data()
{
    // Completed with Yes to every question; then voided.
    QTest::addColumn<double>("accbalBefore");
    QTest::addColumn<double>("grandTotal");
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("deduction");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("change");
    QTest::addColumn<double>("accbalCompleted");
    QTest::addColumn<double>("accbalVoided");
    // clang-format off
    QTest::newRow("credited change taken back")
        << 100.0 << 103.5 << 110.0 << 0.0 << -6.5 << 6.5 << 106.5 << 100.0;
    QTest::newRow("debited balance given back")
        << 100.0 << 103.5 << 83.5 << 0.0 << 20.0 << 0.0 << 80.0 << 100.0;
    QTest::newRow("deduction given back")
        << 50.0 << 103.5 << 53.5 << 50.0 << 0.0 << 0.0 << 50.0 << 100.0;
    // An older database: an unrounded balance is settled to the cent by the first change made to it.
    QTest::newRow("older: unrounded change and account")
        << 100.004175 << 103.495001 << 110.0 << 0.0 << -6.504999 << 6.504999 << 106.5 << 100.0;
    QTest::newRow("older: unrounded debt")
        << 100.0 << 103.505 << 83.5 << 0.0 << 20.005 << 0.0 << 79.99 << 100.0;
    // clang-format on
}

void TestCompletion::voidAfterCompletion()
{
    QFETCH(double, accbalBefore);
    QFETCH(double, grandTotal);
    QFETCH(double, paid);
    QFETCH(double, deduction);
    QFETCH(double, balance);
    QFETCH(double, change);
    QFETCH(double, accbalCompleted);
    QFETCH(double, accbalVoided);
    Shop shop(accbalBefore, grandTotal, paid, deduction, balance, change);
    ScriptedMessages box;
    box.answer(true);
    box.answer(true);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::Completed);
    QCOMPARE(bits(shop.accbal()), bits(accbalCompleted));
    QCOMPARE(shop.stock(), 7);

    box.clear();
    box.answer(true); // "Are you sure you want to void the selected workorder?"
    const QDate voidedOn = kToday.addDays(2);
    clock::setFixed(QDateTime(voidedOn, QTime(16, 0)));
    QCOMPARE(voidWorkOrder(shop.s, box, 1), VoidOutcome::Voided);
    QCOMPARE(box.texts(), QStringList{kVoidWO1});
    // Every effect on the account is undone, the deduction included: the customer is where he started.
    QCOMPARE(bits(shop.accbal()), bits(accbalVoided));
    QCOMPARE(shop.wo("STATUS").toInt(), int(kVoided));
    QCOMPARE(shop.lastService(), kEarlierService);
    QCOMPARE(shop.stock(), 10);
    // The day of the void is kept beside the day of the completion, which stays.
    QCOMPARE(shop.wo("DATEVOIDED").toDate(), voidedOn);
    QCOMPARE(shop.wo("DATECOMP").toDate(), kToday);
}

void TestCompletion::voidNeverCompleted_data()
{
    QTest::addColumn<double>("deduction");
    QTest::addColumn<double>("accbalAfter");
    QTest::newRow("without a deduction") << 0.0 << 100.0;
    QTest::newRow("with a deduction of 50") << 50.0 << 100.0;
    QTest::newRow("with an unrounded deduction of an older program") << 50.004 << 100.0;
}

void TestCompletion::voidNeverCompleted()
{
    QFETCH(double, deduction);
    QFETCH(double, accbalAfter);
    Shop shop(100 - deduction, 103.5, 0, deduction, 103.5 - deduction, 0);
    ScriptedMessages box;
    box.answer(true);
    QCOMPARE(voidWorkOrder(shop.s, box, 1), VoidOutcome::Voided);
    // The deduction taken when the work order was accepted returns to the account.
    QCOMPARE(bits(shop.accbal()), bits(accbalAfter));
    QCOMPARE(shop.stock(), 10);
    QCOMPARE(shop.lastService(), kEarlierService);
    QCOMPARE(shop.wo("DATEVOIDED").toDate(), kToday);
}

void TestCompletion::voidKeepsTheServiceDateOfACompletionThatStands_data()
{
    // A second work order of the same vehicle, completed some days after the first one (0: the same day) or
    // voided again before the first is voided; then the vehicle's last service after voiding the first.
    QTest::addColumn<int>("secondAfterDays");
    QTest::addColumn<bool>("secondVoided");
    QTest::addColumn<QDate>("lastService");
    QTest::newRow("both completed the same day") << 0 << false << kToday;
    QTest::newRow("the second voided first") << 0 << true << kEarlierService;
    QTest::newRow("the second later, void the first") << 3 << false << kToday.addDays(3);
}

void TestCompletion::voidKeepsTheServiceDateOfACompletionThatStands()
{
    QFETCH(int, secondAfterDays);
    QFETCH(bool, secondVoided);
    QFETCH(QDate, lastService);
    Shop shop(100, 10, 10, 0, 0, 0);
    shop.s.execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, GRANDTOTAL, PAID, "
                                  "ACCDEDUCTION, ACCDEDUCTED, CUSTBALANCE, CHANGE, ADDBALANCE) "
                                  "values (2, 'WO2', 1, 1, ?, 20, 20, 0, 0, 0, 0, 0)"),
                   {int(kInProgress)});
    ScriptedMessages box;
    box.answer(true);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::Completed);
    clock::setFixed(QDateTime(kToday.addDays(secondAfterDays), QTime(11, 0)));
    box.answer(true);
    QCOMPARE(completeWorkOrder(shop.s, box, 2, 4), CompleteOutcome::Completed);
    if (secondVoided) {
        box.answer(true);
        QCOMPARE(voidWorkOrder(shop.s, box, 2), VoidOutcome::Voided);
    }
    box.answer(true);
    QCOMPARE(voidWorkOrder(shop.s, box, 1), VoidOutcome::Voided);
    QCOMPARE(shop.lastService(), lastService);
}

void TestCompletion::voidLeavesALaterServiceDateAlone()
{
    Shop shop(100, 103.5, 103.5, 0, 0, 0);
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
    Shop shop(100, 103.5, 103.5, 0, 0, 0, kInProgress, QVariant(QMetaType::fromType<QDate>()));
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
    Shop shop(50, 103.5, 0, 50, 53.5, 0, kVoided);
    ScriptedMessages box;
    box.answer(true);
    QCOMPARE(voidWorkOrder(shop.s, box, 1), VoidOutcome::AlreadyVoided);
    QCOMPARE(box.texts(), QStringList{kVoidWO1}); // the question only
    QVERIFY(shop.wo("DATEVOIDED").isNull());      // not voided again today
    QCOMPARE(shop.accbal(), 50.0);
    QCOMPARE(shop.stock(), 7);
}

void TestCompletion::failureInTheMiddleLeavesEverything()
{
    Shop shop(100, 103.5, 110, 0, -6.5, 6.5);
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
    Shop shop(100, 0, 0, 0, 0, 0);
    updateAccount(shop.s, 1, 12.35);
    updateAccount(shop.s, 1, -0.1);
    QLocale::setDefault(saved);
    QCOMPARE(bits(shop.accbal()), bits(87.75));
}

void TestCompletion::accountUpdateOfAnEmptyBalance()
{
    test::TestDatabase db;
    db.session().execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (1, 'C1')"));
    updateAccount(db.session(), 1, 20);
    QCOMPARE(db.session().scalar(QStringLiteral("select ACCBAL from CUSTOMERS where CID = 1")).toDouble(), -20.0);
}

void TestCompletion::accountUpdateTakesTheBalanceToTheCent()
{
    // A balance an older program left unrounded is settled with its next change; the result is stored as the
    // very double of its cents.
    Shop shop(100.004175, 0, 0, 0, 0, 0);
    updateAccount(shop.s, 1, Money::fromCents(50));
    QCOMPARE(bits(shop.accbal()), bits(99.5));
    updateAccount(shop.s, 1, 0.1);
    updateAccount(shop.s, 1, 0.2);
    QCOMPARE(bits(shop.accbal()), bits(99.2));
}

void TestCompletion::accountUpdateRefusesWhatIsNoNumber_data()
{
    QTest::addColumn<double>("amount");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("inf") << std::numeric_limits<double>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
    QTest::newRow("1e400 as a double") << std::strtod("1e400", nullptr);
    QTest::newRow("too large to be money") << 1e14;
}

void TestCompletion::accountUpdateRefusesWhatIsNoNumber()
{
    QFETCH(double, amount);
    Shop shop(100, 0, 0, 0, 0, 0);
    QVERIFY_THROWS_EXCEPTION(rz::Error, updateAccount(shop.s, 1, amount));
    QCOMPARE(shop.accbal(), 100.0);
    QVERIFY(!shop.s.inTransaction());
}

void TestCompletion::accountUpdateOfAnUnknownCustomer()
{
    Shop shop(100, 0, 0, 0, 0, 0);
    updateAccount(shop.s, 99, Money::fromCents(500));
    QCOMPARE(shop.accbal(), 100.0);
    QCOMPARE(shop.s.scalar(QStringLiteral("select count(*) from CUSTOMERS")).toInt(), 1);
    QVERIFY(!shop.s.inTransaction());
}

void TestCompletion::nothingHeldWhileTheUserDecides_data()
{
    QTest::addColumn<bool>("isVoid");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("change");
    QTest::addColumn<int>("questions");
    QTest::newRow("complete, change to credit") << false << -6.5 << 6.5 << 2;
    QTest::newRow("complete, balance to debit") << false << 20.0 << 0.0 << 2;
    QTest::newRow("void, stock still short afterwards") << true << 0.0 << 0.0 << 1;
}

void TestCompletion::nothingHeldWhileTheUserDecides()
{
    QFETCH(bool, isVoid);
    QFETCH(double, balance);
    QFETCH(double, change);
    QFETCH(int, questions);
    Shop shop(100, 103.5, 103.5 - balance, 0, balance, change);
    WhileAsking box(shop.s);
    box.answer(true);
    box.answer(true);
    if (isVoid) {
        shop.s.execute(QStringLiteral("update PARTS set QTY = -5 where PID = 1")); // sold beyond the stock
        bool heldWhileSuggesting = true;
        int suggested = 0;
        QCOMPARE(voidWorkOrder(shop.s, box, 1,
                               [&] {
                                   ++suggested;
                                   heldWhileSuggesting = shop.s.inTransaction();
                               }),
                 VoidOutcome::Voided);
        QCOMPARE(shop.stock(), -2);
        QCOMPARE(suggested, 1); // the suggested order list opens, once, with nothing held
        QVERIFY(!heldWhileSuggesting);
    } else {
        QCOMPARE(completeWorkOrder(shop.s, box, 1, 4), CompleteOutcome::Completed);
    }
    QCOMPARE(box.shown().size(), questions);
    QVERIFY(!box.heldWhileAsking);
}

void TestCompletion::anotherWorkstationActsWhileTheQuestionIsOpen_data()
{
    const QString voided = QString::number(kVoided);
    QTest::addColumn<bool>("isVoid");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QStringList>("meanwhile");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("accbalAfter");
    QTest::addColumn<int>("statusAfter");
    const QString completed = QStringLiteral("This work order was completed on another workstation a moment ago");
    const QString voidedThere = QStringLiteral("This work order was voided on another workstation a moment ago");
    // The customer owes 20 on the work order; the other workstation completes it and debits the account.
    QTest::newRow("completed there while asked to debit")
        << false << kDebit
        << QStringList{QStringLiteral("update WORKORDERS set STATUS = 6, ADDBALANCE = -20 where WORKID = 1"),
                       QStringLiteral("update CUSTOMERS set ACCBAL = 80 where CID = 1")}
        << completed << 80.0 << int(kCompleted);
    QTest::newRow("completed there while asked to confirm")
        << false << catalogue::text(rz::Text::ConfirmComplete)
        << QStringList{QStringLiteral("update WORKORDERS set STATUS = 6, ADDBALANCE = -20 where WORKID = 1"),
                       QStringLiteral("update CUSTOMERS set ACCBAL = 80 where CID = 1")}
        << QStringLiteral("must be") << 80.0 << int(kCompleted);
    QTest::newRow("payment changed there while asked to debit")
        << false << kDebit << QStringList{QStringLiteral("update WORKORDERS set CUSTBALANCE = 35 where WORKID = 1")}
        << QStringLiteral("changed on another workstation") << 100.0 << int(kInProgress);
    // Completed with the 20 debited; the other workstation voids it and gives the 20 back.
    QTest::newRow("voided there while asked to void")
        << true << kVoidWO1
        << QStringList{QStringLiteral("update WORKORDERS set STATUS = %1 where WORKID = 1").arg(voided),
                       QStringLiteral("update CUSTOMERS set ACCBAL = 100 where CID = 1")}
        << voidedThere << 100.0 << int(kVoided);
}

void TestCompletion::anotherWorkstationActsWhileTheQuestionIsOpen()
{
    QFETCH(bool, isVoid);
    QFETCH(QString, trigger);
    QFETCH(QStringList, meanwhile);
    QFETCH(QString, message);
    QFETCH(double, accbalAfter);
    QFETCH(int, statusAfter);
    Shop shop(isVoid ? 80 : 100, 103.5, 83.5, 0, 20, 0, isVoid ? kCompleted : kInProgress);
    if (isVoid)
        shop.s.execute(QStringLiteral("update WORKORDERS set ADDBALANCE = -20 where WORKID = 1"));
    const std::unique_ptr<Session> other = shop.db.secondSession();
    WhileAsking box(shop.s, other.get(), trigger, meanwhile);
    box.answer(true);
    box.answer(true);
    if (isVoid)
        QCOMPARE(voidWorkOrder(shop.s, box, 1), VoidOutcome::AlreadyVoided);
    else
        QVERIFY(completeWorkOrder(shop.s, box, 1, 4) != CompleteOutcome::Completed);
    QVERIFY2(box.texts().last().contains(message), qPrintable(box.texts().last()));
    QCOMPARE(shop.accbal(), accbalAfter); // the other workstation's booking, and nothing twice
    QCOMPARE(shop.wo("STATUS").toInt(), statusAfter);
    QCOMPARE(shop.stock(), 7);
    QVERIFY(!shop.s.inTransaction());
}

void TestCompletion::aClaimLostWhileWaitingSaysWhatTheOtherDid_data()
{
    QTest::addColumn<bool>("isVoid");
    QTest::addColumn<QString>("told");
    QTest::newRow("both complete")
        << false << "This work order was completed on another workstation a moment ago; nothing was changed here.";
    QTest::newRow("both void")
        << true << "This work order was voided on another workstation a moment ago; nothing was changed here.";
}

void TestCompletion::aClaimLostWhileWaitingSaysWhatTheOtherDid()
{
    // The other workstation presses while mine still holds the work order, and waits for it; mine then commits.
    // The other is not asked to try again - a retry would only be refused - but told what mine did.
    QFETCH(bool, isVoid);
    QFETCH(QString, told);
    Shop shop(isVoid ? 80 : 100, 103.5, 83.5, 0, 20, 0, isVoid ? kCompleted : kInProgress);
    if (isVoid)
        shop.s.execute(QStringLiteral("update WORKORDERS set ADDBALANCE = -20 where WORKID = 1"));
    const std::unique_ptr<Session> other = shop.db.secondSession();
    const qint64 theirAttachment = test::attachmentOf(*other);
    auto press = [&](Session& s, ScriptedMessages& box) {
        box.answer(true);
        box.answer(true);
        return isVoid ? voidWorkOrder(s, box, 1) == VoidOutcome::Voided
                      : completeWorkOrder(s, box, 1, 4) == CompleteOutcome::Completed;
    };
    QString error; // what the other workstation was told: shown, or the refusal it ended with
    bool theirs = false;
    qint64 waited = -1; // milliseconds until theirs waited for the row
    {
        TransactionGuard mine(shop.s);
        ScriptedMessages myBox;
        QVERIFY(press(shop.s, myBox));
        std::thread pressing([&] {
            ScriptedMessages box;
            try {
                theirs = press(*other, box);
                if (!box.texts().isEmpty())
                    error = box.texts().last();
            } catch (const rz::Error& e) {
                error = e.userMessage();
            }
        });
        // Mine commits once theirs waits for the row that mine holds.
        waited = test::waitForStatement(shop.db, theirAttachment, QStringLiteral("with lock"));
        mine.commit();
        pressing.join();
    }
    QVERIFY2(waited >= 0, "the other workstation never came to wait for the work order");
    QVERIFY(!theirs);
    QCOMPARE(error, told);
    QCOMPARE(shop.accbal(), isVoid ? 100.0 : 80.0); // booked once
    QCOMPARE(shop.wo("STATUS").toInt(), int(isVoid ? kVoided : kCompleted));
    QVERIFY(!other->inTransaction());
}

void TestCompletion::aWorkOrderHeldElsewhereIsNamed()
{
    Shop shop(100, 103.5, 83.5, 0, 20, 0);
    const std::unique_ptr<Session> other = shop.db.secondSession();
    other->startTransaction(); // the other workstation's work order window has written the row and is still open
    other->execute(QStringLiteral("update WORKORDERS set PAYMENTDETAILS = 'being typed' where WORKID = 1"));
    ScriptedMessages box;
    box.answer(true);
    box.answer(true);
    try {
        completeWorkOrder(shop.s, box, 1, 4);
        QFAIL("completed a work order another workstation holds");
    } catch (const rz::Error& e) {
        QVERIFY2(e.userMessage().contains(QStringLiteral("This work order is being changed on another workstation")),
                 qPrintable(e.userMessage()));
    }
    other->rollback();
    QVERIFY(!shop.s.inTransaction());
    QCOMPARE(shop.accbal(), 100.0);
    QCOMPARE(shop.wo("STATUS").toInt(), int(kInProgress));
}

void TestCompletion::convertingAnEstimateGivesWhatItsLinesSay_data()
{
    // The status before, the parts line's status, a labor line (0: none, else its status); then whether it was
    // converted, the status after, and whether the converted work order can be completed at once.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("partsLine");
    QTest::addColumn<int>("laborLine");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<int>("statusAfter");
    QTest::addColumn<bool>("completes");
    // clang-format off
    QTest::newRow("every line done: in progress")
        << int(kEstimate) << 1 << 1 << true << int(kInProgress) << true;
    QTest::newRow("a labor line waits: waiting for labor")
        << int(kEstimate) << 1 << 2 << true << int(kWaitingForLabor) << false;
    QTest::newRow("a parts line waits: waiting for parts")
        << int(kEstimate) << 2 << 0 << true << int(kWaitingForParts) << false;
    QTest::newRow("both wait: the labor decides last")
        << int(kEstimate) << 2 << 2 << true << int(kWaitingForLabor) << false;
    QTest::newRow("no estimate: nothing changes")
        << int(kWaitingForParts) << 2 << 0 << false << int(kWaitingForParts) << false;
    // clang-format on
}

void TestCompletion::convertingAnEstimateGivesWhatItsLinesSay()
{
    QFETCH(int, status);
    QFETCH(int, partsLine);
    QFETCH(int, laborLine);
    QFETCH(bool, converted);
    QFETCH(int, statusAfter);
    QFETCH(bool, completes);
    Shop shop(100, 50, 50, 0, 0, 0, status);
    shop.s.execute(QStringLiteral("update USEDPARTS set STATUS = ? where WORKID = 1"), {partsLine});
    if (laborLine != 0)
        shop.s.execute(QStringLiteral("insert into USEDLABOR (ULID, WORKID, RATE, HOURS, TOTALCOST, STATUS) "
                                      "values (1, 1, 20, 1, 20, ?)"),
                       {laborLine});
    QCOMPARE(convertEstimate(shop.s, 1), converted ? ConvertOutcome::Converted : ConvertOutcome::NotAnEstimate);
    QCOMPARE(shop.wo("STATUS").toInt(), statusAfter);
    QCOMPARE(shop.stock(), 7); // the lines and the stock they took stay as they are
    QVERIFY(!shop.s.inTransaction());
    ScriptedMessages box;
    box.answer(true);
    QCOMPARE(completeWorkOrder(shop.s, box, 1, 4) == CompleteOutcome::Completed, completes);
}

void TestCompletion::convertingFromTheMenuAsksThenClaims_data()
{
    // The work order's status; the answer to the question; what another workstation does to it while the question
    // waits (a statement, or nothing); then the outcome, whether the question was asked, what the user is told and
    // the status after.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("statusAfter");
    const QString onlyAnEstimate = QStringLiteral("Only an estimate can be converted to a work order.");
    const QString none;
    // clang-format off
    QTest::newRow("an estimate, Yes")
        << int(kEstimate) << true << none << int(ConvertOutcome::Converted) << true << none << int(kInProgress);
    QTest::newRow("an estimate, No")
        << int(kEstimate) << false << none << int(ConvertOutcome::Declined) << true << none << int(kEstimate);
    QTest::newRow("not an estimate: refused before the question")
        << int(kWaitingForParts) << true << none << int(ConvertOutcome::NotAnEstimate) << false << onlyAnEstimate
        << int(kWaitingForParts);
    QTest::newRow("converted on another workstation during the question")
        << int(kEstimate) << true << "update WORKORDERS set STATUS = 2 where WORKID = 1"
        << int(ConvertOutcome::NotAnEstimate) << true
        << "This estimate was converted to a work order on another workstation a moment ago; nothing was changed "
           "here." << int(kInProgress);
    QTest::newRow("voided on another workstation during the question")
        << int(kEstimate) << true << "update WORKORDERS set STATUS = 7 where WORKID = 1"
        << int(ConvertOutcome::NotAnEstimate) << true
        << "This estimate was voided on another workstation a moment ago; nothing was changed here." << int(kVoided);
    // clang-format on
}

void TestCompletion::convertingFromTheMenuAsksThenClaims()
{
    QFETCH(int, status);
    QFETCH(bool, answer);
    QFETCH(QString, meanwhile);
    QFETCH(int, outcome);
    QFETCH(bool, asked);
    QFETCH(QString, told);
    QFETCH(int, statusAfter);
    Shop shop(100, 50, 50, 0, 0, 0, status);
    QStringList questions;
    bool heldWhileAsking = false;
    const ConvertResult result = convertEstimateAsked(shop.s, 1, [&](const QString& question) {
        questions << question;
        // Nothing is held while the user reads the question: another workstation may change the work order.
        heldWhileAsking = shop.s.inTransaction();
        if (!meanwhile.isEmpty())
            shop.db.secondSession()->execute(meanwhile);
        return answer;
    });
    QVERIFY(!heldWhileAsking);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.reason, told);
    QCOMPARE(questions, asked ? QStringList{QStringLiteral("Convert the estimate WO1 into a work order? Its lines and "
                                                           "totals stay as they are; its status follows its lines.")}
                              : QStringList());
    QCOMPARE(shop.wo("STATUS").toInt(), statusAfter);
    QVERIFY(!shop.s.inTransaction());
}

QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"
