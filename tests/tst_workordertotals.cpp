// The money of a work order: totals, taxes, discount, balance and change to the cent, the account deduction,
// and the status derived from the lines. Every expected figure is written in the tables.
#include "TestDatabase.h"

#include "core/base/Error.h"
#include "core/base/Money.h"
#include "core/workorders/Account.h"
#include "core/workorders/LineRules.h"
#include "core/workorders/WorkOrderTotals.h"

using namespace rz;
using namespace rz::workorders;

namespace {

// An amount written in a table row.
Money m(const QString& text)
{
    // Money::fromText gives no value for text it cannot read, and qFatal then stops the whole run.
    // A mistyped cell therefore never passes as an amount and hides a wrong row. Every money cell
    // below goes through here; the callers skip the empty ones.
    const std::optional<Money> amount = Money::fromText(text);
    if (!amount)
        qFatal("not an amount in the table: %s", qPrintable(text));
    return *amount;
}

// Figures are compared as their plain text to the cent. A failing row then prints two readable
// amounts, and it is the Money value that is compared rather than a double near it. The tables'
// "100000.00" shows the text carries no grouping separators.
QString shown(Money amount)
{
    return amount.toPlainString();
}

} // namespace

// Each *_data slot fills a table, and QtTest runs the slot of the same name once per row of it.
// The slots without a table check one fixed case. All of them call the free functions of the
// totals code directly, on a fresh database wherever lines must be read.
class TestWorkOrderTotals : public QObject
{
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
    void taxesStayFrozenOnceCompleted_data();
    void taxesStayFrozenOnceCompleted();
    void discountPercentBothWays_data();
    void discountPercentBothWays();
    void percentageShown_data();
    void percentageShown();
    void deduction_data();
    void deduction();
    void derivedStatus_data();
    void derivedStatus();
    void lineSumsFromTheDatabase();
    void sumsBeyondTheLargestAmountAreRefused_data();
    void sumsBeyondTheLargestAmountAreRefused();
    void codeTexts();
};

// There is one row per case of computeTotals. Each figure is written as text and read through m,
// so every expected value is exact to the cent.
void TestWorkOrderTotals::totals_data()
{
    // The parts and labor sums, the charges (stored as the work order's lines and summed as the window sums
    // them), the two tax rates, the discount as the user gives it (a percentage, an amount whose
    // percentage the window shows and reads back, or none), the payment and the account deduction; then what
    // the computation gives.
    QTest::addColumn<QString>("parts");
    QTest::addColumn<QString>("labor");
    QTest::addColumn<QString>("charges"); // each a line of the work order, blank-separated
    QTest::addColumn<double>("rate1");
    QTest::addColumn<double>("rate2");
    QTest::addColumn<QString>("percentTyped");
    QTest::addColumn<QString>("amountTyped");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("deduction");
    // The columns from here on are what the computation must give; totals() compares each as text.
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("tax1");
    QTest::addColumn<QString>("tax2");
    QTest::addColumn<QString>("grandTotal");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("change");
    // row() only shortens QTest::newRow, so that the rows below fit the layout of the column
    // comment.
    const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    // clang-format off
    // parts, labor, charges, rate1, rate2, percent, amount, paid, deduction
    //     | subtotal, discount, tax1, tax2, grand total, balance, change
    row("worked example: 10 % off, 10 % and 5 % tax, paid 110")
        << "60" << "30" << "10" << 10.0 << 5.0 << "10" << "" << "110" << "0"
        << "100.00" << "10.00" << "9.00" << "4.50" << "103.50" << "-6.50" << "6.50";
    // With the worked figures, 60 + 30 + 10 makes a subtotal of 100, and 10 % off leaves 90. The
    // taxes are 9 and 4.50, so the grand total is 103.50. Here nothing is paid, so the balance is
    // all of it. In the row above, 110 was paid, giving 103.50 - 110 = -6.50 and 6.50 of change.
    row("worked example, nothing paid")
        << "60" << "30" << "10" << 10.0 << 5.0 << "10" << "" << "0" << "0"
        << "100.00" << "10.00" << "9.00" << "4.50" << "103.50" << "103.50" << "0.00";
    // The balance is 103.50 - 50 from the account - 20 paid = 33.50. It is still owed, so there is
    // no change.
    row("worked example, 50 from the account and 20 paid")
        << "60" << "30" << "10" << 10.0 << 5.0 << "10" << "" << "20" << "50"
        << "100.00" << "10.00" << "9.00" << "4.50" << "103.50" << "33.50" << "0.00";
    // The deduction equals the grand total, which leaves a balance of 0 and no change.
    row("worked example, the account covers it all")
        << "60" << "30" << "10" << 10.0 << 5.0 << "10" << "" << "0" << "103.50"
        << "100.00" << "10.00" << "9.00" << "4.50" << "103.50" << "0.00" << "0.00";
    // 10.01 × 8.25 % is 0.825825, which rounds to 0.83, so the grand total is 10.84. Paying
    // exactly that leaves 0.
    row("10.01 at 8.25 %: tax 0.83, paid the 10.84 shown")
        << "10.01" << "0" << "" << 8.25 << 0.0 << "" << "" << "10.84" << "0"
        << "10.01" << "0.00" << "0.83" << "0.00" << "10.84" << "0.00" << "0.00";
    // 186.52 × 8.25 % is 15.3879, which rounds to 15.39. 186.52 + 15.39 = 201.91.
    row("186.52 at 8.25 %: paid the 201.91 shown")
        << "186.52" << "0" << "" << 8.25 << 0.0 << "" << "" << "201.91" << "0"
        << "186.52" << "0.00" << "15.39" << "0.00" << "201.91" << "0.00" << "0.00";
    // 77.84 × 8.25 % is 6.4218, which rounds to 6.42. 77.84 + 6.42 = 84.26.
    row("77.84 at 8.25 %, paid 84.26")
        << "77.84" << "0" << "" << 8.25 << 0.0 << "" << "" << "84.26" << "0"
        << "77.84" << "0.00" << "6.42" << "0.00" << "84.26" << "0.00" << "0.00";
    // Summed as cents, 0.10 + 0.20 is exactly 0.30, so a payment of 0.30 leaves a balance of 0.00.
    row("charges 0.10 and 0.20 paid with 0.30")
        << "0" << "0" << "0.10 0.20" << 0.0 << 0.0 << "" << "" << "0.30" << "0"
        << "0.30" << "0.00" << "0.00" << "0.00" << "0.30" << "0.00" << "0.00";
    // 1 × 0.5 % is 0.005, exactly half a cent. Each tax rounds it up to 0.01, so the grand total
    // is 1.02.
    row("half a cent of each tax goes up")
        << "1" << "0" << "" << 0.5 << 0.5 << "" << "" << "0" << "0"
        << "1.00" << "0.00" << "0.01" << "0.01" << "1.02" << "1.02" << "0.00";
    // 0.06 × 8.25 % is 0.00495, under half a cent, so there is no tax at all.
    row("less than half a cent of tax is none")
        << "0.06" << "0" << "" << 8.25 << 0.0 << "" << "" << "0" << "0"
        << "0.06" << "0.00" << "0.00" << "0.00" << "0.06" << "0.06" << "0.00";
    // The amount 10 of 30 becomes the percentage 33.3333333333333, and reading it back gives
    // 10.00. That leaves 20 to tax, so the taxes are 2 and 1 and the grand total is 23.
    row("discount typed as 10 on 30: 10.00, not 9.99999999999999")
        << "30" << "0" << "" << 10.0 << 5.0 << "" << "10" << "0" << "0"
        << "30.00" << "10.00" << "2.00" << "1.00" << "23.00" << "23.00" << "0.00";
    // 12.5 % of 77.85 is 9.73125, so the discount is 9.73 and 68.12 is taxed. 8.25 % of 68.12 is
    // 5.6199, so 5.62, and 68.12 + 5.62 = 73.74.
    row("discount typed as 12.5 % of 77.85")
        << "77.85" << "0" << "" << 8.25 << 0.0 << "12.5" << "" << "73.74" << "0"
        << "77.85" << "9.73" << "5.62" << "0.00" << "73.74" << "0.00" << "0.00";
    // Through the percentage 12.34567, the amount comes back as exactly 12345.67. 100000 -
    // 12345.67 = 87654.33.
    row("discount typed as an amount on a large subtotal")
        << "100000" << "0" << "" << 0.0 << 0.0 << "" << "12345.67" << "0" << "0"
        << "100000.00" << "12345.67" << "0.00" << "0.00" << "87654.33" << "87654.33" << "0.00";
    // The charges 10 and -15 sum to -5, so the subtotal is 60 + 30 - 5 = 85. The taxes are 8.50
    // and 4.25, and the grand total is 97.75.
    row("a charge of -15 lowers the taxed subtotal")
        << "60" << "30" << "10 -15" << 10.0 << 5.0 << "" << "" << "0" << "0"
        << "85.00" << "0.00" << "8.50" << "4.25" << "97.75" << "97.75" << "0.00";
    // -10.01 × 8.25 % is -0.825825, which rounds to -0.83, so the grand total is -10.84. A
    // negative balance shows as change of the same size.
    row("a credit larger than the work: taxes below zero round away from zero")
        << "0" << "0" << "-10.01" << 8.25 << 0.0 << "" << "" << "0" << "0"
        << "-10.01" << "0.00" << "-0.83" << "0.00" << "-10.84" << "-10.84" << "10.84";
    // With no lines every figure is 0. The 5 paid becomes a balance of -5.00 and 5.00 of change.
    row("no lines, money paid")
        << "0" << "0" << "" << 10.0 << 5.0 << "" << "" << "5" << "0"
        << "0.00" << "0.00" << "0.00" << "0.00" << "0.00" << "-5.00" << "5.00";
    // clang-format on
}

// Builds a Totals as the Payment page would and writes the row's charges as lines of work order 1.
// It sums them back through miscLines, then runs computeTotals and checks every figure it gives.
void TestWorkOrderTotals::totals()
{
    QFETCH(QString, parts);
    QFETCH(QString, labor);
    QFETCH(QString, charges);
    QFETCH(double, rate1);
    QFETCH(double, rate2);
    QFETCH(QString, percentTyped);
    QFETCH(QString, amountTyped);
    QFETCH(QString, paid);
    QFETCH(QString, deduction);
    QFETCH(QString, subtotal);
    // Paid and the deduction are set before computeTotals, because the balance and the change are
    // derived from them. A default Totals starts with no discount.
    Totals t;
    t.paid = m(paid);
    t.accDeduction = m(deduction);
    // The discount as the Payment page takes it: a percentage of the subtotal; an amount is shown as its
    // percentage, which is read back.
    if (!percentTyped.isEmpty())
        t.discount = discountForPercent(m(subtotal), percentTyped.toDouble());
    else if (!amountTyped.isEmpty())
        t.discount = discountForPercent(m(subtotal), percentText(m(amountTyped), m(subtotal)).toDouble());
    // A fresh database for each row, so one row's charges are never summed into another's.
    test::TestDatabase db;
    Money written;
    int misid = 0;
    // SkipEmptyParts makes an empty charges cell write no line at all. Each charge gets the next
    // MISID, 1, 2 and so on, under WORKID 1.
    for (const QString& charge : charges.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        db.session().execute(QStringLiteral("insert into VOZAVORAV (MISID, WORKID, COST) values (?, 1, ?)"),
                             {++misid, m(charge).toVariant()});
        // written is the Money sum of the row's charges, the figure t.special must equal.
        written += m(charge);
    }
    // The charges reach computeTotals only through miscLines, so every row also tests the summing
    // of stored lines.
    const Money misc = miscLines(db.session(), 1).sum;
    // kInProgress makes the row's rates apply. Completed and voided work orders keep their stored
    // taxes instead, as the next test shows.
    computeTotals(t, m(parts), m(labor), misc, kInProgress, rate1, rate2);

    QTEST(shown(t.subtotal), "subtotal");
    QTEST(shown(t.discount), "discount");
    QTEST(shown(t.tax1), "tax1");
    QTEST(shown(t.tax2), "tax2");
    QTEST(shown(t.grandTotal), "grandTotal");
    QTEST(shown(t.custBalance), "balance");
    QTEST(shown(t.change), "change");
    // partsTotal is kept as it was passed in, and special holds the sum of the charges.
    QCOMPARE(shown(t.partsTotal), shown(m(parts)));
    QCOMPARE(shown(t.special), shown(written));
}

// Four statuses are tried against the same stored taxes of 9 and 4.50. The subtotal is 100 and
// both new rates are 20 %.
void TestWorkOrderTotals::taxesStayFrozenOnceCompleted_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("tax1");
    QTest::addColumn<QString>("grandTotal");
    // Recomputed, each tax is 20 % of 100 = 20.00, so the grand total is 100 + 20 + 20 = 140.00.
    QTest::newRow("in progress: the new rates") << int(kInProgress) << "20.00"
                                                << "140.00";
    // The stored 9 and 4.50 stay, so the grand total is 100 + 9 + 4.50 = 113.50. There is no
    // discount here.
    QTest::newRow("completed: as completed") << int(kCompleted) << "9.00"
                                             << "113.50";
    QTest::newRow("voided: as completed") << int(kVoided) << "9.00"
                                          << "113.50";
    // An estimate is being priced: at the rates of the day, until it is converted and completed.
    QTest::newRow("estimate: the new rates") << int(kEstimate) << "20.00"
                                             << "140.00";
}

// tax1 and tax2 are preset as a completed work order would have stored them. Depending on the
// status, computeTotals either keeps them or replaces them with the new rates.
void TestWorkOrderTotals::taxesStayFrozenOnceCompleted()
{
    QFETCH(int, status);
    Totals t;
    t.tax1 = m("9");
    t.tax2 = m("4.5");
    computeTotals(t, m("60"), m("30"), m("10"), status, 20, 20); // the rates changed since
    QTEST(shown(t.tax1), "tax1");
    QTEST(shown(t.grandTotal), "grandTotal");
}

// percentText writes discount / subtotal × 100 with up to 15 significant digits.
// discountForPercent turns that percentage of the subtotal back into a discount rounded to the
// cent.
void TestWorkOrderTotals::discountPercentBothWays_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("back"); // the discount the shown percentage gives
    QTest::newRow("ten per cent") << "10"
                                  << "100"
                                  << "10"
                                  << "10.00";
    // 10 / 30 × 100 is cut to 33.3333333333333. That percentage of 30 is 9.99999999999999, which
    // rounds back to 10.00.
    QTest::newRow("10 of 30") << "10"
                              << "30"
                              << "33.3333333333333"
                              << "10.00";
    // A single cent survives the round trip: 0.333333333333333 % of 3.00 is just under 0.01 and
    // rounds to it.
    QTest::newRow("a cent of 3.00") << "0.01"
                                    << "3"
                                    << "0.333333333333333"
                                    << "0.01";
    QTest::newRow("a quarter") << "12.5"
                               << "50"
                               << "25"
                               << "12.50";
    QTest::newRow("on a large subtotal") << "12345.67"
                                         << "100000"
                                         << "12.34567"
                                         << "12345.67";
    // With no subtotal, the percentage is written as 0 rather than dividing by zero. Read back, 0
    // % gives no discount, so the 5 is not kept.
    QTest::newRow("zero subtotal shows 0") << "5"
                                           << "0"
                                           << "0"
                                           << "0.00";
}

// Both directions are checked on each row: first the text the window would show, then the discount
// that text gives when read back.
void TestWorkOrderTotals::discountPercentBothWays()
{
    QFETCH(QString, discount);
    QFETCH(QString, subtotal);
    QFETCH(QString, percent);
    QCOMPARE(percentText(m(discount), m(subtotal)), percent);
    QTEST(shown(discountForPercent(m(subtotal), percent.toDouble())), "back");
}

// percentShown keeps a typed percentage while it still gives the discount. Otherwise it rounds the
// exact percentage to the fewest decimals, two at least, that give the discount back.
void TestWorkOrderTotals::percentageShown_data()
{
    // The discount and subtotal, the percentage typed (empty: none), what "Discount(%)" shows.
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // 7.5 % of 197.99 is 14.84925, which rounds to the discount of 14.85. The typed value
    // therefore stands, written with two decimals.
    QTest::newRow("7.5 typed: as typed, two decimals") << "14.85"
                                                       << "197.99"
                                                       << "7.5"
                                                       << "7.50";
    // 14.85 / 197.99 is 7.50037...%, and two decimals, 7.50, already give 14.85 back.
    QTest::newRow("7.5 not typed: the two decimals that give it") << "14.85"
                                                                  << "197.99"
                                                                  << ""
                                                                  << "7.50";
    // 7.5 % no longer gives 20, so the percentage is worked from the amounts. 20 / 197.99 is
    // 10.1015...%, and 10.10 % of 197.99 is 19.99699, which rounds to 20.00.
    QTest::newRow("a typed percentage the discount no longer is") << "20"
                                                                  << "197.99"
                                                                  << "7.5"
                                                                  << "10.10";
    // 33.33 % of 30 is 9.999, which rounds to 10.00, so two decimals are enough.
    QTest::newRow("10 of 30") << "10"
                              << "30"
                              << ""
                              << "33.33";
    // Two decimals would give 12.35 %, which is 1235.00 of 10000, not 1234.56. So the exact
    // 12.3456 is shown.
    QTest::newRow("more decimals where two do not give it back") << "1234.56"
                                                                 << "10000"
                                                                 << ""
                                                                 << "12.3456";
    // A zero subtotal or a zero discount shows 0.00, which reads back as no discount.
    QTest::newRow("no subtotal") << "0"
                                 << "0"
                                 << ""
                                 << "0.00";
    QTest::newRow("no discount") << "0"
                                 << "80"
                                 << ""
                                 << "0.00";
}

// A typed percentage becomes an optional value, empty when nothing was typed, which is the form
// percentShown takes.
void TestWorkOrderTotals::percentageShown()
{
    QFETCH(QString, discount);
    QFETCH(QString, subtotal);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    const std::optional<double> percent = typed.isEmpty() ? std::nullopt : std::optional<double>(typed.toDouble());
    const QString text = percentShown(m(discount), m(subtotal), percent);
    QCOMPARE(text, shown);
    // Read back, the percentage shown gives the discount again.
    QCOMPARE(discountForPercent(m(subtotal), text.toDouble()), m(discount));
}

// deductionFor is given the account balance, a grand total and the deduction already on the work
// order. It yields the amount to deduct and whether a deduction is pending.
void TestWorkOrderTotals::deduction_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("pending");
    // With money on the account, the deduction is the smaller of the balance and the grand total,
    // and it is pending.
    QTest::newRow("balance below the total") << "50"
                                             << "0"
                                             << "50.00" << true;
    // 200 is more than the total, so only 103.50 is taken.
    QTest::newRow("balance above the total") << "200"
                                             << "0"
                                             << "103.50" << true;
    QTest::newRow("exactly the total") << "103.5"
                                       << "0"
                                       << "103.50" << true;
    QTest::newRow("a cent below the total") << "103.49"
                                            << "0"
                                            << "103.49" << true;
    QTest::newRow("a cent on the account") << "0.01"
                                           << "0"
                                           << "0.01" << true;
    // When the account holds nothing, the amount is the current deduction passed in, 7.00 in both
    // rows, and nothing is pending.
    QTest::newRow("zero balance") << "0"
                                  << "7"
                                  << "0.00" << false;
    QTest::newRow("customer owes: no change") << "-30"
                                              << "7"
                                              << "7.00" << false;
}

// The grand total is fixed at the worked example's 103.50 for every row.
void TestWorkOrderTotals::deduction()
{
    QFETCH(QString, account);
    QFETCH(QString, current);
    QFETCH(bool, pending);
    const Deduction d = deductionFor(m(account), m("103.50"), m(current));
    QTEST(shown(d.amount), "amount");
    QCOMPARE(d.pending, pending);
}

// derivedStatus picks the status from the waiting flags of the parts and labor lines, and from
// whether the work order is being inserted.
void TestWorkOrderTotals::derivedStatus_data()
{
    QTest::addColumn<bool>("partsWaiting");
    QTest::addColumn<bool>("laborWaiting");
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<int>("status");
    QTest::newRow("no lines, existing") << false << false << false << int(kInProgress);
    // Without waiting lines, a new work order is Open and an existing one is In Progress.
    QTest::newRow("no lines, new") << false << false << true << int(kOpen);
    QTest::newRow("waiting parts") << true << false << false << int(kWaitingForParts);
    QTest::newRow("waiting labor") << false << true << false << int(kWaitingForLabor);
    // When both kinds of line wait, the status is waiting for labor.
    QTest::newRow("both waiting: labor wins") << true << true << false << int(kWaitingForLabor);
}

void TestWorkOrderTotals::derivedStatus()
{
    QFETCH(bool, partsWaiting);
    QFETCH(bool, laborWaiting);
    QFETCH(bool, inserting);
    QFETCH(int, status);
    // The line sums are left empty; only the waiting flags and the inserting flag vary.
    QCOMPARE(workorders::derivedStatus({Money(), partsWaiting}, {Money(), laborWaiting}, inserting), status);
}

// Sums and waiting flags are read from stored lines of several work orders. Each summary must take
// only the rows of its own WORKID.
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
    // Lines an older program stored unrounded: each is the 10.00 its list shows, so they add up to 20.00 and
    // not to the 20.01 of their raw sum.
    s.execute(QStringLiteral("insert into USEDLABOR (ULID, WORKID, TOTALCOST, STATUS) values (1, 7, 10.004, 1)"));
    s.execute(QStringLiteral("insert into USEDLABOR (ULID, WORKID, TOTALCOST, STATUS) values (2, 7, 10.004, 1)"));
    // Work order 9's only labor line has a null status.
    s.execute(QStringLiteral("insert into USEDLABOR (ULID, WORKID, TOTALCOST, STATUS) values (3, 9, 5, null)"));
    s.execute(QStringLiteral("insert into VOZAVORAV (MISID, WORKID, COST) values (1, 7, 0.1)"));
    s.execute(QStringLiteral("insert into VOZAVORAV (MISID, WORKID, COST) values (2, 7, 0.2)"));
    s.execute(QStringLiteral("insert into VOZAVORAV (MISID, WORKID, COST) values (3, 8, -2.5)"));
    s.execute(QStringLiteral("insert into VOZAVORAV (MISID, WORKID, COST) values (4, 8, 1)"));
    // Work order 7's parts are 40 + 20, which gives 60.00.
    const LineSummary parts = partsLines(s, 7);
    QCOMPARE(shown(parts.sum), QStringLiteral("60.00"));
    QVERIFY(parts.waiting);
    const LineSummary labor = laborLines(s, 7);
    QCOMPARE(shown(labor.sum), QStringLiteral("20.00"));
    QVERIFY(!labor.waiting);
    QVERIFY(laborLines(s, 9).waiting); // a line without a status is not done
    // 0.10 + 0.20 is 0.30 exactly: paid with 0.30 nothing remains.
    QCOMPARE(miscLines(s, 7).sum.cents(), qint64(30));
    // Work order 8's charges are -2.50 + 1.00 = -1.50.
    QCOMPARE(shown(miscLines(s, 8).sum), QStringLiteral("-1.50"));  // a credit among the charges
    QCOMPARE(shown(partsLines(s, 99).sum), QStringLiteral("0.00")); // a work order without lines
    QVERIFY(!partsLines(s, 99).waiting);
    // The parts wait and the labor does not, so an existing work order waits for parts.
    QCOMPARE(workorders::derivedStatus(parts, labor, false), int(kWaitingForParts));
}

void TestWorkOrderTotals::sumsBeyondTheLargestAmountAreRefused_data()
{
    // Each figure alone is one the program holds; together they come to more, which once stored could not be
    // read again.
    QTest::addColumn<QString>("sum");
    // Each row names one sum that must be refused with an rz::Error.
    QTest::newRow("parts and labor of a work order") << "totals";
    QTest::newRow("the balance of a work order paid back") << "balance";
    QTest::newRow("the parts lines of a work order") << "lines";
    QTest::newRow("a debt added to a customer's account") << "account";
}

// Every row sets up the same database and tries its one sum, which must be refused with the
// message checked below. The account check after that holds for all rows.
void TestWorkOrderTotals::sumsBeyondTheLargestAmountAreRefused()
{
    QFETCH(QString, sum);
    // largest is the biggest amount Money holds, and cent is the smallest step; each sum below
    // goes just past largest.
    const Money largest = Money::fromCents(Money::kLargestCents);
    const Money cent = Money::fromCents(1);
    test::TestDatabase db;
    Session& s = db.session();
    // The debt is -largest + 50.00. Adding the 100.00 of the account row would take it 50.00 past
    // the largest debt.
    const Money debt = -largest + Money::fromCents(5000); // 50.00 short of the largest debt
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, ACCBAL) values (1, 'C1', ?)"), {debt.toVariant()});
    // Each of the two parts lines is half the largest plus 1.00, so their sum is about 2.00 over
    // the largest. Either line alone can be stored.
    const Money half = Money::fromCents(Money::kLargestCents / 2 + 100);
    for (int upid : {1, 2})
        s.execute(QStringLiteral("insert into USEDPARTS (UPID, WORKID, PID, QTY, TOTALCOST, STATUS) "
                                 "values (?, 7, 1, 1, ?, 1)"),
                  {upid, half.toVariant()});
    try {
        if (sum == QLatin1String("totals")) {
            Totals t;
            // largest + 0.01 of parts and labor is one cent too many.
            computeTotals(t, largest, cent, Money(), kInProgress, 0, 0);
        } else if (sum == QLatin1String("balance")) {
            Totals t;
            // A grand total of -largest with a cent paid gives a balance one cent below the
            // largest debt.
            t.grandTotal = -largest;
            t.paid = cent;
            applyBalanceRule(t);
        } else if (sum == QLatin1String("lines")) {
            partsLines(s, 7);
        } else {
            updateAccount(s, 1, Money::fromCents(10000)); // 100.00 more owed
        }
        // Reached only if no error was thrown.
        QFAIL("the sum was taken");
    } catch (const rz::Error& e) {
        QVERIFY2(e.userMessage().contains(QLatin1String("more than the program can hold")),
                 qPrintable(e.userMessage()));
    }
    // The account keeps what it held, and can still be read.
    QCOMPARE(Money::fromStored(s.scalar(QStringLiteral("select ACCBAL from CUSTOMERS where CID = 1"))), debt);
    // No transaction is left open after the refusal.
    QVERIFY(!s.inTransaction());
}

// statusText and paymentText give an empty string for a code outside their lists, 9 and 0 here.
// statusList is indexed from zero, so entry 7 is code 8, and it keeps a trailing blank that
// statusText does not have.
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
