// The parts performance, the truncated balance sheet and the takings over time: their figures read from a
// fresh database holding only the rows each case needs, their printed pages read back, and the chart's window.
#include "TestDatabase.h"

#include "core/base/Clock.h"
#include "core/base/Money.h"
#include "core/reports/BalanceSheet.h"
#include "core/reports/DateRange.h"
#include "core/reports/PartsPerformance.h"
#include "core/reports/ReportFigures.h"
#include "core/reports/RevenueOverTime.h"
#include "core/workorders/WorkOrderTotals.h"
#include "gui/reports/RevenueChartWindow.h"
#include "report/ReportRenderer.h"
#include "report/ReportWriters.h"
#include "report/Reports.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>

using namespace rz;
using namespace rz::reports;
using namespace rz::workorders;

namespace {

// init fixes the clock at 18:00 on this day before every case, so "today" in the reports is always
// 10 March. march() ends on it.
const QDate kToday(2026, 3, 10);

// The Custom choice keeps from and to exactly as given, both days counted.
DateRange range(const QDate& from, const QDate& to)
{
    return dateRange(RangeChoice::Custom, from, to);
}

// 1 to 10 March 2026: Sunday to Tuesday.
DateRange march()
{
    return range(QDate(2026, 3, 1), kToday);
}

// The report is rendered to PDF and read back with pdftotext. The -layout option keeps a table row
// on one line, so the regexes below can match its cells separated by \s+. The helper returns an
// empty string if the write fails, the process times out after 60 seconds, or it exits non-zero.
// The callers' checks then fail and print the text. pdftotext must be on the PATH.
QString pdfText(report::Report& r, const QString& file)
{
    report::ReportRenderer renderer(r);
    if (!renderer.writePdf(file))
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool has(const QString& text, const QString& pattern)
{
    return text.contains(QRegularExpression(pattern));
}

// ---- parts sold

// Parts: Brake pads (Brakes, cost 20.00), Oil filter and Air filter (Filters, 4.50 and 6.00), Wiper blade (no
// category, 3.00). Work orders: 1 completed 5 March, 2 completed 10 March (the range's last day), 3 completed 11
// March (the day after), 4 voided 5 March, 5 in progress dated 5 March, 6 completed 28 February.
void storeParts(Session& s)
{
    s.execute(QStringLiteral("insert into PARTSCATS (PCID, NAME) values (901, 'Brakes')"));
    s.execute(QStringLiteral("insert into PARTSCATS (PCID, NAME) values (902, 'Filters')"));
    // The fields are PID, part number, description, CATID and unit cost. CATID 0 matches neither
    // category inserted above, so the wiper blade appears as the nameless category row and as "(no
    // category)" when printed.
    const QVariantList parts[] = {{1, "BP-1", "Brake pads", 901, 20.0},
                                  {2, "OF-1", "Oil filter", 902, 4.5},
                                  {3, "AF-1", "Air filter", 902, 6.0},
                                  {4, "WB-1", "Wiper blade", 0, 3.0}};
    for (const QVariantList& p : parts)
        s.execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, CATID, COST, QTY, LEADTIME) "
                                 "values (?, ?, ?, ?, ?, 10, 1)"),
                  p);
    // The fields are WORKID, STATUS and DATECOMP. Only orders 1 and 2 are completed inside 1 to 10
    // March. Order 3 is the day after, order 4 is voided, order 5 is still open, and order 6 falls
    // in February.
    const QVariantList orders[] = {{1, kCompleted, QDate(2026, 3, 5)},  {2, kCompleted, QDate(2026, 3, 10)},
                                   {3, kCompleted, QDate(2026, 3, 11)}, {4, kVoided, QDate(2026, 3, 5)},
                                   {5, kInProgress, QDate(2026, 3, 5)}, {6, kCompleted, QDate(2026, 2, 28)}};
    for (const QVariantList& o : orders)
        s.execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, STATUS, DATECOMP) values (?, ?, ?, ?)"),
                  {o[0], QStringLiteral("WO%1").arg(o[0].toInt()), o[1], o[2]});
    // work order, part, quantity, line amount
    const QVariantList lines[] = {{1, 1, 2, 90.0},  {1, 2, 3, 30.0},  {2, 1, 1, 45.0},  {2, 3, 2, 20.0}, {2, 4, 1, 2.5},
                                  {3, 1, 5, 500.0}, {4, 2, 9, 900.0}, {5, 3, 9, 900.0}, {6, 4, 9, 900.0}};
    // UPID counts from 1 in the order of the list. Every line gets STATUS 1.
    int upid = 0;
    for (const QVariantList& l : lines)
        s.execute(QStringLiteral("insert into USEDPARTS (UPID, WORKID, PID, QTY, TOTALCOST, STATUS) "
                                 "values (?, ?, ?, ?, ?, 1)"),
                  {++upid, l[0], l[1], l[2], l[3]});
}

QString percentText(double percent)
{
    // Two decimals, rounded: 75 / 135 is 55.555…, printed as "55.56".
    return QString::number(percent, 'f', 2);
}

// ---- takings over time

struct Order
{
    // A completed order with no payment is the default. marchOrders pairs method 1 with cash and
    // method 2 with card.
    int status = kCompleted;
    QDate datecomp;
    double paid = 0;
    int method = 1;
    double change = 0, addBalance = 0;
};

// A: 2 March, 150.00 cash with 3.00 change; B: 2 March, 60.00 by card; C: 10 March, 40.00 cash with 5.00 change
// but 10.00 credited to the account (the change is not taken off); never counted: voided on 3 March, in progress
// on 4 March, completed on 11 March (the day after the range).
QVector<Order> marchOrders()
{
    // Takings here are paid less change, unless money went to the account. A gives 150 − 3 = 147
    // and B gives 60, so 2 March takes 207. C keeps its 40 because 10 was credited. Over 1 to 10
    // March the total is 247.
    return {{kCompleted, QDate(2026, 3, 2), 150, 1, 3, 0},  {kCompleted, QDate(2026, 3, 2), 60, 2, 0, 0},
            {kCompleted, QDate(2026, 3, 10), 40, 1, 5, 10}, {kVoided, QDate(2026, 3, 3), 500, 1, 0, 0},
            {kInProgress, QDate(2026, 3, 4), 30, 1, 0, 0},  {kCompleted, QDate(2026, 3, 11), 70, 1, 0, 0}};
}

void storeOrders(Session& s, const QVector<Order>& orders)
{
    // WORKID and the "WO" number follow the list order from 1, so the orders table matches
    // marchOrders position by position.
    int workid = 0;
    for (const Order& o : orders) {
        ++workid;
        s.execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, STATUS, DATECOMP, PAID, PAYMENTMETHOD, CHANGE, "
                                 "ADDBALANCE) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {workid, QStringLiteral("WO%1").arg(workid), o.status, o.datecomp, o.paid, o.method, o.change,
                   o.addBalance});
    }
}

// "label|work orders|takings" for each period.
QStringList periodLines(const QVector<RevenuePeriod>& periods)
{
    QStringList out;
    for (const RevenuePeriod& p : periods)
        out << QStringLiteral("%1|%2|%3").arg(p.label).arg(p.workOrders).arg(p.takings.toString());
    return out;
}

} // namespace

// Needed so that QTest::addColumn<Grain> and QFETCH can carry the enum in a QVariant.
Q_DECLARE_METATYPE(rz::reports::Grain)

class TestShopReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The US English locale makes date labels such as "3/2/26" and "Sunday, March 1, 2026",
        // and the amount formatting, match the expected strings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::prepareEngine();
    }
    // cleanup passes an empty QDateTime so that the fixed time does not outlive the case.
    void init() { clock::setFixed(QDateTime(kToday, QTime(18, 0))); }
    void cleanup() { clock::setFixed({}); }

    void partsPerformance_data();
    void partsPerformance();
    void partsPerformancePrinted();
    void balanceSheet_data();
    void balanceSheet();
    void balanceSheetPrinted();
    void grainFromTheRange_data();
    void grainFromTheRange();
    void takingsOverTime_data();
    void takingsOverTime();
    void takingsPrintedWithAndWithoutTheChart();
    void chartWindow();
};

void TestShopReports::partsPerformance_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("parts");      // "number|quantity|revenue|cost|margin|margin %", best first
    QTest::addColumn<QStringList>("categories"); // "name|parts|quantity|revenue|cost|margin"
    QTest::addColumn<QString>("totals");         // "quantity|revenue|cost|margin|margin %"

    // Orders 1 and 2 only. BP-1: 2 + 1 = 3 units, 90 + 45 = 135.00 revenue, 3 × 20 = 60.00 cost,
    // 75.00 margin, 55.56%. WB-1 sells 2.50 below its 3.00 cost, giving −20%. Filters: OF-1 (3
    // units, 30.00, 13.50) plus AF-1 (2 units, 20.00, 12.00) gives 5, 50.00, 25.50. Totals: 9
    // units, 187.50, 88.50, and 99 / 187.5 = 52.80%. Parts are sorted best margin first.
    QTest::newRow("1 to 10 March: the last day counted, voided and open work orders not")
        << QDate(2026, 3, 1) << kToday
        << QStringList{"BP-1|3|135.00|60.00|75.00|55.56", "OF-1|3|30.00|13.50|16.50|55.00",
                       "AF-1|2|20.00|12.00|8.00|40.00", "WB-1|1|2.50|3.00|-0.50|-20.00"}
        << QStringList{"Brakes|1|3|135.00|60.00|75.00", "Filters|2|5|50.00|25.50|24.50", "|1|1|2.50|3.00|-0.50"}
        << QStringLiteral("9|187.50|88.50|99.00|52.80");
    // Only order 3 counts: 5 units of BP-1, 500.00 revenue, 5 × 20 = 100.00 cost, 400.00 margin,
    // 80%.
    QTest::newRow("the day after alone") << QDate(2026, 3, 11) << QDate(2026, 3, 11)
                                         << QStringList{"BP-1|5|500.00|100.00|400.00|80.00"}
                                         << QStringList{"Brakes|1|5|500.00|100.00|400.00"}
                                         << QStringLiteral("5|500.00|100.00|400.00|80.00");
    // Without sales there are no part or category rows, and the margin percent of zero revenue is
    // expected as 0.00.
    QTest::newRow("a range without sales") << QDate(2026, 4, 1) << QDate(2026, 4, 30) << QStringList{} << QStringList{}
                                           << QStringLiteral("0|0.00|0.00|0.00|0.00");
}

void TestShopReports::partsPerformance()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, parts);
    QFETCH(QStringList, categories);
    QFETCH(QString, totals);
    test::TestDatabase db;
    storeParts(db.session());

    const InventoryPerformance p = inventoryPerformance(db.session(), range(from, to));
    QStringList gotParts;
    for (const PartPerformance& part : p.parts)
        gotParts << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(part.number)
                        .arg(part.quantity)
                        .arg(part.revenue.toString(), part.cost.toString(), part.margin().toString(),
                             percentText(part.marginPercent()));
    QCOMPARE(gotParts, parts);
    QStringList gotCategories;
    for (const CategoryPerformance& c : p.categories)
        gotCategories << QStringLiteral("%1|%2|%3|%4|%5|%6")
                             .arg(c.category)
                             .arg(c.parts)
                             .arg(c.quantity)
                             .arg(c.revenue.toString(), c.cost.toString(), c.margin().toString());
    QCOMPARE(gotCategories, categories);
    QCOMPARE(QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(p.quantity)
                 .arg(p.revenue.toString(), p.cost.toString(), p.margin().toString(), percentText(p.marginPercent())),
             totals);
}

void TestShopReports::partsPerformancePrinted()
{
    test::TestDatabase db;
    storeParts(db.session());
    const DateRange r = march();
    // makeReport takes the range by pointer.
    report::Report printed = report::makeReport(db.session(), report::ReportKind::InventoryPerformance, &r);
    QTemporaryDir dir;
    const QString text = pdfText(printed, dir.filePath(QStringLiteral("parts.pdf")));
    QVERIFY2(text.contains(QStringLiteral("INVENTORY PERFORMANCE REPORT")), qPrintable(text));
    // The heading prints both ends of the range with their weekdays.
    QVERIFY(text.contains(QStringLiteral("Sunday, March 1, 2026 to Tuesday, March 10, 2026")));
    QVERIFY2(has(text, QStringLiteral("BP-1\\s+Brake pads\\s+Brakes\\s+3\\s+135.00\\s+60.00\\s+75.00\\s+55.56%")),
             qPrintable(text));
    QVERIFY2(
        has(text, QStringLiteral("WB-1\\s+Wiper blade\\s+\\(no category\\)\\s+1\\s+2.50\\s+3.00\\s+-0.50\\s+-20.00%")),
        qPrintable(text));
    // The category line adds a margin percent: 24.50 / 50.00 = 49.00%.
    QVERIFY(has(text, QStringLiteral("Filters\\s+2\\s+5\\s+50.00\\s+25.50\\s+24.50\\s+49.00%")));
    // The best part comes before the worst on the page.
    QVERIFY(text.indexOf(QStringLiteral("BP-1")) < text.indexOf(QStringLiteral("WB-1")));
    QVERIFY(has(text, QStringLiteral("Revenue:\\s+187.50")));
    QVERIFY(has(text, QStringLiteral("Cost:\\s+88.50")));
    QVERIFY(has(text, QStringLiteral("Margin:\\s+99.00")));
    QVERIFY(has(text, QStringLiteral("Margin %:\\s+52.80%")));
    // 500.00 is order 3's line on 11 March. Its absence shows that the day after the range stays
    // off the page.
    QVERIFY(!text.contains(QStringLiteral("500.00")));
}

void TestShopReports::balanceSheet_data()
{
    QTest::addColumn<QVariantList>("balances");
    QTest::addColumn<QVariantList>("stock");   // quantity, cost per part
    QTest::addColumn<QVariantList>("onOrder"); // issued, received, ordered, cost per purchase item
    QTest::addColumn<QString>("owing");        // "customers|amount"
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("inStock");   // "parts|units|value"
    QTest::addColumn<QString>("belowZero"); // "parts|units"
    QTest::addColumn<QString>("ordered");   // "items|units|value"
    QTest::addColumn<QString>("totals");    // "assets|liabilities|net"

    QTest::newRow("nothing") << QVariantList{} << QVariantList{} << QVariantList{} << QStringLiteral("0|0.00")
                             << QStringLiteral("0|0.00") << QStringLiteral("0|0|0.00") << QStringLiteral("0|0")
                             << QStringLiteral("0|0|0.00") << QStringLiteral("0.00|0.00|0.00");
    // Negative balances are owed by customers; a hair either side of zero is nobody's debt.
    QTest::newRow("a shop") << QVariantList{-30.0, -12.5, 20.0, 0.0, -0.004, 0.004}
                            << QVariantList{4, 2.5, 10, 1.25, 0, 99.0, -3, 7.0}
                            << QVariantList{1, 0, 5, 3.0, 1, QVariant(), 2, 4.25, 0, 0, 7, 1.0, 1, 1, 9, 2.0}
                            << QStringLiteral("2|42.50") << QStringLiteral("1|20.00") << QStringLiteral("2|14|22.50")
                            << QStringLiteral("1|3") << QStringLiteral("2|7|23.50")
                            << QStringLiteral("65.00|20.00|45.00");
    // 500.00 owed plus 0.99 of stock is 500.99. Less 12.34 of credit, that gives 488.65.
    QTest::newRow("customers owing more than the shop holds")
        << QVariantList{-500.0, 12.34} << QVariantList{1, 0.99} << QVariantList{} << QStringLiteral("1|500.00")
        << QStringLiteral("1|12.34") << QStringLiteral("1|1|0.99") << QStringLiteral("0|0")
        << QStringLiteral("0|0|0.00") << QStringLiteral("500.99|12.34|488.65");
    // With only credits, the net goes below zero: 0.00 − 20.00.
    QTest::newRow("only credits") << QVariantList{15.0, 5.0} << QVariantList{} << QVariantList{}
                                  << QStringLiteral("0|0.00") << QStringLiteral("2|20.00") << QStringLiteral("0|0|0.00")
                                  << QStringLiteral("0|0") << QStringLiteral("0|0|0.00")
                                  << QStringLiteral("0.00|20.00|-20.00");
}

void TestShopReports::balanceSheet()
{
    QFETCH(QVariantList, balances);
    QFETCH(QVariantList, stock);
    QFETCH(QVariantList, onOrder);
    QFETCH(QString, owing);
    QFETCH(QString, credit);
    QFETCH(QString, inStock);
    QFETCH(QString, belowZero);
    QFETCH(QString, ordered);
    QFETCH(QString, totals);
    test::TestDatabase db;
    Session& s = db.session();
    for (int i = 0; i < balances.size(); ++i)
        s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME, ACCBAL) values (?, ?, 'Owner', ?)"),
                  {i + 1, QStringLiteral("C-%1").arg(i + 1), balances[i]});
    // The data comes in pairs, and PIDs run 1, 3, 5… because i steps by 2.
    for (int i = 0; i + 1 < stock.size(); i += 2)
        s.execute(QStringLiteral("insert into PARTS (PID, ID, QTY, COST, LEADTIME) values (?, ?, ?, ?, 1)"),
                  {i + 1, QStringLiteral("P-%1").arg(i + 1), stock[i], stock[i + 1]});
    // One purchase order header carries every detail line. It is marked COMPLETED, yet lines still
    // count as on order, so the expected figures depend on each line's own issued and received
    // flags.
    s.execute(QStringLiteral("insert into ORDERS (OID, VENID, USERID, ID, COMPLETED) values (1, 1, 1, 'PO-1', 1)"));
    for (int i = 0; i + 3 < onOrder.size(); i += 4)
        s.execute(QStringLiteral("insert into ORDERDETAILS (ODID, OID, PID, ISORDERED, ISRECEIVED, ORDERED, COST, "
                                 "RECEIVED) values (?, 1, 1, ?, ?, ?, ?, 0)"),
                  {i + 1, onOrder[i], onOrder[i + 1], onOrder[i + 2], onOrder[i + 3]});

    // The qualification is needed because, inside this member, plain balanceSheet would name the
    // test slot itself.
    const BalanceSheet b = reports::balanceSheet(s);
    QCOMPARE(QStringLiteral("%1|%2").arg(b.customersOwing).arg(b.owedByCustomers.toString()), owing);
    QCOMPARE(QStringLiteral("%1|%2").arg(b.customersInCredit).arg(b.owedToCustomers.toString()), credit);
    QCOMPARE(QStringLiteral("%1|%2|%3").arg(b.partsInStock).arg(b.unitsInStock).arg(b.stockAtCost.toString()), inStock);
    QCOMPARE(QStringLiteral("%1|%2").arg(b.partsBelowZero).arg(b.unitsBelowZero), belowZero);
    QCOMPARE(QStringLiteral("%1|%2|%3").arg(b.itemsOnOrder).arg(b.unitsOnOrder).arg(b.onOrderAtCost.toString()),
             ordered);
    QCOMPARE(QStringLiteral("%1|%2|%3").arg(b.assets().toString(), b.liabilities().toString(), b.net().toString()),
             totals);
}

void TestShopReports::balanceSheetPrinted()
{
    test::TestDatabase db;
    Session& s = db.session();
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME, ACCBAL) values (1, 'C-1', 'Owing', -42.5)"));
    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME, ACCBAL) values (2, 'C-2', 'Ahead', 20)"));
    s.execute(QStringLiteral("insert into PARTS (PID, ID, QTY, COST, LEADTIME) values (1, 'P-1', 9, 2.5, 1)"));
    // Dated the end of February, printed on 10 March: the balances are those of the day printed.
    const DateRange february = range(QDate(2026, 2, 1), QDate(2026, 2, 28));
    report::Report printed = report::makeReport(s, report::ReportKind::BalanceSheet, &february);
    QTemporaryDir dir;
    const QString text = pdfText(printed, dir.filePath(QStringLiteral("sheet.pdf")));
    QVERIFY2(text.contains(QStringLiteral("TRUNCATED BALANCE SHEET")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("For Saturday, February 28, 2026")));
    QVERIFY(text.contains(QStringLiteral("Balances as at Tuesday, March 10, 2026")));
    QVERIFY(has(text, QStringLiteral("Owed by customers:\\s+42.50")));
    // 9 units × 2.50 = 22.50. Total assets: 42.50 + 22.50 = 65.00.
    QVERIFY(has(text, QStringLiteral("Stock at cost:\\s+22.50")));
    QVERIFY(has(text, QStringLiteral("Total assets:\\s+65.00")));
    QVERIFY(has(text, QStringLiteral("Owed to customers \\(account credits\\):\\s+20.00")));
    QVERIFY(has(text, QStringLiteral("Assets less liabilities:\\s+45.00")));
    // No ORDERS rows are stored in this case, so nothing is on order.
    QVERIFY(has(text, QStringLiteral("Stock on order at cost:\\s+0.00")));
}

void TestShopReports::grainFromTheRange_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<Grain>("grain");
    // Counting both ends: 31 days stays by day, and 32 turns to weeks. 1 January to 1 July 2026 is
    // 182 days, exactly 26 weeks, so it stays by week. One day more switches to months.
    QTest::newRow("one day") << QDate(2026, 3, 10) << QDate(2026, 3, 10) << Grain::Day;
    QTest::newRow("31 days") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << Grain::Day;
    QTest::newRow("32 days") << QDate(2026, 3, 1) << QDate(2026, 4, 1) << Grain::Week;
    QTest::newRow("26 weeks") << QDate(2026, 1, 1) << QDate(2026, 7, 1) << Grain::Week;
    QTest::newRow("26 weeks and a day") << QDate(2026, 1, 1) << QDate(2026, 7, 2) << Grain::Month;
    QTest::newRow("a year") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << Grain::Month;
}

void TestShopReports::grainFromTheRange()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(Grain, grain);
    QCOMPARE(grainFor(from, to), grain);
}

void TestShopReports::takingsOverTime_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<Grain>("grain");
    QTest::addColumn<QStringList>("periods");
    QTest::addColumn<QString>("total");

    // From 3 to 9 March nothing counts: the voided and in-progress orders fall here. Each day
    // still gets a row of zeros.
    const QStringList quiet = {"3/3/26|0|0.00", "3/4/26|0|0.00", "3/5/26|0|0.00", "3/6/26|0|0.00",
                               "3/7/26|0|0.00", "3/8/26|0|0.00", "3/9/26|0|0.00"};
    // 2 March holds A and B, 147 + 60 = 207.00. 10 March holds C's 40.00, so the range's last day
    // is included.
    QTest::newRow("by day, the last day counted")
        << QDate(2026, 3, 1) << kToday << Grain::Day
        << (QStringList{"3/1/26|0|0.00", "3/2/26|2|207.00"} + quiet + QStringList{"3/10/26|1|40.00"})
        << QStringLiteral("247.00");
    // 1 March is a Sunday: the week of Monday 23 February cut to the range.
    QTest::newRow("by week, cut to the range")
        << QDate(2026, 3, 1) << kToday << Grain::Week
        << QStringList{"Week of 3/1/26|0|0.00", "Week of 3/2/26|2|207.00", "Week of 3/9/26|1|40.00"}
        << QStringLiteral("247.00");
    // The range reaches 11 March, so March also takes the 70 from the order completed that day:
    // 207 + 40 + 70 = 317.00 from 4 orders. February has a zero row.
    QTest::newRow("by month") << QDate(2026, 2, 15) << QDate(2026, 3, 11) << Grain::Month
                              << QStringList{"February 2026|0|0.00", "March 2026|4|317.00"} << QStringLiteral("317.00");
    // Even without takings, there is one zero period per day.
    QTest::newRow("a range without takings")
        << QDate(2026, 4, 1) << QDate(2026, 4, 3) << Grain::Day
        << QStringList{"4/1/26|0|0.00", "4/2/26|0|0.00", "4/3/26|0|0.00"} << QStringLiteral("0.00");
}

void TestShopReports::takingsOverTime()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(Grain, grain);
    QFETCH(QStringList, periods);
    QFETCH(QString, total);
    test::TestDatabase db;
    storeOrders(db.session(), marchOrders());
    const DateRange r = range(from, to);
    const QVector<RevenuePeriod> read = revenueOverTime(db.session(), r, grain);
    QCOMPARE(periodLines(read), periods);
    // Each period runs on from the one before, from the range's first day to its last.
    QCOMPARE(read.constFirst().from, from);
    QCOMPARE(read.constLast().to, to);
    for (int i = 1; i < read.size(); ++i)
        QCOMPARE(read[i].from, read[i - 1].to.addDays(1));
    // The periods together take what the revenue sheet collects over the range.
    QCOMPARE(revenueFigures(db.session(), r).subtotalCollections.toString(), total);
}

void TestShopReports::takingsPrintedWithAndWithoutTheChart()
{
    test::TestDatabase db;
    storeOrders(db.session(), marchOrders());
    const DateRange r = march();
    QTemporaryDir dir;

    // The administration tool's copy: the figures, no chart.
    report::Report figures = report::makeReport(db.session(), report::ReportKind::RevenueChart, &r);
    const QString plain = pdfText(figures, dir.filePath(QStringLiteral("figures.pdf")));
    QVERIFY2(plain.contains(QStringLiteral("WORKORDER REVENUE OVER TIME")), qPrintable(plain));
    // A one-day period prints the same date three times, followed by its 2 orders and 207.00.
    QVERIFY(has(plain, QStringLiteral("3/2/26\\s+3/2/26\\s+3/2/26\\s+2\\s+207.00")));
    QVERIFY(has(plain, QStringLiteral("Takings:\\s+247.00")));
    // A, B and C are the only orders counted in 1 to 10 March.
    QVERIFY(has(plain, QStringLiteral("Work Orders:\\s+3")));
    QVERIFY(!plain.contains(QStringLiteral("Takings by day")));

    // The window's copy: the same figures under the chart.
    gui::RevenueChartWindow window(db.session(), r);
    // printable() puts the chart first, so its title comes before the table's figures.
    report::Report charted = window.printable();
    const QString text = pdfText(charted, dir.filePath(QStringLiteral("chart.pdf")));
    QVERIFY2(text.contains(QStringLiteral("Takings by day")), qPrintable(text));
    QVERIFY(has(text, QStringLiteral("Takings:\\s+247.00")));
    QVERIFY(text.indexOf(QStringLiteral("Takings by day")) < text.indexOf(QStringLiteral("207.00")));
    // A painted chart: the page carries the bars' colour, which the figures alone never do.
    report::ReportRenderer renderer(charted);
    // A page is rendered to an image and scanned pixel by pixel for the exact bar colour. The
    // loops stop at the first match.
    const QImage page = renderer.pageImage(1, 48);
    bool bars = false;
    for (int y = 0; y < page.height() && !bars; ++y)
        for (int x = 0; x < page.width() && !bars; ++x)
            bars = page.pixelColor(x, y) == QColor(0x2f, 0x6f, 0xb0);
    QVERIFY(bars);

    // The copies without pages carry the figures.
    for (const char* name : {"chart.html", "chart.txt"}) {
        const QString file = dir.filePath(QLatin1String(name));
        QVERIFY(window.save(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(f.readAll());
        QVERIFY2(saved.contains(QStringLiteral("207.00")) && saved.contains(QStringLiteral("247.00")), name);
    }
}

void TestShopReports::chartWindow()
{
    test::TestDatabase db;
    storeOrders(db.session(), marchOrders());
    gui::RevenueChartWindow window(db.session(), march());
    // Ten days: by day, chosen from the range.
    QCOMPARE(window.grain(), Grain::Day);
    // The combo box is found by object name. Its first entry is the automatic choice, labelled
    // with the grain chosen from the range.
    auto* grainBox = window.findChild<QComboBox*>(QStringLiteral("grainComboBox"));
    QVERIFY(grainBox);
    QCOMPARE(grainBox->currentText(), QStringLiteral("Automatic (Day)"));
    // The lambda returns an empty list unless the chart has exactly one series. It reads the
    // values of that series' first bar set.
    auto bars = [&window] {
        QList<qreal> values;
        const auto series = window.chart()->series();
        if (series.size() != 1)
            return values;
        const QBarSeries* bars = qobject_cast<QBarSeries*>(series.constFirst());
        for (int i = 0; bars && i < bars->barSets().constFirst()->count(); ++i)
            values << bars->barSets().constFirst()->at(i);
        return values;
    };
    // Ten bars, one per day from 1 to 10 March: 207 at index 1 for 2 March, and 40 at index 9 for
    // 10 March.
    QCOMPARE(bars(), (QList<qreal>{0, 207, 0, 0, 0, 0, 0, 0, 0, 40}));
    QCOMPARE(window.table()->rowCount(), 10);
    // Row 1 is 2 March, and column 4 holds its takings.
    QCOMPARE(window.table()->item(1, 4)->text(), QStringLiteral("207.00"));

    // The user's choice replaces the range's.
    grainBox->setCurrentIndex(2);
    QCOMPARE(window.grain(), Grain::Week);
    QCOMPARE(bars(), (QList<qreal>{0, 207, 40}));
    QCOMPARE(window.table()->item(2, 0)->text(), QStringLiteral("Week of 3/9/26"));
    // Going back to index 0 returns to the automatic choice, which is Day for ten days.
    grainBox->setCurrentIndex(0);
    QCOMPARE(window.grain(), Grain::Day);

    // A range without takings: its axes, and bars of nothing.
    gui::RevenueChartWindow empty(db.session(), range(QDate(2026, 4, 1), QDate(2026, 4, 3)));
    QCOMPARE(empty.chart()->axes().size(), 2);
    const auto* amounts = qobject_cast<QValueAxis*>(empty.chart()->axes(Qt::Vertical).value(0));
    QVERIFY(amounts);
    QCOMPARE(amounts->min(), 0.0);
    QVERIFY(amounts->max() > 0);
    QList<qreal> nothing;
    const auto* series = qobject_cast<QBarSeries*>(empty.chart()->series().value(0));
    QVERIFY(series);
    for (int i = 0; i < series->barSets().constFirst()->count(); ++i)
        nothing << series->barSets().constFirst()->at(i);
    QCOMPARE(nothing, (QList<qreal>{0, 0, 0}));
}

QTEST_MAIN(TestShopReports)
#include "tst_shopreports.moc"
