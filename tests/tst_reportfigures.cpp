// The report date ranges and the figures of the revenue sheet and the technician performance report, read
// from a fresh database holding only the work orders each case needs.
#include "TestDatabase.h"

#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/Money.h"
#include "core/reports/DateRange.h"
#include "core/reports/ReportFigures.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QLocale>
#include <QMap>

using namespace rz;
using namespace rz::reports;
using namespace rz::workorders;

namespace {

// kToday is the date init gives the clock. kInRange falls inside march() and kBeforeRange falls
// before its first day, so the same orders can be put in or out of every range these tests use.
const QDate kToday(2026, 3, 10);
const QDate kInRange(2026, 3, 5);
const QDate kBeforeRange(2026, 2, 27);

// One work order as it stands after completion (or not), with the money columns the sheet sums.
struct Order
{
    // The defaults describe a completed order dated inside march() with every amount at zero, so a
    // test sets only the fields its case is about.
    int status = kCompleted;
    QDate datecomp = kInRange;
    double parts = 0, labor = 0, misc = 0, discount = 0, tax1 = 0, tax2 = 0;
    double paid = 0;
    // The rows below read method 1 as cash, 2 as card, 3 as checks, 4 as coupons and 5 as the
    // Paypal figure. Any other value counts under no method.
    int method = 1;
    // Going by the expected figures, a negative addBalance is summed, negated, into AccReceivables
    // and a positive one into AccPayables. Change counts only on a cash payment that booked no
    // add-balance.
    double change = 0, addBalance = 0;
};
using Orders = QVector<Order>;
using Figures = QMap<QString, QString>;

// The arguments follow the field order of Order, so the brace initialiser fills status and date
// first and then the money columns one for one.
Order completed(double parts, double labor, double misc, double discount, double tax1, double tax2, double paid,
                int method, double change, double addBalance)
{
    return {kCompleted, kInRange, parts, labor, misc, discount, tax1, tax2, paid, method, change, addBalance};
}

// The three completed work orders of the shop's example: A paid in cash with change, B by card with a balance
// debited, C in cash with change credited.
Orders workedExample()
{
    // Traced through the sheet: parts 100+30=130, labor 50+80=130, misc 20, revtotal 280. Cash is
    // 150+40=190, and less A's change of 3 that gives netcash 187. Cards add 60 for
    // subtotalcollections 247. B's -45 and C's +10 give receivables 45 and payables 10, so
    // totalcollections is 247+45-10=282.
    return {completed(100, 50, 0, 10, 7, 0, 150, 1, 3, 0), completed(0, 80, 20, 0, 5, 0, 60, 2, 0, -45),
            completed(30, 0, 0, 0, 0, 0, 40, 1, 0, 10)};
}

// Work orders that must never count: not completed, whatever their dates, or completed outside the range.
Orders neverCounted()
{
    // Every money column is non-zero in these orders, so any one of them leaking into a figure
    // changes the sheet and fails the comparison.
    Orders orders;
    for (int status : {kOpen, kInProgress, kWaitingForParts, kVoided, kEstimate}) {
        Order o = completed(500, 400, 300, 20, 30, 40, 900, 1, 7, -60);
        o.status = status;
        orders << o;
    }
    // The earlier order is paid by card with a positive add-balance. The status loop only covers
    // cash orders with a negative one.
    Order earlier = completed(500, 400, 300, 20, 30, 40, 900, 2, 7, 60);
    earlier.datecomp = kBeforeRange;
    orders << earlier;
    return orders;
}

void store(Session& s, const Orders& orders)
{
    // WORKIDs run 1, 2, 3 in the order given, and each ID is WO plus that number. The technicians
    // test relies on this numbering to hang labor lines on the right orders.
    int workid = 0;
    for (const Order& o : orders) {
        ++workid;
        // Every value, dates included, is bound to a placeholder rather than written into the
        // statement.
        s.execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, STATUS, DATECOMP, PARTSTOTAL, LABORTOTAL, "
                                 "SPECIAL, DISCOUNT, TAX1, TAX2, PAID, PAYMENTMETHOD, CHANGE, ADDBALANCE) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {workid, QStringLiteral("WO%1").arg(workid), o.status, o.datecomp, o.parts, o.labor, o.misc,
                   o.discount, o.tax1, o.tax2, o.paid, o.method, o.change, o.addBalance});
    }
}

// 1 to 10 March.
DateRange march()
{
    // Custom keeps the dates it is given, so this range does not depend on the fixed clock.
    return dateRange(RangeChoice::Custom, QDate(2026, 3, 1), kToday);
}

// These are the names, and the order, that revenueParameters must yield; revenue() compares them
// as a whole list. There are 21 entries, one per figure of the sheet.
const QStringList kFigureNames = {
    QStringLiteral("AccReceivables"),
    QStringLiteral("AccPayables"),
    QStringLiteral("Netpayable"),
    QStringLiteral("PartsTotal"),
    QStringLiteral("LaborTotal"),
    QStringLiteral("misctotal"),
    QStringLiteral("revtotal"),
    QStringLiteral("Discounts"),
    QStringLiteral("tax1"),
    QStringLiteral("tax2"),
    QStringLiteral("totalexpenditure"),
    QStringLiteral("Change"),
    QStringLiteral("Cash"),
    QStringLiteral("Cards"),
    QStringLiteral("Checks"),
    QStringLiteral("Coupons"),
    QStringLiteral("Paypal"),
    QStringLiteral("netcash"),
    QStringLiteral("subtotalcollections"),
    QStringLiteral("totalcollections"),
    QStringLiteral("NetRevenue"),
};

QString longDate(const QDate& d)
{
    // This formats with the default locale, which initTestCase sets to US English, so the expected
    // text does not depend on the machine's own locale.
    return QLocale().toString(d, QLocale::LongFormat);
}

} // namespace

// Registering these types lets QTest's data columns hold them and QFETCH read them back.
Q_DECLARE_METATYPE(Orders)
Q_DECLARE_METATYPE(Figures)
Q_DECLARE_METATYPE(rz::reports::RangeChoice)

class TestReportFigures : public QObject
{
    Q_OBJECT
private slots:
    // US English fixes the month names and the separators in amounts, such as the comma and point
    // of 1,011.00.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Each test starts with the clock at 18:00 on kToday, so range choices that read the clock see
    // 10 March 2026.
    void init() { clock::setFixed(QDateTime(kToday, QTime(18, 0))); }
    void cleanup() { clock::setFixed({}); }
    void ranges_data();
    void ranges();
    void invertedCustomRangeRefused();
    void revenue_data();
    void revenue();
    void revenueBindsTheRangeDates();
    void technicians();
    void techniciansOfAnEmptyRange();
};

void TestReportFigures::ranges_data()
{
    // today goes straight to rangeDates, and to dateRange through the fixed clock. For the fixed
    // choices the pickers hold an unrelated date, to show they are ignored.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<RangeChoice>("choice");
    QTest::addColumn<QDate>("customFrom");
    QTest::addColumn<QDate>("customTo");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("condition");
    // A single-day choice binds one date with equality. Every other choice binds two dates, even
    // when both fall on the same day.
    const QString one = QStringLiteral("Datecomp=?");
    const QString span = QStringLiteral("Datecomp>=? and Datecomp<=?");
    const QDate picked(2025, 5, 9);
    // clang-format off
    QTest::newRow("today ignores the pickers")
        << QDate(2026, 3, 10) << RangeChoice::Today << picked << picked << QDate(2026, 3, 10) << QDate(2026, 3, 10) << one;
    QTest::newRow("yesterday on 1 March")
        << QDate(2026, 3, 1) << RangeChoice::Yesterday << picked << picked << QDate(2026, 2, 28) << QDate(2026, 2, 28) << one;
    // 2028 is a leap year, so the day before 1 March is 29 February.
    QTest::newRow("yesterday on 1 March of a leap year")
        << QDate(2028, 3, 1) << RangeChoice::Yesterday << picked << picked << QDate(2028, 2, 29) << QDate(2028, 2, 29) << one;
    QTest::newRow("yesterday on 1 January")
        << QDate(2026, 1, 1) << RangeChoice::Yesterday << picked << picked << QDate(2025, 12, 31) << QDate(2025, 12, 31) << one;
    // On the first of the month the span shrinks to one day but still uses the two-placeholder
    // condition.
    QTest::newRow("month to date on the first")
        << QDate(2026, 4, 1) << RangeChoice::MonthToDate << picked << picked << QDate(2026, 4, 1) << QDate(2026, 4, 1) << span;
    QTest::newRow("month to date mid month")
        << QDate(2026, 4, 17) << RangeChoice::MonthToDate << picked << picked << QDate(2026, 4, 1) << QDate(2026, 4, 17) << span;
    QTest::newRow("year to date")
        << QDate(2026, 8, 3) << RangeChoice::YearToDate << picked << picked << QDate(2026, 1, 1) << QDate(2026, 8, 3) << span;
    QTest::newRow("year to date on 1 January")
        << QDate(2026, 1, 1) << RangeChoice::YearToDate << picked << picked << QDate(2026, 1, 1) << QDate(2026, 1, 1) << span;
    QTest::newRow("custom keeps the pickers")
        << QDate(2026, 3, 10) << RangeChoice::Custom << QDate(2025, 5, 9) << QDate(2025, 5, 10) << QDate(2025, 5, 9) << QDate(2025, 5, 10) << span;
    // A custom range whose from equals its to is accepted and kept as a span.
    QTest::newRow("custom from equal to to")
        << QDate(2026, 3, 10) << RangeChoice::Custom << QDate(2025, 5, 10) << QDate(2025, 5, 10) << QDate(2025, 5, 10) << QDate(2025, 5, 10) << span;
    // clang-format on
}

void TestReportFigures::ranges()
{
    QFETCH(QDate, today);
    QFETCH(RangeChoice, choice);
    QFETCH(QDate, customFrom);
    QFETCH(QDate, customTo);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, condition);

    // rangeDates takes today as an argument instead of reading the clock, so this half of the test
    // needs no fixed time.
    const RangeDates pickers = rangeDates(choice, today, customFrom, customTo);
    QCOMPARE(pickers.from, from);
    QCOMPARE(pickers.to, to);

    // 23:59 rather than init's 18:00 checks that a late hour still maps to the same calendar day.
    clock::setFixed(QDateTime(today, QTime(23, 59)));
    const DateRange range = dateRange(choice, customFrom, customTo);
    QCOMPARE(range.from, from);
    QCOMPARE(range.to, to);
    QCOMPARE(range.condition, condition);
    // The dates travel as values; no date is ever part of the statement.
    QVERIFY(!range.condition.contains(QLatin1Char('\'')));
    // The placeholder count picks the case. One '?' means values hold only from and the text is
    // one long date. Two mean from and to, with their long dates joined by ' to '.
    if (condition.count(QLatin1Char('?')) == 1) {
        QCOMPARE(range.values, QVariantList({QVariant(from)}));
        QCOMPARE(range.text, longDate(from));
    } else {
        QCOMPARE(range.values, QVariantList({QVariant(from), QVariant(to)}));
        QCOMPARE(range.text, longDate(from) + QStringLiteral(" to ") + longDate(to));
    }
}

void TestReportFigures::invertedCustomRangeRefused()
{
    try {
        // 10 May to 9 May must throw rz::Error instead of returning; reaching QFAIL means the call
        // returned.
        dateRange(RangeChoice::Custom, QDate(2026, 5, 10), QDate(2026, 5, 9));
        QFAIL("a custom range ending before it starts was accepted");
    } catch (const Error& e) {
        QCOMPARE(e.userMessage(), QStringLiteral("Invalid Date Range Selected"));
    }
    // The fixed choices never look at the pickers, however they stand.
    QCOMPARE(dateRange(RangeChoice::Today, QDate(2026, 5, 10), QDate(2026, 5, 9)).from, kToday);
}

void TestReportFigures::revenue_data()
{
    QTest::addColumn<Orders>("orders");
    QTest::addColumn<Figures>("expected"); // figures not named are 0.00

    // The expected values are the sums traced at workedExample. NetRevenue 270 also equals
    // totalcollections 282 less the 12 of taxes, a relation every row of this table keeps.
    QTest::newRow("worked example") << workedExample()
                                    << Figures{{"AccReceivables", "45.00"},
                                               {"AccPayables", "10.00"},
                                               {"Netpayable", "-35.00"},
                                               {"PartsTotal", "130.00"},
                                               {"LaborTotal", "130.00"},
                                               {"misctotal", "20.00"},
                                               {"revtotal", "280.00"},
                                               {"Discounts", "10.00"},
                                               {"tax1", "12.00"},
                                               {"totalexpenditure", "22.00"},
                                               {"Change", "3.00"},
                                               {"Cash", "190.00"},
                                               {"Cards", "60.00"},
                                               {"netcash", "187.00"},
                                               {"subtotalcollections", "247.00"},
                                               {"totalcollections", "282.00"},
                                               {"NetRevenue", "270.00"}};
    // The expected figures are the same as the worked example's. Each added order is either not
    // completed or completed before march(), so filtering by status and date must drop all of
    // them.
    QTest::newRow("worked example among orders that never count") << (workedExample() + neverCounted())
                                                                  << Figures{{"AccReceivables", "45.00"},
                                                                             {"AccPayables", "10.00"},
                                                                             {"Netpayable", "-35.00"},
                                                                             {"PartsTotal", "130.00"},
                                                                             {"LaborTotal", "130.00"},
                                                                             {"misctotal", "20.00"},
                                                                             {"revtotal", "280.00"},
                                                                             {"Discounts", "10.00"},
                                                                             {"tax1", "12.00"},
                                                                             {"totalexpenditure", "22.00"},
                                                                             {"Change", "3.00"},
                                                                             {"Cash", "190.00"},
                                                                             {"Cards", "60.00"},
                                                                             {"netcash", "187.00"},
                                                                             {"subtotalcollections", "247.00"},
                                                                             {"totalcollections", "282.00"},
                                                                             {"NetRevenue", "270.00"}};
    // Netpayable is 10.25-45.50=-35.25. With nothing paid, totalcollections comes to
    // 0+45.50-10.25=35.25.
    QTest::newRow("add-balances -45.50 and +10.25")
        << Orders{completed(0, 0, 0, 0, 0, 0, 0, 1, 0, -45.5), completed(0, 0, 0, 0, 0, 0, 0, 1, 0, 10.25)}
        << Figures{{"AccReceivables", "45.50"},
                   {"AccPayables", "10.25"},
                   {"Netpayable", "-35.25"},
                   {"totalcollections", "35.25"},
                   {"NetRevenue", "35.25"}};
    // Method 2 is card, so the 5 of change stays out of Change and netcash, and collections stay
    // at the 25 paid.
    QTest::newRow("change on a card payment not counted")
        << Orders{completed(20, 0, 0, 0, 0, 0, 25, 2, 5, 0)}
        << Figures{{"PartsTotal", "20.00"},          {"revtotal", "20.00"},         {"Cards", "25.00"},
                   {"subtotalcollections", "25.00"}, {"totalcollections", "25.00"}, {"NetRevenue", "25.00"}};
    // Cash with change 5 and add-balance 5: Change stays 0 and netcash is the full 25. The payable
    // 5 brings totalcollections down to 25-5=20.
    QTest::newRow("change on cash that booked an add-balance not counted")
        << Orders{completed(20, 0, 0, 0, 0, 0, 25, 1, 5, 5)} << Figures{{"PartsTotal", "20.00"},
                                                                        {"revtotal", "20.00"},
                                                                        {"AccPayables", "5.00"},
                                                                        {"Netpayable", "5.00"},
                                                                        {"Cash", "25.00"},
                                                                        {"netcash", "25.00"},
                                                                        {"subtotalcollections", "25.00"},
                                                                        {"totalcollections", "20.00"},
                                                                        {"NetRevenue", "20.00"}};
    // Checks total 11+1000=1,011.00, coupons 12.50 and online 13.00. The 14 paid by method 9 shows
    // under no method, yet it is in subtotalcollections: 1,011+12.50+13+14=1,050.50.
    QTest::newRow("checks, coupons, online and an unknown method")
        << Orders{completed(0, 0, 0, 0, 0, 0, 11, 3, 0, 0), completed(0, 0, 0, 0, 0, 0, 12.5, 4, 0, 0),
                  completed(0, 0, 0, 0, 0, 0, 13, 5, 0, 0), completed(0, 0, 0, 0, 0, 0, 14, 9, 0, 0),
                  completed(0, 0, 0, 0, 0, 0, 1000, 3, 0, 0)}
        << Figures{{"Checks", "1,011.00"},
                   {"Coupons", "12.50"},
                   {"Paypal", "13.00"},
                   {"subtotalcollections", "1,050.50"},
                   {"totalcollections", "1,050.50"},
                   {"NetRevenue", "1,050.50"}};
    // Both empty cases expect every figure at 0.00, since a figure the row does not name defaults
    // to it.
    QTest::newRow("no completed work orders in the range") << neverCounted() << Figures{};
    QTest::newRow("no work orders at all") << Orders{} << Figures{};
}

void TestReportFigures::revenue()
{
    QFETCH(Orders, orders);
    QFETCH(Figures, expected);
    // Each data row gets its own fresh database, so orders from another row cannot reach these
    // figures.
    test::TestDatabase db;
    QVERIFY_DB(store(db.session(), orders));

    RevenueFigures figures;
    // figures is declared outside QVERIFY_DB so that the value assigned inside the macro is still
    // there afterwards.
    QVERIFY_DB(figures = revenueFigures(db.session(), march()));
    const auto parameters = revenueParameters(figures);
    QStringList names;
    // Each figure is compared as formatted text, defaulting to 0.00 when the row does not name it.
    // On failure the message gives the figure's name and its actual value.
    for (const auto& [name, amount] : parameters) {
        names << name;
        QVERIFY2(amount.toString() == expected.value(name, QStringLiteral("0.00")),
                 qPrintable(QStringLiteral("%1 is %2").arg(name, amount.toString())));
    }
    // The collected names must match kFigureNames in count and order, so a missing, extra or
    // reordered figure fails here.
    QCOMPARE(names, kFigureNames);
    // Computing the figures must not leave a transaction open on the session.
    QVERIFY(!db.session().inTransaction());
}

void TestReportFigures::revenueBindsTheRangeDates()
{
    // One day's range and a span, over the same orders: yesterday's order counts only in its own day.
    test::TestDatabase db;
    Order yesterday = completed(10, 0, 0, 0, 0, 0, 10, 1, 0, 0);
    // kToday less one day is 9 March: inside the month-to-date span but outside Today.
    yesterday.datecomp = kToday.addDays(-1);
    Order today = completed(1, 0, 0, 0, 0, 0, 1, 1, 0, 0);
    today.datecomp = kToday;
    QVERIFY_DB(store(db.session(), {yesterday, today}));

    // dateRange with only a choice reads the fixed clock. Yesterday sees only the 10.00 order,
    // Today only the 1.00 one, and MonthToDate (1 to 10 March) sees both, 11.00.
    QCOMPARE(revenueFigures(db.session(), dateRange(RangeChoice::Yesterday)).partsTotal.toString(),
             QStringLiteral("10.00"));
    QCOMPARE(revenueFigures(db.session(), dateRange(RangeChoice::Today)).partsTotal.toString(), QStringLiteral("1.00"));
    QCOMPARE(revenueFigures(db.session(), dateRange(RangeChoice::MonthToDate)).partsTotal.toString(),
             QStringLiteral("11.00"));
}

void TestReportFigures::technicians()
{
    test::TestDatabase db;
    Session& s = db.session();
    // Through store's numbering, voided and earlier become work orders 3 and 4.
    Order voided = completed(0, 0, 0, 0, 0, 0, 0, 1, 0, 0);
    voided.status = kVoided;
    Order earlier = completed(0, 0, 0, 0, 0, 0, 0, 1, 0, 0);
    earlier.datecomp = kBeforeRange;
    // Work orders 1 and 2 completed in the range, 3 voided, 4 completed before it.
    QVERIFY_DB(
        store(s, {completed(0, 0, 0, 0, 0, 0, 0, 1, 0, 0), completed(0, 0, 0, 0, 0, 0, 0, 1, 0, 0), voided, earlier}));
    // Only Zed and Bob belong to a department. Amy's DID is null, so her department reads as an
    // empty QString.
    QVERIFY_DB(s.execute(QStringLiteral("insert into DEPT (DID, NAME) values (1, 'Engines')")));
    QVERIFY_DB(s.execute(QStringLiteral("insert into TECH (TID, ID, FIRSTNAME, LASTNAME, TITLE, DID) values "
                                        "(1, 'T1', 'Zed', 'Adams', 'Mechanic', 1)")));
    QVERIFY_DB(s.execute(QStringLiteral("insert into TECH (TID, ID, FIRSTNAME, LASTNAME, TITLE, DID) values "
                                        "(2, 'T2', 'Amy', 'Brook', 'Electrician', null)")));
    QVERIFY_DB(s.execute(QStringLiteral("insert into TECH (TID, ID, FIRSTNAME, LASTNAME, TITLE, DID) values "
                                        "(3, 'T3', 'Bob', 'Idle', 'Apprentice', 1)")));
    // Zed: two lines on work order 1 and one on 2; Amy: one on 2; Bob only on the voided and the earlier one.
    const QVector<QVariantList> lines = {{1, 1, 1, 1.5, 60.0}, {2, 1, 1, 0.25, 10.10}, {3, 2, 1, 2.0, 80.0},
                                         {4, 2, 2, 1.0, 45.5}, {5, 3, 3, 4.0, 100.0},  {6, 4, 3, 3.0, 90.0}};
    // Each list holds ULID, WORKID, TECHID, HOURS and TOTALCOST, bound in that order to the
    // insert's placeholders.
    for (const QVariantList& line : lines)
        QVERIFY_DB(s.execute(QStringLiteral("insert into USEDLABOR (ULID, WORKID, TECHID, HOURS, TOTALCOST) "
                                            "values (?, ?, ?, ?, ?)"),
                             line));

    QVector<TechnicianFigures> rows;
    QVERIFY_DB(rows = technicianPerformance(s, march()));
    // Zed has 1.5+0.25+2.0=3.75 hours worth 60+10.10+80=150.10, and Amy has 1.0 hour worth 45.50.
    // Bob's lines fall only on orders 3 and 4, so he gets no row at all and two rows remain.
    QCOMPARE(rows.size(), 2);
    // Ordered by first name: Amy before Zed.
    QCOMPARE(rows[0].techid, 2);
    QCOMPARE(rows[0].number, QStringLiteral("T2"));
    QCOMPARE(rows[0].firstName, QStringLiteral("Amy"));
    QCOMPARE(rows[0].lastName, QStringLiteral("Brook"));
    QCOMPARE(rows[0].title, QStringLiteral("Electrician"));
    QCOMPARE(rows[0].department, QString());
    QCOMPARE(rows[0].hours, 1.0);
    QCOMPARE(rows[0].laborValue.toString(), QStringLiteral("45.50"));
    QCOMPARE(rows[1].techid, 1);
    QCOMPARE(rows[1].firstName, QStringLiteral("Zed"));
    QCOMPARE(rows[1].department, QStringLiteral("Engines"));
    QCOMPARE(rows[1].hours, 3.75);
    QCOMPARE(rows[1].laborValue.toString(), QStringLiteral("150.10"));
}

void TestReportFigures::techniciansOfAnEmptyRange()
{
    test::TestDatabase db;
    QVERIFY_DB(store(db.session(), neverCounted()));
    // This labor line sits on work order 1, which neverCounted makes open, so it must not yield a
    // row.
    QVERIFY_DB(db.session().execute(
        QStringLiteral("insert into USEDLABOR (ULID, WORKID, TECHID, HOURS, TOTALCOST) values (1, 1, 1, 2, 50)")));
    // The vector starts with one element, so the isEmpty check proves the call replaced it rather
    // than leaving it as it was.
    QVector<TechnicianFigures> rows{TechnicianFigures{}};
    QVERIFY_DB(rows = technicianPerformance(db.session(), march()));
    QVERIFY(rows.isEmpty());
}

QTEST_GUILESS_MAIN(TestReportFigures)
#include "tst_reportfigures.moc"
