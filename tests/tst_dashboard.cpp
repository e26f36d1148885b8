// The Main tab's figures: each one computed twice, by the dashboard and by the rule it follows (the revenue
// sheet, the suggested order list, the work order states, the accounts), on a fixed demonstration shop.
#include "TestDatabase.h"

#include "core/base/Clock.h"
#include "core/base/Money.h"
#include "core/data/DataFolder.h"
#include "core/demo/DemoGenerator.h"
#include "core/purchasing/PurchaseLists.h"
#include "core/reports/Dashboard.h"
#include "core/reports/DateRange.h"
#include "core/reports/ReportFigures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace rz;

namespace {

const QDate kToday(2026, 3, 10);

} // namespace

class TestDashboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { test::prepareEngine(); }
    void init() { clock::setFixed(QDateTime(kToday, QTime(17, 45))); }
    void cleanup() { clock::setFixed({}); }
    void figuresFollowTheirRules();
    void lastBackupAsRecorded();
};

void TestDashboard::figuresFollowTheirRules()
{
    test::TestDatabase db;
    Session& s = db.session();
    DemoSize size;
    size.customers = 120;
    size.workOrders = 900;
    size.parts = 150;
    size.lastDay = kToday;
    generateDemoData(s, size);
    // A completion today, paid in cash, so that today's takings are more than nothing.
    s.execute(QStringLiteral("update WORKORDERS set STATUS = 6, DATECOMP = ?, DATEPAID = ?, PAYMENTMETHOD = 1, "
                             "PAID = 75.25, CHANGE = 0, ADDBALANCE = 0 where WORKID = (select max(WORKID) from "
                             "WORKORDERS where STATUS <> 6)"),
              {kToday, kToday});
    // More of today's completions, each touching one part of the rule: change handed back on cash (taken
    // off), change on a payment that also booked to the account (not taken off), a method the program does
    // not know (still counted), and the last day of the month before (not this month's).
    struct Completion
    {
        int method;
        double paid, change, addBalance;
        QDate day;
    };
    for (const Completion& c : {Completion{1, 100, 24.75, 0, kToday}, Completion{1, 30, 5, -12.5, kToday},
                                Completion{9, 12.1, 0, 0, kToday}, Completion{2, 400, 0, 0, kToday.addDays(-10)}}) {
        s.execute(QStringLiteral("update WORKORDERS set STATUS = 6, DATECOMP = ?, DATEPAID = ?, PAYMENTMETHOD = ?, "
                                 "PAID = ?, CHANGE = ?, ADDBALANCE = ? where WORKID = (select max(WORKID) from "
                                 "WORKORDERS where STATUS <> 6)"),
                  {c.day, c.day, c.method, c.paid, c.change, c.addBalance});
    }

    const reports::Dashboard d = reports::readDashboard(s, kToday, {});

    for (int status : reports::dashboardStates())
        QCOMPARE(d.workOrdersByStatus.value(status),
                 s.scalar(QStringLiteral("select count(*) from WORKORDERS where STATUS = ?"), {status}).toInt());
    QCOMPARE(d.takenToday.toString(),
             reports::revenueFigures(s, reports::dateRange(reports::RangeChoice::Custom, kToday, kToday))
                 .subtotalCollections.toString());
    QCOMPARE(d.takenThisMonth.toString(),
             reports::revenueFigures(s, reports::dateRange(reports::RangeChoice::MonthToDate))
                 .subtotalCollections.toString());
    QVERIFY(d.takenToday.isPositive());
    QVERIFY(d.takenThisMonth.cents() >= d.takenToday.cents());

    const purchasing::ListQuery suggested = purchasing::suggestedListQuery();
    QCOMPARE(d.partsToReorder, s.query(suggested.sql, suggested.params).rows.size());

    int inDebt = 0;
    Money owed;
    for (const db::Row& r : s.query(QStringLiteral("select ACCBAL from CUSTOMERS")).rows) {
        const Money balance = Money::fromStored(r[0]);
        if (balance.isNegative()) {
            ++inDebt;
            owed -= balance;
        }
    }
    QVERIFY(inDebt > 0);
    QCOMPARE(d.customersInDebt, inDebt);
    QCOMPARE(d.owedByCustomers.toString(), owed.toString());
    QVERIFY(!d.lastBackup.isValid()); // none known without a folder
}

void TestDashboard::lastBackupAsRecorded()
{
    QTemporaryDir folder;
    QVERIFY(!datafolder::lastBackup(folder.path()).isValid());
    const QDateTime when(QDate(2026, 3, 9), QTime(21, 5, 7), Qt::UTC);
    datafolder::recordBackup(folder.path(), when);
    QCOMPARE(datafolder::lastBackup(folder.path()), when);
    datafolder::recordBackup(folder.path(), when.addDays(1));
    QCOMPARE(datafolder::lastBackup(folder.path()), when.addDays(1));
}

QTEST_GUILESS_MAIN(TestDashboard)
#include "tst_dashboard.moc"
