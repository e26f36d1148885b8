// The work order window driven as the shop uses it, inside the transaction of the command that opens it: the
// new and edit modes, the customer and vehicle choice, the checks on OK, the totals on the Payment page with
// discount, payment and account deduction, view only with frozen taxes, the status the lines decide, and the
// miscellaneous charges page.
#include "TestShop.h"
#include "Texts.h"
#include "WindowDriver.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Formats.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/db/Connection.h"
#include "core/db/Statement.h"
#include "core/workorders/Completion.h"
#include "core/workorders/WorkOrderRecords.h"
#include "core/workorders/WorkOrderTotals.h"
#include "gui/shell/DialogRunner.h"
#include "gui/workorders/VehicleHistoryPanel.h"
#include "gui/workorders/WorkOrderWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>

using namespace rz;
using gui::WorkOrderWindow;
using Window = WorkOrderWindow;

namespace {

// init() fixes the clock at this time, so the date and time a new work order stores can be
// compared exactly.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30, 15));
// This is the refusal the Paid box gives. It is distinct from the plain one used for the discount,
// percentage and charge boxes.
const QString kPaidRefusal = QStringLiteral("Enter a valid number. Enter only figures and the decimal separator");
const QString kTypeANumber = QStringLiteral("Type a valid number");
const QString kNoCustomer = QStringLiteral("No customer has been selected!");
const QString kNoVehicle = QStringLiteral("No vehicle has been selected!");

// A shop database with options, two customers and three vehicles, plus helpers to add work orders
// and lines and to read stored values back.
struct Shop : test::TestShop
{
    // Declared after the base, so the base's db exists when this reference is bound.
    Session& s = db.session();

    Shop()
    {
        // User 3 is the one a new work order records as CREATEDUSER.
        state.currentUser = 3;
        // Sets rates of 10 and 5 per cent, the two tax labels, and the prefix and width the window
        // uses for a new number. It also sets the text shown on the vehicle button.
        s.execute(QStringLiteral("update OPTIONS set TAX1VALUE = 10, TAX2VALUE = 5, TAX1NAME = 'VAT', "
                                 "TAX2NAME = 'Levy', PREWORDERS = 'WO', LENWORDERS = 6, THEBIZTYPE = 'Boats'"));
        // The option cache is loaded after the update, so the state carries these values. Tests
        // that change the rates later set state.options directly.
        state.options = loadOptionCache(s);
        const char* customer = "insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, COMPANYNAME, CITY, WORKTEL, "
                               "GENDER, ACCBAL) values (?, ?, ?, ?, ?, ?, ?, ?, 0)";
        // C-001 is gender 0 with a company and a work number. C-002 is gender 1 with no company.
        // Both start with an account balance of 0.
        run(customer, {1, "C-001", "John", "Smith", "Acme", "Leeds", "0113 1", 0});
        run(customer, {2, "C-002", "Mary", "Jones", QVariant(), "York", "0190 2", 1});
        const char* vehicle = "insert into VEHICLES (VID, CID, REG, MAKE, MODEL, TYEAR, VIN, LASTSERVICE) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?)";
        // Vehicles 11 and 12 belong to customer 1 and vehicle 13 to customer 2. Only vehicle 11
        // has a last service date.
        run(vehicle, {11, 1, "AB 11", "Opel", "Astra", 2015, "VIN11", QDate(2025, 11, 2)});
        run(vehicle, {12, 1, "AB 12", "Fiat", "Panda", 2019, "VIN12", QVariant()});
        run(vehicle, {13, 2, "MJ 13", "Ford", "Ka", 2011, "VIN13", QVariant()});
    }

    // A work order of customer 1 for vehicle 11; the totals are left for the window to work out.
    void addWorkOrder(int workid, const QString& id, int status = workorders::kOpen, double discount = 0)
    {
        // Only the money columns named here are zero. SUBTOTAL, GRANDTOTAL, CUSTBALANCE and the
        // other totals stay null until the window stores them.
        run("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, PAYMENTMETHOD, DISCOUNT, PAID, ACCDEDUCTION, "
            "ACCDEDUCTED, ADDBALANCE, TAX1, TAX2) values (?, ?, 1, 11, ?, 1, ?, 0, 0, 0, 0, 0, 0)",
            {workid, id, status, discount});
    }
    // Parts worth 60, labor 30 and a charge of 10, each line done unless it is said to wait.
    void addLines(int workid, bool partsWaiting = false, bool laborWaiting = false)
    {
        // Keys are workid × 10, so the lines of different work orders never share a key. 2 × 30 of
        // parts, 1.5 h × 20 of labor and a charge of 10 make a subtotal of 100. At 10 and 5 per
        // cent, that is a grand total of 115.
        run("insert into USEDPARTS (UPID, WORKID, PID, QTY, COST, TOTALCOST, DESCRIPTION, STATUS) "
            "values (?, ?, 1, 2, 30, 60, 'Brake pads', ?)",
            {workid * 10, workid, partsWaiting ? 2 : 1});
        run("insert into USEDLABOR (ULID, WORKID, RATE, HOURS, TOTALCOST, DESCRIPTIONX, STATUS) "
            "values (?, ?, 20, 1.5, 30, 'Fitting', ?)",
            {workid * 10, workid, laborWaiting ? 2 : 1});
        run("insert into VOZAVORAV (MISID, WORKID, DESCRIPTION, COST) values (?, ?, 'Disposal', 10)",
            {workid * 10, workid});
    }
    // The column name is written into the statement text; only the WORKID is bound.
    QVariant wo(int workid, const char* column)
    {
        return s.scalar(QStringLiteral("select %1 from WORKORDERS where WORKID = ?").arg(QLatin1String(column)),
                        {workid});
    }
    // The balance as a double, for comparison with the figures the tests write.
    double accbal(int cid = 1)
    {
        return s.scalar(QStringLiteral("select ACCBAL from CUSTOMERS where CID = ?"), {cid}).toDouble();
    }
    // The work order record the window edits, read to see what it holds before OK writes it.
    RecordDataset& row() { return *data.workOrders; }
};

using test::Afterwards;
using test::child;
using test::click;
using test::typeInto;

QLineEdit* box(QWidget& w, const char* name)
{
    return child<QLineEdit>(w, name);
}

QString shown(QWidget& w, const char* name)
{
    return box(w, name)->text();
}

// A stored double to its last bit: QCOMPARE on doubles lets a fraction of a cent's noise through.
QString bits(const QVariant& value)
{
    // 17 significant digits write any double so that it reads back as the same value. Two stored
    // amounts therefore compare equal only when they are identical.
    return QString::number(value.toDouble(), 'g', 17);
}

// The window as the work order command shows it: in the command's transaction, view only above 5.
using Script = std::function<void(Window&)>;

// The steps are queued to run when the next work order window is shown, so they must be queued
// before the command that opens it.
void script(const Script& steps)
{
    test::onDialogOf<Window>(steps);
}

// This is the callback the commands take. It builds a window on the shop's state, makes it view
// only when the command asks, and reports whether it was accepted.
std::function<bool(bool)> workOrderWindow(Shop& shop)
{
    return [&shop](bool viewOnly) {
        Window w(shop.state);
        if (viewOnly)
            w.setViewOnly();
        // execDialog runs the window, and only Accepted counts as true.
        return gui::execDialog(w) == QDialog::Accepted;
    };
}

// editWorkOrder decides whether the window is view only and passes that flag to the callback.
bool edit(Shop& shop, int workid, const Script& steps)
{
    script(steps);
    return workorders::editWorkOrder(shop.state, workid, workOrderWindow(shop));
}

// The create command passes no flag, so the window it opens is never view only.
int create(Shop& shop, const Script& steps)
{
    script(steps);
    return workorders::createWorkOrder(shop.state, [&shop] { return workOrderWindow(shop)(false); });
}

// Queues a handler for the customer selection dialog that types the customer number and clicks OK.
// It must be queued before the button that opens the dialog is clicked.
void pickCustomer(const QString& number)
{
    test::onDialog(
        "selectDialog", [number](QDialog& d) { QTest::keyClicks(child<QLineEdit>(d, "idLineEdit"), number); },
        "okPushButton");
}

// The vehicle quick search: the registrations it lists, then OK on the row of the wanted registration.
void pickVehicle(const QString& registration, QStringList* listed)
{
    // Every listed registration is recorded, and each row whose registration matches is selected,
    // so the last match is the one left selected. The handler returns the dialog's result.
    gui::pushDialogHandler([registration, listed](QDialog& d) {
        auto* grid = child<QTableView>(d, "resultsTableView");
        auto* model = qobject_cast<QueryModel*>(grid->model());
        for (int r = 0; r < model->rowCount(); ++r) {
            *listed << model->value(r, QStringLiteral("REG")).toString();
            // rbegin is the registration just appended.
            if (*listed->rbegin() == registration)
                grid->selectRow(r);
        }
        click(d, "okPushButton");
        return d.result();
    });
}

} // namespace

// Drives the work order window through the commands that open it. Each test uses a fresh Shop,
// with dialogs answered by queued handlers.
class TestWorkOrderWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newWorkOrderShowsOnlyTheHeaderPage();
    void newWorkOrderIsSavedWithItsDefaults();
    void editShowsEveryPageAndTheCustomer();
    void choosingAnotherCustomerClearsTheVehicle();
    void everyNumberOfTheCustomerIsShown_data();
    void everyNumberOfTheCustomerIsShown();
    void theVehicleShowsItsHistory();
    void aVehicleWithTwoThousandVisits();
    void okIsRefused_data();
    void okIsRefused();
    void workedExampleThroughThePaymentPage();
    void discountAmountShowsItsPercentage_data();
    void discountAmountShowsItsPercentage();
    void discountStillBeingTypedIsTakenOnOk_data();
    void discountStillBeingTypedIsTakenOnOk();
    void aPercentageThatIsNoNumberChangesNothing();
    void theTypedPercentageStaysAsTyped_data();
    void theTypedPercentageStaysAsTyped();
    void paidBoxFormatsAndRefusals();
    void deductionFromTheAccount_data();
    void deductionFromTheAccount();
    void deductionIsMadeOnceWhenOkIsRefusedTwice();
    void linesDecideTheStatus_data();
    void linesDecideTheStatus();
    void viewOnlyShowsTheStoredTaxes_data();
    void viewOnlyShowsTheStoredTaxes();
    void anEstimateIsWorkedOnAndStaysAnEstimate();
    void miscChargesAddEditDelete_data();
    void miscChargesAddEditDelete();
    void miscChargeIsRefused_data();
    void miscChargeIsRefused();
    void negativeChargeLowersTheTaxedSubtotal();
    void moneyToTheCentThroughTheWindow_data();
    void moneyToTheCentThroughTheWindow();
    void typedNumberThatIsNotFiniteIsRefused_data();
    void typedNumberThatIsNotFiniteIsRefused();
    void chargeIsTakenToTheCentOnce();
    void openingReadsOnlyTheWorkOrdersOwnRows();
};

// Runs before every test: the clock is fixed, and every dialog shown must have been scripted.
void TestWorkOrderWindow::init()
{
    clock::setFixed(kNow);
    test::startScriptedDialogs();
}

// After every test, each queued handler must have been used and no dialog shown without one. The
// handlers are then cleared so none carries over to the next test.
void TestWorkOrderWindow::cleanup()
{
    clock::setFixed({});
    QCOMPARE(gui::unscriptedDialogs(), 0);
    QCOMPARE(gui::pendingDialogHandlers(), 0);
    gui::clearDialogHandlers();
}

void TestWorkOrderWindow::newWorkOrderShowsOnlyTheHeaderPage()
{
    Shop shop;
    // Work order 41 exists, so the new number is drawn after it.
    shop.addWorkOrder(41, QStringLiteral("OLD-41"));
    create(shop, [&](Window& w) {
        QVERIFY(w.isNewWorkOrder());
        QCOMPARE(w.windowTitle(), QStringLiteral("Work Order Details"));
        auto* pages = child<QTabWidget>(w, "workOrderTabWidget");
        QCOMPARE(pages->tabText(0), QStringLiteral("Customer and Item"));
        for (int i = 0; i < pages->count(); ++i)
            QCOMPARE(pages->isTabVisible(i), i == Window::CustomerPage);
        QCOMPARE(child<QPushButton>(w, "okPushButton")->text(), QStringLiteral("Next"));
        QVERIFY(!child<QPushButton>(w, "printPushButton")->isEnabled());
        QVERIFY(!child<QPushButton>(w, "vehiclePushButton")->isEnabled());
        // The vehicle button carries the business type from the options, and stays off until a
        // customer is chosen.
        QCOMPARE(child<QPushButton>(w, "vehiclePushButton")->text(), QStringLiteral("Boats"));
        auto* status = child<QComboBox>(w, "statusComboBox");
        QCOMPARE(status->currentText(), QStringLiteral("Open"));
        QVERIFY(!status->isEnabled());
        // The number after the highest key, with the outlet's prefix and width.
        QCOMPARE(shown(w, "idLineEdit"), QStringLiteral("WO000042"));
        QCOMPARE(child<QComboBox>(w, "paymentMethodComboBox")->currentText(), QStringLiteral("Cash"));
        // Cancelled, so the command's transaction leaves only work order 41 and is closed.
        click(w, "cancelPushButton");
    });
    QCOMPARE(shop.s.scalar(QStringLiteral("select count(*) from WORKORDERS")).toInt(), 1);
    QVERIFY(!shop.s.inTransaction());
}

void TestWorkOrderWindow::newWorkOrderIsSavedWithItsDefaults()
{
    Shop shop;
    shop.addWorkOrder(41, QStringLiteral("OLD-41"));
    QStringList listed;
    // create returns the key of the stored work order.
    const int created = create(shop, [&](Window& w) {
        // The customer handler is queued before its button is clicked. The vehicle button becomes
        // usable only once a customer is chosen.
        pickCustomer(QStringLiteral("C-001"));
        click(w, "customerPushButton");
        QVERIFY(child<QPushButton>(w, "vehiclePushButton")->isEnabled());
        pickVehicle(QStringLiteral("AB 12"), &listed);
        click(w, "vehiclePushButton");
        // The chosen vehicle's registration is shown at once.
        QCOMPARE(shown(w, "regLineEdit"), QStringLiteral("AB 12"));
        QTest::keyClicks(child<QPlainTextEdit>(w, "problemTextEdit"), QStringLiteral("Squeaks when braking"));
        click(w, "okPushButton");
    });
    QCOMPARE(listed, (QStringList{"AB 11", "AB 12"})); // the customer's vehicles only
    QCOMPARE(created, 42);
    QVERIFY(shop.messages.shown().isEmpty());
    const db::QueryResult r = shop.s.query(
        QStringLiteral("select ID, CID, VID, STATUS, PRIORITY, THEDATE, THETIME, CREATEDUSER, PAYMENTMETHOD, "
                       "DESCRIBEDPROBLEM, ACCDEDUCTED, SUBTOTAL, GRANDTOTAL, PAID, CUSTBALANCE, CHANGE, ACCDEDUCTION, "
                       "ADDBALANCE from WORKORDERS where WORKID = 42"));
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.value(0, QStringLiteral("ID")).toString(), QStringLiteral("WO000042"));
    QCOMPARE(r.value(0, QStringLiteral("CID")).toInt(), 1);
    QCOMPARE(r.value(0, QStringLiteral("VID")).toInt(), 12);
    QCOMPARE(r.value(0, QStringLiteral("STATUS")).toInt(), int(workorders::kOpen));
    QCOMPARE(r.value(0, QStringLiteral("PRIORITY")).toInt(), 1);
    // The date and time come from the fixed clock.
    QCOMPARE(r.value(0, QStringLiteral("THEDATE")).toDate(), kNow.date());
    QCOMPARE(r.value(0, QStringLiteral("THETIME")).toTime(), kNow.time());
    QCOMPARE(r.value(0, QStringLiteral("CREATEDUSER")).toInt(), 3);
    QCOMPARE(r.value(0, QStringLiteral("PAYMENTMETHOD")).toInt(), 1);
    QCOMPARE(r.value(0, QStringLiteral("DESCRIBEDPROBLEM")).toString(), QStringLiteral("Squeaks when braking"));
    QCOMPARE(r.value(0, QStringLiteral("ACCDEDUCTED")).toInt(), 0);
    // Every money column is stored as 0, none left null.
    for (const char* column :
         {"SUBTOTAL", "GRANDTOTAL", "PAID", "CUSTBALANCE", "CHANGE", "ACCDEDUCTION", "ADDBALANCE"}) {
        QVERIFY2(!r.value(0, QLatin1String(column)).isNull(), column);
        QCOMPARE(r.value(0, QLatin1String(column)).toDouble(), 0.0);
    }
}

void TestWorkOrderWindow::editShowsEveryPageAndTheCustomer()
{
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"));
    shop.addLines(5);
    int printed = 0;
    script([&](Window& w) {
        auto* pages = child<QTabWidget>(w, "workOrderTabWidget");
        for (int i = 0; i < pages->count(); ++i)
            QCOMPARE(pages->isTabVisible(i), i != Window::ToolsPage);
        QCOMPARE(child<QPushButton>(w, "okPushButton")->text(), QStringLiteral("&Ok"));
        QCOMPARE(shown(w, "idLineEdit"), QStringLiteral("WO-5"));
        QCOMPARE(shown(w, "customerIdLineEdit"), QStringLiteral("C-001"));
        QCOMPARE(shown(w, "companyLineEdit"), QStringLiteral("Acme"));
        QCOMPARE(shown(w, "lastNameLineEdit"), QStringLiteral("Smith"));
        QCOMPARE(shown(w, "telLineEdit"), QStringLiteral("0113 1"));
        // Gender 0 is shown by the male button.
        QVERIFY(child<QRadioButton>(w, "maleRadioButton")->isChecked());
        QCOMPARE(shown(w, "yearLineEdit"), QStringLiteral("2015"));
        // The last service date is shown as year-month-day.
        QCOMPARE(shown(w, "lastServiceLineEdit"), QStringLiteral("2025-11-02"));
        QCOMPARE(shown(w, "vinLineEdit"), QStringLiteral("VIN11"));
        QCOMPARE(child<QLabel>(w, "tax1Label")->text(), QStringLiteral("VAT"));
        QCOMPARE(child<QLabel>(w, "tax2Label")->text(), QStringLiteral("Levy"));
        // The add-balance box is hidden while editing; view only shows it.
        QVERIFY(child<QLineEdit>(w, "addBalanceLineEdit")->isHidden());
        // The three pages list the work order's lines; the parts and labor buttons are there.
        QCOMPARE(child<QTableView>(w, "partsTableView")->model()->rowCount(), 1);
        QCOMPARE(child<QTableView>(w, "laborTableView")->model()->rowCount(), 1);
        QCOMPARE(child<QTableView>(w, "miscTableView")->model()->rowCount(), 1);
        auto* parts = child<QTableView>(w, "partsTableView")->model();
        QCOMPARE(parts->headerData(2, Qt::Horizontal).toString(), QStringLiteral("UNIT PRICE"));
        // The part line's stored status 1 is listed as this text, trailing blank included.
        QCOMPARE(parts->data(parts->index(0, 4)).toString(), QStringLiteral("Inv. Added "));
        for (const char* b : {"partsAddPushButton", "partsPlusPushButton", "laborDeletePushButton"})
            QVERIFY(child<QPushButton>(w, b)->isEnabled());
        // The print hook is replaced so that the click can be counted.
        w.setPrintCommand([&printed] { ++printed; });
        click(w, "printPushButton");
        click(w, "cancelPushButton");
    });
    // The command reports true here even though the window was cancelled.
    QVERIFY(workorders::editWorkOrder(shop.state, 5, workOrderWindow(shop)));
    QCOMPARE(printed, 1);
}

void TestWorkOrderWindow::theVehicleShowsItsHistory()
{
    Shop shop;
    // Vehicle 11 came twice before (and once for another vehicle of the same customer); customer 1 owes 40.
    shop.addWorkOrder(2, QStringLiteral("WO-2"), workorders::kCompleted);
    shop.addWorkOrder(3, QStringLiteral("WO-3"), workorders::kVoided);
    shop.addWorkOrder(5, QStringLiteral("WO-5"));
    // The problem text has a line break and a character outside the basic plane, to check that it
    // is shown on one line and intact.
    shop.run("update WORKORDERS set THEDATE = ?, GRANDTOTAL = 120.5, DESCRIBEDPROBLEM = ? where WORKID = 2",
             {QDate(2025, 6, 1), QStringLiteral("Noise from the front\nleft wheel, 😀 loud")});
    shop.run("update WORKORDERS set THEDATE = ? where WORKID = 3", {QDate(2025, 9, 15)});
    shop.run("update WORKORDERS set THEDATE = ?, VID = 12 where WORKID = 5", {QDate(2026, 1, 10)});
    shop.addWorkOrder(7, QStringLiteral("WO-7"));
    shop.run("update WORKORDERS set THEDATE = ? where WORKID = 7", {QDate(2026, 3, 1)});
    shop.run("update CUSTOMERS set ACCBAL = -40 where CID = 1");
    QStringList rows;
    QString glance;
    edit(shop, 7, [&](Window& w) {
        // The history rows are read as the panel's model holds them.
        QueryModel* history = w.history()->model();
        for (int r = 0; r < history->rowCount(); ++r)
            rows << history->value(r, QStringLiteral("ID")).toString() + QLatin1Char(' ') +
                        history->value(r, QStringLiteral("STATUSTEXT")).toString() + QLatin1Char(' ') +
                        history->value(r, QStringLiteral("PROBLEM")).toString();
        glance = w.history()->glance()->text();
        click(w, "cancelPushButton");
    });
    // Newest first, the work order being edited left out, the problem on one line.
    QCOMPARE(rows, (QStringList{QStringLiteral("WO-3 Voided "),
                                QStringLiteral("WO-2 Completed Noise from the front left wheel, 😀 loud")}));
    // The glance carries the account's -40.00, and work order 5's date in the locale's short
    // format.
    QVERIFY2(glance.contains(QStringLiteral("-40.00")), qPrintable(glance));
    QVERIFY2(glance.contains(QLocale().toString(QDate(2026, 1, 10), QLocale::ShortFormat)), qPrintable(glance));
}

// Two thousand earlier visits of one vehicle: the history must be read in batches, newest first.
void TestWorkOrderWindow::aVehicleWithTwoThousandVisits()
{
    Shop shop;
    {
        // One transaction around the 2000 inserts.
        TransactionGuard guard(shop.s);
        // Each visit is a day after the one before, so OLD-2000 is the newest and OLD-1 the
        // oldest.
        for (int k = 1; k <= 2000; ++k)
            shop.run("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, THEDATE, PAYMENTMETHOD, DISCOUNT, PAID, "
                     "ACCDEDUCTION, ACCDEDUCTED, ADDBALANCE, TAX1, TAX2) values (?, ?, 1, 11, 6, ?, 1, 0, 0, 0, 0, "
                     "0, 0, 0)",
                     {1000 + k, QStringLiteral("OLD-%1").arg(k), QDate(2020, 1, 1).addDays(k)});
        guard.commit();
    }
    shop.addWorkOrder(5, QStringLiteral("WO-5"));
    int shownAtOnce = -1, all = -1;
    QString newest, oldest;
    edit(shop, 5, [&](Window& w) {
        QueryModel* history = w.history()->model();
        // The window opens with one batch of the history read; the rest comes as the list is scrolled.
        shownAtOnce = history->rowCount();
        newest = history->value(0, QStringLiteral("ID")).toString();
        // Fetching until nothing is left reads the whole history.
        while (history->canFetchMore())
            history->fetchMore();
        all = history->rowCount();
        // After everything has been fetched, the last row is the oldest visit.
        oldest = history->value(all - 1, QStringLiteral("ID")).toString();
        click(w, "cancelPushButton");
    });
    // The first read holds at least one row and no more than one batch.
    QVERIFY2(shownAtOnce > 0 && shownAtOnce <= QueryModel::kBatch, qPrintable(QString::number(shownAtOnce)));
    QCOMPARE(newest, QStringLiteral("OLD-2000"));
    QCOMPARE(all, 2000);
    QCOMPARE(oldest, QStringLiteral("OLD-1"));
}

// Choosing another customer empties the vehicle. OK is then refused until a vehicle of the new
// customer is chosen.
void TestWorkOrderWindow::choosingAnotherCustomerClearsTheVehicle()
{
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"));
    QStringList listed;
    edit(shop, 5, [&](Window& w) {
        pickCustomer(QStringLiteral("C-002"));
        click(w, "customerPushButton");
        QCOMPARE(shown(w, "firstNameLineEdit"), QStringLiteral("Mary"));
        QCOMPARE(shown(w, "companyLineEdit"), QString());
        QVERIFY(child<QRadioButton>(w, "femaleRadioButton")->isChecked());
        QCOMPARE(shown(w, "regLineEdit"), QString());
        click(w, "okPushButton");
        // OK without a vehicle is refused with one message, and the window stays open.
        QCOMPARE(shop.messages.texts(), QStringList{catalogue::text(rz::Text::NoVehicleSelected)});
        QCOMPARE(w.result(), int(QDialog::Rejected));
        pickVehicle(QStringLiteral("MJ 13"), &listed);
        click(w, "vehiclePushButton");
        click(w, "okPushButton");
    });
    // The vehicle search lists only the new customer's one vehicle.
    QCOMPARE(listed, QStringList{"MJ 13"});
    QCOMPARE(shop.wo(5, "CID").toInt(), 2);
    QCOMPARE(shop.wo(5, "VID").toInt(), 13);
}

void TestWorkOrderWindow::everyNumberOfTheCustomerIsShown_data()
{
    // The customer's work, home and mobile numbers as stored (empty: none), then what the boxes show.
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("mobile");
    QTest::newRow("only a home number") << ""
                                        << "0113 2"
                                        << "";
    QTest::newRow("only a mobile number") << ""
                                          << ""
                                          << "07700 9";
    QTest::newRow("only a work number") << "0113 1"
                                        << ""
                                        << "";
    QTest::newRow("all three") << "0113 1"
                               << "0113 2"
                               << "07700 9";
}

void TestWorkOrderWindow::everyNumberOfTheCustomerIsShown()
{
    QFETCH(QString, work);
    QFETCH(QString, home);
    QFETCH(QString, mobile);
    // An empty cell is stored as null, not as an empty string.
    const auto stored = [](const QString& number) { return number.isEmpty() ? QVariant() : QVariant(number); };
    Shop shop;
    shop.run("update CUSTOMERS set WORKTEL = ?, HOMETEL = ?, CELLTEL = ? where CID = 1",
             {stored(work), stored(home), stored(mobile)});
    // Customer 2 has all three numbers, to show that none of customer 1's remain after the switch.
    shop.run("update CUSTOMERS set WORKTEL = '0190 2', HOMETEL = '0190 3', CELLTEL = '07800 4' where CID = 2");
    shop.addWorkOrder(5, QStringLiteral("WO-5"));
    edit(shop, 5, [&](Window& w) {
        // "Tel" keeps the work number; the others stand beside it.
        QCOMPARE(shown(w, "telLineEdit"), work);
        QCOMPARE(shown(w, "homeTelLineEdit"), home);
        QCOMPARE(shown(w, "mobileTelLineEdit"), mobile);
        // Another customer chosen: his numbers, none of the first one's left over.
        pickCustomer(QStringLiteral("C-002"));
        click(w, "customerPushButton");
        // The new customer's three numbers replace the old ones.
        QCOMPARE(shown(w, "telLineEdit"), QStringLiteral("0190 2"));
        QCOMPARE(shown(w, "homeTelLineEdit"), QStringLiteral("0190 3"));
        QCOMPARE(shown(w, "mobileTelLineEdit"), QStringLiteral("07800 4"));
        click(w, "cancelPushButton");
    });
}

// These rows show which check speaks first when OK is refused: the blank number before the
// customer, and the customer before the vehicle.
void TestWorkOrderWindow::okIsRefused_data()
{
    QTest::addColumn<QString>("number"); // typed into "Work Order#"; empty: left as it is
    QTest::addColumn<int>("cid");
    QTest::addColumn<int>("vid");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank number") << "   " << 1 << 11 << rz::test::kIdBlank;
    QTest::newRow("no customer") << "" << 0 << 11 << kNoCustomer;
    QTest::newRow("no vehicle") << "" << 1 << 0 << kNoVehicle;
    QTest::newRow("blank number is said before the missing customer") << "  " << 0 << 0 << rz::test::kIdBlank;
    QTest::newRow("the customer before the vehicle") << "" << 0 << 0 << kNoCustomer;
    // The blanks around WO-6 do not make it a new number; it is refused as taken.
    QTest::newRow("number of another work order") << " WO-6 " << 1 << 11 << rz::test::kIdTaken;
}

void TestWorkOrderWindow::okIsRefused()
{
    QFETCH(QString, number);
    QFETCH(int, cid);
    QFETCH(int, vid);
    QFETCH(QString, message);
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"));
    shop.addWorkOrder(6, QStringLiteral("WO-6"));
    // A cid or vid of 0 leaves the work order without a customer or vehicle.
    shop.run("update WORKORDERS set CID = ?, VID = ? where WORKID = 5", {cid, vid});
    edit(shop, 5, [&](Window& w) {
        if (!number.isEmpty())
            typeInto(box(w, "idLineEdit"), number, Afterwards::LeaveBox);
        click(w, "okPushButton");
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // The window is still shown after the refusal.
        QVERIFY(w.isVisible());
        click(w, "cancelPushButton");
    });
    // Only the first failing check speaks, as a warning, and the stored number stays.
    QCOMPARE(shop.messages.texts(), QStringList{message});
    QCOMPARE(shop.messages.shown().first().style, int(MessageFunnel::Warning));
    QCOMPARE(shop.wo(5, "ID").toString(), QStringLiteral("WO-5"));
}

void TestWorkOrderWindow::workedExampleThroughThePaymentPage()
{
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"));
    shop.addLines(5);
    edit(shop, 5, [&](Window& w) {
        QCOMPARE(shown(w, "subTotalLineEdit"), format::money(100));
        // The amounts follow the percentage as it is typed. 10 % of 100 is 10, and 10 and 5 per
        // cent of 90 are 9 and 4.50, so the grand total is 103.50.
        typeInto(box(w, "discountPercentLineEdit"), QStringLiteral("10"));
        QCOMPARE(shown(w, "discountLineEdit"), format::money(10));
        QCOMPARE(shown(w, "tax1LineEdit"), format::money(9));
        QCOMPARE(shown(w, "tax2LineEdit"), format::money(4.5));
        QCOMPARE(shown(w, "grandTotalLineEdit"), format::money(103.5));
        QCOMPARE(shown(w, "balanceLineEdit"), format::money(103.5));
        // Leaving the Paid box formats it and works out the balance: 103.50 - 110 = -6.50, with
        // 6.50 of change.
        typeInto(box(w, "paidLineEdit"), QStringLiteral("110"), Afterwards::LeaveBox);
        QCOMPARE(shown(w, "paidLineEdit"), format::money(110));
        QCOMPARE(shown(w, "balanceLineEdit"), format::money(-6.5));
        QCOMPARE(shown(w, "changeLineEdit"), format::money(6.5));
        // Index 2 of the list is stored as payment method 3.
        child<QComboBox>(w, "paymentMethodComboBox")->setCurrentIndex(2);
        typeInto(box(w, "paymentDetailsLineEdit"), QStringLiteral("CHQ 4471"), Afterwards::LeaveBox);
        click(w, "okPushButton");
    });
    const std::pair<const char*, double> expected[] = {
        {"PARTSTOTAL", 60}, {"LABORTOTAL", 30},    {"SPECIAL", 10}, {"SUBTOTAL", 100},
        {"DISCOUNT", 10},   {"TAX1", 9},           {"TAX2", 4.5},   {"GRANDTOTAL", 103.5},
        {"PAID", 110},      {"CUSTBALANCE", -6.5}, {"CHANGE", 6.5},
    };
    for (const auto& [column, value] : expected)
        QVERIFY2(qFuzzyCompare(shop.wo(5, column).toDouble(), value), column);
    QCOMPARE(shop.wo(5, "PAYMENTMETHOD").toInt(), 3);
    QCOMPARE(shop.wo(5, "PAYMENTDETAILS").toString(), QStringLiteral("CHQ 4471"));
    // With every line done, the status stored is In Progress.
    QCOMPARE(shop.wo(5, "STATUS").toInt(), int(workorders::kInProgress));
    QVERIFY(shop.messages.shown().isEmpty());
}

void TestWorkOrderWindow::discountAmountShowsItsPercentage_data()
{
    // The work order is stored with a discount of 3. The amount typed replaces it, and the
    // percentage box shows what it is of the subtotal.
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<double>("discount");
    QTest::newRow("a quarter of 100") << true << "25"
                                      << "25.00" << 25.0;
    QTest::newRow("a fraction") << true << "12.4"
                                << "12.40" << 12.4;
    // Nothing typed gives no discount, replacing the stored 3.
    QTest::newRow("nothing typed: no discount") << true << ""
                                                << "0.00" << 0.0;
    // With no lines the subtotal is 0, so 15 shows as 0.00 % and is not kept.
    QTest::newRow("no subtotal: 0 per cent, no discount") << false << "15"
                                                          << "0.00" << 0.0;
}

void TestWorkOrderWindow::discountAmountShowsItsPercentage()
{
    QFETCH(bool, lines);
    QFETCH(QString, typed);
    QFETCH(QString, percent);
    QFETCH(double, discount);
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kInProgress, 3);
    if (lines)
        shop.addLines(5);
    edit(shop, 5, [&](Window& w) {
        typeInto(box(w, "discountLineEdit"), typed, Afterwards::LeaveBox);
        // The percentage is written with two decimals: 25 of 100 is 25.00, and 12.4 is 12.40.
        QCOMPARE(shown(w, "discountPercentLineEdit"), percent);
        QCOMPARE(shown(w, "discountLineEdit"), format::money(discount));
        const double subtotal = lines ? 100 : 0;
        // The taxes add 15 % to what is left after the discount. A quarter off 100 gives 75 × 1.15
        // = 86.25.
        QCOMPARE(shown(w, "grandTotalLineEdit"), format::money((subtotal - discount) * 1.15));
        click(w, "okPushButton");
    });
    // The discount stored is the amount typed, or 0.
    QCOMPARE(shop.wo(5, "DISCOUNT").toDouble(), discount);
}

// OK is clicked while the discount box is still being edited. The typed amount is taken, or
// refused if it is not a number.
void TestWorkOrderWindow::discountStillBeingTypedIsTakenOnOk_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("discount");
    QTest::newRow("an amount: taken with its taxes") << "25" << true << 25.0;
    // "2x5" is refused, and the stored discount of 3 stays.
    QTest::newRow("no number: refused, the window stays") << "2x5" << false << 3.0;
}

void TestWorkOrderWindow::discountStillBeingTypedIsTakenOnOk()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(double, discount);
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kInProgress, 3);
    shop.addLines(5);
    edit(shop, 5, [&](Window& w) {
        typeInto(box(w, "discountLineEdit"), typed);
        click(w, "okPushButton");
        // A refusal leaves the window open, so the script cancels it.
        QCOMPARE(w.result() == QDialog::Accepted, accepted);
        if (!accepted)
            click(w, "cancelPushButton");
    });
    QCOMPARE(shop.messages.texts(), accepted ? QStringList() : QStringList{kTypeANumber});
    QCOMPARE(shop.wo(5, "DISCOUNT").toDouble(), discount);
    // Taken with its taxes: 10 % of 100 - 25 is 7.50.
    if (accepted)
        QVERIFY(qFuzzyCompare(shop.wo(5, "TAX1").toDouble(), 7.5));
}

void TestWorkOrderWindow::aPercentageThatIsNoNumberChangesNothing()
{
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kInProgress, 20);
    shop.addLines(5);
    // With SUBTOTAL stored as 100, the stored discount of 20 shows as 20.00 % when the window
    // opens.
    shop.run("update WORKORDERS set SUBTOTAL = 100 where WORKID = 5");
    edit(shop, 5, [&](Window& w) {
        QCOMPARE(shown(w, "discountPercentLineEdit"), QStringLiteral("20.00"));
        typeInto(box(w, "discountPercentLineEdit"), QStringLiteral("x"));
        QCOMPARE(shown(w, "discountLineEdit"), format::money(20));
        click(w, "okPushButton");
    });
    // One plain message is shown, and the discount of 20 is kept.
    QCOMPARE(shop.messages.texts(), QStringList{kTypeANumber});
    QCOMPARE(shop.messages.shown().first().style, int(MessageFunnel::Plain));
    QCOMPARE(shop.wo(5, "DISCOUNT").toDouble(), 20.0);
}

void TestWorkOrderWindow::theTypedPercentageStaysAsTyped_data()
{
    // The subtotal, the percentage typed; then what the box shows once the user has tabbed through the
    // discount amount and out again (and when the work order is opened again), and the discount stored.
    QTest::addColumn<double>("subtotal");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("reopened"); // the shortest percentage that gives the stored discount back
    // 7.5 % of 197.99 is 14.85 to the cent, which is 7.50037880701046 % of it.
    QTest::newRow("7.5 of 197.99") << 197.99 << "7.5"
                                   << "7.50" << 14.85 << "7.50";
    // 12.125 % of 197.99 is 24.0062875, stored as 24.01. Reopened, the exact 24.01 / 197.99 is
    // 12.12687...%. At two decimals 12.13 % gives 24.02, so three decimals, 12.127 %, are needed
    // to give 24.01.
    QTest::newRow("three decimals stay") << 197.99 << "12.125"
                                         << "12.125" << 24.01 << "12.127";
    // 10 % of 100 is exactly 10, shown again as 10.00.
    QTest::newRow("a whole number") << 100.0 << "10"
                                    << "10.00" << 10.0 << "10.00";
}

void TestWorkOrderWindow::theTypedPercentageStaysAsTyped()
{
    QFETCH(double, subtotal);
    QFETCH(QString, typed);
    QFETCH(QString, shownAfter);
    QFETCH(double, discount);
    QFETCH(QString, reopened);
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kInProgress);
    // A single parts line makes the subtotal exactly the row's figure.
    shop.run("insert into USEDPARTS (UPID, WORKID, PID, QTY, COST, TOTALCOST, DESCRIPTION, STATUS) "
             "values (50, 5, 1, 1, ?, ?, 'Parts', 1)",
             {subtotal, subtotal});
    edit(shop, 5, [&](Window& w) {
        QLineEdit* percent = box(w, "discountPercentLineEdit");
        QLineEdit* amount = box(w, "discountLineEdit");
        typeInto(percent, typed, Afterwards::LeaveBox);
        // Tabbed on through the discount amount without typing in it.
        test::enter(amount);
        test::leave(amount);
        // The percentage still reads as typed, with at least two decimals.
        QCOMPARE(percent->text(), shownAfter);
        QCOMPARE(amount->text(), format::money(discount));
        click(w, "okPushButton");
    });
    // The stored discount is the same double as the cent amount written in the row.
    QCOMPARE(bits(shop.wo(5, "DISCOUNT")), bits(discount));
    // Reopened, the window has no typed percentage, so it works one out from the stored discount.
    edit(shop, 5, [&](Window& w) {
        QCOMPARE(shown(w, "discountPercentLineEdit"), reopened);
        click(w, "cancelPushButton");
    });
}

void TestWorkOrderWindow::paidBoxFormatsAndRefusals()
{
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"));
    shop.addLines(5); // grand total 115 at 10 and 5 per cent
    shop.run("update WORKORDERS set PAID = 1234.5 where WORKID = 5");
    edit(shop, 5, [&](Window& w) {
        QLineEdit* paid = box(w, "paidLineEdit");
        // Outside the box, Paid shows formatted money aligned right. On entry it becomes plain
        // figures aligned left for editing.
        QCOMPARE(paid->text(), format::money(1234.5));
        QVERIFY(paid->alignment() & Qt::AlignRight);
        test::enter(paid);
        QCOMPARE(paid->text(), format::plainMoney(1234.5));
        QVERIFY(paid->alignment() & Qt::AlignLeft);
        paid->clear();
        QTest::keyClicks(paid, QStringLiteral("12x"));
        // Leaving with "12x" gives a warning and keeps the text. The payment in effect stays
        // 1234.50, so the balance is 115 - 1234.50 = -1119.50.
        test::leave(paid);
        QCOMPARE(shop.messages.texts(), QStringList{kPaidRefusal});
        QCOMPARE(shop.messages.shown().first().style, int(MessageFunnel::Warning));
        // The refused text stays in the box so it can be corrected.
        QCOMPARE(paid->text(), QStringLiteral("12x"));
        QCOMPARE(shown(w, "balanceLineEdit"), format::money(115 - 1234.5)); // the payment stays as it was
        // OK takes the box while it is still being edited, and refuses what is no number.
        click(w, "okPushButton");
        // OK reads the box that is still being edited, refuses it a second time, and leaves the
        // window open.
        QCOMPARE(shop.messages.texts(), (QStringList{kPaidRefusal, kPaidRefusal}));
        QCOMPARE(w.result(), int(QDialog::Rejected));
        paid->clear();
        QTest::keyClicks(paid, QStringLiteral("15"));
        click(w, "okPushButton");
    });
    // The payment of 15 leaves a balance of 115 - 15 = 100, and the two refusals are the only
    // messages.
    QCOMPARE(shop.wo(5, "PAID").toDouble(), 15.0);
    QCOMPARE(shop.wo(5, "CUSTBALANCE").toDouble(), 100.0);
    QCOMPARE(shop.messages.shown().size(), 2);
}

void TestWorkOrderWindow::deductionFromTheAccount_data()
{
    // The grand total is 103.50: 10 off the subtotal of 100, plus 10 and 5 per cent of the 90
    // left.
    QTest::addColumn<double>("balance");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<double>("deduction"); // what the button takes
    QTest::addColumn<bool>("disabledAtOnce");
    QTest::addColumn<double>("balanceAfter");
    QTest::newRow("50 on the account: all of it") << 50.0 << true << 50.0 << true << 0.0;
    // 200 covers the whole 103.50, leaving 96.50 on the account once the window is accepted.
    QTest::newRow("200 on the account: the grand total") << 200.0 << true << 103.5 << true << 96.5;
    // An account that owes gives nothing, and the button stays on.
    QTest::newRow("owing: nothing taken") << -30.0 << true << 0.0 << false << -30.0;
    // Cancelled, so the deduction shown is never made and the account keeps its 50.
    QTest::newRow("cancelled: the account keeps its money") << 50.0 << false << 50.0 << true << 50.0;
}

void TestWorkOrderWindow::deductionFromTheAccount()
{
    QFETCH(double, balance);
    QFETCH(bool, accept);
    QFETCH(double, deduction);
    QFETCH(bool, disabledAtOnce);
    QFETCH(double, balanceAfter);
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kInProgress, 10); // grand total 103.5
    shop.addLines(5);
    shop.run("update CUSTOMERS set ACCBAL = ? where CID = 1", {balance});
    edit(shop, 5, [&](Window& w) {
        // The account balance is shown formatted on the Payment page.
        QCOMPARE(shown(w, "accountBalanceLineEdit"), format::money(balance));
        auto* deduct = child<QPushButton>(w, "deductPushButton");
        QVERIFY(deduct->isEnabled());
        click(w, "deductPushButton");
        // The button goes off at once only when something was taken.
        QCOMPARE(!deduct->isEnabled(), disabledAtOnce);
        QCOMPARE(shown(w, "deductedLineEdit"), format::money(deduction));
        // The balance shown drops by the deduction, for example 103.50 - 50 = 53.50 in the first
        // row.
        QCOMPARE(shown(w, "balanceLineEdit"), format::money(103.5 - deduction));
        // The account itself is lowered only when the work order is accepted.
        QCOMPARE(shop.accbal(), balance);
        click(w, accept ? "okPushButton" : "cancelPushButton");
    });
    // The account is lowered only when the window is accepted with something taken.
    QCOMPARE(shop.accbal(), balanceAfter);
    // The deduction is stored, and ACCDEDUCTED set, only when the window is accepted. The owing
    // row gets ACCDEDUCTED 1 too, with nothing taken.
    QCOMPARE(shop.wo(5, "ACCDEDUCTION").toDouble(), accept ? deduction : 0.0);
    QCOMPARE(shop.wo(5, "ACCDEDUCTED").toInt(), accept ? 1 : 0);
    // Used once, the button stays off whenever the work order is opened again.
    edit(shop, 5, [&](Window& w) {
        QCOMPARE(child<QPushButton>(w, "deductPushButton")->isEnabled(), !accept);
        click(w, "cancelPushButton");
    });
}

// OK is refused twice after the deduction, then accepted, yet the account is lowered by 50 only
// once.
void TestWorkOrderWindow::deductionIsMadeOnceWhenOkIsRefusedTwice()
{
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kInProgress, 10);
    shop.addWorkOrder(6, QStringLiteral("WO-6"));
    shop.addLines(5);
    shop.run("update CUSTOMERS set ACCBAL = 50 where CID = 1");
    edit(shop, 5, [&](Window& w) {
        click(w, "deductPushButton");
        // WO-6 is another work order's number, so each OK is refused with CodeExists.
        typeInto(box(w, "idLineEdit"), QStringLiteral("WO-6"), Afterwards::LeaveBox);
        click(w, "okPushButton");
        click(w, "okPushButton");
        QCOMPARE(w.result(), int(QDialog::Rejected));
        typeInto(box(w, "idLineEdit"), QStringLiteral("WO-5B"), Afterwards::LeaveBox);
        click(w, "okPushButton");
    });
    QCOMPARE(shop.messages.texts(),
             (QStringList{catalogue::text(rz::Text::CodeExists), catalogue::text(rz::Text::CodeExists)}));
    // 50 - 50 leaves the account at 0, not -50. The balance stored is 103.50 - 50 = 53.50.
    QCOMPARE(shop.accbal(), 0.0);
    QCOMPARE(shop.wo(5, "ID").toString(), QStringLiteral("WO-5B"));
    QCOMPARE(shop.wo(5, "CUSTBALANCE").toDouble(), 53.5);
}

void TestWorkOrderWindow::linesDecideTheStatus_data()
{
    QTest::addColumn<bool>("lines");
    QTest::addColumn<bool>("partsWaiting");
    QTest::addColumn<bool>("laborWaiting");
    QTest::addColumn<int>("status");
    // Without lines, an existing work order stored as Open becomes In Progress.
    QTest::newRow("no lines: in progress") << false << false << false << int(workorders::kInProgress);
    QTest::newRow("every line done") << true << false << false << int(workorders::kInProgress);
    QTest::newRow("a part awaited") << true << true << false << int(workorders::kWaitingForParts);
    QTest::newRow("labor awaited") << true << false << true << int(workorders::kWaitingForLabor);
    // Waiting labor is reported over waiting parts.
    QTest::newRow("both awaited: labor is said") << true << true << true << int(workorders::kWaitingForLabor);
}

void TestWorkOrderWindow::linesDecideTheStatus()
{
    QFETCH(bool, lines);
    QFETCH(bool, partsWaiting);
    QFETCH(bool, laborWaiting);
    QFETCH(int, status);
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kOpen);
    if (lines)
        shop.addLines(5, partsWaiting, laborWaiting);
    edit(shop, 5, [&](Window& w) {
        // The combo shows the status the lines give, while the record still holds Open.
        QCOMPARE(child<QComboBox>(w, "statusComboBox")->currentText(), workorders::statusText(status));
        // Showing the window only shows the status; it is stored on OK.
        QCOMPARE(shop.row().value(QStringLiteral("STATUS")).toInt(), int(workorders::kOpen));
        click(w, "okPushButton");
    });
    QCOMPARE(shop.wo(5, "STATUS").toInt(), status);
}

void TestWorkOrderWindow::viewOnlyShowsTheStoredTaxes_data()
{
    // Completed and voided work orders open view only, showing their stored taxes.
    QTest::addColumn<int>("status");
    QTest::newRow("completed") << int(workorders::kCompleted);
    QTest::newRow("voided") << int(workorders::kVoided);
}

void TestWorkOrderWindow::viewOnlyShowsTheStoredTaxes()
{
    QFETCH(int, status);
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), status, 10);
    // A waiting part, which would move the status of an open work order.
    shop.addLines(5, true, false);
    // The stored figures: 9 and 4.50 of tax, 103.50 grand total, 110 paid and 6.50 added to the
    // balance.
    shop.run("update WORKORDERS set TAX1 = 9, TAX2 = 4.5, GRANDTOTAL = 103.5, PAID = 110, ADDBALANCE = 6.5 "
             "where WORKID = 5");
    // The rates changed since the work order was completed.
    shop.state.options.tax1Rate = 20;
    shop.state.options.tax2Rate = 17;
    edit(shop, 5, [&](Window& w) {
        QVERIFY(w.isViewOnly());
        QCOMPARE(shop.messages.texts(), QStringList{catalogue::text(rz::Text::CompletedOrVoidedViewOnly)});
        QCOMPARE(shop.messages.shown().first().style, int(MessageFunnel::Information));
        // OK is hidden, so a view-only window can only be cancelled.
        QVERIFY(child<QPushButton>(w, "okPushButton")->isHidden());
        QVERIFY(!child<QWidget>(w, "headerWidget")->isEnabled());
        auto* pages = child<QTabWidget>(w, "workOrderTabWidget");
        for (int i = 0; i < pages->count(); ++i)
            QVERIFY(!pages->widget(i)->isEnabled());
        // Every editing button is off, the deduction button too.
        for (const char* b : {"customerPushButton", "vehiclePushButton", "miscAddPushButton", "partsEditPushButton",
                              "deductPushButton"})
            QVERIFY2(!child<QPushButton>(w, b)->isEnabled(), b);
        // Here the add-balance box is shown, with the stored 6.50.
        QVERIFY(!child<QLineEdit>(w, "addBalanceLineEdit")->isHidden());
        QCOMPARE(shown(w, "addBalanceLineEdit"), format::money(6.5));
        QCOMPARE(shown(w, "tax1LineEdit"), format::money(9));
        QCOMPARE(shown(w, "tax2LineEdit"), format::money(4.5));
        QCOMPARE(shown(w, "grandTotalLineEdit"), format::money(103.5));
        // 110 - 103.50 = 6.50 of change, from the stored figures.
        QCOMPARE(shown(w, "changeLineEdit"), format::money(6.5));
        // The lines do not move a closed work order's status.
        QCOMPARE(child<QComboBox>(w, "statusComboBox")->currentText(), workorders::statusList().at(status - 1));
        click(w, "cancelPushButton");
    });
    // Cancelling a view-only window stores nothing, so the status and TAX1 stay as they were.
    QCOMPARE(shop.wo(5, "STATUS").toInt(), status);
    QCOMPARE(shop.wo(5, "TAX1").toDouble(), 9.0);
}

void TestWorkOrderWindow::anEstimateIsWorkedOnAndStaysAnEstimate()
{
    // An estimate opens for editing, is priced at today's rates, and keeps its status despite a
    // waiting part.
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kEstimate, 10);
    shop.addLines(5, true, false); // a part to be ordered
    // The rates changed since the estimate was last opened: it is priced at today's.
    shop.state.options.tax1Rate = 20;
    shop.state.options.tax2Rate = 5;
    edit(shop, 5, [&](Window& w) {
        QVERIFY(!w.isViewOnly());
        // No view-only message is shown for an estimate.
        QVERIFY(shop.messages.shown().isEmpty());
        QVERIFY(child<QPushButton>(w, "okPushButton")->isVisible());
        // A waiting line would make a work order wait for parts; the estimate stays an estimate.
        QCOMPARE(child<QComboBox>(w, "statusComboBox")->currentText(), QStringLiteral("Estimate "));
        // After 10 off 100, 20 % of 90 is 18 and 5 % is 4.50, so the grand total is 90 + 18 + 4.50
        // = 112.50.
        QCOMPARE(shown(w, "tax1LineEdit"), format::money(18));
        QCOMPARE(shown(w, "grandTotalLineEdit"), format::money(112.5));
        click(w, "okPushButton");
    });
    // The status, the new tax and the new grand total are stored on OK.
    QCOMPARE(shop.wo(5, "STATUS").toInt(), int(workorders::kEstimate));
    QCOMPARE(shop.wo(5, "TAX1").toDouble(), 18.0);
    QCOMPARE(shop.wo(5, "GRANDTOTAL").toDouble(), 112.5);
}

void TestWorkOrderWindow::miscChargesAddEditDelete_data()
{
    QTest::addColumn<bool>("acceptWorkOrder");
    QTest::newRow("the work order is accepted: the charges stay") << true;
    QTest::newRow("the work order is cancelled: the charges are undone") << false;
}

// Charges are added, edited and deleted in the window, then the work order is either accepted or
// cancelled.
void TestWorkOrderWindow::miscChargesAddEditDelete()
{
    QFETCH(bool, acceptWorkOrder);
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kOpen);
    shop.addWorkOrder(6, QStringLiteral("WO-6"));
    // A charge of another work order, key 70. It must be neither listed nor changed, and new keys
    // are drawn after it.
    shop.run("insert into VOZAVORAV (MISID, WORKID, DESCRIPTION, COST) values (70, 6, 'Other order', 99)");
    const auto charge = [](const QString& description, const QString& cost) {
        // The handler stops the run if the dialog shown is not the charge window, so the typing
        // can never go into a wrong dialog.
        gui::pushDialogHandler([=](QDialog& d) {
            if (d.objectName() != QLatin1String("miscChargeDialog") ||
                d.windowTitle() != QLatin1String("Miscellaneous or Special costs"))
                qFatal("expected the charge window, got %s", qPrintable(d.objectName()));
            typeInto(child<QLineEdit>(d, "descriptionLineEdit"), description, Afterwards::LeaveBox);
            typeInto(child<QLineEdit>(d, "costLineEdit"), cost, Afterwards::LeaveBox);
            click(d, "okPushButton");
            return d.result();
        });
    };
    edit(shop, 5, [&](Window& w) {
        auto* list = child<QTableView>(w, "miscTableView");
        // Edit and delete on an empty list do nothing.
        click(w, "miscEditPushButton");
        click(w, "miscDeletePushButton");
        // Not even a message is shown.
        QVERIFY(shop.messages.shown().isEmpty());

        // Towing is added first. The Yes queued next answers the question about another charge,
        // and Disposal fills that one. The next question has no queued answer and is taken as No.
        charge(QStringLiteral("Towing"), QStringLiteral("25"));
        shop.messages.answer(true); // another one
        charge(QStringLiteral("Disposal"), QStringLiteral("7.5"));
        click(w, "miscAddPushButton"); // the second question is answered No
        QCOMPARE(shop.messages.texts(),
                 (QStringList{catalogue::text(rz::Text::AddAnother), catalogue::text(rz::Text::AddAnother)}));
        QCOMPARE(list->model()->rowCount(), 2);
        // 25 + 7.50 = 32.50 of charges, taxed at 10 and 5 per cent.
        QCOMPARE(shown(w, "miscellaneousLineEdit"), format::money(32.5));
        QCOMPARE(shown(w, "grandTotalLineEdit"), format::money(32.5 * 1.15));
        // Adding writes the status the window shows.
        QCOMPARE(shop.row().value(QStringLiteral("STATUS")).toInt(), int(workorders::kInProgress));

        list->selectRow(0);
        // Row 0, Towing, is edited into Towing far at 40: 40 + 7.50 = 47.50.
        charge(QStringLiteral("Towing far"), QStringLiteral("40"));
        click(w, "miscEditPushButton");
        QCOMPARE(shown(w, "miscellaneousLineEdit"), format::money(47.5));

        shop.messages.clear();
        list->selectRow(1);
        // A question without a queued answer is No, so nothing is deleted. The question names the
        // charge.
        click(w, "miscDeletePushButton"); // answered No
        QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("Delete charge Disposal?")});
        QCOMPARE(list->model()->rowCount(), 2);
        shop.messages.answer(true);
        click(w, "miscDeletePushButton");
        QCOMPARE(list->model()->rowCount(), 1);
        // With Disposal gone, 40 remains.
        QCOMPARE(shown(w, "miscellaneousLineEdit"), format::money(40));
        click(w, acceptWorkOrder ? "okPushButton" : "cancelPushButton");
    });
    const db::QueryResult charges =
        shop.s.query(QStringLiteral("select MISID, DESCRIPTION, COST from VOZAVORAV where WORKID = 5"));
    if (acceptWorkOrder) {
        QCOMPARE(charges.size(), 1);
        QCOMPARE(charges.value(0, QStringLiteral("DESCRIPTION")).toString(), QStringLiteral("Towing far"));
        QCOMPARE(charges.value(0, QStringLiteral("COST")).toDouble(), 40.0);
        QVERIFY(charges.value(0, QStringLiteral("MISID")).toInt() > 70); // drawn after the highest key
        QCOMPARE(shop.wo(5, "SPECIAL").toDouble(), 40.0);
    } else {
        QCOMPARE(charges.size(), 0);
        // SPECIAL reads as 0 once the work order's changes are undone.
        QCOMPARE(shop.wo(5, "SPECIAL").toDouble(), 0.0);
        QCOMPARE(shop.wo(5, "STATUS").toInt(), int(workorders::kOpen));
    }
    // The other work order's charge is untouched either way.
    QCOMPARE(shop.s.scalar(QStringLiteral("select COST from VOZAVORAV where MISID = 70")).toDouble(), 99.0);
}

void TestWorkOrderWindow::miscChargeIsRefused_data()
{
    // A charge needs a description that is not only blanks and a cost that is neither empty nor
    // zero. A cost that is not a number gets its own message.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("message");
    QTest::newRow("no description") << ""
                                    << "5" << catalogue::text(rz::Text::FieldsNotFilled);
    QTest::newRow("blanks for a description") << "   "
                                              << "5" << catalogue::text(rz::Text::FieldsNotFilled);
    QTest::newRow("no cost") << "Towing"
                             << "" << catalogue::text(rz::Text::FieldsNotFilled);
    // A cost of 0.00 counts as not filled.
    QTest::newRow("a cost of 0") << "Towing"
                                 << "0.00" << catalogue::text(rz::Text::FieldsNotFilled);
    QTest::newRow("a cost that is no number") << "Towing"
                                              << "ten" << kTypeANumber;
}

void TestWorkOrderWindow::miscChargeIsRefused()
{
    QFETCH(QString, description);
    QFETCH(QString, cost);
    QFETCH(QString, message);
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"));
    edit(shop, 5, [&](Window& w) {
        gui::pushDialogHandler([&](QDialog& d) {
            typeInto(child<QLineEdit>(d, "descriptionLineEdit"), description, Afterwards::LeaveBox);
            typeInto(child<QLineEdit>(d, "costLineEdit"), cost, Afterwards::LeaveBox);
            click(d, "okPushButton");
            // An accepted charge stops the run. A refusal leaves the dialog open, so it is
            // cancelled.
            if (d.result() == QDialog::Accepted)
                qFatal("the charge should have been refused");
            click(d, "cancelPushButton");
            return d.result();
        });
        click(w, "miscAddPushButton"); // cancelled: no question follows
        click(w, "okPushButton");
    });
    QCOMPARE(shop.messages.texts(), QStringList{message});
    // No charge is stored, and OK on the work order adds no further message.
    QCOMPARE(shop.s.scalar(QStringLiteral("select count(*) from VOZAVORAV")).toInt(), 0);
}

// A charge of -15 beside the 10 from addLines makes SPECIAL -5. The subtotal is 60 + 30 - 5 = 85,
// and the taxes are 8.50 and 4.25.
void TestWorkOrderWindow::negativeChargeLowersTheTaxedSubtotal()
{
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"));
    shop.addLines(5);
    edit(shop, 5, [&](Window& w) {
        gui::pushDialogHandler([](QDialog& d) {
            typeInto(child<QLineEdit>(d, "descriptionLineEdit"), QStringLiteral("Goodwill"), Afterwards::LeaveBox);
            typeInto(child<QLineEdit>(d, "costLineEdit"), QStringLiteral("-15"), Afterwards::LeaveBox);
            click(d, "okPushButton");
            return d.result();
        });
        click(w, "miscAddPushButton");
        click(w, "okPushButton");
    });
    QCOMPARE(shop.wo(5, "SPECIAL").toDouble(), -5.0);
    QCOMPARE(shop.wo(5, "SUBTOTAL").toDouble(), 85.0);
    QVERIFY(qFuzzyCompare(shop.wo(5, "TAX1").toDouble(), 8.5));
    QVERIFY(qFuzzyCompare(shop.wo(5, "TAX2").toDouble(), 4.25));
}

void TestWorkOrderWindow::moneyToTheCentThroughTheWindow_data()
{
    // The lines (parts and labor as one parts line, the charges one by one), the rates, what the user types on
    // the Payment page; then what OK stores, and what completing the work order asks (Yes to it) and does to an
    // account of 100.
    QTest::addColumn<double>("parts");
    // Each row goes through the window and then through completeWorkOrder, and every stored figure
    // is checked to the last bit.
    QTest::addColumn<QVariantList>("charges");
    QTest::addColumn<double>("rate1");
    QTest::addColumn<double>("rate2");
    QTest::addColumn<QString>("percent");  // typed into "Discount(%)"; empty: not typed
    QTest::addColumn<QString>("discount"); // typed into "Discount"; empty: not typed
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QVariantList>("stored"); // DISCOUNT, TAX1, TAX2, GRANDTOTAL, PAID, CUSTBALANCE, CHANGE
    QTest::addColumn<QString>("question");
    QTest::addColumn<double>("accbalAfter");
    // The questions completion asks: a credit when the customer overpaid, a debit when something
    // is still owed.
    const QString credit = catalogue::text(rz::Text::ConfirmCreditChange);
    const QString debit = catalogue::text(rz::Text::ConfirmDebitBalance);
    // clang-format off
    QTest::newRow("10.01 at 8.25 %, paid the 10.84 shown: nothing to settle")
        << 10.01 << QVariantList{} << 8.25 << 0.0 << "" << "" << "10.84"
        << QVariantList{0.0, 0.83, 0.0, 10.84, 10.84, 0.0, 0.0} << QString() << 100.0;
    // 186.52 × 8.25 % is 15.3879, so the tax is 15.39, and 186.52 + 15.39 = 201.91.
    QTest::newRow("186.52 at 8.25 %, paid the 201.91 shown")
        << 186.52 << QVariantList{} << 8.25 << 0.0 << "" << "" << "201.91"
        << QVariantList{0.0, 15.39, 0.0, 201.91, 201.91, 0.0, 0.0} << QString() << 100.0;
    QTest::newRow("77.84 at 8.25 %, paid 84.26")
        << 77.84 << QVariantList{} << 8.25 << 0.0 << "" << "" << "84.26"
        << QVariantList{0.0, 6.42, 0.0, 84.26, 84.26, 0.0, 0.0} << QString() << 100.0;
    // Summed as cents, 0.10 + 0.20 is exactly 0.30, so paying 0.30 leaves nothing and completion
    // asks nothing more.
    QTest::newRow("charges 0.10 and 0.20 paid with 0.30")
        << 0.0 << QVariantList{0.1, 0.2} << 0.0 << 0.0 << "" << "" << "0.30"
        << QVariantList{0.0, 0.0, 0.0, 0.3, 0.3, 0.0, 0.0} << QString() << 100.0;
    // 10 off 30 leaves 20, so the taxes are 2 and 1 and the grand total is 23.
    QTest::newRow("a discount typed as 10 on 30 is 10, not 9.99999999999999")
        << 30.0 << QVariantList{} << 10.0 << 5.0 << "" << "10" << "23"
        << QVariantList{10.0, 2.0, 1.0, 23.0, 23.0, 0.0, 0.0} << QString() << 100.0;
    // 12.5 % of 77.85 is 9.73125, so the discount is 9.73. 8.25 % of 68.12 is 5.6199, so the tax
    // is 5.62, and 68.12 + 5.62 = 73.74.
    QTest::newRow("a discount typed as 12.5 % of 77.85")
        << 77.85 << QVariantList{} << 8.25 << 0.0 << "12.5" << "" << "73.74"
        << QVariantList{9.73, 5.62, 0.0, 73.74, 73.74, 0.0, 0.0} << QString() << 100.0;
    // Parts of 90 and a charge of 10 make 100. 10 % off gives taxes of 9 and 4.50 and a grand
    // total of 103.50. Paying 110 leaves -6.50, and completing credits the 6.50: 100 + 6.50 =
    // 106.50.
    QTest::newRow("worked example: 10 % off 100, paid 110, the change credited")
        << 90.0 << QVariantList{10.0} << 10.0 << 5.0 << "10" << "" << "110"
        << QVariantList{10.0, 9.0, 4.5, 103.5, 110.0, -6.5, 6.5} << credit << 106.5;
    // 10 - 15 leaves -5 of charges. The subtotal is 85, the taxes 8.50 and 4.25, and the grand
    // total 97.75.
    QTest::newRow("a negative charge, paid in full")
        << 90.0 << QVariantList{10.0, -15.0} << 10.0 << 5.0 << "" << "" << "97.75"
        << QVariantList{0.0, 8.5, 4.25, 97.75, 97.75, 0.0, 0.0} << QString() << 100.0;
    // 10.83 paid on 10.84 leaves 0.01 owed, which is debited on completion: 100 - 0.01 = 99.99.
    QTest::newRow("a cent short is debited")
        << 10.01 << QVariantList{} << 8.25 << 0.0 << "" << "" << "10.83"
        << QVariantList{0.0, 0.83, 0.0, 10.84, 10.83, 0.01, 0.0} << debit << 99.99;
    // 10.845 is taken as 10.85, half a cent up, so 0.01 is overpaid and credited: 100.01.
    QTest::newRow("a paid half cent is a cent")
        << 10.01 << QVariantList{} << 8.25 << 0.0 << "" << "" << "10.845"
        << QVariantList{0.0, 0.83, 0.0, 10.84, 10.85, -0.01, 0.01} << credit << 100.01;
    // clang-format on
}

void TestWorkOrderWindow::moneyToTheCentThroughTheWindow()
{
    QFETCH(double, parts);
    QFETCH(QVariantList, charges);
    QFETCH(double, rate1);
    QFETCH(double, rate2);
    QFETCH(QString, percent);
    QFETCH(QString, discount);
    QFETCH(QString, paid);
    QFETCH(QVariantList, stored);
    QFETCH(QString, question);
    QFETCH(double, accbalAfter);
    Shop shop;
    // The rates are set on the state for this row, over the options the shop loaded.
    shop.state.options.tax1Rate = rate1;
    shop.state.options.tax2Rate = rate2;
    shop.run("update CUSTOMERS set ACCBAL = 100 where CID = 1");
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kInProgress);
    // There is no parts line when the row has no parts.
    if (parts != 0)
        shop.run("insert into USEDPARTS (UPID, WORKID, PID, QTY, COST, TOTALCOST, DESCRIPTION, STATUS) "
                 "values (50, 5, 1, 1, ?, ?, 'Parts', 1)",
                 {parts, parts});
    // The charges get keys 50, 51 and so on.
    for (int i = 0; i < charges.size(); ++i)
        shop.run("insert into VOZAVORAV (MISID, WORKID, DESCRIPTION, COST) values (?, 5, 'Charge', ?)",
                 {50 + i, charges.at(i)});
    edit(shop, 5, [&](Window& w) {
        if (!percent.isEmpty())
            typeInto(box(w, "discountPercentLineEdit"), percent);
        if (!discount.isEmpty())
            typeInto(box(w, "discountLineEdit"), discount, Afterwards::LeaveBox);
        typeInto(box(w, "paidLineEdit"), paid, Afterwards::LeaveBox);
        // What is shown is what is stored.
        QCOMPARE(shown(w, "grandTotalLineEdit"), format::money(stored.at(3).toDouble()));
        QCOMPARE(shown(w, "balanceLineEdit"), format::money(stored.at(5).toDouble()));
        click(w, "okPushButton");
    });
    // No refusal or question was shown while the window ran.
    QVERIFY(shop.messages.shown().isEmpty());
    const char* columns[] = {"DISCOUNT", "TAX1", "TAX2", "GRANDTOTAL", "PAID", "CUSTBALANCE", "CHANGE"};
    for (int i = 0; i < int(std::size(columns)); ++i)
        QCOMPARE(columns[i] + QStringLiteral(" ") + bits(shop.wo(5, columns[i])),
                 columns[i] + QStringLiteral(" ") + bits(stored.at(i)));

    shop.messages.answer(true); // "Are you sure you want to complete the workorder?"
    shop.messages.answer(true); // credit the change, debit the balance
    // Completion must succeed. The rows with a balance of 0 expect only the confirmation; the
    // others also expect their credit or debit question.
    QCOMPARE(workorders::completeWorkOrder(shop.s, shop.messages, 5, 3), workorders::CompleteOutcome::Completed);
    QStringList asked{catalogue::text(rz::Text::ConfirmComplete)};
    if (!question.isEmpty())
        asked << question;
    QCOMPARE(shop.messages.texts(), asked);
    // The account is checked to the last bit after completion.
    QCOMPARE(bits(shop.accbal()), bits(accbalAfter));
}

void TestWorkOrderWindow::typedNumberThatIsNotFiniteIsRefused_data()
{
    QTest::addColumn<QString>("box"); // where it is typed: paid, discount, percent (pasted) or charge
    QTest::addColumn<QString>("text");
    // Five texts that are not a finite amount, each typed into four places: nan, the two
    // infinities, and two figures beyond a double's range.
    const QStringList texts{QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("-inf"),
                            QStringLiteral("1e400"), QString(400, QLatin1Char('9'))};
    for (const char* where : {"paid", "discount", "percent", "charge"})
        for (const QString& text : texts)
            QTest::addRow("%s %s", where, text.size() > 10 ? "400 digits" : qPrintable(text))
                << QString::fromLatin1(where) << text;
}

void TestWorkOrderWindow::typedNumberThatIsNotFiniteIsRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kInProgress);
    shop.addLines(5); // grand total 115 at 10 and 5 per cent
    shop.run("update CUSTOMERS set ACCBAL = 50 where CID = 1");
    // The Paid box refuses with its own message; the other boxes use the plain one.
    const QString refusal = box == QLatin1String("paid") ? kPaidRefusal : kTypeANumber;
    // Each row takes the deduction, types one bad number and then cancels, so nothing may be
    // stored.
    edit(shop, 5, [&](Window& w) {
        // The deduction is taken, to be made from the account on OK.
        click(w, "deductPushButton");
        if (box == QLatin1String("charge")) {
            gui::pushDialogHandler([&](QDialog& d) {
                typeInto(child<QLineEdit>(d, "descriptionLineEdit"), QStringLiteral("Towing"), Afterwards::LeaveBox);
                typeInto(child<QLineEdit>(d, "costLineEdit"), text, Afterwards::LeaveBox);
                click(d, "okPushButton");
                if (d.result() == QDialog::Accepted)
                    qFatal("the charge should have been refused");
                // The window stays with what was typed.
                if (child<QLineEdit>(d, "costLineEdit")->text() != text)
                    qFatal("the typed cost is gone");
                // Cancelling the charge dialog ends the handler; no question follows it.
                click(d, "cancelPushButton");
                return d.result();
            });
            click(w, "miscAddPushButton");
            // The charges stay at the 10 from addLines.
            QCOMPARE(shown(w, "miscellaneousLineEdit"), format::money(10));
        } else if (box == QLatin1String("percent")) {
            // Pasted: one change of the box's text.
            child<QLineEdit>(w, "discountPercentLineEdit")->setText(text);
            QCOMPARE(shown(w, "discountPercentLineEdit"), text);
            // The discount stays 0.
            QCOMPARE(shown(w, "discountLineEdit"), format::money(0));
        } else {
            // ::box reaches the helper, because the fetched QString named box hides it here.
            QLineEdit* edit = ::box(w, box == QLatin1String("paid") ? "paidLineEdit" : "discountLineEdit");
            typeInto(edit, text, Afterwards::LeaveBox);
            // The refused text is kept as typed.
            QCOMPARE(edit->text(), text);
            // OK takes the box still being edited and refuses it again; the window stays.
            click(w, "okPushButton");
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(w.isVisible());
            QCOMPARE(edit->text(), text);
        }
        QCOMPARE(shown(w, "grandTotalLineEdit"), format::money(115));
        // The grand total stays 115, and the balance shows 115 less the 50 deducted.
        QCOMPARE(shown(w, "balanceLineEdit"), format::money(65));
        click(w, "cancelPushButton");
    });
    // Paid and discount are refused twice, on leaving the box and again on OK. The pasted
    // percentage and the charge are refused once.
    const int expectedMessages = box == QLatin1String("paid") || box == QLatin1String("discount") ? 2 : 1;
    QCOMPARE(shop.messages.texts(), QStringList(expectedMessages, refusal));
    // Nothing stored, the account untouched.
    QCOMPARE(bits(shop.accbal()), bits(50.0));
    // After the cancel these columns keep addWorkOrder's zeros, CUSTBALANCE stays null, and only
    // the charge from addLines exists.
    for (const char* column : {"PAID", "DISCOUNT", "ACCDEDUCTION", "ACCDEDUCTED"})
        QCOMPARE(column + QStringLiteral(" ") + bits(shop.wo(5, column)), column + QStringLiteral(" 0"));
    QVERIFY(shop.wo(5, "CUSTBALANCE").isNull());
    QCOMPARE(shop.s.scalar(QStringLiteral("select count(*) from VOZAVORAV where WORKID = 5")).toInt(), 1);
}

void TestWorkOrderWindow::chargeIsTakenToTheCentOnce()
{
    // A typed cost is taken to the cent when it is typed: 12.345 is 12.35 from then on, and opening and
    // accepting the charge again keeps it. A cost an older program stored unrounded is shown and kept to the
    // cent in the same way.
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"), workorders::kInProgress);
    // A cost stored with three decimals, under key 70, so it is listed before the charge added
    // below.
    shop.run("insert into VOZAVORAV (MISID, WORKID, DESCRIPTION, COST) values (70, 5, 'Older', 2.675)");
    const auto accept = [](const QString& cost, QString* shownCost) {
        gui::pushDialogHandler([=](QDialog& d) {
            auto* box = child<QLineEdit>(d, "costLineEdit");
            *shownCost = box->text();
            if (!cost.isNull())
                typeInto(box, cost, Afterwards::LeaveBox);
            if (child<QLineEdit>(d, "descriptionLineEdit")->text().isEmpty())
                typeInto(child<QLineEdit>(d, "descriptionLineEdit"), QStringLiteral("Disposal"), Afterwards::LeaveBox);
            click(d, "okPushButton");
            return d.result();
        });
    };
    QString first, again, older;
    edit(shop, 5, [&](Window& w) {
        auto* list = child<QTableView>(w, "miscTableView");
        // The first add opens with an empty cost box, and 12.345 is typed into it.
        accept(QStringLiteral("12.345"), &first);
        click(w, "miscAddPushButton"); // "another one?" answered No
        // Row 1 is the new charge. Opened again without typing, its box shows 12.35.
        list->selectRow(1);
        accept(QString(), &again);
        click(w, "miscEditPushButton");
        // Row 0, the older charge, shows 2.68 and is accepted as it stands.
        list->selectRow(0);
        accept(QString(), &older);
        click(w, "miscEditPushButton");
        // 2.68 + 12.35 = 15.03.
        QCOMPARE(shown(w, "miscellaneousLineEdit"), format::money(15.03));
        click(w, "okPushButton");
    });
    // The first add opened with an empty box, and both edits showed their cost to the cent.
    QCOMPARE(first, QString());
    QCOMPARE(again, QStringLiteral("12.35"));
    QCOMPARE(older, QStringLiteral("2.68"));
    const db::QueryResult costs =
        shop.s.query(QStringLiteral("select COST from VOZAVORAV where WORKID = 5 order by MISID"));
    QCOMPARE(costs.size(), 2);
    // Both costs are stored as their cent values, to the last bit, and SPECIAL is their sum.
    QCOMPARE(bits(costs.rows[0][0]), bits(2.68));
    QCOMPARE(bits(costs.rows[1][0]), bits(12.35));
    QCOMPARE(bits(shop.wo(5, "SPECIAL")), bits(15.03));
}

QTEST_MAIN(TestWorkOrderWindow)
#include "tst_workorderwindow.moc"

// The statements a piece of the program runs, each once.
class StatementLog : public db::StatementObserver
{
public:
    // The log becomes the observer of every statement as soon as it exists, and stops being one
    // when it is destroyed.
    StatementLog() { db::setStatementObserver(this); }
    ~StatementLog() override { stop(); }
    void stop() { db::setStatementObserver(nullptr); }
    // Both statements run and queries opened are noted; fetches are not.
    void executed(const QString& sql, const QVariantList&) override { note(sql); }
    int opened(const QString& sql, const QVariantList&) override
    {
        note(sql);
        return 0;
    }
    void fetched(int) override {}
    QStringList statements;

private:
    // Each statement text is kept once, in the order it first ran.
    void note(const QString& sql)
    {
        if (!statements.contains(sql))
            statements << sql;
    }
};

// Every statement run while the work order opens must read only its own rows, judged from the
// engine's plans.
void TestWorkOrderWindow::openingReadsOnlyTheWorkOrdersOwnRows()
{
    // Opening a work order must take as long in a shop with a million of them as in a new one: no statement on
    // the way reads a table whole, or walks an index in its order while picking its rows through another one
    // (the whole index is read to find a few lines). The plans are the engine's own, for the very statements.
    Shop shop;
    shop.addWorkOrder(5, QStringLiteral("WO-5"));
    shop.addLines(5);
    // Logging starts before the command, so the statements that open the window are caught.
    StatementLog log;
    script([&](Window& w) {
        // Logging stops once the window is shown, before the cancel, so only the opening is
        // judged. The second stop after the command changes nothing.
        log.stop();
        click(w, "cancelPushButton");
    });
    QVERIFY(workorders::editWorkOrder(shop.state, 5, workOrderWindow(shop)));
    log.stop();

    // A plan of the form ORDER name INDEX ( reads rows in one index's order while picking them
    // through another.
    static const QRegularExpression walksAnotherIndex(QStringLiteral("ORDER [A-Z0-9_$]+ INDEX \\("));
    // NATURAL in a plan is a read of the whole table, and RDB$DATABASE is the only table allowed
    // one.
    static const QRegularExpression readsWhole(QStringLiteral("([A-Z0-9_$]+) NATURAL"));
    QStringList linesRead;
    for (const QString& sql : log.statements) {
        // Each logged text is prepared again on the test's connection to get its plan.
        const QString plan = shop.s.connection().statement(sql)->plan();
        QVERIFY2(!plan.contains(walksAnotherIndex), qPrintable(plan + QStringLiteral("\n") + sql));
        for (auto m = readsWhole.globalMatch(plan); m.hasNext();)
            QVERIFY2(m.next().captured(1) == QLatin1String("RDB$DATABASE"), qPrintable(plan + "\n" + sql));
        // A statement that names a line table and orders its rows is taken as that page's read of
        // its lines.
        for (const char* table : {"USEDPARTS", "USEDLABOR", "VOZAVORAV"})
            if (sql.contains(QLatin1String(table), Qt::CaseInsensitive) && sql.contains(QLatin1String("order by")))
                linesRead << QLatin1String(table);
    }
    // The three pages' lines were among them.
    linesRead.sort();
    // The log keeps each text once, so this list holds one ordered read of each line table, no
    // more.
    QCOMPARE(linesRead, QStringList({"USEDLABOR", "USEDPARTS", "VOZAVORAV"}));
}
