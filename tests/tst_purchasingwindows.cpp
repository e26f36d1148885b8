// The purchasing windows as the shop uses them: the workspace's filters and rights, the boxes that take
// figures, receiving more than was ordered, an invoice number with quotes, the whole way from issuing through
// receiving against the vendor's invoice to the reversal with the stock and costs after each step, the
// suggested order list with its searches and its order, and the list offered when a parts line takes the last
// of a part - only once the work order's transaction has ended.
#include "TestShop.h"
#include "Texts.h"
#include "WindowDriver.h"

#include "core/base/Clock.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/purchasing/PurchaseOrders.h"
#include "core/workorders/PartsLines.h"
#include "core/workorders/WorkOrderRecords.h"
#include "gui/purchasing/PurchaseWorkspace.h"
#include "gui/purchasing/SuggestedListWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/ChoiceGroup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace rz;
using namespace rz::purchasing;
using gui::PurchaseWorkspace;
using test::child;
using test::click;

namespace {

// Every header, receipt and filter row in these tests uses this day, and the Shop fixes the clock
// to it at half past nine, so what the windows propose lines up with the rows the tests write.
const QDate kToday(2026, 3, 10);
// The current user, inserted into WORKER by the Shop; steps taken as another workstation use kUser
// + 1 instead.
constexpr int kUser = 3;
// The message constants below are compared whole against the recorded messages, so any change of
// wording in the windows has to be made here as well.
const QString kDenied = QStringLiteral("You have been denied access to this area of the software!");
// Expected when the item window is given more received than the item ordered;
// moreReceivedThanOrderedIsCut shows six being booked instead of ten.
const QString kCutToOrdered =
    QStringLiteral("Quantity received ordered is more than quantity ordered. Quantity ordered would be applied!");
const QString kNotIssued = QStringLiteral("The purchase order has been entered but not issued!");
// kVoidOrdered and kVoidReceived follow a prefix that names the order and its vendor, which the
// tests build as "Void purchase order %1 Belt House? %2".
const QString kVoidOrdered = QStringLiteral("Are you sure you want to void the selected purchase order? This would "
                                            "reverse the changes made to the system");
const QString kVoidReceived = QStringLiteral("Are you sure you want to void this received purchase order? This would "
                                             "reverse it back to ordered status");
const QString kDeleteOrder = QStringLiteral("Deleting this purchase order would delete all the order details. Are you "
                                            "sure you want to delete the selected record?");
// Asked when an item's part belongs to a vendor other than the order's; answering yes still adds
// the item.
const QString kOtherVendorsPart =
    QStringLiteral("The vendor on the purchase order is not the same as the vendor on the "
                   "record of the part selected. Do you still want to continue?");
// Asked once on each call of SuggestedListWindow::createOrder that gets past the rights check,
// including a call whose order window is then cancelled.
const QString kSuggestedOrderQuestion = QStringLiteral("Are you sure you want to create a purchase order for all items "
                                                       "associated with the selected vendor?");
const QString kNotAvailable = QStringLiteral("This function is not available in this version of the software.");
// Shown over the suggested list window when it opens with no rows, but not said at all when the
// list was offered because a part ran short.
const QString kEmptySuggestedList = QStringLiteral("The suggested order list is empty: no part has fallen to its "
                                                   "reorder point with nothing on order.");

// Two vendors; parts: 1 fan belt (vendor 1, 5 on hand at 8.00, reorder 3, maximum 10), 2 timing BELT
// (vendor 1, 2 on hand at 3.50, reorder 3, maximum 10), 3 wiper (vendor 2, 3 on hand, reorder 3, maximum 0),
// 4 lamp (vendor 1, none on hand but 1 on order). Every right granted; the current user is worker 3.
struct Shop : test::TestShop
{
    // Every direct core call in the tests runs on this session; db.secondSession() stands for
    // another workstation.
    Session& s = db.session();
    // Order ids handed to the print hook, in call order, so a test can see whether and what was
    // printed.
    QList<int> printed;

    Shop()
    {
        // A fixed clock keeps proposed dates and log times stable; the destructor releases it so
        // no later test inherits it.
        clock::setFixed(QDateTime(kToday, QTime(9, 30)));
        state.currentUser = kUser;
        // Every right starts granted; single tests revoke one by indexing granted with size_t of a
        // Right value.
        state.rights.granted.fill(true);
        run("insert into WORKER (WID, USERNAME) values (3, 'anna')");
        // The prefix and length make the order window propose PO-00001 while no orders exist, as
        // wholeWayThroughTheWindows checks.
        run("update OPTIONS set COMPANYNAME = 'Main Street Garage', PREPORDERS = 'PO-', LENPORDERS = 5");
        run("insert into VENDORS (VENID, ID, NAME, TEL1) values (1, 'V1', 'Belt House', '555-0101')");
        run("insert into VENDORS (VENID, ID, NAME) values (2, 'V2', 'Glass & Co')");
        run("insert into PARTSCATS (PCID, NAME) values (1, 'Belts')");
        // LEADTIME is fixed at 0 for every part; the eleven placeholders take PID through VENID in
        // the order listed.
        const char* part = "insert into PARTS (PID, ID, DESCRIPTION, QTY, ONORDER, COST, SELL, REORDER, MAXIMUM, "
                           "CATID, VENID, LEADTIME) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)";
        run(part, {1, "P1", "Fan belt", 5, 0, 8.0, 12.0, 3, 10, 1, 1});
        run(part, {2, "P2", "Timing BELT", 2, 0, 3.5, 6.0, 3, 10, 1, 1});
        // The wiper has no category and a maximum of 0, which makes the suggested list fall back
        // to its reorder point when it works out what to order.
        run(part, {3, "P3", "Wiper", 3, 0, 4.0, 9.0, 3, 0, QVariant(), 2});
        // The lamp is below its reorder point but has one on order, which keeps it off the
        // suggested list.
        run(part, {4, "P4", "Lamp", 0, 1, 1.0, 2.0, 3, 10, QVariant(), 1});
        // Printing is replaced by recording the order id, so issuing or printing can be checked
        // without any printed page.
        state.printPurchaseOrder = [this](int oid) { printed << oid; };
    }
    // An invalid QDateTime releases the fixed clock.
    ~Shop() { clock::setFixed({}); }

    // A header for vendor 1 by default, ordered today and expected a week later;
    // theOrderWindowStaysOpenOnARefusal also hands it to the second session.
    OrderFields header(const QString& id, int venid = 1)
    {
        OrderFields f;
        f.id = id;
        f.venid = venid;
        f.orderDate = kToday;
        f.dateExpected = kToday.addDays(7);
        f.shipMethod = QStringLiteral("UPS");
        return f;
    }
    // An order of the given quantities of parts 1 and 2 at 9.25 and 4.00.
    int order(const QString& id, int first = 3, int second = 4)
    {
        // Created as kUser; each item is added on its own call, so each gets its own ORDERDETAILS
        // row, part 1 first.
        const int oid = createOrder(s, header(id), kUser);
        // Cost 9.25 and retail 15.00 are given in cents, so no rounding from a floating value
        // enters the order.
        addItem(s, oid, {1, first, Money::fromCents(925), Money::fromCents(1500), 1, {}}, kUser);
        // A second quantity of 0 or less leaves the timing belt out, giving a one-item order.
        if (second > 0)
            addItem(s, oid, {2, second, Money::fromCents(400), Money::fromCents(700), 1, {}}, kUser);
        return oid;
    }
    // Single-value queries on the main session.
    QVariant value(const QString& sql, const QVariantList& params = {}) { return s.scalar(sql, params); }
    // What the books say of the orders, their items, the stock, the receipts and the log.
    QString books()
    {
        // Each row becomes its values joined by '/', and the rows of all five queries are joined
        // by spaces, so two snapshots compare equal only if every order, item, part, receipt count
        // and log count agrees.
        QStringList b;
        const auto rows = [&](const char* sql) {
            for (const db::Row& r : s.query(QLatin1String(sql)).rows) {
                QStringList values;
                for (const QVariant& v : r)
                    values << v.toString();
                b << values.join(QLatin1Char('/'));
            }
        };
        // coalesce turns a null status into 0, so an unset status still prints as a number.
        rows("select OID, ID, coalesce(COMPLETED, 0), SHIPPINGCOST, INVOICE from ORDERS order by OID");
        rows("select ODID, ORDERED, ISORDERED, ISRECEIVED, QTYREC from ORDERDETAILS order by ODID");
        rows("select PID, QTY, ONORDER, COST from PARTS order by PID");
        rows("select count(*) from RECEIVEDORDERS");
        rows("select count(*) from PORDERLOG");
        return b.join(QLatin1Char(' '));
    }
    // Reads QTY/ONORDER/COST of one part with the cost formatted through Money; the fan belt as
    // set up reads 5/0/8.00.
    QString part(int pid)
    {
        const db::QueryResult r = s.query(QStringLiteral("select QTY, ONORDER, COST from PARTS where PID = ?"), {pid});
        return QStringLiteral("%1/%2/%3")
            .arg(r.rows[0][0].toInt())
            .arg(r.rows[0][1].toInt())
            .arg(Money::fromStored(r.rows[0][2]).toPlainString());
    }
};

// The words beside the boxes of a dialog's forms, in the order of the boxes named.
QStringList labelsOf(QDialog& d, const QStringList& boxes)
{
    // Every form layout is searched because the boxes sit on different pages of the dialog; a box
    // that no form labels adds nothing, so the result can be shorter than the names given.
    QStringList labels;
    for (const QString& name : boxes) {
        auto* box = child<QWidget>(d, name);
        // labelForField gives null for a layout that does not hold the box, and qobject_cast
        // passes the null on, so only the holding form adds a label.
        for (QFormLayout* form : d.findChildren<QFormLayout*>())
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(box)))
                labels << label->text();
    }
    return labels;
}

// A select dialog answered with a number.
void pick(const QString& number)
{
    // The answer is queued for the next select dialog, so pick has to be called before the click
    // that opens that dialog; it types the number into the id box and presses OK.
    test::onDialog(
        "selectDialog", [number](QDialog& d) { QTest::keyClicks(child<QLineEdit>(d, "idLineEdit"), number); },
        "okPushButton");
}

// The shop's messages, with something another workstation does while a question is on the screen.
struct QuestionHook : ScriptedMessages
{
    // Runs at most once: std::exchange empties it before the call, so later questions only answer.
    std::function<void()> meanwhile;
    int box(const QString& text, int style) override
    {
        // Only a question sets off the other workstation, plain warnings pass straight through,
        // and the scripted answer is returned after the other's step, as if the user answered
        // late.
        if (style == Question && meanwhile)
            std::exchange(meanwhile, {})();
        return ScriptedMessages::box(text, style);
    }
};

// A real mouse click, so a disabled button would ignore it and nothing would run.
void press(PurchaseWorkspace& w, const char* button)
{
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

} // namespace

// Each slot drives the real windows against a fresh Shop; the dialogs the windows open are
// answered by scripts queued with test::onDialog before the button that opens them is pressed.
class TestPurchasingWindows : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after every test function and each of its data rows,
    // so the scripts start fresh for each row and are checked when it ends.
    void init() { test::startScriptedDialogs(); }
    void cleanup() { test::checkScriptedDialogs(); }

    void orderFilter_data();
    void orderFilter();
    void invalidDateKeepsTheFilterInForce();
    void itemFilter_data();
    void itemFilter();
    void rightsRefuse_data();
    void rightsRefuse();
    void figuresRefused_data();
    void figuresRefused();
    void moreReceivedThanOrderedIsCut();
    void receivingOneItemKeepsItsMemo();
    void receivingOneItemSaysWhatIsMissing_data();
    void receivingOneItemSaysWhatIsMissing();
    void invoiceNumberWithQuotes();
    void unReceivingShowsWhatTheStockSays();
    void wholeWayThroughTheWindows();
    void orderOnAnOrderNotEnteredSaysWhy_data();
    void orderOnAnOrderNotEnteredSaysWhy();
    void deletingAnEnteredOrderTakesItsItems();
    void printingNeedsAnIssuedOrder();
    void itemWindowFollowsTheItemsProgress_data();
    void itemWindowFollowsTheItemsProgress();
    void processedOrderOpensReadOnly();
    void anotherWorkstationGotThereFirst_data();
    void anotherWorkstationGotThereFirst();
    void theOrderWindowStaysOpenOnARefusal_data();
    void theOrderWindowStaysOpenOnARefusal();
    void suggestedSearches_data();
    void suggestedSearches();
    void suggestedListMakesTheVendorsOrder();
    void suggestedListShowsWhatItOrders();
    void suggestedOrderTakesWhatTheListShows_data();
    void suggestedOrderTakesWhatTheListShows();
    void emptySuggestedList_data();
    void emptySuggestedList();
    void suggestedListOpensAfterTheLastItemIsTaken();
};

// field is the filter combo's index: 0 the order number, 1 the shipping method, 2 the order date;
// each row lists the expected numbers in the grid's order, newest order first.
void TestPurchasingWindows::orderFilter_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("numbers");
    // A single 7 matches the numbers ending in 07, so PO-00017 and PO-00070 stay out although both
    // contain a 7.
    QTest::newRow("one digit: numbers ending in 0 and it") << 0 << "7" << QStringList{"PO-00107", "PO-00007"};
    QTest::newRow("two digits") << 0 << "17" << QStringList{"PO-00017"};
    QTest::newRow("no such ending") << 0 << "99" << QStringList{};
    QTest::newRow("shipping method, any case") << 1 << "fed" << QStringList{"PO-00017"};
    QTest::newRow("order date") << 2 << "2026-02-14" << QStringList{"PO-00107"};
    // The apostrophe in the typed text is matched as a character, finding O'Neil Freight.
    QTest::newRow("a quote matches itself") << 1 << "o'n" << QStringList{"PO-00070"};
    // Blank text clears the filter, and the four orders come back newest first, the one created
    // last leading.
    QTest::newRow("empty: all, newest first")
        << 0 << "  " << QStringList{"PO-00070", "PO-00107", "PO-00017", "PO-00007"};
}

void TestPurchasingWindows::orderFilter()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QStringList, numbers);
    // Four orders with the same two items, whose numbers differ in where the 7 falls, so a match
    // on the ending can be told apart from a match anywhere.
    Shop shop;
    shop.order(QStringLiteral("PO-00007"));
    const int second = shop.order(QStringLiteral("PO-00017"));
    const int third = shop.order(QStringLiteral("PO-00107"));
    const int fourth = shop.order(QStringLiteral("PO-00070"));
    // Each of these changes touches one field of one order, so each filter row can single out one
    // order.
    shop.run("update ORDERS set SHIPMETHOD = 'FEDEX' where OID = ?", {second});
    shop.run("update ORDERS set ORDERDATE = '2026-02-14' where OID = ?", {third});
    shop.run("update ORDERS set SHIPMETHOD = 'O''Neil Freight' where OID = ?", {fourth});

    PurchaseWorkspace w(shop.state);
    // The field is chosen before typing, so each keystroke filters on the chosen field.
    child<QComboBox>(w, "orderFilterFieldComboBox")->setCurrentIndex(field);
    QTest::keyClicks(child<QLineEdit>(w, "orderFilterLineEdit"), text);
    // fieldValues reads the grid's model, so this checks which orders pass as well as their order.
    QCOMPARE(test::fieldValues(w.orders(), "ID"), numbers);
    // The items shown are the selected order's.
    if (!numbers.isEmpty())
        QCOMPARE(test::fieldValues(w.items(), "DESCRIPTION"), (QStringList{"Fan belt", "Timing BELT"}));
    else
        QCOMPARE(w.items()->rowCount(), 0);
}

// The date filter takes only a text that parses as a date; anything else leaves the last valid
// filter in force and shows no message.
void TestPurchasingWindows::invalidDateKeepsTheFilterInForce()
{
    Shop shop;
    shop.order(QStringLiteral("PO-00001"));
    const int other = shop.order(QStringLiteral("PO-00002"));
    shop.run("update ORDERS set ORDERDATE = '2026-02-14' where OID = ?", {other});
    PurchaseWorkspace w(shop.state);
    // Index 2 is the order date, as in orderFilter_data.
    child<QComboBox>(w, "orderFilterFieldComboBox")->setCurrentIndex(2);
    auto* filter = child<QLineEdit>(w, "orderFilterLineEdit");
    // Typed key by key, the text becomes a valid date only at the last key, which narrows the grid
    // to the second order.
    QTest::keyClicks(filter, QStringLiteral("2026-02-14"));
    QCOMPARE(test::fieldValues(w.orders(), "ID"), QStringList{"PO-00002"});
    // Typed over at once (pasted), so that no valid date is passed on the way.
    filter->setText(QStringLiteral("2026-02-31"));
    QCOMPARE(test::fieldValues(w.orders(), "ID"), QStringList{"PO-00002"});
    // A text that is no date at all likewise keeps the earlier filter.
    filter->setText(QStringLiteral("yesterday"));
    QCOMPARE(test::fieldValues(w.orders(), "ID"), QStringList{"PO-00002"});
    // Neither bad text brings up a warning.
    QCOMPARE(shop.messages.texts(), QStringList());
}

// Field indexes of the item filter: 0 description, 1 part number, 3 quantity ordered, 4 cost.
void TestPurchasingWindows::itemFilter_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("descriptions");
    QTest::newRow("description, any case") << 0 << "belt" << QStringList{"Fan belt", "Timing BELT"};
    QTest::newRow("description, upper") << 0 << "TIMING" << QStringList{"Timing BELT"};
    QTest::newRow("part number") << 1 << "p1" << QStringList{"Fan belt"};
    // The order has 3 fan belts and 5 timing belts, so 5 matches the timing belt only.
    QTest::newRow("ordered exactly") << 3 << "5" << QStringList{"Timing BELT"};
    // A non-number under a numeric field matches nothing rather than raising a message.
    QTest::newRow("ordered, not a number") << 3 << "abc" << QStringList{};
    QTest::newRow("cost") << 4 << "9.25" << QStringList{"Fan belt"};
    // nan parses as a floating number but still has to match no cost.
    QTest::newRow("cost nan matches nothing") << 4 << "nan" << QStringList{};
    // A percent sign is matched as itself, not as a LIKE wildcard, so no description matches.
    QTest::newRow("a wildcard is a character") << 0 << "%" << QStringList{};
}

void TestPurchasingWindows::itemFilter()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QStringList, descriptions);
    Shop shop;
    // 3 fan belts and 5 timing belts instead of the default 4, so the quantity rows can tell the
    // two items apart.
    shop.order(QStringLiteral("PO-00001"), 3, 5);
    PurchaseWorkspace w(shop.state);
    child<QComboBox>(w, "itemFilterFieldComboBox")->setCurrentIndex(field);
    QTest::keyClicks(child<QLineEdit>(w, "itemFilterLineEdit"), text);
    QCOMPARE(test::fieldValues(w.items(), "DESCRIPTION"), descriptions);
}

// right is the one revoked; status is the state the order is first brought to, so each button
// meets an order it would otherwise act on.
void TestPurchasingWindows::rightsRefuse_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("status"); // the order's status before, which the refusal leaves
    // Delete and void share one button; which of the two it does depends on the order's status.
    QTest::newRow("delete order") << "deleteOrderPushButton" << int(Right::ReceivePOrder) << int(kEntered);
    QTest::newRow("void order") << "deleteOrderPushButton" << int(Right::ReceivePOrder) << int(kOrdered);
    QTest::newRow("receive order") << "receiveOrderPushButton" << int(Right::ReceivePOrder) << int(kOrdered);
    QTest::newRow("delete item") << "deleteItemPushButton" << int(Right::ReceivePOrder) << int(kEntered);
    QTest::newRow("receive item") << "receiveItemPushButton" << int(Right::ReceivePOrder) << int(kReceived);
    QTest::newRow("un-receive item") << "unreceiveItemPushButton" << int(Right::ReceivePOrder) << int(kReceived);
    QTest::newRow("suggested list") << "suggestedListPushButton" << int(Right::ViewSuggested) << int(kEntered);
}

void TestPurchasingWindows::rightsRefuse()
{
    QFETCH(QString, button);
    QFETCH(int, right);
    QFETCH(int, status);
    Shop shop;
    const int oid = shop.order(QStringLiteral("PO-00001"));
    // The setup relies on kEntered, kOrdered and kReceived rising in that order: Ordered is
    // reached by issuing, Received by issuing and then receiving.
    if (status >= kOrdered)
        issueOrder(shop.s, oid, kUser);
    if (status >= kReceived)
        receiveOrder(shop.s, oid, {QStringLiteral("INV-1"), {}, kToday, kToday}, kUser);
    // Stock of both parts and the item count are taken after the setup, so the checks below see
    // only what the refused button did.
    const QString before = shop.part(1) + shop.part(2);
    const int items = shop.value(QStringLiteral("select count(*) from ORDERDETAILS")).toInt();
    // Only the row's right is withdrawn; every other right stays granted.
    shop.state.rights.granted[size_t(right)] = false;

    PurchaseWorkspace w(shop.state);
    press(w, qPrintable(button));
    // Exactly one message, the denial, with no question before it.
    QCOMPARE(shop.messages.texts(), QStringList{kDenied});
    QCOMPARE(shop.value(QStringLiteral("select COMPLETED from ORDERS where OID = ?"), {oid}).toInt(), status);
    QCOMPARE(shop.part(1) + shop.part(2), before);
    QCOMPARE(shop.value(QStringLiteral("select count(*) from ORDERDETAILS")).toInt(), items);
}

// window chooses the dialog: order opens the order window from newOrderPushButton, item the item
// window from newItemPushButton, receiving the item window from receiveItemPushButton on a
// received order.
void TestPurchasingWindows::figuresRefused_data()
{
    QTest::addColumn<QString>("window"); // which window: order, item, receiving
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    // %1 is filled with the box's label as the form shows it.
    const QString number = QStringLiteral("\"%1\" takes a number: please type digits only, with a full stop before "
                                          "any decimals.");
    const QString whole = QStringLiteral("\"%1\" takes a whole number: please type digits only.");
    QTest::newRow("shipping abc") << "order"
                                  << "shippingCostLineEdit"
                                  << "abc" << number.arg("Shipping Cost");
    QTest::newRow("shipping inf") << "order"
                                  << "shippingCostLineEdit"
                                  << "inf" << number.arg("Shipping Cost");
    QTest::newRow("discount nan") << "order"
                                  << "discountLineEdit"
                                  << "nan" << number.arg("Discount(%)");
    QTest::newRow("tax 1 inf") << "order"
                               << "tax1LineEdit"
                               << "inf" << number.arg("Tax 1(%)");
    // 1e400 is beyond the range of a double, so it is refused as not a number, like inf.
    QTest::newRow("tax 2 1e400") << "order"
                                 << "tax2LineEdit"
                                 << "1e400" << number.arg("Tax 2(%)");
    QTest::newRow("qty ordered abc") << "item"
                                     << "orderedLineEdit"
                                     << "abc" << whole.arg("Qty Ordered");
    // A decimal is refused where a whole number is asked for.
    QTest::newRow("qty ordered 2.5") << "item"
                                     << "orderedLineEdit"
                                     << "2.5" << whole.arg("Qty Ordered");
    QTest::newRow("cost nan") << "item"
                              << "costLineEdit"
                              << "nan" << number.arg("Cost");
    QTest::newRow("retail inf") << "item"
                                << "retailLineEdit"
                                << "inf" << number.arg("Retail");
    QTest::newRow("received abc") << "receiving"
                                  << "receivedLineEdit"
                                  << "abc" << whole.arg("Qty Received");
    // In the receiving window the vendor's price box carries the Cost label, so its warning names
    // Cost.
    QTest::newRow("vendor's price nan") << "receiving"
                                        << "vendorsPriceLineEdit"
                                        << "nan" << number.arg("Cost");
    // A number, but none an order can ask for or a receipt can book.
    QTest::newRow("qty ordered -3") << "item"
                                    << "orderedLineEdit"
                                    << "-3" << QStringLiteral("\"Qty Ordered\" cannot be below 0.");
    QTest::newRow("received -1") << "receiving"
                                 << "receivedLineEdit"
                                 << "-1" << QStringLiteral("\"Qty Received\" cannot be below 0.");
}

void TestPurchasingWindows::figuresRefused()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    Shop shop;
    const int oid = shop.order(QStringLiteral("PO-00001"));
    // Receiving one item needs the order received against an invoice first, as
    // receivingOneItemSaysWhatIsMissing shows.
    if (window == QLatin1String("receiving")) {
        issueOrder(shop.s, oid, kUser);
        receiveOrder(shop.s, oid, {QStringLiteral("INV-1"), {}, kToday, kToday}, kUser);
    }
    const QString before = shop.part(1) + shop.part(2);
    // Stays false unless the dialog ran and was still open after OK, so a dialog that never opened
    // fails the check.
    bool stayedOpen = false;
    const char* name = window == QLatin1String("order") ? "purchaseOrderDialog" : "purchaseItemDialog";
    test::onDialog(name, [&](QDialog& d) {
        // The item window needs a part before OK, so P1 is chosen through the select dialog; pick
        // is queued first because clicking selectPartPushButton opens that dialog.
        if (window == QLatin1String("item"))
            pick(QStringLiteral("P1"));
        if (window == QLatin1String("item"))
            click(d, "selectPartPushButton");
        // retype replaces whatever the box held with the row's text.
        test::retype(child<QLineEdit>(d, qPrintable(box)), text);
        click(d, window == QLatin1String("receiving") ? "receivePushButton" : "okPushButton");
        // A refused figure leaves the dialog shown and not accepted; reject then closes it so the
        // workspace's button handler returns.
        stayedOpen = d.isVisible() && d.result() != QDialog::Accepted;
        d.reject();
    });
    PurchaseWorkspace w(shop.state);
    // Maps the window column onto the button that opens it.
    press(w, window == QLatin1String("order")  ? "newOrderPushButton"
             : window == QLatin1String("item") ? "newItemPushButton"
                                               : "receiveItemPushButton");
    QVERIFY(stayedOpen);
    QCOMPARE(shop.messages.texts(), QStringList{warning});
    // Nothing was saved: still one order with its two items, and both parts as before.
    QCOMPARE(shop.value(QStringLiteral("select count(*) from ORDERS")).toInt(), 1);
    QCOMPARE(shop.value(QStringLiteral("select count(*) from ORDERDETAILS")).toInt(), 2);
    QCOMPARE(shop.part(1) + shop.part(2), before);
}

void TestPurchasingWindows::moreReceivedThanOrderedIsCut()
{
    Shop shop;
    // Six fan belts only; receiving against the invoice books them, so 5 on hand plus 6 gives 11
    // at the order's cost of 9.25.
    const int oid = shop.order(QStringLiteral("PO-00001"), 6, 0);
    issueOrder(shop.s, oid, kUser);
    receiveOrder(shop.s, oid, {QStringLiteral("INV-1"), {}, kToday, kToday}, kUser);
    QCOMPARE(shop.part(1), QStringLiteral("11/0/9.25"));
    test::onDialog(
        "purchaseItemDialog",
        [](QDialog& d) {
            // Ten typed against six ordered: the window answers with kCutToOrdered and books six.
            test::retype(child<QLineEdit>(d, "receivedLineEdit"), QStringLiteral("10"));
            test::retype(child<QLineEdit>(d, "vendorsPriceLineEdit"), QStringLiteral("9.10"));
        },
        "okPushButton");
    PurchaseWorkspace w(shop.state);
    press(w, "receiveItemPushButton");
    QCOMPARE(shop.messages.texts(), QStringList{kCutToOrdered});
    // The item's QTYREC and the newest receipt row both hold 6.
    QCOMPARE(shop.value(QStringLiteral("select QTYREC from ORDERDETAILS where OID = ?"), {oid}).toInt(), 6);
    QCOMPARE(shop.value(QStringLiteral("select first 1 QTYRECEIVED from RECEIVEDORDERS order by ROID desc")).toInt(),
             6);
    // Six were booked already: the stock stays, the cost is the vendor's price.
    QCOMPARE(shop.part(1), QStringLiteral("11/0/9.10"));
    // The grid reloads after the receipt and shows the cut quantity.
    QCOMPARE(test::fieldValues(w.items(), "QTYREC"), QStringList{"6"});
}

void TestPurchasingWindows::receivingOneItemKeepsItsMemo()
{
    Shop shop;
    const int oid = shop.order(QStringLiteral("PO-00001"), 6, 0);
    issueOrder(shop.s, oid, kUser);
    receiveOrder(shop.s, oid, {QStringLiteral("INV-1"), {}, kToday, kToday}, kUser);
    // The memo is written directly to the item, so the window has to read it from there.
    shop.run("update ORDERDETAILS set NOTES = 'ordered by phone' where OID = ?", {oid});
    QString memoShown;
    test::onDialog(
        "purchaseItemDialog",
        [&memoShown](QDialog& d) {
            auto* memo = child<QPlainTextEdit>(d, "notesPlainTextEdit");
            memoShown = memo->toPlainText();
            // The received quantity is lowered from 6 to 5 before the memo is edited.
            test::retype(child<QLineEdit>(d, "receivedLineEdit"), QStringLiteral("5"));
            // The memo's page is made current so the typed keys reach it.
            child<QTabWidget>(d, "pagesTabWidget")->setCurrentWidget(memo);
            // With the cursor at the end, the typed text is appended to the stored memo.
            memo->moveCursor(QTextCursor::End);
            QTest::keyClicks(memo, QStringLiteral("; one belt cracked, sent back"));
        },
        "receivePushButton");
    PurchaseWorkspace w(shop.state);
    press(w, "receiveItemPushButton");
    QCOMPARE(memoShown, QStringLiteral("ordered by phone"));
    QCOMPARE(shop.messages.texts(), QStringList());
    QCOMPARE(shop.value(QStringLiteral("select NOTES from ORDERDETAILS where OID = ?"), {oid}).toString(),
             QStringLiteral("ordered by phone; one belt cracked, sent back"));
    QCOMPARE(shop.value(QStringLiteral("select QTYREC from ORDERDETAILS where OID = ?"), {oid}).toInt(), 5);
    // Lowering the received quantity by one takes one back off the stock: 11 becomes 10, while the
    // cost stays 9.25.
    QCOMPARE(shop.part(1), QStringLiteral("10/0/9.25"));
}

void TestPurchasingWindows::unReceivingShowsWhatTheStockSays()
{
    Shop shop;
    const int oid = shop.order(QStringLiteral("PO-00001"));
    issueOrder(shop.s, oid, kUser);
    // After receiving, the fan belt stands at 5 + 3 = 8 at 9.25 and the timing belt at 2 + 4 = 6
    // at 4.00.
    receiveOrder(shop.s, oid, {QStringLiteral("INV-1"), {}, kToday, kToday}, kUser);
    PurchaseWorkspace w(shop.state);
    QCOMPARE(test::fieldValues(w.items(), "DESCRIPTION"), (QStringList{"Fan belt", "Timing BELT"}));

    // The timing belt goes back: the order waits for it again, the item shows nothing received.
    w.itemGrid()->selectRow(1);
    press(w, "unreceiveItemPushButton");
    QCOMPARE(test::fieldValues(w.orders(), "COMPSTATE"), QStringList{"Ordered"});
    QCOMPARE(test::fieldValues(w.items(), "PROGRESS"), (QStringList{"Received", "Ordered"}));
    QCOMPARE(test::fieldValues(w.items(), "QTYREC"), (QStringList{"3", "0"}));
    // AORDERED shows 0 for the item that is no longer received.
    QCOMPARE(test::fieldValues(w.items(), "AORDERED"), (QStringList{"9.25", "0"}));
    // Un-receiving restores the timing belt exactly: stock back to 2, the 4 on order again, the
    // cost back to 3.50.
    QCOMPARE(shop.part(2), QStringLiteral("2/4/3.50"));

    // The fan belt, still received, can go back as well; then the order can be voided.
    w.itemGrid()->selectRow(0);
    press(w, "unreceiveItemPushButton");
    QCOMPARE(shop.messages.texts(), QStringList());
    QCOMPARE(test::fieldValues(w.items(), "PROGRESS"), (QStringList{"Ordered", "Ordered"}));
    // The fan belt likewise returns to 5 on hand, 3 on order and a cost of 8.00.
    QCOMPARE(shop.part(1), QStringLiteral("5/3/8.00"));
    // The answer for the void question that follows.
    shop.messages.answer(true);
    press(w, "deleteOrderPushButton");
    // The question's first part names the order number read back from the grid.
    QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("Void purchase order %1 Belt House? %2")
                                                    .arg(test::fieldValues(w.orders(), "ID").first(), kVoidOrdered)});
    // Voiding an Ordered order takes it back to Entered and clears what was on order for both
    // parts.
    QCOMPARE(test::fieldValues(w.orders(), "COMPSTATE"), QStringList{"Entered"});
    QCOMPARE(shop.part(1) + " " + shop.part(2), QStringLiteral("5/0/8.00 2/0/3.50"));
}

// Each status short of a receipt against the invoice gets its own explanation.
void TestPurchasingWindows::receivingOneItemSaysWhatIsMissing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("entered") << int(kEntered) << "The purchase order has not been issued!";
    QTest::newRow("issued, not received against the invoice")
        << int(kOrdered)
        << "The purchase order has been issued but not yet received against the vendor's invoice. Receive the order "
           "with its invoice first; then its items can be received or corrected one by one.";
}

void TestPurchasingWindows::receivingOneItemSaysWhatIsMissing()
{
    QFETCH(int, status);
    QFETCH(QString, said);
    Shop shop;
    const int oid = shop.order(QStringLiteral("PO-00001"));
    // Entered rows leave the order unissued.
    if (status == kOrdered)
        issueOrder(shop.s, oid, kUser);
    const QString before = shop.part(1) + shop.part(2);
    PurchaseWorkspace w(shop.state);
    press(w, "receiveItemPushButton"); // no item window opens
    QCOMPARE(shop.messages.texts(), QStringList{said});
    QCOMPARE(shop.part(1) + shop.part(2), before);
    // No receipt row was written.
    QCOMPARE(shop.value(QStringLiteral("select count(*) from RECEIVEDORDERS")).toInt(), 0);
}

void TestPurchasingWindows::invoiceNumberWithQuotes()
{
    Shop shop;
    const int oid = shop.order(QStringLiteral("PO-00001"));
    issueOrder(shop.s, oid, kUser);
    // Quotes, a semicolon and two dashes must all be stored and shown exactly as typed.
    const QString number = QStringLiteral("O'Hara \"7\"; --");
    test::onDialog(
        "invoiceDialog",
        [&number](QDialog& d) { QTest::keyClicks(child<QLineEdit>(d, "invoiceNumberLineEdit"), number); },
        "okPushButton");
    PurchaseWorkspace w(shop.state);
    press(w, "receiveOrderPushButton");
    QCOMPARE(shop.messages.texts(), QStringList());
    QCOMPARE(shop.value(QStringLiteral("select INVOICE from ORDERS where OID = ?"), {oid}).toString(), number);
    // The number is copied onto both items of the order, one ORDERDETAILS row each.
    QCOMPARE(shop.value(QStringLiteral("select count(*) from ORDERDETAILS where INVOICENUM = ?"), {number}).toInt(), 2);
    QCOMPARE(test::fieldValues(w.orders(), "INVOICE"), QStringList{number});
}

void TestPurchasingWindows::wholeWayThroughTheWindows()
{
    Shop shop;
    // One workspace is used throughout, so each check reads the grids as they refresh after each
    // step.
    PurchaseWorkspace w(shop.state);

    // A new order to Belt House, its number proposed.
    QString proposed;
    QStringList shipTo;
    test::onDialog(
        "purchaseOrderDialog",
        [&proposed, &shipTo](QDialog& d) {
            // Read before anything is typed, so this is the number the window proposes.
            proposed = child<QLineEdit>(d, "idLineEdit")->text();
            // The nine ship-to boxes are looked up one at a time, so a missing label shows which
            // box lost it.
            for (int i = 1; i <= 9; ++i)
                shipTo << labelsOf(d, {QStringLiteral("ship%1LineEdit").arg(i)});
            // Vendor V1 is picked through the select dialog that the vendor button opens.
            pick(QStringLiteral("V1"));
            click(d, "vendorPushButton");
            test::retype(child<QLineEdit>(d, "shippingCostLineEdit"), QStringLiteral("3"));
            test::retype(child<QLineEdit>(d, "discountLineEdit"), QStringLiteral("10"));
            // These feed the worked total below: a 10% discount, a 5% first tax and 3.00 shipping.
            test::retype(child<QLineEdit>(d, "tax1LineEdit"), QStringLiteral("5"));
        },
        "okPushButton");
    press(w, "newOrderPushButton");
    QCOMPARE(proposed, QStringLiteral("PO-00001"));
    QCOMPARE(shipTo,
             (QStringList{"Company Name", "Address 1", "Address 2", "City", "State", "Zip", "Tel", "Fax", "Email"}));
    QCOMPARE(test::fieldValues(w.orders(), "ID"), QStringList{"PO-00001"});
    QCOMPARE(test::fieldValues(w.orders(), "VENDORNAME"), QStringList{"Belt House"});
    // The new order is the selected one, so its id serves the print check.
    const int oid = w.selectedOid();

    // Two items: 2 fan belts at 10.00 and a wiper of the other vendor (asked, yes) at 5.00.
    QStringList itemLabels;
    // Queues an item window that records its labels, picks the part, types the quantity and the
    // cost, and presses OK.
    const auto item = [&shop, &itemLabels](const char* number, const char* qty, const char* cost) {
        test::onDialog(
            "purchaseItemDialog",
            [number, qty, cost, &itemLabels](QDialog& d) {
                itemLabels = labelsOf(d, {"orderNumberLineEdit", "partNumberLineEdit", "descriptionLineEdit",
                                          "vendorLineEdit", "categoryLineEdit", "costLineEdit", "retailLineEdit"});
                pick(QLatin1String(number));
                click(d, "selectPartPushButton");
                test::retype(child<QLineEdit>(d, "orderedLineEdit"), QLatin1String(qty));
                test::retype(child<QLineEdit>(d, "costLineEdit"), QLatin1String(cost));
            },
            "okPushButton");
    };
    item("P1", "2", "10");
    press(w, "newItemPushButton");
    QCOMPARE(itemLabels,
             (QStringList{"Purchase Order#", "Part#", "Description", "Vendor", "Category", "Cost", "Retail"}));
    // The answer for the vendor question raised by the wiper, a part of vendor 2.
    shop.messages.answer(true);
    item("P3", "1", "5");
    press(w, "newItemPushButton");
    QCOMPARE(shop.messages.texts(), QStringList{kOtherVendorsPart});
    QCOMPARE(test::fieldValues(w.items(), "DESCRIPTION"), (QStringList{"Fan belt", "Wiper"}));
    // The item records the order's vendor, not the part's.
    QCOMPARE(shop.value(QStringLiteral("select VENDOR from ORDERDETAILS where PID = 3")).toString(),
             QStringLiteral("Belt House"));
    // The worked example: 25.00, less 2.50, plus 1.125 tax and 3.00 shipping.
    QCOMPARE(test::fieldValues(w.orders(), "GRANDTOTAL"), QStringList{"26.63"});

    // Clears the vendor question so the next check sees only what receiving says.
    shop.messages.clear();
    // Order: on order, printed at once.
    press(w, "issueOrderPushButton");
    // Issuing calls the print hook once, with this order.
    QCOMPARE(shop.printed, QList<int>{oid});
    QCOMPARE(test::fieldValues(w.orders(), "COMPSTATE"), QStringList{"Ordered"});
    // On order now: 2 fan belts and 1 wiper; stock and cost stay as they were until the receipt.
    QCOMPARE(shop.part(1) + " " + shop.part(3), QStringLiteral("5/2/8.00 3/1/4.00"));
    QCOMPARE(test::fieldValues(w.items(), "PROGRESS"), (QStringList{"Ordered", "Ordered"}));

    // Receive against the invoice: stock up, the cost is the item's.
    test::onDialog(
        "invoiceDialog",
        [](QDialog& d) {
            // OK with a blank number gives a warning and leaves the dialog open for the number
            // typed next.
            click(d, "okPushButton"); // blank: refused, stays
            QTest::keyClicks(child<QLineEdit>(d, "invoiceNumberLineEdit"), QStringLiteral("INV-77"));
        },
        "okPushButton");
    press(w, "receiveOrderPushButton");
    QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("The vendor's invoice number is blank")});
    QCOMPARE(test::fieldValues(w.orders(), "COMPSTATE"), QStringList{"Received"});
    // Fan belts 5 + 2 = 7 at the item's 10.00, wipers 3 + 1 = 4 at 5.00.
    QCOMPARE(shop.part(1) + " " + shop.part(3), QStringLiteral("7/0/10.00 4/0/5.00"));
    QCOMPARE(test::fieldValues(w.items(), "PROGRESS"), (QStringList{"Received", "Received"}));
    QCOMPARE(test::fieldValues(w.items(), "QTYREC"), (QStringList{"2", "1"}));

    // Delete on a Received order reverses the receipt: stock and costs back, the invoice kept.
    shop.messages.clear();
    shop.messages.answer(true);
    // On a Received order the delete button voids the receipt instead of deleting.
    press(w, "deleteOrderPushButton");
    QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("Void purchase order %1 Belt House? %2")
                                                    .arg(test::fieldValues(w.orders(), "ID").first(), kVoidReceived)});
    QCOMPARE(test::fieldValues(w.orders(), "COMPSTATE"), QStringList{"Ordered"});
    QCOMPARE(test::fieldValues(w.orders(), "INVOICE"), QStringList{"INV-77"});
    QCOMPARE(shop.part(1) + " " + shop.part(3), QStringLiteral("5/2/8.00 3/1/4.00"));
    // Both receipt rows are kept and marked voided, one per item.
    QCOMPARE(shop.value(QStringLiteral("select count(*) from RECEIVEDORDERS where VOIDED = 1")).toInt(), 2);

    // Delete again voids the issue: back to Entered, nothing on order.
    shop.messages.answer(true);
    press(w, "deleteOrderPushButton");
    QCOMPARE(test::fieldValues(w.orders(), "COMPSTATE"), QStringList{"Entered"});
    // Nothing is left on order, and stock and costs are as set up.
    QCOMPARE(shop.part(1) + " " + shop.part(3), QStringLiteral("5/0/8.00 3/0/4.00"));
    QCOMPARE(test::fieldValues(w.items(), "PROGRESS"), (QStringList{"Entered", "Entered"}));
}

// fanBelt is part 1 after the setup, which the refused issue must leave alone: 3 on order when
// issued, 5 + 3 = 8 at 9.25 when received, untouched when voided.
void TestPurchasingWindows::orderOnAnOrderNotEnteredSaysWhy_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("fanBelt");
    QTest::newRow("ordered") << int(kOrdered) << "This purchase order has already been ordered."
                             << "5/3/8.00";
    QTest::newRow("received") << int(kReceived) << "The purchase order has already been received!"
                              << "8/0/9.25";
    QTest::newRow("voided") << int(kVoided) << "The purchase order has been voided!"
                            << "5/0/8.00";
}

void TestPurchasingWindows::orderOnAnOrderNotEnteredSaysWhy()
{
    QFETCH(int, status);
    QFETCH(QString, reason);
    QFETCH(QString, fanBelt);
    Shop shop;
    const int oid = shop.order(QStringLiteral("PO-00001"));
    // The voided status is written straight into COMPLETED; the check below compares COMPLETED
    // with the row's status, int(kVoided).
    if (status == kVoided)
        shop.run("update ORDERS set COMPLETED = 3 where OID = ?", {oid});
    else
        issueOrder(shop.s, oid, kUser);
    if (status == kReceived)
        receiveOrder(shop.s, oid, {QStringLiteral("INV-1"), {}, kToday, kToday}, kUser);
    PurchaseWorkspace w(shop.state);
    // Issuing again has to be refused with the reason and print nothing.
    press(w, "issueOrderPushButton");
    QCOMPARE(shop.messages.texts(), QStringList{reason});
    QCOMPARE(shop.part(1), fanBelt);
    QCOMPARE(shop.value(QStringLiteral("select COMPLETED from ORDERS where OID = ?"), {oid}).toInt(), status);
    QVERIFY(shop.printed.isEmpty());
}

void TestPurchasingWindows::deletingAnEnteredOrderTakesItsItems()
{
    Shop shop;
    const int kept = shop.order(QStringLiteral("PO-00001"));
    const int gone = shop.order(QStringLiteral("PO-00002"));
    PurchaseWorkspace w(shop.state);
    // The workspace selects the newest order when it opens.
    QCOMPARE(w.selectedOid(), gone);
    shop.messages.answer(true);
    press(w, "deleteOrderPushButton");
    QCOMPARE(shop.messages.texts(),
             QStringList{QStringLiteral("Delete purchase order PO-00002 Belt House? ") + kDeleteOrder});
    // The deleted order's items go with it, while the other order keeps its two.
    QCOMPARE(shop.value(QStringLiteral("select count(*) from ORDERDETAILS where OID = ?"), {gone}).toInt(), 0);
    QCOMPARE(shop.value(QStringLiteral("select count(*) from ORDERDETAILS where OID = ?"), {kept}).toInt(), 2);
    QCOMPARE(test::fieldValues(w.orders(), "ID"), QStringList{"PO-00001"});
    // ODID -1 picks the order's own log rows rather than its items'; the newest of them has to be
    // the deletion.
    QCOMPARE(shop.value(QStringLiteral("select ACTION from PORDERLOG where OID = ? and ODID = -1 order by POLID "
                                       "desc rows 1"),
                        {gone})
                 .toInt(),
             int(kLogDeleted));

    // An Entered order with a receipt that stands (received, then its status set back by hand) stays.
    issueOrder(shop.s, kept, kUser);
    receiveOrder(shop.s, kept, {QStringLiteral("INV-1"), {}, kToday, kToday}, kUser);
    // The status is written straight back, while the receipt rows left by receiveOrder remain.
    shop.run("update ORDERS set COMPLETED = 4 where OID = ?", {kept});
    shop.messages.clear();
    shop.messages.answer(true);
    // The deleted order has left the grid, so the kept one is selected explicitly.
    w.selectOrder(kept);
    press(w, "deleteOrderPushButton");
    // The question comes first; only after the yes is the standing receipt found and the delete
    // refused.
    QCOMPARE(shop.messages.texts(),
             (QStringList{QStringLiteral("Delete purchase order PO-00001 Belt House? ") + kDeleteOrder,
                          QStringLiteral("Goods have been received against this purchase order: it cannot be "
                                         "deleted.")}));
    QCOMPARE(shop.value(QStringLiteral("select count(*) from ORDERDETAILS where OID = ?"), {kept}).toInt(), 2);
}

void TestPurchasingWindows::printingNeedsAnIssuedOrder()
{
    Shop shop;
    const int oid = shop.order(QStringLiteral("PO-00001"));
    PurchaseWorkspace w(shop.state);
    // An Entered order cannot be printed, and the hook is not called.
    press(w, "printOrderPushButton");
    QCOMPARE(shop.messages.texts(), QStringList{kNotIssued});
    QVERIFY(shop.printed.isEmpty());

    // The core call issues without printing, so the one id recorded below comes from the button.
    issueOrder(shop.s, oid, kUser);
    press(w, "printOrderPushButton");
    QCOMPARE(shop.printed, QList<int>{oid});

    // Until the printed page is there, the button says so.
    shop.state.printPurchaseOrder = nullptr;
    QString shown;
    test::onDialog(
        "okBoxDialog", [&shown](QDialog& d) { shown = child<QLabel>(d, "messageLabel")->text(); }, "okPushButton");
    press(w, "printOrderPushButton");
    QCOMPARE(shown, kNotAvailable);
}

// open, condition and invoicePage are what the dialog shows; itemAfter is what is stored after
// typing into every box, so boxes that were disabled keep the values from Shop::order.
void TestPurchasingWindows::itemWindowFollowsTheItemsProgress_data()
{
    QTest::addColumn<int>("status");        // the order's, before the item is edited
    QTest::addColumn<bool>("open");         // part, quantity and prices can change
    QTest::addColumn<bool>("condition");    // the condition can change
    QTest::addColumn<int>("invoicePage");   // 0 hidden, 1 shown but disabled, 2 shown and usable
    QTest::addColumn<QString>("itemAfter"); // ORDERED/COST/ISNEW/NOTES of the fan belt after OK
    // Entered: every typed value sticks, 7 at 11.00 with condition 2.
    QTest::newRow("entered: all open") << int(kEntered) << true << true << 0 << "7/11.00/2/checked";
    // Ordered: quantity, cost and condition keep 3, 9.25 and 1, and only the memo changes.
    QTest::newRow("ordered: only the memo") << int(kOrdered) << false << false << 1 << "3/9.25/1/checked";
    QTest::newRow("received: memo and condition") << int(kReceived) << false << true << 2 << "3/9.25/2/checked";
}

void TestPurchasingWindows::itemWindowFollowsTheItemsProgress()
{
    QFETCH(int, status);
    QFETCH(bool, open);
    QFETCH(bool, condition);
    QFETCH(int, invoicePage);
    QFETCH(QString, itemAfter);
    Shop shop;
    const int oid = shop.order(QStringLiteral("PO-00001"));
    if (status >= kOrdered)
        issueOrder(shop.s, oid, kUser);
    if (status >= kReceived)
        receiveOrder(shop.s, oid, {QStringLiteral("INV-1"), {}, kToday, kToday}, kUser);
    const QString stock = shop.part(1);
    // Each starts as the opposite of the expectation, and seenInvoice at -1, so a dialog that
    // never opens fails the compares.
    bool seenOpen = !open, seenCondition = !condition;
    int seenInvoice = -1;
    test::onDialog(
        "purchaseItemDialog",
        [&](QDialog& d) {
            auto* pages = child<QTabWidget>(d, "pagesTabWidget");
            seenOpen = child<QLineEdit>(d, "orderedLineEdit")->isEnabled() &&
                       child<QPushButton>(d, "selectPartPushButton")->isEnabled();
            seenCondition = child<gui::ChoiceGroup>(d, "conditionGroup")->isEnabled();
            // Page index 2 is read as 0 when hidden, 1 when visible but disabled, and 2 when
            // usable.
            seenInvoice = !pages->isTabVisible(2) ? 0 : pages->isTabEnabled(2) ? 2 : 1;
            // Typed into whatever takes it; the memo always does.
            test::retype(child<QLineEdit>(d, "orderedLineEdit"), QStringLiteral("7"));
            test::retype(child<QLineEdit>(d, "costLineEdit"), QStringLiteral("11"));
            // button(1) is the second choice, stored as ISNEW 2 when the group takes it.
            child<gui::ChoiceGroup>(d, "conditionGroup")->button(1)->click();
            child<QPlainTextEdit>(d, "notesPlainTextEdit")->setPlainText(QStringLiteral("checked"));
        },
        "okPushButton");
    PurchaseWorkspace w(shop.state);
    press(w, "editItemPushButton");
    QCOMPARE(seenOpen, open);
    QCOMPARE(seenCondition, condition);
    QCOMPARE(seenInvoice, invoicePage);
    const db::QueryResult item = shop.s.query(
        QStringLiteral("select ORDERED, COST, ISNEW, NOTES from ORDERDETAILS where OID = ? and PID = 1"), {oid});
    QCOMPARE(QStringLiteral("%1/%2/%3/%4")
                 .arg(item.rows[0][0].toInt())
                 .arg(Money::fromStored(item.rows[0][1]).toPlainString())
                 .arg(item.rows[0][2].toInt())
                 .arg(item.rows[0][3].toString()),
             itemAfter);
    // Editing an item leaves the stock as it was, in each of the three statuses.
    QCOMPARE(shop.part(1), stock);
    // The newest log row is the edit.
    QCOMPARE(shop.value(QStringLiteral("select first 1 ACTION from PORDERLOG order by POLID desc")).toInt(),
             int(kLogVoidedOrItemEdited));
    QCOMPARE(shop.messages.texts(), QStringList());
}

void TestPurchasingWindows::processedOrderOpensReadOnly()
{
    Shop shop;
    const int oid = shop.order(QStringLiteral("PO-00001"));
    issueOrder(shop.s, oid, kUser);
    const int logRows = shop.value(QStringLiteral("select count(*) from PORDERLOG")).toInt();
    bool mainEnabled = true;
    test::onDialog(
        "purchaseOrderDialog",
        [&mainEnabled](QDialog& d) {
            // True if either the number or the memo can be edited, so both have to be disabled for
            // the check to pass.
            mainEnabled = child<QLineEdit>(d, "idLineEdit")->isEnabled() ||
                          child<QPlainTextEdit>(d, "notesPlainTextEdit")->isEnabled();
        },
        "okPushButton");
    PurchaseWorkspace w(shop.state);
    press(w, "editOrderPushButton");
    // The warning comes before the window opens read-only.
    QCOMPARE(shop.messages.texts(),
             QStringList{QStringLiteral("You can not modify the order. It has been processed!")});
    QVERIFY(!mainEnabled);
    // OK on the read-only window writes no log rows.
    QCOMPARE(shop.value(QStringLiteral("select count(*) from PORDERLOG")).toInt(), logRows);
}

// meanwhile names the step the second session takes, one of issue, receive, void or delete; it
// runs while the question or the named dialog is up.
void TestPurchasingWindows::anotherWorkstationGotThereFirst_data()
{
    QTest::addColumn<QString>("order"); // as the user finds it: entered or ordered
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog"); // the window before the step; none: its question
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("told");
    const QString elsewhere =
        QStringLiteral("This purchase order was %1 on another workstation a moment ago; nothing was changed here.");
    QTest::newRow("void, received elsewhere while asked") << "ordered"
                                                          << "deleteOrderPushButton"
                                                          << ""
                                                          << "receive" << elsewhere.arg("received");
    QTest::newRow("delete, issued elsewhere while asked") << "entered"
                                                          << "deleteOrderPushButton"
                                                          << ""
                                                          << "issue" << elsewhere.arg("issued");
    QTest::newRow("receive, voided elsewhere while the invoice is typed") << "ordered"
                                                                          << "receiveOrderPushButton"
                                                                          << "invoiceDialog"
                                                                          << "void" << elsewhere.arg("voided");
    QTest::newRow("edit the order, deleted elsewhere while it is open") << "entered"
                                                                        << "editOrderPushButton"
                                                                        << "purchaseOrderDialog"
                                                                        << "delete" << elsewhere.arg("deleted");
    // Here the refusal is the usual processed-order message, since the order is now issued, rather
    // than the other-workstation one.
    QTest::newRow("edit the order, issued elsewhere while it is open")
        << "entered"
        << "editOrderPushButton"
        << "purchaseOrderDialog"
        << "issue"
        << "You can not modify the order. It has been processed!";
    QTest::newRow("edit an item, its order issued elsewhere while it is open") << "entered"
                                                                               << "editItemPushButton"
                                                                               << "purchaseItemDialog"
                                                                               << "issue" << elsewhere.arg("issued");
    // Deleting an item on an Ordered order voids it; once the order is received elsewhere, the
    // item's own refusal applies.
    QTest::newRow("delete an item, received elsewhere while asked") << "ordered"
                                                                    << "deleteItemPushButton"
                                                                    << ""
                                                                    << "receive"
                                                                    << "This item has been received you can't void it!";
}

void TestPurchasingWindows::anotherWorkstationGotThereFirst()
{
    // The user chose the step on the order as the workspace read it; another workstation changed the order
    // before the step ran. The step is refused with what happened, and changes nothing of what the other did.
    QFETCH(QString, order);
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(QString, meanwhile);
    QFETCH(QString, told);
    Shop shop;
    const int oid = shop.order(QStringLiteral("PO-00001"));
    if (order == QLatin1String("ordered"))
        issueOrder(shop.s, oid, kUser);
    // A second session on the same database stands for the other workstation.
    auto other = shop.db.secondSession();
    QString books;
    // Takes the other workstation's step and snapshots the books right after it, so the final
    // compare shows that the user's step changed nothing.
    const auto theirs = [&] {
        Session& s = *other;
        OrderOutcome done = OrderOutcome::NotFound;
        if (meanwhile == QLatin1String("issue"))
            done = issueOrder(s, oid, kUser + 1);
        else if (meanwhile == QLatin1String("receive"))
            done = receiveOrder(s, oid, {QStringLiteral("INV-2"), {}, kToday, kToday}, kUser + 1);
        else if (meanwhile == QLatin1String("void"))
            done = voidOrder(s, oid, kUser + 1);
        else
            done = deleteOrder(s, oid, kUser + 1);
        // A refused step would leave the row testing nothing, so it stops the run.
        if (done != OrderOutcome::Done)
            qFatal("the other workstation's step was refused");
        books = shop.books();
    };
    QuestionHook messages;
    // The hook replaces the shop's messages so the other step can run as the question comes up.
    shop.state.messages = &messages;
    const QByteArray dialogName = dialog.toLatin1(); // the script keeps the name
    // With no dialog the step runs inside the question, and the yes lets the user's step go on
    // against the changed order.
    if (dialog.isEmpty()) {
        messages.meanwhile = theirs;
        messages.answer(true);
    } else {
        test::onDialog(
            dialogName.constData(),
            [&](QDialog& d) {
                if (dialog == QLatin1String("invoiceDialog"))
                    QTest::keyClicks(child<QLineEdit>(d, "invoiceNumberLineEdit"), QStringLiteral("INV-9"));
                else if (dialog == QLatin1String("purchaseOrderDialog"))
                    test::retype(child<QLineEdit>(d, "shippingCostLineEdit"), QStringLiteral("3"));
                else
                    test::retype(child<QLineEdit>(d, "orderedLineEdit"), QStringLiteral("9"));
                // The other step runs after the user's edits but before OK, so OK meets the
                // changed order.
                theirs();
            },
            "okPushButton");
    }
    PurchaseWorkspace w(shop.state);
    press(w, qPrintable(button));
    // books is set only by theirs, so an empty string means the other step never ran.
    QVERIFY2(!books.isEmpty(), "the other workstation did nothing");
    const QStringList texts = messages.texts();
    // value() gives an empty string when there are no texts, so a missing message fails the
    // compare instead of indexing out of range.
    QCOMPARE(texts.value(texts.size() - 1), told);
    QCOMPARE(texts.size(), dialog.isEmpty() ? 2 : 1); // the question, then what happened
    QCOMPARE(shop.books(), books);
}

void TestPurchasingWindows::theOrderWindowStaysOpenOnARefusal_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("told");
    QTest::newRow("its number taken elsewhere") << "number" << test::kIdTaken;
    QTest::newRow("its vendor deleted elsewhere") << "vendor"
                                                  << "Choose the vendor the purchase order is addressed to.";
}

void TestPurchasingWindows::theOrderWindowStaysOpenOnARefusal()
{
    // The order is saved from the open window: what the core refuses is told over it, and everything typed
    // stays to be put right.
    QFETCH(QString, meanwhile);
    QFETCH(QString, told);
    Shop shop;
    // A third vendor that the second session can delete without touching the others.
    shop.run("insert into VENDORS (VENID, ID, NAME) values (3, 'V3', 'Spare Co')");
    auto other = shop.db.secondSession();
    bool stayedOpen = false;
    QString shippingKept, vendorKept;
    test::onDialog(
        "purchaseOrderDialog",
        [&](QDialog& d) {
            // Vendor V3 is chosen and 3 typed as shipping before the other session acts.
            pick(QStringLiteral("V3"));
            click(d, "vendorPushButton");
            test::retype(child<QLineEdit>(d, "shippingCostLineEdit"), QStringLiteral("3"));
            // Between typing and OK, the other session takes the number the window proposed or
            // deletes the chosen vendor.
            if (meanwhile == QLatin1String("number"))
                createOrder(*other, shop.header(QStringLiteral("PO-00001"), 1), kUser + 1);
            else
                other->execute(QStringLiteral("delete from VENDORS where VENID = 3"));
            click(d, "okPushButton");
            // Checked right after OK: the refusal leaves the window up with the typed shipping and
            // the chosen vendor.
            stayedOpen = d.isVisible() && d.result() != QDialog::Accepted;
            shippingKept = child<QLineEdit>(d, "shippingCostLineEdit")->text();
            vendorKept = child<QLabel>(d, "vendorNameLabel")->text();
            // The user then puts it right with a fresh number or vendor V1, and the script's OK
            // saves.
            if (meanwhile == QLatin1String("number")) {
                test::retype(child<QLineEdit>(d, "idLineEdit"), QStringLiteral("PO-00009"));
            } else {
                pick(QStringLiteral("V1"));
                click(d, "vendorPushButton");
            }
        },
        "okPushButton");
    PurchaseWorkspace w(shop.state);
    press(w, "newOrderPushButton");
    QVERIFY(stayedOpen);
    QCOMPARE(shippingKept, QStringLiteral("3"));
    QCOMPARE(vendorKept, QStringLiteral("Spare Co"));
    QCOMPARE(shop.messages.texts(), QStringList{told});
    // The number row also counts the other session's order.
    const int made = meanwhile == QLatin1String("number") ? 2 : 1;
    QCOMPARE(shop.value(QStringLiteral("select count(*) from ORDERS")).toInt(), made);
    // The newest order is the user's, saved with the shipping typed before the refusal.
    QCOMPARE(shop.value(QStringLiteral("select first 1 SHIPPINGCOST from ORDERS order by OID desc")).toDouble(), 3.0);
    QCOMPARE(test::fieldValues(w.orders(), "ID").size(), made);
}

void TestPurchasingWindows::suggestedSearches_data()
{
    QTest::addColumn<QStringList>("searches"); // three texts, under ID, PART  NAME, VENDOR NAME
    QTest::addColumn<QStringList>("numbers");
    // Listed: P2 (2 on hand, reorder 3) and P3 (3, reorder 3); P1 has 5, P4 has one on order.
    QTest::newRow("all, by vendor") << QStringList{"", "", ""} << QStringList{"P2", "P3"};
    QTest::newRow("part name, any case") << QStringList{"", "belt", ""} << QStringList{"P2"};
    QTest::newRow("vendor name") << QStringList{"", "", "glass"} << QStringList{"P3"};
    // Each text alone matches a listed part, p both ids, wip the wiper, belt the vendor of the
    // timing belt, but no part matches all three.
    QTest::newRow("all three must match") << QStringList{"p", "wip", "belt"} << QStringList{};
    // A quote is matched as itself, and no listed name has one.
    QTest::newRow("a quote") << QStringList{"", "'", ""} << QStringList{};
    // A blank search counts as cleared.
    QTest::newRow("cleared again") << QStringList{" ", "", ""} << QStringList{"P2", "P3"};
}

void TestPurchasingWindows::suggestedSearches()
{
    QFETCH(QStringList, searches);
    QFETCH(QStringList, numbers);
    Shop shop;
    gui::SuggestedListWindow w(shop.state);
    // The list as it opens, before any search.
    QCOMPARE(test::fieldValues(w.list(), "ID"), (QStringList{"P2", "P3"}));
    for (int i = 0; i < 3; ++i)
        QTest::keyClicks(child<QLineEdit>(w, qPrintable(QStringLiteral("search%1LineEdit").arg(i + 1))), searches[i]);
    QCOMPARE(test::fieldValues(w.list(), "ID"), numbers);
    // OK on an empty list warns and keeps the window.
    click(w, "okPushButton");
    QCOMPARE(shop.messages.texts(),
             numbers.isEmpty() ? QStringList{QStringLiteral("No record has been selected!")} : QStringList{});
    // With rows left, OK takes the first row's number as the chosen one; with none, the chosen
    // number stays empty.
    QCOMPARE(w.chosenNumber(), numbers.isEmpty() ? QString() : numbers.first());
}

void TestPurchasingWindows::suggestedListMakesTheVendorsOrder()
{
    Shop shop;
    // A second part of vendor 1 below its reorder point.
    shop.run("update PARTS set QTY = 1 where PID = 1");
    gui::SuggestedListWindow w(shop.state);
    QCOMPARE(test::fieldValues(w.list(), "ID"), (QStringList{"P1", "P2", "P3"}));
    // Row 0 is the fan belt of vendor 1, so the order goes to vendor 1.
    w.grid()->selectRow(0);

    // Cancelling the order window makes nothing.
    shop.messages.answer(true);
    // The question is answered yes, and the order window is then cancelled, so createOrder returns
    // 0.
    test::onDialog(
        "purchaseOrderDialog", [](QDialog&) {}, "cancelPushButton");
    QCOMPARE(w.createOrder(), 0);
    QCOMPARE(shop.value(QStringLiteral("select count(*) from ORDERS")).toInt(), 0);

    shop.messages.answer(true);
    QString vendor;
    test::onDialog(
        "purchaseOrderDialog", [&vendor](QDialog& d) { vendor = child<QLabel>(d, "vendorNameLabel")->text(); },
        "okPushButton");
    const int oid = w.createOrder();
    QVERIFY(oid > 0);
    QCOMPARE(vendor, QStringLiteral("Belt House"));
    // The question was asked on both calls, including the cancelled one.
    QCOMPARE(shop.messages.texts(), (QStringList{kSuggestedOrderQuestion, kSuggestedOrderQuestion}));
    const db::QueryResult items =
        shop.s.query(QStringLiteral("select PID, ORDERED from ORDERDETAILS where OID = ? order by PID"), {oid});
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.rows[0][1].toInt(), 9); // maximum 10 less 1 on hand
    QCOMPARE(items.rows[1][1].toInt(), 8); // maximum 10 less 2 on hand
    // Three log rows with the same action, one more than the two items.
    QCOMPARE(shop.value(QStringLiteral("select list(ACTION) from PORDERLOG where OID = ?"), {oid}).toString(),
             QStringLiteral("5,5,5"));
    // The order is left Entered, with nothing on order for its parts yet.
    QCOMPARE(shop.value(QStringLiteral("select COMPLETED from ORDERS where OID = ?"), {oid}).toInt(), int(kEntered));

    // Without the right to create orders, the button refuses.
    shop.messages.clear();
    shop.state.rights.granted[size_t(Right::CreatePOrder)] = false;
    // Without the right no question comes, only the denial.
    QCOMPARE(w.createOrder(), 0);
    QCOMPARE(shop.messages.texts(), QStringList{kDenied});
}

void TestPurchasingWindows::suggestedListShowsWhatItOrders()
{
    Shop shop;
    shop.run("update PARTS set QTY = 1 where PID = 1");
    // Stock above the maximum, still at the reorder point: one above the reorder point.
    shop.run("insert into PARTS (PID, ID, DESCRIPTION, QTY, ONORDER, COST, SELL, REORDER, MAXIMUM, VENID, LEADTIME) "
             "values (5, 'P5', 'Wiper arm', 12, 0, 6.0, 9.0, 15, 10, 2, 0)");
    gui::SuggestedListWindow w(shop.state);
    const QStringList numbers = test::fieldValues(w.list(), "ID");
    const QStringList shown = test::fieldValues(w.list(), "TOORDER");
    QCOMPARE(numbers, (QStringList{"P1", "P2", "P3", "P5"}));
    // Worked: fan belt 10 - 1 = 9, timing belt 10 - 2 = 8; the wiper, maximum 0, gets reorder 3 +
    // 1 = 4, and the wiper arm, 12 over a maximum of 10, gets reorder 15 + 1 = 16.
    QCOMPARE(shown, (QStringList{"9", "8", "4", "16"}));
    // The column is on screen, titled, right after the quantity on hand.
    QStringList titles;
    // Only visible columns are counted, so a hidden TO ORDER column fails the compare.
    for (int c = 0; c < w.list()->columnCount(); ++c)
        if (!w.grid()->isColumnHidden(c))
            titles << w.list()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles.indexOf(QStringLiteral("TO ORDER")), titles.indexOf(QStringLiteral("QUANTITY")) + 1);
    QVERIFY(titles.contains(QStringLiteral("TO ORDER")));

    // Each vendor's order holds what the list showed for its parts.
    QMap<QString, QString> ordered;
    // Rows 0 and 2 are the first listed part of each vendor, P1 for vendor 1 and P3 for vendor 2,
    // giving one order per vendor.
    for (const int row : {0, 2}) {
        w.grid()->selectRow(row);
        shop.messages.answer(true);
        test::onDialog(
            "purchaseOrderDialog", [](QDialog&) {}, "okPushButton");
        const int oid = w.createOrder();
        QVERIFY(oid > 0);
        // Items are keyed by part number so they can be set against the list's order.
        for (const db::Row& r :
             shop.s.query(QStringLiteral("select PARTNUMBER, ORDERED from ORDERDETAILS where OID = ?"), {oid}).rows)
            ordered.insert(r[0].toString(), r[1].toString());
    }
    QStringList orderedInListOrder;
    for (const QString& number : numbers)
        orderedInListOrder << ordered.value(number);
    // Every listed part was ordered, in exactly the quantity shown.
    QCOMPARE(orderedInListOrder, shown);
}

void TestPurchasingWindows::suggestedOrderTakesWhatTheListShows_data()
{
    QTest::addColumn<QString>("search"); // under "PART  NAME"
    QTest::addColumn<QString>("vendor"); // picked in the order window; empty: the selected row's
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("ordered");
    // Vendor 1's order takes only its listed parts, P1 and P2, not P3 of vendor 2.
    QTest::newRow("no search: the vendor's listed parts")
        << ""
        << "" << QStringList{"P1", "P2", "P3"} << QStringList{"P1", "P2"};
    QTest::newRow("narrowed to one belt") << "timing"
                                          << "" << QStringList{"P2"} << QStringList{"P2"};
    // Picking V2 in the order window makes the order vendor 2's, whose only listed part P3 is
    // hidden by the search, so the order has no items.
    QTest::newRow("another vendor, none of its parts listed") << "belt"
                                                              << "V2" << QStringList{"P1", "P2"} << QStringList{};
}

void TestPurchasingWindows::suggestedOrderTakesWhatTheListShows()
{
    QFETCH(QString, search);
    QFETCH(QString, vendor);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, ordered);
    Shop shop;
    // The fan belt brought down to 1 on hand, so vendor 1 has two listed parts.
    shop.run("update PARTS set QTY = 1 where PID = 1");
    gui::SuggestedListWindow w(shop.state);
    QTest::keyClicks(child<QLineEdit>(w, "search2LineEdit"), search);
    QCOMPARE(test::fieldValues(w.list(), "ID"), listed);
    w.grid()->selectRow(0);
    shop.messages.answer(true);
    test::onDialog(
        "purchaseOrderDialog",
        [vendor](QDialog& d) {
            if (!vendor.isEmpty()) {
                pick(vendor);
                click(d, "vendorPushButton");
            }
        },
        "okPushButton");
    const int oid = w.createOrder();
    QVERIFY(oid > 0);
    QStringList numbers;
    for (const db::Row& r :
         shop.s.query(QStringLiteral("select PARTNUMBER from ORDERDETAILS where OID = ? order by PARTNUMBER"), {oid})
             .rows)
        numbers << r[0].toString();
    // Items are read back sorted by part number, matching the data's order.
    QCOMPARE(numbers, ordered);
    // The list is as it was: nothing is on order before the order is issued.
    QCOMPARE(test::fieldValues(w.list(), "ID"), listed);
}

void TestPurchasingWindows::emptySuggestedList_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("opens"); // and says that it is empty
    QTest::newRow("the menu") << "menu" << true;
    QTest::newRow("the workspace's button") << "workspace" << true;
    // When the cause is a part that ran short and nothing is listed, no window opens and nothing
    // is said.
    QTest::newRow("a part run short, already on order") << "part" << false;
}

void TestPurchasingWindows::emptySuggestedList()
{
    QFETCH(QString, from);
    QFETCH(bool, opens);
    Shop shop;
    // Parts 1 to 3 well stocked and the lamp on order leave the list empty.
    shop.run("update PARTS set QTY = 20 where PID < 4"); // and the lamp is on order
    QStringList saidOverTheWindow;
    // Stays -1 if the dialog never ran, so the row count check fails.
    int rows = -1;
    if (opens)
        test::onDialog(
            "suggestedListDialog",
            [&](QDialog& d) {
                // The window tells of the empty list once it is shown, through the event queue.
                QTRY_VERIFY_WITH_TIMEOUT(!shop.messages.texts().isEmpty(), 60000);
                saidOverTheWindow = shop.messages.texts();
                // The dialog handed to the script is the list window itself.
                rows = static_cast<gui::SuggestedListWindow&>(d).list()->rowCount();
            },
            "cancelPushButton");
    if (from == QLatin1String("workspace")) {
        PurchaseWorkspace w(shop.state);
        press(w, "suggestedListPushButton");
    } else {
        // Opened directly, with the opening reason chosen by the row.
        gui::openSuggestedList(shop.state, nullptr,
                               from == QLatin1String("menu") ? gui::SuggestedOpening::Asked
                                                             : gui::SuggestedOpening::PartRunShort);
    }
    // Flushes what is queued, so in the part row a late message would still be caught.
    QCoreApplication::processEvents();
    if (opens) {
        QCOMPARE(rows, 0);
        QCOMPARE(saidOverTheWindow, QStringList{kEmptySuggestedList});
    }
    // The message is said exactly once, over the window.
    QCOMPARE(shop.messages.texts(), opens ? QStringList{kEmptySuggestedList} : QStringList{});
}

void TestPurchasingWindows::suggestedListOpensAfterTheLastItemIsTaken()
{
    Shop shop;
    // A customer, a vehicle and work order 5 for the parts line to go on.
    shop.run("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, ACCBAL) values (1, 'C-1', 'Jo', 'Doe', 0)");
    shop.run("insert into VEHICLES (VID, CID, REG) values (11, 1, 'AB 11')");
    shop.run("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, PAYMENTMETHOD, DISCOUNT, PAID, ACCDEDUCTION, "
             "ACCDEDUCTED, ADDBALANCE, TAX1, TAX2) values (5, 'WO-5', 1, 11, 1, 1, 0, 0, 0, 0, 0, 0, 0)");
    struct Opening
    {
        bool inTransaction;
        QStringList listed;
    };
    QList<Opening> openings;
    // Replaces how the list is offered: each offer records whether the main session was inside a
    // transaction and which parts the list showed, then cancels the window.
    shop.state.suggestedOrderList = [&shop, &openings] {
        const bool active = shop.s.inTransaction();
        QStringList listed;
        test::onDialog(
            "suggestedListDialog",
            [&listed](QDialog& d) {
                listed = test::fieldValues(static_cast<gui::SuggestedListWindow&>(d).list(), "ID");
            },
            "cancelPushButton");
        gui::openSuggestedList(shop.state, nullptr);
        openings.append({active, listed});
    };

    // The work order open, as its command holds it: the fan belt's last five taken on one line.
    int openWhileEditing = -1;
    // The callback runs while editWorkOrder holds the work order open; returning true lets it
    // save.
    workorders::editWorkOrder(shop.state, 5, [&](bool) {
        workorders::addPartsLines(shop.state, 5, [](workorders::PartsLineEditor& editor) {
            editor.choosePart(1);
            // All five fan belts on hand are taken on one line.
            editor.line().setValue(QStringLiteral("QTY"), 5);
            return editor.accept(workorders::kInvAdded);
        });
        // Counted before the callback returns, while the work order is still held open.
        openWhileEditing = openings.size();
        return true;
    });
    QCOMPARE(openWhileEditing, 0); // nothing opened over the open work order's rows
    QVERIFY(shop.state.suggestedListPending);
    workorders::offerSuggestedList(shop.state); // as the command does once the work order is saved
    QCOMPARE(openings.size(), 1);
    QCOMPARE(openings[0].inTransaction, false);
    // The fan belt, now at 0, joins P2 and P3.
    QCOMPARE(openings[0].listed, (QStringList{"P1", "P2", "P3"}));
    QVERIFY(!shop.state.suggestedListPending);
    // 5 - 5 leaves none on hand and nothing on order.
    QCOMPARE(shop.part(1), QStringLiteral("0/0/8.00"));

    // A line changed outside a work order's transaction offers the list once its own has committed.
    const int upid = shop.value(QStringLiteral("select UPID from USEDPARTS where WORKID = 5")).toInt();
    // Stock set to 1 so that stepping the line by one takes the last fan belt again.
    shop.run("update PARTS set QTY = 1 where PID = 1");
    // Stepped outside any work order edit, so the offer comes on its own once the change has
    // committed.
    QVERIFY(workorders::stepPartsLine(shop.state, upid, 1));
    QCOMPARE(openings.size(), 2);
    QCOMPARE(openings[1].inTransaction, false);
    // The step took the last fan belt.
    QCOMPARE(shop.part(1), QStringLiteral("0/0/8.00"));
}

QTEST_MAIN(TestPurchasingWindows)
#include "tst_purchasingwindows.moc"
