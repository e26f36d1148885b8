// The purchasing lifecycle against a real database: orders and items with their log, issuing, voiding,
// receiving against a vendor invoice and reversing, with the stock figures, costs and receipts after each step.
#include "TestShop.h"

#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/Money.h"
#include "core/purchasing/PurchaseOrders.h"
#include "core/purchasing/PurchaseReaders.h"

#include <map>
#include <thread>

using namespace rz;
using namespace rz::purchasing;

namespace {

// The fixed clock that init() sets uses this date. Every date the code stamps from the clock, such
// as issue dates, log event dates and the proposed order date, therefore compares equal to it.
const QDate kToday(2026, 3, 10);
// The invoice date and the delivery date differ from kToday and from each other. This lets the
// tests tell which field a date was copied into: receipts carry the invoice date, while the items
// and the order's DATECOMPLETED carry the delivery date.
const QDate kInvoiceDate(2026, 3, 8);
const QDate kDelivered(2026, 3, 9);
constexpr int kUser = 7;

// These are the order-level steps that Shop::run dispatches. Data rows carry them as
// int(Step::...) and the tests cast them back with Step(int), so a value stored in a row always
// maps to the same step.
enum class Step { Issue, Void, Receive, Reverse, Delete };

// What the shop's books say after a step. Part 1 and part 2 are the parts of the order's two items.
struct State
{
    // This is the result expected from the step that led to this state. verify() never reads it;
    // the caller compares it with what run() returned.
    OrderOutcome outcome;
    int status; // -1: the order is gone
    // These are part 1's QTY on hand and ONORDER, read straight from PARTS.
    int qty1, onorder1;
    // Part 1's COST, written the way money() formats it, for example "8.00".
    QString cost1;
    int qty2, onorder2;
    QString cost2;
    // It stays "null" until the order is first received. The receipt then stores part 1's cost
    // from before the receipt (8.00), and a reversal leaves that value in place.
    QString prevcost1; // the first item's PREVCOST
    // These count the order's ORDERDETAILS rows with ISORDERED = 1 and with ISRECEIVED = 1.
    int itemsOrdered, itemsReceived;
    // These count the order's RECEIVEDORDERS rows that stand and those that are voided. A reversal
    // or an un-receive moves rows from the first count to the second instead of deleting them, so
    // both counts only ever grow across a scenario.
    int receipts, voidedReceipts;
    QString log; // the order's log actions, oldest first
};

// One step of a scenario together with the complete books expected right after it.
struct Move
{
    Step step;
    State after;
};

using Scenario = QList<Move>;
using Items = QList<QPair<int, double>>;  // ordered, cost
using ItemSteps = QList<QPair<int, int>>; // quantity received (-1: un-receive) and the vendor's price in cents

// Formats a stored amount for comparison with expected strings. A null column becomes the word
// "null" rather than an amount, so State can tell an unset PREVCOST from a stored 0.00.
QString money(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("null") : Money::fromStored(v).toPlainString();
}

// This fixture builds the books that every test starts from. Each test function constructs its own
// Shop, and tests that need other rows insert or update them after construction.
struct Shop : test::TestShop
{
    // A reference to the test database's session. It is initialised after the TestShop base, so db
    // already exists, and every helper below runs its queries through it.
    Session& s = db.session();
    // The id of the fixture's order, which the constructor fills in. run(), log() and verify() all
    // act on this order.
    int oid = 0;
    // The ORDERDETAILS ids of the order's two items, in the order they were added: itemA is 3 of
    // part 1 and itemB is 4 of part 2.
    int itemA = 0, itemB = 0;

    // Part 1: 5 on hand at 8.00; part 2: none on hand, 1 on order from before, at 3.50. One Entered order:
    // 3 of part 1 at 9.25 and 4 of part 2 at 4.00.
    Shop()
    {
        // Rows are inserted with explicit ids so the tests can name vendor 1 and parts 1 and 2
        // directly. Part 2 has no CATID.
        s.execute(QStringLiteral("insert into VENDORS (VENID, ID, NAME) values (1, 'V1', 'Belt House')"));
        s.execute(QStringLiteral("insert into PARTSCATS (PCID, NAME) values (1, 'Belts')"));
        s.execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, QTY, ONORDER, COST, CATID, LEADTIME, VENID) "
                                 "values (1, 'P1', 'Fan belt', 5, 0, 8, 1, 0, 1)"));
        s.execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, QTY, ONORDER, COST, LEADTIME, VENID) "
                                 "values (2, 'P2', 'Timing belt', 0, 1, 3.5, 0, 1)"));
        // createOrder and each addItem log action 5. An untouched fixture order therefore reads
        // "5,5,5" in log().
        oid = createOrder(s, header(QStringLiteral("PO1")), kUser);
        // Part id, quantity ordered and unit cost come first. They give the 3 × 9.25 and 4 × 4.00
        // that the received books and the subtotals are based on; the fifth field (1 here, 2 for
        // itemB) comes back as ISNEW on the receipts.
        itemA = addItem(s, oid, {1, 3, Money::fromCents(925), Money::fromCents(1500), 1, {}}, kUser);
        itemB = addItem(s, oid, {2, 4, Money::fromCents(400), Money::fromCents(700), 2, {}}, kUser);
    }

    // This is a minimal header for vendor 1 that tests copy and change one field at a time. Blank
    // or taken ids and vendors 0 or 9 are refused, so new orders in the tests use other ids such
    // as "PO2".
    static OrderFields header(const QString& id)
    {
        OrderFields f;
        f.id = id;
        f.venid = 1;
        f.orderDate = QDate(2026, 3, 1);
        f.dateExpected = QDate(2026, 3, 20);
        f.shipMethod = QStringLiteral("UPS");
        return f;
    }

    // Runs one order-level step on the given session, which may be a second workstation's session,
    // and returns the full result including why. Receive always books invoice INV-1 with memo "all
    // there", kInvoiceDate and kDelivered.
    OrderResult run(Step step, Session& on)
    {
        switch (step) {
        case Step::Issue:
            return issueOrder(on, oid, kUser);
        case Step::Void:
            return voidOrder(on, oid, kUser);
        case Step::Receive:
            return receiveOrder(
                on, oid, {QStringLiteral("INV-1"), QStringLiteral("all there"), kInvoiceDate, kDelivered}, kUser);
        case Step::Reverse:
            return reverseReceipt(on, oid, kUser);
        case Step::Delete:
            return deleteOrder(on, oid, kUser);
        }
        // Reached only when a cast from a data column gives a value outside the five steps.
        return {OrderOutcome::NotFound};
    }

    // Reads one column of the part with that PID. It returns the QVariant so each caller chooses
    // toInt() or money().
    QVariant part(int pid, const char* column)
    {
        return TestShop::column(QStringLiteral("PARTS"), QLatin1String(column), QStringLiteral("PID = ?"), {pid});
    }
    // Lists the order's PORDERLOG actions joined by commas, for example "5,5,5,6" after issuing.
    // Log rows are queried by OID only, so they still show after the order itself is deleted; the
    // delete scenario relies on this to read "5,5,5,1".
    QString log()
    {
        QStringList actions;
        for (const db::Row& r :
             s.query(QStringLiteral("select ACTION from PORDERLOG where OID = ? order by POLID"), {oid}).rows)
            actions << r[0].toString();
        return actions.join(QLatin1Char(','));
    }

    // Compares every field of State except the outcome. A failed QCOMPARE returns from verify at
    // once, so callers look at QTest::currentTestFailed() afterwards to add context.
    void verify(const State& e)
    {
        // coalesce turns a null COMPLETED into status 0. When the order row no longer exists the
        // scalar comes back null, and the next line maps that to -1.
        const QVariant status =
            s.scalar(QStringLiteral("select coalesce(COMPLETED, 0) from ORDERS where OID = ?"), {oid});
        QCOMPARE(status.isNull() ? -1 : status.toInt(), e.status);
        QCOMPARE(part(1, "QTY").toInt(), e.qty1);
        QCOMPARE(part(1, "ONORDER").toInt(), e.onorder1);
        QCOMPARE(money(part(1, "COST")), e.cost1);
        QCOMPARE(part(2, "QTY").toInt(), e.qty2);
        QCOMPARE(part(2, "ONORDER").toInt(), e.onorder2);
        QCOMPARE(money(part(2, "COST")), e.cost2);
        // PREVCOST is checked on the first item only, so part 2's earlier cost is not part of
        // State.
        QCOMPARE(money(s.scalar(QStringLiteral("select PREVCOST from ORDERDETAILS where ODID = ?"), {itemA})),
                 e.prevcost1);
        QCOMPARE(count(QStringLiteral("ORDERDETAILS"), QStringLiteral("OID = ? and ISORDERED = 1"), {oid}),
                 e.itemsOrdered);
        QCOMPARE(count(QStringLiteral("ORDERDETAILS"), QStringLiteral("OID = ? and ISRECEIVED = 1"), {oid}),
                 e.itemsReceived);
        // coalesce makes a null VOIDED count as standing, so receipts booked without a VOIDED
        // value land in this count.
        QCOMPARE(count(QStringLiteral("RECEIVEDORDERS"), QStringLiteral("OID = ? and coalesce(VOIDED, 0) = 0"), {oid}),
                 e.receipts);
        QCOMPARE(count(QStringLiteral("RECEIVEDORDERS"), QStringLiteral("OID = ? and VOIDED = 1"), {oid}),
                 e.voidedReceipts);
        QCOMPARE(log(), e.log);
    }
};

// The books after each kind of step, from the fixture's Entered order.
const State kEnteredBooks{OrderOutcome::Done, 0, 5, 0, "8.00", 0, 1, "3.50", "null", 0, 0, 0, 0, "5,5,5"};
// After issue the status is 1 and both items are on order: part 1 has 0+3=3 and part 2 has 1+4=5.
// Stock and costs are untouched, and the log gains 6.
const State kIssuedBooks{OrderOutcome::Done, 1, 5, 3, "8.00", 0, 5, "3.50", "null", 2, 0, 0, 0, "5,5,5,6"};
// After receipt, part 1 has 5+3=8 on hand and 3−3=0 on order, and its cost becomes the item's
// 9.25. Part 2 has 0+4=4 on hand and 5−4=1 on order at 4.00. PREVCOST keeps part 1's old 8.00, two
// receipts stand, and the log gains nothing.
const State kReceivedBooks{OrderOutcome::Done, 2, 8, 0, "9.25", 4, 1, "4.00", "8.00", 2, 2, 2, 0, "5,5,5,6"};
// A reversal returns the stock, on-order figures and costs to the issued state and sets the status
// back to 1. PREVCOST stays 8.00, both receipts are voided rather than deleted, and the log gains
// 3.
const State kReversedBooks{OrderOutcome::Done, 1, 5, 3, "8.00", 0, 5, "3.50", "8.00", 2, 0, 0, 2, "5,5,5,6,3"};

// A refused step must leave every figure as it was, so the expected state is the same books with
// only the outcome changed. The State is taken by value, so the shared constants stay untouched.
State refused(State s)
{
    s.outcome = OrderOutcome::WrongStatus;
    return s;
}

} // namespace

// These declarations register the aliases so QTest data columns can hold them.
Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(ItemSteps)

class TestPurchasing : public QObject
{
    Q_OBJECT

private slots:
    // A fixed clock makes every stamp predictable. Issued items, for example, get ORDERTIME
    // 9:30:15 and log entries get kToday.
    void init() { clock::setFixed(QDateTime(kToday, QTime(9, 30, 15))); }
    // Clears the fixed time that init or a test set, such as voidingPutsTheOrderBackToEntered's
    // move of two days ahead.
    void cleanup() { clock::setFixed({}); }

    void lifecycle_data();
    void lifecycle();
    void stockOnOrderFollowsTheReceipts_data();
    void stockOnOrderFollowsTheReceipts();
    void receivedOrderIsBookedItemByItem();
    void voidingPutsTheOrderBackToEntered();
    void aSecondWorkstationCannotIssueOrReceiveTheSameOrderAgain_data();
    void aSecondWorkstationCannotIssueOrReceiveTheSameOrderAgain();
    void aClaimedOrderWaitsForItsClaimer();
    void aClaimLostWhileWaitingSaysWhatTheOtherDid_data();
    void aClaimLostWhileWaitingSaysWhatTheOtherDid();
    void totals_data();
    void totals();
    void newOrderTakesTheShipToOfTheOptions();
    void orderNumberMustBeGivenAndUnique_data();
    void orderNumberMustBeGivenAndUnique();
    void itemsChangeOnlyOnEnteredOrders();
    void deletingAnIssuedItemTakesItOffOrder();
    void anythingReceivedCannotBeDeleted();
    void singleItemsOfAReceivedOrder_data();
    void singleItemsOfAReceivedOrder();
    void singleItemsBeforeTheOrderIsReceived();
    void unreceivedItemShowsWhatTheStockSays();
    void suggestedOrder_data();
    void suggestedOrder();
    void quantitiesBelowZeroAreRefused_data();
    void quantitiesBelowZeroAreRefused();
    void totalsBeyondTheLargestAmountAreRefused_data();
    void totalsBeyondTheLargestAmountAreRefused();
    void aRefusedStepSaysWhy_data();
    void aRefusedStepSaysWhy();
    void issuingOneItemSaysWhatHoldsItsOrder_data();
    void issuingOneItemSaysWhatHoldsItsOrder();
    void theInvoicePageProposesOrShowsTheReceipt_data();
    void theInvoicePageProposesOrShowsTheReceipt();
    void typedQuantities_data();
    void typedQuantities();
    void aNewOrderProposesItsNumberAndShipTo();
    void anItemsStageDecidesWhatCanChange_data();
    void anItemsStageDecidesWhatCanChange();
};

// Each row is a sequence of steps applied to the fixture's Entered order, with the complete books
// expected after each step.
void TestPurchasing::lifecycle_data()
{
    QTest::addColumn<Scenario>("scenario");
    // Receiving again after a reversal books the goods a second time and brings the figures back
    // to the received ones. The two voided receipts from the reversal remain, and the log gains
    // nothing beyond the 3 of the reversal.
    QTest::newRow("issue, receive, reverse, receive again") << Scenario{
        {Step::Issue, kIssuedBooks},
        {Step::Receive, kReceivedBooks},
        {Step::Reverse, kReversedBooks},
        {Step::Receive, {OrderOutcome::Done, 2, 8, 0, "9.25", 4, 1, "4.00", "8.00", 2, 2, 2, 2, "5,5,5,6,3"}}};
    // The second issue is refused, so part 2 stays at 5 on order instead of 9.
    QTest::newRow("issue twice counts on order once")
        << Scenario{{Step::Issue, kIssuedBooks}, {Step::Issue, refused(kIssuedBooks)}};
    QTest::newRow("receive twice books the goods once") << Scenario{
        {Step::Issue, kIssuedBooks}, {Step::Receive, kReceivedBooks}, {Step::Receive, refused(kReceivedBooks)}};
    QTest::newRow("a received order is not issued again") << Scenario{
        {Step::Issue, kIssuedBooks}, {Step::Receive, kReceivedBooks}, {Step::Issue, refused(kReceivedBooks)}};
    QTest::newRow("an entered order is not received") << Scenario{{Step::Receive, refused(kEnteredBooks)}};
    QTest::newRow("an entered order is not voided") << Scenario{{Step::Void, refused(kEnteredBooks)}};
    QTest::newRow("an ordered receipt is not reversed")
        << Scenario{{Step::Issue, kIssuedBooks}, {Step::Reverse, refused(kIssuedBooks)}};
    QTest::newRow("a received order is not voided") << Scenario{
        {Step::Issue, kIssuedBooks}, {Step::Receive, kReceivedBooks}, {Step::Void, refused(kReceivedBooks)}};
    // A void returns the status to 0, takes both items off order (part 1 back to 0, part 2 back to
    // 1) and logs 2. Issuing again then repeats the first issue's figures and logs another 6.
    QTest::newRow("issue, void, issue") << Scenario{
        {Step::Issue, kIssuedBooks},
        {Step::Void, {OrderOutcome::Done, 0, 5, 0, "8.00", 0, 1, "3.50", "null", 0, 0, 0, 0, "5,5,5,6,2"}},
        {Step::Issue, {OrderOutcome::Done, 1, 5, 3, "8.00", 0, 5, "3.50", "null", 2, 0, 0, 0, "5,5,5,6,2,6"}}};
    QTest::newRow("an issued order is not deleted")
        << Scenario{{Step::Issue, kIssuedBooks}, {Step::Delete, refused(kIssuedBooks)}};
    // After deletion the order row is gone (status -1) and the stock figures are untouched. The
    // log rows stay behind with a 1 appended.
    QTest::newRow("an entered order is deleted with its items") << Scenario{
        {Step::Delete, {OrderOutcome::Done, -1, 5, 0, "8.00", 0, 1, "3.50", "null", 0, 0, 0, 0, "5,5,5,1"}}};
}

// The Entered books are checked before any step, so a change to the fixture shows up as a failure
// ahead of the scenario's own steps.
void TestPurchasing::lifecycle()
{
    QFETCH(Scenario, scenario);
    Shop shop;
    shop.verify(kEnteredBooks);
    for (int i = 0; i < scenario.size(); ++i) {
        QCOMPARE(shop.run(scenario[i].step, shop.s), scenario[i].after.outcome);
        shop.verify(scenario[i].after);
        // verify stops at its first failed comparison without saying which step it was checking,
        // so this names the step.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("the books were wrong after step %1").arg(i + 1)));
        // Every command must close its own transaction, whether it completes or is refused.
        QVERIFY(!shop.s.inTransaction());
    }
}

// Each row's trace holds one "onorder/qty onorder/qty" group per step, for part 1 and then part 2.
// The item-level steps are named in words: "correct B to N" rebooks item B at N and "un-receive
// A/B" takes one item's receipt back.
void TestPurchasing::stockOnOrderFollowsTheReceipts_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("trace"); // ONORDER/QTY of part 1, then of part 2, after each step
    // Part 1 starts at 0 on order and 5 on hand, part 2 at 1 and 0; the order is for 3 and 4 of them.
    QTest::newRow("issue, receive, reverse, void")
        << QStringList{"issue", "receive", "reverse", "void"} << "3/5 5/0, 0/8 1/4, 3/5 5/0, 0/5 1/0";
    // Correcting B to 2 takes part 2 from 4 to 2 on hand and leaves 1 on order. The reversal then
    // undoes the corrected figure: 2 come off the shelf, leaving 0, and B's 4 go back on order
    // (1+4=5).
    QTest::newRow("4 of 4 corrected to 2, reversed, voided")
        << QStringList{"issue", "receive", "correct B to 2", "reverse", "void"}
        << "3/5 5/0, 0/8 1/4, 0/8 1/2, 3/5 5/0, 0/5 1/0";
    QTest::newRow("4 of 4 corrected to 2, reversed, received again")
        << QStringList{"issue", "receive", "correct B to 2", "reverse", "receive"}
        << "3/5 5/0, 0/8 1/4, 0/8 1/2, 3/5 5/0, 0/8 1/4";
    // Corrected to 0, part 2 shows 1/0, the same on-hand figure as before receipt but without B's
    // 4 back on order. Only the reversal returns those 4, giving 5/0.
    QTest::newRow("corrected to 0, reversed, voided")
        << QStringList{"issue", "receive", "correct B to 0", "reverse", "void"}
        << "3/5 5/0, 0/8 1/4, 0/8 1/0, 3/5 5/0, 0/5 1/0";
    // Un-receiving B alone puts its 4 back on order and takes them off the shelf, while part 1
    // stays received. Receiving the order again books only B.
    QTest::newRow("one item un-received, the order received again")
        << QStringList{"issue", "receive", "un-receive B", "receive"} << "3/5 5/0, 0/8 1/4, 0/8 5/0, 0/8 1/4";
    // The first void is refused because item A is still received, so the trace repeats the
    // previous group. Once A is un-received too, the void returns both parts to their starting
    // figures.
    QTest::newRow("not voided while an item is received; voided once none is")
        << QStringList{"issue", "receive", "un-receive B", "void", "un-receive A", "void"}
        << "3/5 5/0, 0/8 1/4, 0/8 5/0, 0/8 5/0, 3/5 5/0, 0/5 1/0";
    QTest::newRow("corrected, un-received, received again")
        << QStringList{"issue", "receive", "correct B to 2", "un-receive B", "receive"}
        << "3/5 5/0, 0/8 1/4, 0/8 1/2, 0/8 5/0, 0/8 1/4";
    // Correcting down to 1 and back up to 4 ends at the same figure as the original receipt, and
    // the reversal then removes 4, not the sum of the corrections.
    QTest::newRow("corrected down and up again, reversed")
        << QStringList{"issue", "receive", "correct B to 1", "correct B to 4", "reverse"}
        << "3/5 5/0, 0/8 1/4, 0/8 1/1, 0/8 1/4, 3/5 5/0";
}

// The results of the steps are ignored here. A refused step shows up only as a group equal to the
// previous one, which the expected trace spells out.
void TestPurchasing::stockOnOrderFollowsTheReceipts()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, trace);
    Shop shop;
    const QString correct = QStringLiteral("correct B to ");
    QStringList seen;
    for (const QString& step : steps) {
        // A correction reads its quantity from the text after "correct B to " and books it at B's
        // own price of 4.00, dated kToday. An unknown step name fails the test instead of being
        // skipped.
        if (step == QLatin1String("issue"))
            shop.run(Step::Issue, shop.s);
        else if (step == QLatin1String("receive"))
            shop.run(Step::Receive, shop.s);
        else if (step == QLatin1String("reverse"))
            shop.run(Step::Reverse, shop.s);
        else if (step == QLatin1String("void"))
            shop.run(Step::Void, shop.s);
        else if (step.startsWith(correct))
            receiveItem(shop.s, shop.itemB, step.mid(correct.size()).toInt(), Money::fromCents(400), kToday, kUser);
        else if (step == QLatin1String("un-receive A"))
            unreceiveItem(shop.s, shop.itemA, kUser);
        else if (step == QLatin1String("un-receive B"))
            unreceiveItem(shop.s, shop.itemB, kUser);
        else
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        // Item-level commands must also close their own transactions.
        QVERIFY(!shop.s.inTransaction());
        seen << QStringLiteral("%1/%2 %3/%4")
                    .arg(shop.part(1, "ONORDER").toInt())
                    .arg(shop.part(1, "QTY").toInt())
                    .arg(shop.part(2, "ONORDER").toInt())
                    .arg(shop.part(2, "QTY").toInt());
    }
    QCOMPARE(seen.join(QStringLiteral(", ")), trace);
}

// Receives the order and then checks what the receipt copied into the order, its items and
// RECEIVEDORDERS, and what the reversal keeps.
void TestPurchasing::receivedOrderIsBookedItemByItem()
{
    Shop shop;
    QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
    QCOMPARE(shop.run(Step::Receive, shop.s), OrderOutcome::Done);
    const db::QueryResult order = shop.s.query(
        QStringLiteral("select INVOICE, RECMEMO, INVOICEDATE, DATECOMPLETED from ORDERS where OID = ?"), {shop.oid});
    // The order keeps the invoice number, memo and invoice date, and takes the delivery date as
    // DATECOMPLETED.
    QCOMPARE(order.rows[0], (db::Row{QStringLiteral("INV-1"), QStringLiteral("all there"), kInvoiceDate, kDelivered}));
    const db::QueryResult items = shop.s.query(
        QStringLiteral("select QTYREC, AORDERED, DATEREC, INVOICENUM from ORDERDETAILS where OID = ? order by ODID"),
        {shop.oid});
    // Each item is booked in full: QTYREC equals the quantity ordered and AORDERED the unit cost,
    // dated on delivery and tagged INV-1.
    QCOMPARE(items.rows[0], (db::Row{3, 9.25, kDelivered, QStringLiteral("INV-1")}));
    QCOMPARE(items.rows[1], (db::Row{4, 4.0, kDelivered, QStringLiteral("INV-1")}));
    const db::QueryResult receipts =
        shop.s.query(QStringLiteral("select ODID, PID, QTYRECEIVED, COST, RECEIVEDBY, DATERECEIVED, INVOICEDATE, "
                                    "VENINVOICENUM, ISNEW from RECEIVEDORDERS where OID = ? order by ODID"),
                     {shop.oid});
    // The receipt writes one RECEIVEDORDERS row per item.
    QCOMPARE(receipts.size(), 2);
    // The row holds the item, its part, quantity and cost, the worker, the delivery and invoice
    // dates and the vendor's invoice number. The last column carries the fifth field the item was
    // added with, 1 for itemA and 2 for itemB.
    QCOMPARE(receipts.rows[0],
             (db::Row{shop.itemA, 1, 3, 9.25, kUser, kDelivered, kInvoiceDate, QStringLiteral("INV-1"), 1}));
    QCOMPARE(receipts.rows[1],
             (db::Row{shop.itemB, 2, 4, 4.0, kUser, kDelivered, kInvoiceDate, QStringLiteral("INV-1"), 2}));

    // The reversal keeps the order's invoice and clears the memo and the items' invoice number.
    QCOMPARE(shop.run(Step::Reverse, shop.s), OrderOutcome::Done);
    QCOMPARE(shop.s.scalar(QStringLiteral("select INVOICE from ORDERS where OID = ?"), {shop.oid}).toString(),
             QStringLiteral("INV-1"));
    QCOMPARE(shop.s.scalar(QStringLiteral("select RECMEMO from ORDERS where OID = ?"), {shop.oid}).toString(),
             QString());
    QCOMPARE(
        shop.s.scalar(QStringLiteral("select count(*) from ORDERDETAILS where OID = ? and INVOICENUM = ''"), {shop.oid})
            .toInt(),
        2);
    // The reversal is logged once at order level (ODID −1) as action 3, by kUser, dated by the
    // fixed clock.
    QCOMPARE(shop.s
                 .scalar(QStringLiteral("select max(EVENTDATE) from PORDERLOG where OID = ? and ACTION = 3 "
                                        "and ODID = -1 and WORKER = ?"),
                         {shop.oid, kUser})
                 .toDate(),
             kToday);

    // A blank invoice number books nothing.
    bool refusedBlank = false;
    // An invoice number made only of blanks is refused by throwing rather than by returning an
    // outcome.
    try {
        receiveOrder(shop.s, shop.oid, {QStringLiteral("  "), {}, kInvoiceDate, kDelivered}, kUser);
    } catch (const Error&) {
        refusedBlank = true;
    }
    QVERIFY(refusedBlank);
    // The refused receipt left the reversed books exactly as they were and logged nothing.
    shop.verify(kReversedBooks);
}

// Checks that issuing stamps each item with the clock and that voiding stamps the order with the
// clock again and takes its items off order.
void TestPurchasing::voidingPutsTheOrderBackToEntered()
{
    Shop shop;
    QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
    // Both items were stamped at issue with kToday and the 9:30:15 that init() fixed.
    QCOMPARE(shop.s
                 .scalar(QStringLiteral("select count(*) from ORDERDETAILS where OID = ? and ORDERDATE = ? and "
                                        "ORDERTIME = ?"),
                         {shop.oid, kToday, QTime(9, 30, 15)})
                 .toInt(),
             2);
    // Moving the clock two days ahead makes the void's ORDERDATE stamp distinguishable from the
    // issue stamp.
    clock::setFixed(QDateTime(kToday.addDays(2), QTime(14, 0)));
    QCOMPARE(shop.run(Step::Void, shop.s), OrderOutcome::Done);
    QCOMPARE(shop.s.scalar(QStringLiteral("select ORDERDATE from ORDERS where OID = ?"), {shop.oid}).toDate(),
             kToday.addDays(2));
    QCOMPARE(
        shop.s.scalar(QStringLiteral("select count(*) from ORDERDETAILS where OID = ? and ISORDERED = 0"), {shop.oid})
            .toInt(),
        2);
    // Entered again: items can be added and the order deleted.
    QVERIFY(addItem(shop.s, shop.oid, {1, 1, Money::fromCents(100), {}, 1, {}}, kUser) != 0);
}

// Each row gives my steps, committed on the first session, and then the step the second session
// tries on the result.
void TestPurchasing::aSecondWorkstationCannotIssueOrReceiveTheSameOrderAgain_data()
{
    QTest::addColumn<Scenario>("mine");
    QTest::addColumn<int>("theirs"); // the step the other workstation tries after mine
    QTest::newRow("issue") << Scenario{{Step::Issue, kIssuedBooks}} << int(Step::Issue);
    QTest::newRow("receive") << Scenario{{Step::Issue, kIssuedBooks}, {Step::Receive, kReceivedBooks}}
                             << int(Step::Receive);
    // Only the step of each Move is used here, so the void's expected books are left empty. After
    // my void the order is Entered, so the other's void meets the wrong status.
    QTest::newRow("void") << Scenario{{Step::Issue, kIssuedBooks}, {Step::Void, {}}} << int(Step::Void);
}

// After my steps commit, the other session's repeat must be refused and must leave the log and
// part 2's figures as they were.
void TestPurchasing::aSecondWorkstationCannotIssueOrReceiveTheSameOrderAgain()
{
    QFETCH(Scenario, mine);
    QFETCH(int, theirs);
    Shop shop;
    // A second session on the same database stands in for another workstation.
    auto other = shop.db.secondSession();
    for (const Move& m : mine)
        QCOMPARE(shop.run(m.step, shop.s), OrderOutcome::Done);
    const QString log = shop.log();
    const int onorder2 = shop.part(2, "ONORDER").toInt();
    const int qty2 = shop.part(2, "QTY").toInt();
    QCOMPARE(shop.run(Step(theirs), *other), OrderOutcome::WrongStatus);
    QCOMPARE(shop.log(), log);
    QCOMPARE(shop.part(2, "ONORDER").toInt(), onorder2);
    QCOMPARE(shop.part(2, "QTY").toInt(), qty2);
}

void TestPurchasing::aClaimedOrderWaitsForItsClaimer()
{
    Shop shop;
    auto other = shop.db.secondSession();
    {
        // The guard keeps my transaction open until commit(), so the ORDERS row my issue updated
        // stays locked to the other session.
        TransactionGuard mine(shop.s);
        QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done); // inside my open transaction
        bool blocked = false;
        try {
            shop.run(Step::Issue, *other);
        } catch (const std::exception&) {
            blocked = true;
        }
        QVERIFY(blocked);
        // The failed command must have rolled back its own transaction on the second session.
        QVERIFY(!other->inTransaction());
        mine.commit();
    }
    // After my commit the other session sees an Ordered order and is refused. verify then shows
    // the part figures of one issue only.
    QCOMPARE(shop.run(Step::Issue, *other), OrderOutcome::WrongStatus);
    shop.verify(kIssuedBooks);
}

// Each row sets up the order, lets both sessions press the same step, and gives the status both
// read before pressing and the message the loser gets.
void TestPurchasing::aClaimLostWhileWaitingSaysWhatTheOtherDid_data()
{
    QTest::addColumn<Scenario>("before"); // done and committed before both press
    QTest::addColumn<int>("step");        // what both press
    QTest::addColumn<int>("seen");        // the status both saw
    QTest::addColumn<QString>("told");
    // seen is the status the losing session read before it waited, here Entered. The text
    // therefore names the step that moved the order on, "issued".
    QTest::newRow("issue") << Scenario{} << int(Step::Issue) << int(kEntered)
                           << "This purchase order was issued on another workstation a moment ago; nothing was "
                              "changed here.";
    QTest::newRow("receive") << Scenario{{Step::Issue, kIssuedBooks}} << int(Step::Receive) << int(kOrdered)
                             << "This purchase order was received on another workstation a moment ago; nothing "
                                "was changed here.";
    QTest::newRow("void") << Scenario{{Step::Issue, kIssuedBooks}} << int(Step::Void) << int(kOrdered)
                          << "This purchase order was voided on another workstation a moment ago; nothing was "
                             "changed here.";
    QTest::newRow("reverse the receipt")
        << Scenario{{Step::Issue, kIssuedBooks}, {Step::Receive, kReceivedBooks}} << int(Step::Reverse)
        << int(kReceived)
        << "The receipt of this purchase order was reversed on another workstation a moment ago; nothing was "
           "changed here.";
}

// Pressing and waiting happen on a second thread while this thread holds the order and then
// commits.
void TestPurchasing::aClaimLostWhileWaitingSaysWhatTheOtherDid()
{
    // The other workstation presses while mine still holds the order, and waits; mine then commits. The other
    // is not asked to try again - its retry would only be refused - but told what mine did, and changes nothing.
    QFETCH(Scenario, before);
    QFETCH(int, step);
    QFETCH(int, seen);
    QFETCH(QString, told);
    Shop shop;
    auto other = shop.db.secondSession();
    // This is the other session's attachment id, which waitForStatement uses to spot that
    // session's running statement.
    const qint64 theirAttachment = test::attachmentOf(*other);
    for (const Move& m : before)
        QCOMPARE(shop.run(m.step, shop.s), OrderOutcome::Done);
    // theirs and error are written only by the pressing thread and read only after join().
    std::optional<OrderResult> theirs;
    QString error;
    qint64 waited = -1; // milliseconds until theirs waited for the row
    {
        TransactionGuard mine(shop.s);
        QCOMPARE(shop.run(Step(step), shop.s), OrderOutcome::Done);
        // The other workstation's step runs on its own thread, so it can block on the row this
        // thread holds while this thread goes on to commit.
        std::thread pressing([&] {
            try {
                theirs = shop.run(Step(step), *other);
            } catch (const rz::Error& e) {
                error = e.userMessage();
            }
        });
        // Mine commits once theirs waits for the row that mine holds.
        waited = test::waitForStatement(shop.db, theirAttachment, QStringLiteral("update ORDERS set"));
        mine.commit();
        // The thread must be joined before any check below. A QVERIFY that returns early would
        // destroy a joinable std::thread and end the program.
        pressing.join();
    }
    QVERIFY2(waited >= 0, "the other workstation never came to wait for the order");
    // A thrown rz::Error would leave its message here. The expectation is a plain refused result
    // with nothing thrown.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(theirs);
    QCOMPARE(*theirs, OrderOutcome::WrongStatus);
    QCOMPARE(theirs->why, Why::ChangedElsewhere);
    // changedElsewhereText builds its message from the status the loser saw, for example kOrdered
    // with a voided order gives the "voided" text.
    QCOMPARE(changedElsewhereText(*other, shop.oid, seen), told);
    const QString log = shop.log();
    const int qty1 = shop.part(1, "QTY").toInt(), onorder1 = shop.part(1, "ONORDER").toInt();
    // The retry reads the committed status and is refused as well, without changing the log or
    // part 1.
    QCOMPARE(shop.run(Step(step), *other), OrderOutcome::WrongStatus); // and so is a retry, changing nothing
    QCOMPARE(shop.log(), log);
    QCOMPARE(shop.part(1, "QTY").toInt(), qty1);
    QCOMPARE(shop.part(1, "ONORDER").toInt(), onorder1);
}

// Each row creates a second order with the given discount, taxes and shipping and items of part 1,
// then compares computed and stored totals.
void TestPurchasing::totals_data()
{
    QTest::addColumn<Items>("items"); // ordered, cost
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("tax1");
    QTest::addColumn<double>("tax2");
    QTest::addColumn<double>("shipping");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("grandTotal");

    // The items give 2 × 10.00 + 1 × 5.00 = 25.00. A discount of 10 takes 10% off, leaving 22.50,
    // and tax1 at 5% of that adds 1.125. With 3.00 shipping the total is 26.625, which shows as
    // 26.63.
    QTest::newRow("worked example") << Items{{2, 10.0}, {1, 5.0}} << 10.0 << 5.0 << 0.0 << 3.0
                                    << QStringLiteral("25.00") << QStringLiteral("26.63");
    // With no items the subtotal is 0.00, so neither the discount nor the taxes add anything and
    // only the 7.50 shipping remains.
    QTest::newRow("no items: the shipping")
        << Items{} << 10.0 << 5.0 << 5.0 << 7.5 << QStringLiteral("0.00") << QStringLiteral("7.50");
    // 3 × 1.99 = 5.97, and 8.25% of that is 0.492525. The total of 6.462525 shows as 6.46.
    QTest::newRow("second tax to the cent")
        << Items{{3, 1.99}} << 0.0 << 0.0 << 8.25 << 0.0 << QStringLiteral("5.97") << QStringLiteral("6.46");
    // 100.00 less 20% is 80.00. Taxes of 10% and 5% of 80.00 add 8.00 and 4.00, and 2.00 shipping
    // gives 94.00.
    QTest::newRow("both taxes on the discounted subtotal")
        << Items{{4, 25.0}} << 20.0 << 10.0 << 5.0 << 2.0 << QStringLiteral("100.00") << QStringLiteral("94.00");
    // A discount of −2 is taken as an amount, not a percentage: 10.00 − (−2.00) = 12.00.
    QTest::newRow("a negative discount is an amount")
        << Items{{1, 10.0}} << -2.0 << 0.0 << 0.0 << 0.0 << QStringLiteral("10.00") << QStringLiteral("12.00");
}

void TestPurchasing::totals()
{
    QFETCH(Items, items);
    QFETCH(double, discount);
    QFETCH(double, tax1);
    QFETCH(double, tax2);
    QFETCH(double, shipping);
    QFETCH(QString, subtotal);
    QFETCH(QString, grandTotal);
    Shop shop;
    // The order id is PO2 because the fixture's order already holds PO1.
    OrderFields f = Shop::header(QStringLiteral("PO2"));
    f.discount = discount;
    f.tax1 = tax1;
    f.tax2 = tax2;
    f.shippingCost = Money::fromDouble(shipping);
    const int oid = createOrder(shop.s, f, kUser);
    for (const auto& [ordered, cost] : items)
        QVERIFY(addItem(shop.s, oid, {1, ordered, Money::fromDouble(cost), {}, 1, {}}, kUser) != 0);
    // computeTotals recomputes the figures from the items. The columns stored on ORDERS are read
    // separately below.
    const OrderTotals t = computeTotals(shop.s, oid);
    QCOMPARE(t.subtotal.toPlainString(), subtotal);
    QCOMPARE(t.grandTotal.toPlainString(), grandTotal);
    // Stored by the command that changed the items.
    const db::QueryResult stored =
        shop.s.query(QStringLiteral("select SUBTOTAL, GRANDTOTAL from ORDERS where OID = ?"), {oid});
    QCOMPARE(money(stored.rows[0][0]), subtotal);
    QCOMPARE(money(stored.rows[0][1]), grandTotal);
}

void TestPurchasing::newOrderTakesTheShipToOfTheOptions()
{
    Shop shop;
    // These are the shop's own details that a new order takes as its ship-to block.
    shop.s.execute(QStringLiteral("update OPTIONS set COMPANYNAME = 'Corner Garage', ADDRESS = '1 Main St', "
                                  "CITY = 'Leeds', PHONE = '555'"));
    const int oid = createOrder(shop.s, Shop::header(QStringLiteral("PO2")), kUser);
    const db::QueryResult o = shop.s.query(QStringLiteral("select SHIPTO, SHIPADDRESS1, SHIPCITY, SHIPTEL, USERID, "
                                                          "COMPLETED, VENID, SHIPMETHOD from ORDERS where OID = ?"),
                                           {oid});
    // The order took its ship-to from OPTIONS, USERID from the worker and status 0, and its vendor
    // and ship method from the header.
    QCOMPARE(o.rows[0], (db::Row{QStringLiteral("Corner Garage"), QStringLiteral("1 Main St"), QStringLiteral("Leeds"),
                                 QStringLiteral("555"), kUser, 0, 1, QStringLiteral("UPS")}));
    // Creation logs one order-level entry (ODID −1), action 5, by kUser on kToday.
    QCOMPARE(shop.s
                 .scalar(QStringLiteral("select count(*) from PORDERLOG where OID = ? and ACTION = 5 and ODID = -1 "
                                        "and WORKER = ? and EVENTDATE = ?"),
                         {oid, kUser, kToday})
                 .toInt(),
             1);
    // Editing an Entered order logs 8; a processed one is not changed.
    OrderFields f = Shop::header(QStringLiteral("PO2"));
    f.shipMethod = QStringLiteral("DHL");
    QCOMPARE(editOrder(shop.s, oid, f, kUser), OrderOutcome::Done);
    QCOMPARE(shop.s.scalar(QStringLiteral("select max(ACTION) from PORDERLOG where OID = ?"), {oid}).toInt(), 8);
    QCOMPARE(issueOrder(shop.s, oid, kUser), OrderOutcome::Done);
    f.shipMethod = QStringLiteral("FEDEX");
    // An issued order refuses the edit, and the next check shows DHL from the earlier edit still
    // stored.
    QCOMPARE(editOrder(shop.s, oid, f, kUser), OrderOutcome::WrongStatus);
    QCOMPARE(shop.s.scalar(QStringLiteral("select SHIPMETHOD from ORDERS where OID = ?"), {oid}).toString(),
             QStringLiteral("DHL"));
}

// Each row is a header that createOrder must refuse, either for its id or for its vendor.
void TestPurchasing::orderNumberMustBeGivenAndUnique_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("venid");
    QTest::newRow("blank") << QStringLiteral("   ") << 1;
    QTest::newRow("taken") << QStringLiteral("PO1") << 1;
    // Blanks around the id are trimmed before the uniqueness check, so " PO1 " collides with the
    // fixture's PO1.
    QTest::newRow("taken, with blanks around") << QStringLiteral(" PO1 ") << 1;
    QTest::newRow("no vendor") << QStringLiteral("PO2") << 0;
    QTest::newRow("unknown vendor") << QStringLiteral("PO2") << 9;
}

void TestPurchasing::orderNumberMustBeGivenAndUnique()
{
    QFETCH(QString, id);
    QFETCH(int, venid);
    Shop shop;
    OrderFields f = Shop::header(id);
    f.venid = venid;
    bool refused = false;
    try {
        createOrder(shop.s, f, kUser);
    } catch (const Error&) {
        refused = true;
    }
    QVERIFY(refused);
    // The refusal left no open transaction and no trace: still one order, and only the fixture's
    // three log rows.
    QVERIFY(!shop.s.inTransaction());
    QCOMPARE(shop.s.scalar(QStringLiteral("select count(*) from ORDERS")).toInt(), 1);
    QCOMPARE(shop.s.scalar(QStringLiteral("select count(*) from PORDERLOG")).toInt(), 3);
}

// Checks what an item copies when added, that edits keep the stored subtotal current, and that an
// issued order refuses both additions and edits.
void TestPurchasing::itemsChangeOnlyOnEnteredOrders()
{
    Shop shop;
    const db::QueryResult a = shop.s.query(
        QStringLiteral("select PARTNUMBER, DESCRIPTION, CATEGORY, VENDOR, RECEIVED, ISORDERED from ORDERDETAILS "
                       "where ODID = ?"),
        {shop.itemA});
    // At add time the item copied the part number, description, category name and vendor name. It
    // starts neither received nor ordered.
    QCOMPARE(a.rows[0], (db::Row{QStringLiteral("P1"), QStringLiteral("Fan belt"), QStringLiteral("Belts"),
                                 QStringLiteral("Belt House"), 0, 0}));
    QCOMPARE(editItem(shop.s, shop.itemA, {1, 5, Money::fromCents(925), {}, 1, {}}, kUser), OrderOutcome::Done);
    // The stored subtotal follows the edit: 5 × 9.25 + 4 × 4.00 = 46.25 + 16.00 = 62.25.
    QCOMPARE(shop.s.scalar(QStringLiteral("select SUBTOTAL from ORDERS where OID = ?"), {shop.oid}).toDouble(), 62.25);
    // An item edit appends action 2.
    QCOMPARE(shop.log(), QStringLiteral("5,5,5,2"));

    QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
    // On an issued order addItem refuses by returning 0 rather than throwing.
    QCOMPARE(addItem(shop.s, shop.oid, {1, 1, Money::fromCents(100), {}, 1, {}}, kUser), 0);
    QCOMPARE(editItem(shop.s, shop.itemA, {1, 9, Money::fromCents(925), {}, 1, {}}, kUser), OrderOutcome::WrongStatus);
    QCOMPARE(shop.s.scalar(QStringLiteral("select count(*) from ORDERDETAILS where OID = ?"), {shop.oid}).toInt(), 2);
    // Part 1 has 5 on order, the edited quantity, because the issue put each item's quantity on
    // order.
    QCOMPARE(shop.part(1, "ONORDER").toInt(), 5);
    QCOMPARE(shop.log(), QStringLiteral("5,5,5,2,6"));
}

// Deleting an item logs 1 while the order is Entered and 2 once it is issued. Only the issued
// deletion changes ONORDER.
void TestPurchasing::deletingAnIssuedItemTakesItOffOrder()
{
    Shop shop;
    QCOMPARE(deleteItem(shop.s, shop.itemA, kUser), OrderOutcome::Done); // not issued: log 1
    QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
    QCOMPARE(shop.part(2, "ONORDER").toInt(), 5);
    QCOMPARE(deleteItem(shop.s, shop.itemB, kUser), OrderOutcome::Done); // issued: log 2
    // Removing the issued item B takes its 4 off order: 5 − 4 = 1, the one that was on order
    // before.
    QCOMPARE(shop.part(2, "ONORDER").toInt(), 1);
    // Item A was deleted before the issue, so part 1 was never put on order.
    QCOMPARE(shop.part(1, "ONORDER").toInt(), 0);
    QCOMPARE(shop.log(), QStringLiteral("5,5,5,1,6,2"));
    // With both items gone and no shipping on the header, the stored grand total is 0.
    QCOMPARE(shop.s.scalar(QStringLiteral("select GRANDTOTAL from ORDERS where OID = ?"), {shop.oid}).toDouble(), 0.0);
    // Deleting the same item again finds nothing and says NotFound.
    QCOMPARE(deleteItem(shop.s, shop.itemB, kUser), OrderOutcome::NotFound);
}

// Once goods of an order are booked, neither an item nor the order itself can be deleted. Both
// refusals leave the items and the log as they were.
void TestPurchasing::anythingReceivedCannotBeDeleted()
{
    Shop shop;
    QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
    QCOMPARE(shop.run(Step::Receive, shop.s), OrderOutcome::Done);
    // The answer is Refused, not WrongStatus: the item's goods are booked.
    QCOMPARE(deleteItem(shop.s, shop.itemA, kUser), OrderOutcome::Refused);
    // An order marked voided by hand (status 4) may be deleted, but not while a receipt of it stands.
    shop.s.execute(QStringLiteral("update ORDERS set COMPLETED = 4 where OID = ?"), {shop.oid});
    QCOMPARE(shop.run(Step::Delete, shop.s), OrderOutcome::Refused);
    QCOMPARE(shop.s.scalar(QStringLiteral("select count(*) from ORDERDETAILS where OID = ?"), {shop.oid}).toInt(), 2);
    QCOMPARE(shop.log(), QStringLiteral("5,5,5,6"));
    QVERIFY(!shop.s.inTransaction());
}

// Each row runs item steps on item B after the whole order was received, and gives part 2's
// figures, B's receipt rows and the log afterwards.
void TestPurchasing::singleItemsOfAReceivedOrder_data()
{
    QTest::addColumn<ItemSteps>("steps"); // on the second item (4 of part 2 at 4.00) after the whole receipt
    QTest::addColumn<int>("outcome");     // of the last step
    QTest::addColumn<int>("qty2");
    QTest::addColumn<int>("onorder2");
    QTest::addColumn<QString>("cost2");
    QTest::addColumn<int>("qtyrec");
    QTest::addColumn<QString>("receipts"); // the item's receipt rows, oldest first: quantity/voided
    QTest::addColumn<QString>("logTail");
    QTest::addColumn<int>("status"); // the order's, afterwards
    // Correcting 4 to 2 takes part 2 from 4 to 2 on hand and leaves 1 on order. It adds a second
    // receipt row, 2/0, next to the first row 4/0, and logs 7.
    QTest::newRow("correct 4 to 2") << ItemSteps{{2, 400}} << int(ItemOutcome::Done) << 2 << 1 << QStringLiteral("4.00")
                                    << 2 << QStringLiteral("4/0,2/0") << QStringLiteral("6,7") << int(kReceived);
    // Receiving 10 against 4 ordered is cut to 4 and reported as CutToOrdered. The part takes the
    // correction's price of 4.50 as its cost.
    QTest::newRow("10 received for 4 ordered books 4")
        << ItemSteps{{10, 450}} << int(ItemOutcome::CutToOrdered) << 4 << 1 << QStringLiteral("4.50") << 4
        << QStringLiteral("4/0,4/0") << QStringLiteral("6,7") << int(kReceived);
    // Un-receiving puts B's 4 back on order (1+4=5) and 0 on hand, and the cost goes back to 3.50.
    // The receipt is voided (4/1), 9 is logged, and the order returns to kOrdered.
    QTest::newRow("un-receive: the order waits for the item again")
        << ItemSteps{{-1, 0}} << int(ItemOutcome::Done) << 0 << 5 << QStringLiteral("3.50") << 0
        << QStringLiteral("4/1") << QStringLiteral("6,9") << int(kOrdered);
    // After an un-receive the item can only be booked again by a receipt of the order, so the
    // correction is refused as NotInvoiced and changes nothing.
    QTest::newRow("un-receive, then receive 3: the order is received first")
        << ItemSteps{{-1, 0}, {3, 420}} << int(ItemOutcome::NotInvoiced) << 0 << 5 << QStringLiteral("3.50") << 0
        << QStringLiteral("4/1") << QStringLiteral("6,9") << int(kOrdered);
    // A second un-receive finds nothing received and says NotReceived.
    QTest::newRow("un-receive twice") << ItemSteps{{-1, 0}, {-1, 0}} << int(ItemOutcome::NotReceived) << 0 << 5
                                      << QStringLiteral("3.50") << 0 << QStringLiteral("4/1") << QStringLiteral("6,9")
                                      << int(kOrdered);
}

void TestPurchasing::singleItemsOfAReceivedOrder()
{
    QFETCH(ItemSteps, steps);
    QFETCH(int, outcome);
    QFETCH(int, qty2);
    QFETCH(int, onorder2);
    QFETCH(QString, cost2);
    QFETCH(int, qtyrec);
    QFETCH(QString, receipts);
    QFETCH(QString, logTail);
    QFETCH(int, status);
    Shop shop;
    QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
    QCOMPARE(shop.run(Step::Receive, shop.s), OrderOutcome::Done);
    ItemOutcome last = ItemOutcome::NotFound;
    // A negative quantity means un-receive, and its cents are ignored. Only the outcome of the
    // last step is compared.
    for (const auto& [quantity, cents] : steps)
        last = quantity < 0 ? unreceiveItem(shop.s, shop.itemB, kUser)
                            : receiveItem(shop.s, shop.itemB, quantity, Money::fromCents(cents), kToday, kUser);
    QCOMPARE(int(last), outcome);
    QVERIFY(!shop.s.inTransaction());
    QCOMPARE(shop.part(2, "QTY").toInt(), qty2);
    QCOMPARE(shop.part(2, "ONORDER").toInt(), onorder2);
    QCOMPARE(money(shop.part(2, "COST")), cost2);
    QCOMPARE(shop.s.scalar(QStringLiteral("select QTYREC from ORDERDETAILS where ODID = ?"), {shop.itemB}).toInt(),
             qtyrec);
    QStringList rows;
    for (const db::Row& r : shop.s
                                .query(QStringLiteral("select QTYRECEIVED, coalesce(VOIDED, 0), INVOICEDATE from "
                                                      "RECEIVEDORDERS where ODID = ? order by ROID"),
                                       {shop.itemB})
                                .rows) {
        // Each row is written as quantity/voided.
        rows << r[0].toString() + QLatin1Char('/') + r[1].toString();
        // Every receipt row, corrections included, carries the order's invoice date, not the date
        // passed to receiveItem.
        QCOMPARE(r[2].toDate(), kInvoiceDate);
    }
    QCOMPARE(rows.join(QLatin1Char(',')), receipts);
    QCOMPARE(shop.log(), QStringLiteral("5,5,5,") + logTail);
    // The other item is left alone.
    QCOMPARE(shop.part(1, "QTY").toInt(), 8);
    QCOMPARE(shop.s.scalar(QStringLiteral("select COMPLETED from ORDERS where OID = ?"), {shop.oid}).toInt(), status);
}

// Item-level steps are tried at each stage before the order is received. Each refusal names the
// stage: not issued, not invoiced, not received, or already ordered.
void TestPurchasing::singleItemsBeforeTheOrderIsReceived()
{
    Shop shop;
    // On an Entered order, issuing, checking and receiving the item are all refused with
    // NotIssued.
    QCOMPARE(issueItem(shop.s, shop.itemB, kUser), ItemOutcome::NotIssued); // Entered
    QCOMPARE(receivable(shop.s, shop.itemB), ItemOutcome::NotIssued);
    QCOMPARE(receiveItem(shop.s, shop.itemB, 2, Money::fromCents(400), kToday, kUser), ItemOutcome::NotIssued);
    QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
    // Issued, but not received against the vendor's invoice yet.
    QCOMPARE(receivable(shop.s, shop.itemB), ItemOutcome::NotInvoiced);
    QCOMPARE(receiveItem(shop.s, shop.itemB, 2, Money::fromCents(400), kToday, kUser), ItemOutcome::NotInvoiced);
    QCOMPARE(unreceiveItem(shop.s, shop.itemB, kUser), ItemOutcome::NotReceived);
    // Issuing an item that the order's issue already put on order is refused.
    QCOMPARE(issueItem(shop.s, shop.itemB, kUser), ItemOutcome::AlreadyOrdered);
    shop.verify(kIssuedBooks);

    // An item of an Ordered order that is not on order yet goes on order by itself.
    shop.s.execute(QStringLiteral("update ORDERDETAILS set ISORDERED = 0 where ODID = ?"), {shop.itemB});
    shop.s.execute(QStringLiteral("update PARTS set ONORDER = 1 where PID = 2"));
    // Issuing the item alone puts its 4 on order (1+4=5) and logs action 6 against this item's
    // ODID.
    QCOMPARE(issueItem(shop.s, shop.itemB, kUser), ItemOutcome::Done);
    QCOMPARE(shop.part(2, "ONORDER").toInt(), 5);
    QCOMPARE(shop.s
                 .scalar(QStringLiteral("select count(*) from PORDERLOG where OID = ? and ACTION = 6 and ODID = ?"),
                         {shop.oid, shop.itemB})
                 .toInt(),
             1);
    State issuedAgain = kIssuedBooks;
    issuedAgain.log = QStringLiteral("5,5,5,6,6");
    shop.verify(issuedAgain);
    // Issuing the same item a second time is refused.
    QCOMPARE(issueItem(shop.s, shop.itemB, kUser), ItemOutcome::AlreadyOrdered);
}

// Checks what an un-received item shows, that the other item keeps its receipt and stays
// correctable, and how a later receipt of the order books only the un-received item.
void TestPurchasing::unreceivedItemShowsWhatTheStockSays()
{
    Shop shop;
    QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
    QCOMPARE(shop.run(Step::Receive, shop.s), OrderOutcome::Done);
    // B is corrected to 3 at 4.20 before being un-received, so the un-receive must clear a
    // corrected receipt.
    QCOMPARE(receiveItem(shop.s, shop.itemB, 3, Money::fromCents(420), kToday, kUser), ItemOutcome::Done);
    QCOMPARE(unreceiveItem(shop.s, shop.itemB, kUser), ItemOutcome::Done);
    // Reads one item as ISRECEIVED/QTYREC/AORDERED/INVOICENUM.
    const auto item = [&shop](int odid) {
        const db::QueryResult r = shop.s.query(
            QStringLiteral("select ISRECEIVED, QTYREC, AORDERED, INVOICENUM from ORDERDETAILS where ODID = ?"), {odid});
        return QStringLiteral("%1/%2/%3/%4")
            .arg(r.rows[0][0].toInt())
            .arg(r.rows[0][1].toInt())
            .arg(money(r.rows[0][2]))
            .arg(r.rows[0][3].toString());
    };
    const auto status = [&shop] {
        return shop.s.scalar(QStringLiteral("select COMPLETED from ORDERS where OID = ?"), {shop.oid}).toInt();
    };
    // Nothing of the item is received, at no price; the order waits for it, the other item keeps its receipt.
    QCOMPARE(item(shop.itemB), QStringLiteral("0/0/0.00/"));
    QCOMPARE(item(shop.itemA), QStringLiteral("1/3/9.25/INV-1"));
    QCOMPARE(status(), int(kOrdered));
    QCOMPARE(shop.part(2, "QTY").toInt(), 0);
    // The item still received can be corrected; the other waits for the order's receipt.
    QCOMPARE(receivable(shop.s, shop.itemB), ItemOutcome::NotInvoiced);
    QCOMPARE(receivable(shop.s, shop.itemA), ItemOutcome::Done);
    QCOMPARE(receiveItem(shop.s, shop.itemA, 2, Money::fromCents(925), kToday, kUser), ItemOutcome::Done);
    // Part 1 is back at 8 after corrections of 2 and then 3, so each correction sets the item's
    // booked quantity rather than adding to it.
    QCOMPARE(receiveItem(shop.s, shop.itemA, 3, Money::fromCents(925), kToday, kUser), ItemOutcome::Done);
    QCOMPARE(shop.part(1, "QTY").toInt(), 8);

    // Received again against the vendor's next invoice: only the missing item is booked.
    QCOMPARE(receiveOrder(shop.s, shop.oid, {QStringLiteral("INV-2"), {}, kInvoiceDate, kDelivered}, kUser),
             OrderOutcome::Done);
    // The new receipt books B in full at its order cost under INV-2, while A keeps its INV-1
    // receipt.
    QCOMPARE(item(shop.itemB), QStringLiteral("1/4/4.00/INV-2"));
    QCOMPARE(item(shop.itemA), QStringLiteral("1/3/9.25/INV-1"));
    QCOMPARE(status(), int(kReceived));
    QCOMPARE(shop.part(1, "QTY").toInt(), 8);
    QCOMPARE(shop.part(2, "QTY").toInt(), 4);
    QCOMPARE(
        shop.count(QStringLiteral("RECEIVEDORDERS"), QStringLiteral("OID = ? and coalesce(VOIDED, 0) = 0"), {shop.oid}),
        4); // the fan belt's three, the timing belt's new one

    // Un-received item by item down to nothing: still Ordered, and then it can be voided.
    QCOMPARE(unreceiveItem(shop.s, shop.itemA, kUser), ItemOutcome::Done);
    QCOMPARE(unreceiveItem(shop.s, shop.itemB, kUser), ItemOutcome::Done);
    QCOMPARE(status(), int(kOrdered));
    QCOMPARE(item(shop.itemA), QStringLiteral("0/0/0.00/"));
    QCOMPARE(shop.run(Step::Void, shop.s), OrderOutcome::Done);
    State voided = kEnteredBooks;
    voided.prevcost1 = QStringLiteral("8.00");
    // Un-receiving voided every standing receipt of each item. That gives six: A's 3, 2 and 3 and
    // B's 4, 3 and 4.
    voided.voidedReceipts = 6;
    // The log reads as follows: issue 6; B corrected 7 and un-received 9; A corrected twice 7, 7;
    // the second order receipt logs nothing; A and B un-received 9, 9; void 2.
    voided.log = QStringLiteral("5,5,5,6,7,9,7,7,9,9,2");
    shop.verify(voided);

    // A whole reversal leaves nothing received either.
    QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
    QCOMPARE(shop.run(Step::Receive, shop.s), OrderOutcome::Done);
    QCOMPARE(shop.run(Step::Reverse, shop.s), OrderOutcome::Done);
    QCOMPARE(item(shop.itemA), QStringLiteral("0/0/0.00/"));
    QCOMPARE(item(shop.itemB), QStringLiteral("0/0/0.00/"));
}

// Each row stores part 10 with the given stock figures and vendor. The ordered column is what the
// suggested order should hold for it.
void TestPurchasing::suggestedOrder_data()
{
    QTest::addColumn<int>("qty");
    QTest::addColumn<int>("reorder");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("onorder");
    QTest::addColumn<int>("venid");
    QTest::addColumn<int>("ordered"); // 0: not on the order
    // Ordering up to the maximum gives 10 − 2 = 8.
    QTest::newRow("up to the maximum") << 2 << 3 << 10 << 0 << 1 << 8;
    // With MAXIMUM 0, the part at 3 on hand with reorder point 3 is still suggested, for 4.
    QTest::newRow("maximum reached: one above the reorder point") << 3 << 3 << 0 << 0 << 1 << 4;
    // A part that already has some on order is not suggested.
    QTest::newRow("already on order") << 0 << 3 << 10 << 1 << 1 << 0;
    QTest::newRow("above the reorder point") << 4 << 3 << 10 << 0 << 1 << 0;
    // Only parts of the order's own vendor are suggested.
    QTest::newRow("another vendor's part") << 0 << 3 << 10 << 0 << 2 << 0;
}

void TestPurchasing::suggestedOrder()
{
    QFETCH(int, qty);
    QFETCH(int, reorder);
    QFETCH(int, maximum);
    QFETCH(int, onorder);
    QFETCH(int, venid);
    QFETCH(int, ordered);
    Shop shop; // its own parts are above their reorder point or on order
    shop.s.execute(QStringLiteral("insert into VENDORS (VENID, ID, NAME) values (2, 'V2', 'Hose Co')"));
    // Part 10 costs 2.5, sells at 4 and is in category 1.
    shop.s.execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, QTY, REORDER, MAXIMUM, ONORDER, COST, "
                                  "SELL, LEADTIME, VENID, CATID) values (10, 'P10', 'V-belt', ?, ?, ?, ?, 2.5, 4, 0, "
                                  "?, 1)"),
                   {qty, reorder, maximum, onorder, venid});
    // Creates the header and adds the suggested parts as items in one command.
    const int oid = createSuggestedOrder(shop.s, Shop::header(QStringLiteral("PO2")), kUser);
    QVERIFY(!shop.s.inTransaction());
    const db::QueryResult items = shop.s.query(
        QStringLiteral("select PID, ORDERED, COST, RETAIL, ISNEW, ISORDERED, ISRECEIVED, RECEIVED, QTYREC, AORDERED, "
                       "ORDERDATE, ORDERTIME, PARTNUMBER, VENDOR, CATEGORY from ORDERDETAILS where OID = ?"),
        {oid});
    QStringList actions;
    for (const db::Row& r :
         shop.s.query(QStringLiteral("select ACTION from PORDERLOG where OID = ? order by POLID"), {oid}).rows)
        actions << r[0].toString();
    // The suggested order starts Entered whether or not any part was suggested.
    QCOMPARE(shop.s.scalar(QStringLiteral("select COMPLETED from ORDERS where OID = ?"), {oid}).toInt(), 0);
    if (ordered == 0) {
        QCOMPARE(items.size(), 0);
        QCOMPARE(actions.join(QLatin1Char(',')), QStringLiteral("5"));
        return;
    }
    QCOMPARE(items.size(), 1);
    // The item copied COST 2.5 and SELL 4 as RETAIL, and has ISNEW 1 and nothing ordered or
    // received. ORDERDATE is kToday with ORDERTIME at midnight, not the clock's 9:30:15, and the
    // part number, vendor and category names are copied too.
    QCOMPARE(items.rows[0], (db::Row{10, ordered, 2.5, 4.0, 1, 0, 0, 0, 0, 0.0, kToday, QTime(0, 0),
                                     QStringLiteral("P10"), QStringLiteral("Belt House"), QStringLiteral("Belts")}));
    // One 5 for the order and one for its single item.
    QCOMPARE(actions.join(QLatin1Char(',')), QStringLiteral("5,5"));
}

// Each row adds a new item or changes item A to the given quantity. onOrder is what part 1 should
// show on order once the order is issued.
void TestPurchasing::quantitiesBelowZeroAreRefused_data()
{
    QTest::addColumn<bool>("edit"); // false: a new item
    QTest::addColumn<int>("ordered");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("onOrder"); // of the fan belt, once the order is issued
    // A refused new item leaves item A's 3 as the only quantity of part 1 on the order.
    QTest::newRow("a new item of -5") << false << -5 << false << 3;
    QTest::newRow("an item changed to -1") << true << -1 << false << 3;
    QTest::newRow("a new item of none") << false << 0 << true << 3;
    // Changing item A to 0 leaves nothing of part 1 to put on order.
    QTest::newRow("an item changed to none") << true << 0 << true << 0;
}

void TestPurchasing::quantitiesBelowZeroAreRefused()
{
    // -5 ordered would put -5 on order when issued and take 5 off the shelf when received.
    QFETCH(bool, edit);
    QFETCH(int, ordered);
    QFETCH(bool, taken);
    QFETCH(int, onOrder);
    Shop shop;
    const QString log = shop.log();
    // The item is for part 1 at 9.25, the same as item A.
    const ItemFields item{1, ordered, Money::fromCents(925), Money::fromCents(1500), 1, {}};
    try {
        if (edit)
            QCOMPARE(editItem(shop.s, shop.itemA, item, kUser), OrderOutcome::Done);
        else
            QVERIFY(addItem(shop.s, shop.oid, item, kUser) > 0);
        // Reached only when the call did not throw, so a negative quantity that gets here fails
        // the test.
        QVERIFY2(taken, "a quantity below 0 was taken");
    } catch (const rz::Error& e) {
        QVERIFY2(!taken, qPrintable(e.userMessage()));
        QVERIFY2(e.userMessage().contains(QLatin1String("cannot be below 0")), qPrintable(e.userMessage()));
        QCOMPARE(shop.log(), log);
    }
    QVERIFY(!shop.s.inTransaction());
    // Issued and received, the order moves only what it holds: never a negative figure on order or off the shelf.
    QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
    QCOMPARE(shop.part(1, "ONORDER").toInt(), onOrder);
    QCOMPARE(shop.run(Step::Receive, shop.s), OrderOutcome::Done);
    QCOMPARE(shop.part(1, "ONORDER").toInt(), 0);
    // Receiving books exactly what was on order: 5 + 3 = 8, or 5 + 0 = 5.
    QCOMPARE(shop.part(1, "QTY").toInt(), 5 + onOrder);
}

// Each row names a change that would take a total of the fixture's order beyond the largest
// amount.
void TestPurchasing::totalsBeyondTheLargestAmountAreRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("an item that brings the subtotal beyond it") << "item";
    QTest::newRow("an item changed to bring it beyond") << "edit";
    QTest::newRow("shipping that brings the grand total beyond it") << "shipping";
}

void TestPurchasing::totalsBeyondTheLargestAmountAreRefused()
{
    // Each figure alone is one the program holds; the order's totals would come to more, and an order whose
    // stored total cannot be read again cannot be opened.
    QFETCH(QString, change);
    Shop shop;
    // One amount of half the limit plus a cent fits, but two of them come to more than
    // kLargestCents.
    const Money large = Money::fromCents(Money::kLargestCents / 2 + 1);
    // This big item, added before the refused change, is accepted: the subtotal stays within the
    // limit with one such amount.
    const int bigItem = addItem(shop.s, shop.oid, {1, 1, large, large, 1, {}}, kUser);
    const QString log = shop.log();
    const auto totals = [&shop] {
        const db::QueryResult r =
            shop.s.query(QStringLiteral("select SUBTOTAL, GRANDTOTAL from ORDERS where OID = ?"), {shop.oid});
        return Money::fromStored(r.rows[0][0]).toPlainString() + QLatin1Char(' ') +
               Money::fromStored(r.rows[0][1]).toPlainString();
    };
    const QString before = totals();
    try {
        if (change == QLatin1String("item")) {
            // A second large item, item B raised to the large cost, or large shipping each push a
            // total past the limit.
            addItem(shop.s, shop.oid, {2, 1, large, large, 1, {}}, kUser);
        } else if (change == QLatin1String("edit")) {
            editItem(shop.s, shop.itemB, {2, 1, large, large, 1, {}}, kUser);
        } else {
            OrderFields header = Shop::header(QStringLiteral("PO1"));
            header.shippingCost = large;
            editOrder(shop.s, shop.oid, header, kUser);
        }
        // Reached only if the change was accepted.
        QFAIL("the order's totals went beyond the largest amount");
    } catch (const rz::Error& e) {
        QVERIFY2(e.userMessage().contains(QLatin1String("more than the program can hold")),
                 qPrintable(e.userMessage()));
    }
    QVERIFY(!shop.s.inTransaction());
    // The stored totals, the log, the three items and B's cost of 4.00 are all unchanged, so the
    // refused command changed nothing.
    QCOMPARE(totals(), before);
    QCOMPARE(shop.log(), log);
    QCOMPARE(shop.count(QStringLiteral("ORDERDETAILS"), QStringLiteral("OID = ?"), {shop.oid}), 3);
    QCOMPARE(money(shop.s.scalar(QStringLiteral("select COST from ORDERDETAILS where ODID = ?"), {shop.itemB})),
             QStringLiteral("4.00"));
    QVERIFY(bigItem > 0);
}

// Each row brings the order to a state, asks whyNot about a step, then runs that step. The reason
// given before and the reason given by the step may differ.
void TestPurchasing::aRefusedStepSaysWhy_data()
{
    QTest::addColumn<QList<int>>("before"); // steps done first
    QTest::addColumn<QString>("then");      // "marked 3", "marked 4": the status set by hand; "one item back"
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("why");     // what the step says
    QTest::addColumn<int>("checked"); // what the check before its question or window says
    // Short names for the values most rows use.
    const int issue = int(Step::Issue), receive = int(Step::Receive), wrong = int(OrderOutcome::WrongStatus);
    QTest::newRow("issue an ordered order")
        << QList<int>{issue} << "" << issue << wrong << int(Why::Ordered) << int(Why::Ordered);
    QTest::newRow("issue a received order")
        << QList<int>{issue, receive} << "" << issue << wrong << int(Why::Received) << int(Why::Received);
    // Status 3 or 4 is set straight in ORDERS after the steps in before.
    QTest::newRow("issue an order marked voided by 3")
        << QList<int>{} << "marked 3" << issue << wrong << int(Why::Voided) << int(Why::Voided);
    QTest::newRow("issue an order marked voided by 4")
        << QList<int>{} << "marked 4" << issue << wrong << int(Why::Voided) << int(Why::Voided);
    QTest::newRow("receive an entered order")
        << QList<int>{} << "" << receive << wrong << int(Why::Entered) << int(Why::Entered);
    // Shown as voided, an order marked by 4 is otherwise an Entered one: not issued, so not received.
    QTest::newRow("receive an order marked voided by 4")
        << QList<int>{} << "marked 4" << receive << wrong << int(Why::Voided) << int(Why::Entered);
    QTest::newRow("receive a received order")
        << QList<int>{issue, receive} << "" << receive << wrong << int(Why::Received) << int(Why::Received);
    QTest::newRow("void a received order")
        << QList<int>{issue, receive} << "" << int(Step::Void) << wrong << int(Why::Received) << int(Why::Received);
    QTest::newRow("reverse an ordered order")
        << QList<int>{issue} << "" << int(Step::Reverse) << wrong << int(Why::Ordered) << int(Why::Ordered);
    QTest::newRow("delete an ordered order")
        << QList<int>{issue} << "" << int(Step::Delete) << wrong << int(Why::Ordered) << int(Why::Ordered);
    // With status 4 set by hand after a receipt, the check before the step finds nothing against
    // deleting. The step itself is then refused because goods stand.
    QTest::newRow("delete an order whose goods stand")
        << QList<int>{issue, receive} << "marked 4" << int(Step::Delete) << int(OrderOutcome::Refused)
        << int(Why::GoodsReceived) << int(Why::Nothing);
    // After item A is un-received, B is still received. The void is refused with ItemsReceived,
    // although the check before finds nothing.
    QTest::newRow("void an order with an item still received")
        << QList<int>{issue, receive} << "one item back" << int(Step::Void) << int(OrderOutcome::Refused)
        << int(Why::ItemsReceived) << int(Why::Nothing);
    // Once the order is deleted, both the check and the step say it is gone, and the step reports
    // NotFound.
    QTest::newRow("issue a deleted order") << QList<int>{int(Step::Delete)} << "" << issue
                                           << int(OrderOutcome::NotFound) << int(Why::Gone) << int(Why::Gone);
}

void TestPurchasing::aRefusedStepSaysWhy()
{
    QFETCH(QList<int>, before);
    QFETCH(QString, then);
    QFETCH(int, step);
    QFETCH(int, outcome);
    QFETCH(int, why);
    QFETCH(int, checked);
    Shop shop;
    for (int done : before)
        QCOMPARE(shop.run(Step(done), shop.s), OrderOutcome::Done);
    // "marked N" takes its last character as the status written to COMPLETED.
    if (then.startsWith(QLatin1String("marked ")))
        shop.s.execute(QStringLiteral("update ORDERS set COMPLETED = ? where OID = ?"),
                       {then.right(1).toInt(), shop.oid});
    else if (then == QLatin1String("one item back"))
        QCOMPARE(unreceiveItem(shop.s, shop.itemA, kUser), ItemOutcome::Done);
    // Maps the test's Step to the OrderStep that whyNot takes. at() would throw for an unmapped
    // step, and all five are listed.
    const OrderStep orderStep = std::map<Step, OrderStep>{
        {Step::Issue, OrderStep::Issue},
        {Step::Void, OrderStep::Void},
        {Step::Receive, OrderStep::Receive},
        {Step::Reverse, OrderStep::Reverse},
        {Step::Delete,
         OrderStep::Delete}}.at(Step(step));
    // The check runs first, on the same state the step then meets.
    QCOMPARE(whyNot(shop.s, shop.oid, orderStep), Why(checked));
    const QString log = shop.log();
    const int qty1 = shop.part(1, "QTY").toInt(), onorder2 = shop.part(2, "ONORDER").toInt();
    // The refused step must leave the log, part 1's stock and part 2's on-order figure as they
    // were.
    const OrderResult result = shop.run(Step(step), shop.s);
    QCOMPARE(result.outcome, OrderOutcome(outcome));
    QCOMPARE(result.why, Why(why));
    QCOMPARE(shop.log(), log);
    QCOMPARE(shop.part(1, "QTY").toInt(), qty1);
    QCOMPARE(shop.part(2, "ONORDER").toInt(), onorder2);
    QVERIFY(!shop.s.inTransaction());
}

// Each row leaves item B off order on an order at a given stage. outcome is what issuing B alone
// must answer.
void TestPurchasing::issuingOneItemSaysWhatHoldsItsOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("outcome");
    QTest::newRow("entered") << "entered" << int(ItemOutcome::NotIssued);
    QTest::newRow("received") << "received" << int(ItemOutcome::OrderReceived);
    // An order with status 3 is refused as OrderReceived, not NotIssued, so only an Entered order
    // asks for the order to be issued first.
    QTest::newRow("marked voided") << "marked 3" << int(ItemOutcome::OrderReceived);
}

void TestPurchasing::issuingOneItemSaysWhatHoldsItsOrder()
{
    // The item is not on order while its order is not issued: the counter is told to issue the order first
    // only when that is what is missing.
    QFETCH(QString, order);
    QFETCH(int, outcome);
    Shop shop;
    // Item B is taken off order by hand in every row.
    shop.s.execute(QStringLiteral("update ORDERDETAILS set ISORDERED = 0 where ODID = ?"), {shop.itemB});
    if (order == QLatin1String("received")) {
        QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
        QCOMPARE(shop.run(Step::Receive, shop.s), OrderOutcome::Done);
        // After the receipt, B's ordered and received flags are cleared by hand, so B looks
        // neither ordered nor received on a received order.
        shop.s.execute(QStringLiteral("update ORDERDETAILS set ISORDERED = 0, ISRECEIVED = 0 where ODID = ?"),
                       {shop.itemB});
    } else if (order == QLatin1String("marked 3")) {
        shop.s.execute(QStringLiteral("update ORDERS set COMPLETED = 3 where OID = ?"), {shop.oid});
    }
    const QString log = shop.log();
    const int onorder = shop.part(2, "ONORDER").toInt();
    QCOMPARE(issueItem(shop.s, shop.itemB, kUser), ItemOutcome(outcome));
    // The refusal neither put anything on order nor logged anything.
    QCOMPARE(shop.part(2, "ONORDER").toInt(), onorder);
    QCOMPARE(shop.log(), log);
}

// Each row brings item B to a stage and asks for the figures the receiving page shows, either
// while receiving or only while looking.
void TestPurchasing::theInvoicePageProposesOrShowsTheReceipt_data()
{
    QTest::addColumn<QString>("item"); // how far the second item (4 of part 2 at 4.00) has come
    QTest::addColumn<bool>("receiving");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QDate>("on");
    // At the first receipt the page proposes the ordered 4 at the order cost of 4.00, dated today
    // by the fixed clock.
    QTest::newRow("the first receipt proposes what was ordered, today") << "issued" << true << 4 << "4.00" << kToday;
    QTest::newRow("an issued item only looked at shows nothing booked") << "issued" << false << 0 << "0.00" << kToday;
    // A booked correction shows what was booked, 2 at 3.90 on kDelivered, in both modes.
    QTest::newRow("a correction shows what was booked") << "corrected" << true << 2 << "3.90" << kDelivered;
    QTest::newRow("a booked item looked at shows the same") << "corrected" << false << 2 << "3.90" << kDelivered;
    // After an un-receive, the page proposes the ordered figures again as at the first receipt.
    QTest::newRow("an item un-received is proposed afresh") << "un-received" << true << 4 << "4.00" << kToday;
}

void TestPurchasing::theInvoicePageProposesOrShowsTheReceipt()
{
    QFETCH(QString, item);
    QFETCH(bool, receiving);
    QFETCH(int, quantity);
    QFETCH(QString, price);
    QFETCH(QDate, on);
    Shop shop;
    QCOMPARE(shop.run(Step::Issue, shop.s), OrderOutcome::Done);
    if (item != QLatin1String("issued")) {
        QCOMPARE(shop.run(Step::Receive, shop.s), OrderOutcome::Done);
        // The correction books 2 at 3.90, dated kDelivered, so the shown date differs from kToday.
        QCOMPARE(receiveItem(shop.s, shop.itemB, 2, Money::fromCents(390), kDelivered, kUser), ItemOutcome::Done);
    }
    if (item == QLatin1String("un-received"))
        QCOMPARE(unreceiveItem(shop.s, shop.itemB, kUser), ItemOutcome::Done);
    // readOrderItem reads the item, and receiptFigures chooses between proposing and showing
    // according to the receiving flag.
    const ReceiptFigures shown = receiptFigures(readOrderItem(shop.s, shop.itemB), receiving);
    QCOMPARE(shown.quantity, quantity);
    QCOMPARE(shown.price.toPlainString(), price);
    QCOMPARE(shown.on, on);
}

// Each row is the text typed into a quantity field, the number taken, and the warning shown, which
// is empty when the text is accepted.
void TestPurchasing::typedQuantities_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("taken"); // -1: refused
    QTest::addColumn<QString>("warning");
    const QString whole = QStringLiteral("\"Qty Ordered\" takes a whole number: please type digits only.");
    // Blank text is taken as 0 and draws no warning.
    QTest::newRow("blank is none") << "" << 0 << "";
    QTest::newRow("none") << "0" << 0 << "";
    QTest::newRow("seven, with blanks around") << " 7 " << 7 << "";
    QTest::newRow("seven with a plus") << "+7" << 7 << "";
    // value_or(−1) makes a refused text and a parsed −1 compare the same. Here the warning tells
    // the two apart: "-1" is refused for being below 0, not for its digits.
    QTest::newRow("minus one") << "-1" << -1 << "\"Qty Ordered\" cannot be below 0.";
    // A fraction and letters both get the whole-number warning.
    QTest::newRow("two and a half") << "2.5" << -1 << whole;
    QTest::newRow("letters") << "abc" << -1 << whole;
}

void TestPurchasing::typedQuantities()
{
    QFETCH(QString, typed);
    QFETCH(int, taken);
    QFETCH(QString, warning);
    const std::optional<int> n = quantityFromText(typed);
    QCOMPARE(n.value_or(-1), taken);
    QCOMPARE(quantityRefusal(QStringLiteral("Qty Ordered"), typed), warning);
}

void TestPurchasing::aNewOrderProposesItsNumberAndShipTo()
{
    Shop shop;
    // The worker kUser is named so the proposal and the stored order can show who ordered.
    shop.s.execute(QStringLiteral("insert into WORKER (WID, USERNAME) values (?, 'anna')"), {kUser});
    // These options set the ship-to block, an order-number prefix of "PO-" and a number length of
    // 5.
    shop.s.execute(QStringLiteral("update OPTIONS set COMPANYNAME = 'Corner Garage', ADDRESS = '1 Main St', "
                                  "CITY = 'Leeds', EMAIL = 'desk@corner.test', PREPORDERS = 'PO-', LENPORDERS = 5"));
    const OrderHeader proposed = proposeOrder(shop.s, kUser);
    // With the fixture's PO1 already stored, the proposed number is 2, zero-padded to five digits
    // after the prefix.
    QCOMPARE(proposed.fields.id, QStringLiteral("PO-00002"));
    QCOMPARE(proposed.orderedBy, QStringLiteral("anna"));
    // The ship-to block has nine fields. Those not set in OPTIONS are empty strings.
    QCOMPARE(proposed.shipTo, (ShipTo{"Corner Garage", "1 Main St", "", "Leeds", "", "", "", "", "desk@corner.test"}));
    QCOMPARE(proposed.fields.orderDate, kToday);

    // Made, the order keeps that block and says who made it.
    OrderFields f = Shop::header(proposed.fields.id);
    const int oid = createOrder(shop.s, f, kUser);
    const OrderHeader stored = readOrder(shop.s, oid);
    QCOMPARE(stored.shipTo, proposed.shipTo);
    QCOMPARE(stored.orderedBy, QStringLiteral("anna"));
    QCOMPARE(stored.fields.id, QStringLiteral("PO-00002"));
    // Once PO-00002 exists, the next proposal moves on to PO-00003.
    QCOMPARE(proposeOrder(shop.s, kUser).fields.id, QStringLiteral("PO-00003"));
}

// Each row runs order steps and gives the stage each of the two items is in afterwards.
void TestPurchasing::anItemsStageDecidesWhatCanChange_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("first");  // the first item's stage afterwards
    QTest::addColumn<int>("second"); // the second's
    QTest::newRow("entered") << QList<int>{} << int(ItemStage::Open) << int(ItemStage::Open);
    QTest::newRow("issued") << QList<int>{int(Step::Issue)} << int(ItemStage::Issued) << int(ItemStage::Issued);
    QTest::newRow("received") << QList<int>{int(Step::Issue), int(Step::Receive)} << int(ItemStage::Received)
                              << int(ItemStage::Received);
    // Once the receipt is reversed, both items are back at Issued, not Open.
    QTest::newRow("receipt reversed") << QList<int>{int(Step::Issue), int(Step::Receive), int(Step::Reverse)}
                                      << int(ItemStage::Issued) << int(ItemStage::Issued);
    // A deleted order's items report Gone.
    QTest::newRow("deleted") << QList<int>{int(Step::Delete)} << int(ItemStage::Gone) << int(ItemStage::Gone);
}

void TestPurchasing::anItemsStageDecidesWhatCanChange()
{
    QFETCH(QList<int>, steps);
    QFETCH(int, first);
    QFETCH(int, second);
    Shop shop;
    for (int step : steps)
        QCOMPARE(shop.run(Step(step), shop.s), OrderOutcome::Done);
    QCOMPARE(itemStage(shop.s, shop.itemA), ItemStage(first));
    QCOMPARE(itemStage(shop.s, shop.itemB), ItemStage(second));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestPurchasing)
#include "tst_purchasing.moc"
