// The work order's record in the core, with no window. The window's OK: every refusal before anything changes,
// the steps that move money in their order (the amount paid, the balance, the deduction from the customer's
// account, the key), and a failure on the way that keeps nothing of the steps before it. The shared work order
// dataset read again after a command, open and on a row even when the read fails.
#include "TestShop.h"

#include "core/base/Error.h"
#include "core/base/Money.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/workorders/WorkOrderRecords.h"
#include "core/workorders/WorkOrderSave.h"
#include "core/workorders/WorkOrderTotals.h"

using namespace rz;
using namespace rz::workorders;

namespace {

// A customer with 50.00 on account and a vehicle; work order 7 "WO-7" of another vehicle's visit; the work order
// being accepted on the shared dataset, 103.50 in all, either new (insert state) or work order 8 (edit state).
struct Shop : test::TestShop
{
    explicit Shop(bool newWorkOrder)
    {
        run("insert into CUSTOMERS (CID, ID, ACCBAL) values (1, 'C1', 50)");
        run("insert into VEHICLES (VID, CID, REG) values (1, 1, 'R1')");
        run("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS) values (7, 'WO-7', 1, 1, 6)");
        run("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, GRANDTOTAL, PAID, ACCDEDUCTION, CUSTBALANCE) "
            "values (8, 'WO-8', 1, 1, 1, 103.5, 0, 50, 53.5)");
        synchronizeWorkOrderKey(session()); // as the window does when it opens
        RecordDataset& row = *data.workOrders;
        if (newWorkOrder) {
            row.append();
            for (const auto& [column, value] : {std::pair<const char*, QVariant>{"CID", 1},
                                                {"VID", 1},
                                                {"STATUS", 1},
                                                {"GRANDTOTAL", 103.5},
                                                {"PAID", 0.0},
                                                {"ACCDEDUCTION", 50.0},
                                                {"CUSTBALANCE", 53.5}})
                row.setValue(QLatin1String(column), value);
        } else {
            QVERIFY(row.locateKey(8));
            row.edit();
        }
    }
    RecordDataset& row() { return *data.workOrders; }
    Money accbal()
    {
        return Money::fromStored(session().scalar(QStringLiteral("select ACCBAL from CUSTOMERS where CID = 1")));
    }
    // What the save may write, as the row holds it now.
    QVariantList written()
    {
        QVariantList values;
        for (const char* column : {"STATUS", "PAYMENTMETHOD", "PAID", "CUSTBALANCE", "CHANGE", "ID", "WORKID"})
            values << row().value(QLatin1String(column));
        return values;
    }
};

SaveRequest request(const QString& number, const std::optional<QString>& paid = std::nullopt, bool pending = true)
{
    SaveRequest r;
    r.typedNumber = number;
    r.status = kInProgress;
    r.paymentMethod = 2;
    r.typedPaid = paid;
    r.deductionPending = pending;
    return r;
}

Money m(const char* text)
{
    return *Money::fromText(QLatin1String(text));
}

} // namespace

class TestWorkOrderRecords : public QObject
{
    Q_OBJECT
private slots:
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void stepsInTheirOrder_data();
    void stepsInTheirOrder();
    void aLateFailureKeepsNothingOfTheEarlierSteps();
    void repositionLeavesTheDatasetOpen_data();
    void repositionLeavesTheDatasetOpen();
};

void TestWorkOrderRecords::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("cid");
    QTest::addColumn<int>("vid");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("told");
    const QString fine = QStringLiteral("20");
    // The order of the checks: each row also breaks every check after its own.
    QTest::newRow("blank number first") << "  " << 0 << 0 << "12x" << int(SaveOutcome::NumberBlank)
                                        << "An id/ref field has been left blank";
    QTest::newRow("then no customer") << "WO-7" << 0 << 0 << "12x" << int(SaveOutcome::NoCustomer)
                                      << "No customer has been selected!";
    QTest::newRow("then no vehicle") << "WO-7" << 1 << 0 << "12x" << int(SaveOutcome::NoVehicle)
                                     << "No vehicle has been selected!";
    QTest::newRow("then the amount paid") << "WO-7" << 1 << 1 << "12x" << int(SaveOutcome::PaidNotANumber)
                                          << "Enter a valid number. Enter only figures and the decimal separator";
    QTest::newRow("paid: no number that overflows")
        << "WO-9" << 1 << 1 << "1e400" << int(SaveOutcome::PaidNotANumber)
        << "Enter a valid number. Enter only figures and the decimal separator";
    QTest::newRow("then the number of another work order, blanks around it")
        << " WO-7 " << 1 << 1 << fine << int(SaveOutcome::NumberTaken)
        << "The ID, CODE or REF you entered already exists!";
}

void TestWorkOrderRecords::refusalsChangeNothing()
{
    QFETCH(QString, number);
    QFETCH(int, cid);
    QFETCH(int, vid);
    QFETCH(QString, paid);
    QFETCH(int, outcome);
    QFETCH(QString, told);
    for (const bool newWorkOrder : {true, false}) {
        Shop shop(newWorkOrder);
        TransactionGuard command(shop.session());
        shop.row().setValue(QStringLiteral("CID"), cid);
        shop.row().setValue(QStringLiteral("VID"), vid);
        const QVariantList before = shop.written();
        const SaveResult result = saveWorkOrder(shop.session(), shop.helpers, shop.row(), request(number, paid));
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.reason, told);
        QVERIFY(!result.saved());
        // The deduction was pending: a refusal takes nothing from the account, so the next OK takes it once.
        QCOMPARE(shop.accbal(), m("50"));
        QCOMPARE(shop.written(), before);
        QVERIFY(shop.messages.shown().isEmpty()); // the window tells, not the save
    }
}

void TestWorkOrderRecords::stepsInTheirOrder_data()
{
    QTest::addColumn<bool>("newWorkOrder");
    QTest::addColumn<QString>("paid"); // "-": the box was not being edited
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("paidAfter");
    QTest::addColumn<QString>("balanceAfter");
    QTest::addColumn<QString>("changeAfter");
    QTest::addColumn<QString>("accbalAfter");
    // The balance is worked out from the amount paid as typed and the deduction; the account loses the
    // deduction; 103.50 in all, 50.00 deducted.
    QTest::newRow("new, 20 paid, deduction pending") << true << "20" << true << "20.00"
                                                     << "33.50"
                                                     << "0.00"
                                                     << "0.00";
    QTest::newRow("new, 60 paid: change") << true << "60" << true << "60.00"
                                          << "-6.50"
                                          << "6.50"
                                          << "0.00";
    QTest::newRow("stored, blank paid is 0") << false << " " << true << "0.00"
                                             << "53.50"
                                             << "0.00"
                                             << "0.00";
    QTest::newRow("stored, nothing typed, deducted before") << false << "-" << false << "0.00"
                                                            << "53.50"
                                                            << "0.00"
                                                            << "50.00";
    QTest::newRow("stored, 12.345 paid is taken to the cent") << false << "12.345" << false << "12.35"
                                                              << "41.15"
                                                              << "0.00"
                                                              << "50.00";
}

void TestWorkOrderRecords::stepsInTheirOrder()
{
    QFETCH(bool, newWorkOrder);
    QFETCH(QString, paid);
    QFETCH(bool, pending);
    QFETCH(QString, paidAfter);
    QFETCH(QString, balanceAfter);
    QFETCH(QString, changeAfter);
    QFETCH(QString, accbalAfter);
    Shop shop(newWorkOrder);
    const int keyBefore = shop.row().value(QStringLiteral("WORKID")).toInt();
    TransactionGuard command(shop.session());
    const SaveResult result = saveWorkOrder(
        shop.session(), shop.helpers, shop.row(),
        request(QStringLiteral(" WO-9 "), paid == QLatin1String("-") ? std::nullopt : std::optional(paid), pending));
    QVERIFY2(result.saved(), qPrintable(result.reason));
    QCOMPARE(shop.row().value(QStringLiteral("STATUS")).toInt(), int(kInProgress));
    QCOMPARE(shop.row().value(QStringLiteral("PAYMENTMETHOD")).toInt(), 2);
    QCOMPARE(Money::fromStored(shop.row().value(QStringLiteral("PAID"))).toPlainString(), paidAfter);
    QCOMPARE(Money::fromStored(shop.row().value(QStringLiteral("CUSTBALANCE"))).toPlainString(), balanceAfter);
    QCOMPARE(Money::fromStored(shop.row().value(QStringLiteral("CHANGE"))).toPlainString(), changeAfter);
    QCOMPARE(shop.accbal().toPlainString(), accbalAfter);
    QCOMPARE(shop.row().value(QStringLiteral("ID")).toString(), QStringLiteral("WO-9"));
    const int key = shop.row().value(QStringLiteral("WORKID")).toInt();
    if (newWorkOrder)
        QVERIFY(key > 8); // drawn from the generator, after the stored ones
    else
        QCOMPARE(key, keyBefore);
    // Nothing is committed by the save: the command that opened the window decides.
    QVERIFY(shop.session().inTransaction());
    command.rollback();
    QCOMPARE(shop.accbal(), m("50"));
}

void TestWorkOrderRecords::aLateFailureKeepsNothingOfTheEarlierSteps()
{
    // The last step, drawing a new work order's key, fails after the deduction was taken from the account.
    Shop shop(true);
    shop.run("drop sequence GEN_WORKORDERS_ID");
    TransactionGuard command(shop.session());
    shop.run("update CUSTOMERS set COMPANYNAME = 'Kept' where CID = 1"); // the command's own work before OK
    const QVariantList before = shop.written();
    QVERIFY_THROWS_EXCEPTION(rz::Error, (void)saveWorkOrder(shop.session(), shop.helpers, shop.row(),
                                                            request(QStringLiteral("WO-9"), QStringLiteral("20"))));
    QCOMPARE(shop.accbal(), m("50"));
    QCOMPARE(shop.written(), before);
    QCOMPARE(shop.session().scalar(QStringLiteral("select COMPANYNAME from CUSTOMERS where CID = 1")).toString(),
             QStringLiteral("Kept"));
    QVERIFY(shop.session().inTransaction());
    command.rollback();

    // Put right, the next OK takes the deduction once.
    shop.run("create sequence GEN_WORKORDERS_ID");
    shop.run("alter sequence GEN_WORKORDERS_ID restart with 20");
    TransactionGuard again(shop.session());
    const SaveResult result =
        saveWorkOrder(shop.session(), shop.helpers, shop.row(), request(QStringLiteral("WO-9"), QStringLiteral("20")));
    QVERIFY(result.saved());
    QCOMPARE(shop.accbal(), m("0"));
    QVERIFY(shop.row().value(QStringLiteral("WORKID")).toInt() > 8);
    QCOMPARE(Money::fromStored(shop.row().value(QStringLiteral("CUSTBALANCE"))), m("33.50"));
}

void TestWorkOrderRecords::repositionLeavesTheDatasetOpen_data()
{
    // The work order asked for; whether the row was being edited (its number typed over); whether the reading
    // fails; then the work order the dataset is on, as stored.
    QTest::addColumn<int>("workid");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<int>("onAfter");
    QTest::newRow("the work order asked for") << 7 << false << false << 7;
    QTest::newRow("one that is gone: the newest") << 30 << false << false << 8;
    QTest::newRow("none asked for: the newest") << 0 << false << false << 8;
    QTest::newRow("a row being edited is abandoned") << 7 << true << false << 7;
    QTest::newRow("the reading fails: on the row it showed") << 7 << false << true << 8;
    QTest::newRow("the reading fails while editing: on the row as stored") << 7 << true << true << 8;
}

void TestWorkOrderRecords::repositionLeavesTheDatasetOpen()
{
    QFETCH(int, workid);
    QFETCH(bool, editing);
    QFETCH(bool, readFails);
    QFETCH(int, onAfter);
    Shop shop(false); // on work order 8, in edit state
    RecordDataset& workOrders = shop.row();
    workOrders.cancel();
    if (editing) {
        workOrders.edit();
        workOrders.setValue(QStringLiteral("ID"), QStringLiteral("Typed, never saved"));
    }
    if (readFails)
        shop.session().lend([] { throw rz::Error(QStringLiteral("The connection to the database was lost.")); });
    workorders::repositionWorkOrders(shop.state, workid);
    QCOMPARE(workOrders.state(), RecordDataset::State::Browse);
    QVERIFY(!workOrders.isEmpty());
    QCOMPARE(workOrders.key().toInt(), onAfter);
    QCOMPARE(workOrders.value(QStringLiteral("ID")).toString(), QStringLiteral("WO-%1").arg(onAfter));
    // The next command finds the work order it asks for.
    workorders::repositionWorkOrders(shop.state, 7);
    QCOMPARE(workOrders.key().toInt(), 7);
}

QTEST_MAIN(TestWorkOrderRecords)
#include "tst_workorderrecords.moc"
