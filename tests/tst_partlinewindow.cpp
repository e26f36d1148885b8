// The Parts Used page of the work order window and the parts line window, driven as the counter uses them
// inside the work order command: booking, "+" and "-", the locked edit, delete, the status the lines decide,
// Cancel on the work order putting every quantity back, quantities refused at the field, and a part made with
// "New Part..." found at once by number and by the quick search.
#include "TestShop.h"
#include "Texts.h"
#include "WindowDriver.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Formats.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/workorders/PartsLines.h"
#include "core/workorders/WorkOrderRecords.h"
#include "core/workorders/WorkOrderTotals.h"
#include "gui/shell/DialogRunner.h"
#include "gui/workorders/WorkOrderWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace rz;
using gui::WorkOrderWindow;
using Window = WorkOrderWindow;
using test::child;
using test::click;
using test::typeInto;

namespace {

const QString kNoWholeNumber = QStringLiteral("\"Qty\" takes a whole number: please type digits only.");

// A shop with one open work order (WORKID 5) and two parts at 12.50 and 7.25: brake pads with 5 in stock, oil
// filters with none. The suggested order list only counts how often it is asked for.
struct Shop : test::TestShop
{
    Session& s = db.session();
    int requests = 0;

    Shop()
    {
        state.currentUser = 3;
        s.execute(QStringLiteral("update OPTIONS set TAX1VALUE = 10, TAX2VALUE = 0, PREPARTS = 'P', LENPARTS = 4"));
        state.options = loadOptionCache(s);
        state.suggestedOrderList = [this] { ++requests; };
        run("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, ACCBAL) values (1, 'C-001', 'John', 'Smith', 0)");
        run("insert into VEHICLES (VID, CID, REG) values (11, 1, 'AB 11')");
        run("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, PAYMENTMETHOD, DISCOUNT, PAID, ACCDEDUCTION, "
            "ACCDEDUCTED, ADDBALANCE, TAX1, TAX2) values (5, 'WO-5', 1, 11, 1, 1, 0, 0, 0, 0, 0, 0, 0)");
        const char* part =
            "insert into PARTS (PID, ID, DESCRIPTION, QTY, COST, SELL, LEADTIME) values (?, ?, ?, ?, ?, ?, 0)";
        run(part, {1, "BP-1", "Brake pads", 5, 10.0, 12.5});
        run(part, {2, "OF-2", "Oil filter", 0, 5.0, 7.25});
    }
    int stock(int pid) { return s.scalar(QStringLiteral("select QTY from PARTS where PID = ?"), {pid}).toInt(); }
    QVariant wo(const char* column)
    {
        return s.scalar(QStringLiteral("select %1 from WORKORDERS where WORKID = 5").arg(QLatin1String(column)));
    }
    db::QueryResult lines()
    {
        return s.query(QStringLiteral("select PID, QTY, STATUS, COST, TOTALCOST, DESCRIPTION from USEDPARTS "
                                      "where WORKID = 5 order by UPID"));
    }
};

QString shown(QWidget& w, const char* name)
{
    return child<QLineEdit>(w, name)->text();
}

// The part select dialog: a number typed, OK.
void pickPart(const QString& number)
{
    test::onDialog(
        "selectDialog", [number](QDialog& d) { QTest::keyClicks(child<QLineEdit>(d, "idLineEdit"), number); },
        "okPushButton");
}

// What the line window showed.
struct Seen
{
    QString title;
    QString description;
    QString price;
    QString status;
    int requests = -1; // suggested order lists asked for by the time the part was chosen
    bool locked = false;
};

// The line window for a new line: the part picked by number, the quantity typed, OK.
void addLine(Shop& shop, const QString& number, const QString& quantity, Seen* seen = nullptr)
{
    test::onDialog(
        "partsLineDialog",
        [&shop, number, quantity, seen](QDialog& d) {
            pickPart(number);
            click(d, "selectPartPushButton");
            if (seen)
                *seen = {d.windowTitle(),
                         shown(d, "descriptionLineEdit"),
                         shown(d, "priceLineEdit"),
                         child<QComboBox>(d, "statusComboBox")->currentText(),
                         shop.requests,
                         !child<QPushButton>(d, "selectPartPushButton")->isEnabled()};
            typeInto(child<QLineEdit>(d, "quantityLineEdit"), quantity, test::Afterwards::LeaveBox);
        },
        "okPushButton");
}

using Script = std::function<void(Window&)>;

bool edit(Shop& shop, const Script& steps)
{
    test::onDialogOf<Window>(steps);
    return workorders::editWorkOrder(shop.state, 5, [&shop](bool) {
        Window w(shop.state);
        return gui::execDialog(w) == QDialog::Accepted;
    });
}

} // namespace

class TestPartsLineWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bookingPartsOnTheWorkOrder_data();
    void bookingPartsOnTheWorkOrder();
    void quantityAtTheField_data();
    void quantityAtTheField();
    void okWithoutAPartKeepsTheWindowOpen();
    void aPartMadeInTheWorkOrderIsFoundAtOnce();
};

void TestPartsLineWindow::init()
{
    clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    test::startScriptedDialogs();
}

void TestPartsLineWindow::cleanup()
{
    clock::setFixed({});
    QCOMPARE(gui::unscriptedDialogs(), 0);
    QCOMPARE(gui::pendingDialogHandlers(), 0);
    gui::clearDialogHandlers();
}

void TestPartsLineWindow::bookingPartsOnTheWorkOrder_data()
{
    QTest::addColumn<bool>("acceptWorkOrder");
    QTest::newRow("the work order is accepted: lines and stock stay") << true;
    QTest::newRow("the work order is cancelled: every quantity is back") << false;
}

void TestPartsLineWindow::bookingPartsOnTheWorkOrder()
{
    QFETCH(bool, acceptWorkOrder);
    Shop shop;
    edit(shop, [&](Window& w) {
        auto* list = child<QTableView>(w, "partsTableView");
        auto* status = child<QComboBox>(w, "statusComboBox");
        // Edit, delete, + and - on an empty list do nothing.
        for (const char* b :
             {"partsEditPushButton", "partsDeletePushButton", "partsPlusPushButton", "partsMinusPushButton"})
            click(w, b);
        QVERIFY(shop.messages.shown().isEmpty());

        // Two brake pads: stock from 5 to 3, the work order in progress.
        Seen pads;
        addLine(shop, QStringLiteral(" BP-1 "), QStringLiteral("2"), &pads);
        click(w, "partsAddPushButton"); // "Do you want to add another record?" answered No
        QCOMPARE(pads.title, QStringLiteral("Used Parts!"));
        QCOMPARE(pads.description, QStringLiteral("Brake pads"));
        QCOMPARE(pads.price, format::money(12.5));
        QCOMPARE(pads.status, QStringLiteral("Inv. Added"));
        QVERIFY(!pads.locked);
        QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(test::cellText(list, 0, 0), QStringLiteral("Brake pads"));
        QCOMPARE(test::cellText(list, 0, 1), QStringLiteral("2"));
        QCOMPARE(test::cellText(list, 0, 3), format::money(25));
        QCOMPARE(test::cellText(list, 0, 4), QStringLiteral("Inv. Added "));
        QCOMPARE(shop.stock(1), 3);
        QCOMPARE(shown(w, "partsTotalLineEdit"), format::money(25));
        QCOMPARE(shown(w, "grandTotalLineEdit"), format::money(27.5));
        QCOMPARE(status->currentText(), QStringLiteral("In Progress"));
        QCOMPARE(shop.data.workOrders->value(QStringLiteral("STATUS")).toInt(), int(workorders::kInProgress));

        // An oil filter with none in stock: the line waits; the list is wanted, but not over the open work
        // order, whose transaction holds the parts it took: it waits until the work order is closed.
        Seen filter;
        addLine(shop, QStringLiteral("OF-2"), QStringLiteral("1"), &filter);
        click(w, "partsAddPushButton");
        QCOMPARE(filter.status, QStringLiteral("Inv. Waiting"));
        QCOMPARE(filter.requests, 0);
        QCOMPARE(shop.requests, 0);
        QVERIFY(shop.state.suggestedListPending);
        QCOMPARE(shop.stock(2), -1);
        QCOMPARE(test::cellText(list, 1, 4), QStringLiteral("Inv. Waiting"));
        QCOMPARE(status->currentText(), QStringLiteral("Waiting For Parts"));
        QCOMPARE(shop.data.workOrders->value(QStringLiteral("STATUS")).toInt(), int(workorders::kWaitingForParts));

        // "+" and "-" on the pads: one more taken, then given back twice; "-" on a single one does nothing.
        list->selectRow(0);
        click(w, "partsPlusPushButton");
        QCOMPARE(test::cellText(list, 0, 1), QStringLiteral("3"));
        QCOMPARE(test::cellText(list, 0, 3), format::money(37.5));
        QCOMPARE(shop.stock(1), 2);
        QCOMPARE(shown(w, "partsTotalLineEdit"), format::money(44.75));
        for (int i = 0; i < 3; ++i)
            click(w, "partsMinusPushButton");
        QCOMPARE(test::cellText(list, 0, 1), QStringLiteral("1"));
        QCOMPARE(shop.stock(1), 4);
        QCOMPARE(shop.requests, 0);

        // The filter has come: the locked line changes only its status, and the work order is in progress.
        Seen locked;
        gui::pushDialogHandler([&](QDialog& d) {
            locked = {d.windowTitle(),
                      shown(d, "descriptionLineEdit"),
                      shown(d, "priceLineEdit"),
                      child<QComboBox>(d, "statusComboBox")->currentText(),
                      shop.requests,
                      !child<QPushButton>(d, "selectPartPushButton")->isEnabled() &&
                          !child<QPushButton>(d, "newPartPushButton")->isEnabled() &&
                          child<QLineEdit>(d, "quantityLineEdit")->isReadOnly() &&
                          child<QLineEdit>(d, "descriptionLineEdit")->isReadOnly() &&
                          child<QLineEdit>(d, "priceLineEdit")->isReadOnly()};
            child<QComboBox>(d, "statusComboBox")->setCurrentIndex(0);
            return click(d, "okPushButton");
        });
        list->selectRow(1);
        click(w, "partsEditPushButton");
        QVERIFY(locked.locked);
        QCOMPARE(locked.description, QStringLiteral("Oil filter"));
        QCOMPARE(locked.status, QStringLiteral("Inv. Waiting"));
        QCOMPARE(test::cellText(list, 1, 4), QStringLiteral("Inv. Added "));
        QCOMPARE(shop.stock(2), -1);
        QCOMPARE(status->currentText(), QStringLiteral("In Progress"));
        QCOMPARE(shop.data.workOrders->value(QStringLiteral("STATUS")).toInt(), int(workorders::kInProgress));

        // The pads deleted: given back.
        shop.messages.clear();
        shop.messages.answer(true);
        list->selectRow(0);
        click(w, "partsDeletePushButton");
        QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("Delete parts line Brake pads?")});
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(shop.stock(1), 5);
        QCOMPARE(shown(w, "partsTotalLineEdit"), format::money(7.25));
        click(w, acceptWorkOrder ? "okPushButton" : "cancelPushButton");
    });
    // Closed, the work order holds nothing any more: the list is offered now, once.
    QCOMPARE(shop.requests, 0);
    workorders::offerSuggestedList(shop.state);
    QCOMPARE(shop.requests, 1);
    QVERIFY(!shop.state.suggestedListPending);
    const db::QueryResult lines = shop.lines();
    QCOMPARE(shop.stock(1), 5);
    if (acceptWorkOrder) {
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.rows[0], (db::Row{2, 1, int(workorders::kInvAdded), 7.25, 7.25, QStringLiteral("Oil filter")}));
        QCOMPARE(shop.stock(2), -1);
        QCOMPARE(shop.wo("PARTSTOTAL").toDouble(), 7.25);
        QCOMPARE(shop.wo("STATUS").toInt(), int(workorders::kInProgress));
    } else {
        QCOMPARE(lines.size(), 0);
        QCOMPARE(shop.stock(2), 0);
        QCOMPARE(shop.wo("PARTSTOTAL").toDouble(), 0.0);
        QCOMPARE(shop.wo("STATUS").toInt(), int(workorders::kOpen));
        // The shared parts dataset shows the stock put back.
        QVERIFY(shop.data.parts->locateKey(2));
        QCOMPARE(shop.data.parts->value(QStringLiteral("QTY")).toInt(), 0);
    }
}

void TestPartsLineWindow::quantityAtTheField_data()
{
    // What is typed into "Qty"; what the box then holds (empty: refused, the box keeps the text).
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("0 is 1") << "0"
                            << "1";
    QTest::newRow("a negative quantity is 1") << "-4"
                                              << "1";
    QTest::newRow("an empty box is 1") << ""
                                       << "1";
    QTest::newRow("blanks around a number") << " 3 "
                                            << "3";
    for (const char* text : {"abc", "nan", "inf", "-inf", "1e5", "2.5", "0x1F", "9999999999"})
        QTest::addRow("%s refused", text) << QString::fromLatin1(text) << QString();
    QTest::newRow("400 digits refused") << QString(400, QLatin1Char('9')) << QString();
}

void TestPartsLineWindow::quantityAtTheField()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Shop shop;
    QString boxAfterLeaving;
    bool accepted = false;
    edit(shop, [&](Window& w) {
        gui::pushDialogHandler([&](QDialog& d) {
            pickPart(QStringLiteral("BP-1"));
            click(d, "selectPartPushButton");
            auto* quantity = child<QLineEdit>(d, "quantityLineEdit");
            typeInto(quantity, typed, test::Afterwards::LeaveBox);
            boxAfterLeaving = quantity->text();
            accepted = click(d, "okPushButton") == QDialog::Accepted;
            if (!accepted)
                click(d, "cancelPushButton");
            return d.result();
        });
        click(w, "partsAddPushButton");
        click(w, "okPushButton");
    });
    const db::QueryResult lines = shop.lines();
    if (kept.isEmpty()) {
        // Refused when the box is left and again on OK; the window stays with what was typed.
        QCOMPARE(boxAfterLeaving, typed);
        QVERIFY(!accepted);
        QCOMPARE(shop.messages.texts(), (QStringList{kNoWholeNumber, kNoWholeNumber}));
        QCOMPARE(lines.size(), 0);
        QCOMPARE(shop.stock(1), 5);
    } else {
        QCOMPARE(boxAfterLeaving, kept);
        QVERIFY(accepted);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.rows[0][1].toInt(), kept.toInt());
        QCOMPARE(shop.stock(1), 5 - kept.toInt());
    }
}

void TestPartsLineWindow::okWithoutAPartKeepsTheWindowOpen()
{
    Shop shop;
    bool stayed = false;
    edit(shop, [&](Window& w) {
        gui::pushDialogHandler([&](QDialog& d) {
            typeInto(child<QLineEdit>(d, "quantityLineEdit"), QStringLiteral("2"), test::Afterwards::LeaveBox);
            stayed = click(d, "okPushButton") != QDialog::Accepted && d.isVisible();
            return click(d, "cancelPushButton");
        });
        click(w, "partsAddPushButton"); // cancelled: no question follows
        click(w, "okPushButton");
    });
    QVERIFY(stayed);
    QVERIFY(shop.messages.shown().isEmpty());
    QCOMPARE(shop.lines().size(), 0);
    QCOMPARE(shop.stock(1), 5);
}

void TestPartsLineWindow::aPartMadeInTheWorkOrderIsFoundAtOnce()
{
    Shop shop;
    QStringList listed;
    Seen byNumber;
    edit(shop, [&](Window& w) {
        gui::pushDialogHandler([&](QDialog& d) {
            // "New Part...": the part window, inside the work order command.
            test::onDialog(
                "partDialog",
                [](QDialog& part) {
                    test::retype(child<QLineEdit>(part, "idLineEdit"), QStringLiteral("WB-9"));
                    test::retype(child<QLineEdit>(part, "descriptionLineEdit"), QStringLiteral("Wiper blade"));
                    auto* sell = child<QLineEdit>(part, "sellLineEdit");
                    test::retype(sell, QStringLiteral("8.40"));
                    test::leave(sell);
                },
                "okPushButton");
            click(d, "newPartPushButton"); // "Do you want to add another record?" answered No
            // The quick search (F2) of "Select Part..." lists it as it is typed.
            test::onDialog(
                "selectDialog",
                [&](QDialog& select) {
                    test::onDialog(
                        "quickSearchDialog",
                        [&](QDialog& search) {
                            QTest::keyClicks(child<QLineEdit>(search, "search2LineEdit"), QStringLiteral("wiper"));
                            auto* grid = child<QTableView>(search, "resultsTableView");
                            listed = test::fieldValues(qobject_cast<QueryModel*>(grid->model()), QStringLiteral("ID"));
                        },
                        "okPushButton");
                    click(select, "selectPushButton");
                },
                "okPushButton");
            click(d, "selectPartPushButton");
            return click(d, "okPushButton");
        });
        click(w, "partsAddPushButton");
        // A second line, the new part picked by its number.
        addLine(shop, QStringLiteral("WB-9"), QStringLiteral("2"), &byNumber);
        click(w, "partsAddPushButton");
        QCOMPARE(shown(w, "partsTotalLineEdit"), format::money(25.2));
        click(w, "cancelPushButton");
    });
    QCOMPARE(listed, QStringList{QStringLiteral("WB-9")});
    QCOMPARE(byNumber.description, QStringLiteral("Wiper blade"));
    QCOMPARE(byNumber.price, format::money(8.4));
    QCOMPARE(shop.messages.texts(), (QStringList{test::kAddAnother, test::kAddAnother, test::kAddAnother}));
    // Cancelled with the work order: the part and its lines are gone.
    QCOMPARE(shop.s.scalar(QStringLiteral("select count(*) from PARTS")).toInt(), 2);
    QCOMPARE(shop.lines().size(), 0);
}

QTEST_MAIN(TestPartsLineWindow)
#include "tst_partlinewindow.moc"
