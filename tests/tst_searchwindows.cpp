// The quick search windows and the select dialogs driven through the real windows: what the boxes find, what
// OK gives back, and how the pickers answer.
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/base/Error.h"
#include "core/data/QueryModel.h"
#include "gui/dialogs/Pickers.h"
#include "gui/dialogs/QuickSearchWindow.h"
#include "gui/dialogs/SelectDialog.h"
#include "gui/shell/DialogRunner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace rz;
using search::Kind;

namespace {

// The exact warning text for OK with no row selected; the tests compare the messages shown against
// it.
const QString kNothingSelected = QStringLiteral("No record has been selected!");
// The exact warning text for a typed number that matches no record.
const QString kNoSuchNumber = QStringLiteral("The ID/Ref field does not exist!");

// The keys differ across tables (customer 2, vehicle 13, part 7, vendor 5), so the key a dialog
// returns tells which record was picked.
struct Shop : test::TestShop
{
    Shop()
    {
        // The option cache is read from this shop's session into the shell state before the
        // records are added.
        state.options = loadOptionCache(db.session());
        seed();
    }

    void seed()
    {
        const char* customer =
            "insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, COMPANYNAME) values (?, ?, ?, ?, ?)";
        // SMITH and Goldsmith both contain "smith". O'Brien holds a quote and has no company name.
        run(customer, {1, "C-001", "John", "SMITH", "ACME LTD"});
        run(customer, {2, "C-002", "Mary", "O'Brien", QVariant()});
        run(customer, {3, "C-003", "Ann", "Goldsmith", "Bolt Works"});
        const char* vehicle = "insert into VEHICLES (VID, CID, REG, MAKE, MODEL) values (?, ?, ?, ?, ?)";
        // Customer 1 owns two vehicles, customer 2 owns one and customer 3 owns none, as
        // vehiclesOfOneCustomer expects.
        run(vehicle, {11, 1, "ABC123", "Toyota", "Corolla"});
        run(vehicle, {12, 1, "XYZ9", "Ford", "Focus"});
        run(vehicle, {13, 2, "XOB1", "Honda", "Civic"});

        run("insert into VENDORS (VENID, ID, NAME) values (?, ?, ?)", {5, "V-001", "Bosch Supply"});
        run("insert into VENDORS (VENID, ID, NAME) values (?, ?, ?)", {6, "V-002", "Denso"});
        run("insert into MANUFACTURERS (MID, NAME) values (?, ?)", {1, "Bosch"});
        run("insert into MANUFACTURERS (MID, NAME) values (?, ?)", {2, "Brembo"});
        run("insert into LOCATIONS (LOCID, NAME) values (?, ?)", {1, "Shelf A"});
        run("insert into PARTSCATS (PCID, NAME) values (?, ?)", {1, "Filters"});
        // Each part's vendor and manufacturer differ, so a search on one column cannot pass for the other.
        const char* part = "insert into PARTS (PID, ID, DESCRIPTION, VENID, MANID, LOCID, CATID, ISNEW, LEADTIME, QTY, "
                           "SELL) values (?, ?, ?, ?, ?, ?, ?, 1, 0, ?, ?)";
        // The oil filter comes from Denso (6) and is made by Bosch (1). The brake pad comes from
        // Bosch Supply (5) and is made by Brembo (2). So "bosch" finds P-100 by manufacturer and
        // P-200 by vendor.
        run(part, {7, "P-100", "Oil filter", 6, 1, 1, 1, 4, 9.5});
        // The brake pad has no location and category 0, so only the oil filter is in "Filters".
        run(part, {8, "P-200", "Brake pad", 5, 2, QVariant(), 0, 2, 30.0});

        run("insert into DEPT (DID, NAME) values (?, ?)", {1, "Engines"});
        const char* tech = "insert into TECH (TID, ID, FIRSTNAME, LASTNAME, DID) values (?, ?, ?, ?, ?)";
        // Lee is in Engines; King has no department.
        run(tech, {3, "T-001", "Bruce", "Lee", 1});
        run(tech, {4, "T-002", "Ada", "King", QVariant()});

        const char* workOrder =
            "insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, THEDATE) values (?, ?, ?, ?, ?, ?)";
        // Work order 22 has status 6, which the status-name search expects "complet" to find, and
        // is dated 2024-03-02.
        run(workOrder, {21, "WO-001", 1, 11, 1, QDate(2024, 3, 1)});
        run(workOrder, {22, "WO-002", 2, 13, 6, QDate(2024, 3, 2)});
    }

    // Returns the VID of the vehicle with this registration, or 0 from toInt when there is none.
    int vehicleOf(const QString& reg)
    {
        return db.session().scalar(QStringLiteral("select VID from VEHICLES where REG = ?"), {reg}).toInt();
    }
    // Returns the customer number of the owner of the vehicle with this registration.
    QString ownerOf(const QString& reg)
    {
        return db.session()
            .scalar(QStringLiteral("select c.ID from VEHICLES v join CUSTOMERS c on c.CID = v.CID where v.REG = ?"),
                    {reg})
            .toString();
    }
};

using test::child;
using test::click;
using test::retype;

// The tests count boxes from 0 while the object names count from 1, so box 0 is search1LineEdit.
QLineEdit* searchBox(QDialog& d, int box)
{
    return child<QLineEdit>(d, QStringLiteral("search%1LineEdit").arg(box + 1));
}

// Same numbering as searchBox: list 0 is field1ComboBox.
QComboBox* fieldList(QDialog& d, int box)
{
    return child<QComboBox>(d, QStringLiteral("field%1ComboBox").arg(box + 1));
}

// The single results table of a search window.
QTableView* grid(QDialog& d)
{
    return child<QTableView>(d, QStringLiteral("resultsTableView"));
}

// The values of one grid column in the rows read so far, sorted (the searches promise no order).
QStringList shown(QDialog& d, int viewColumn = 0)
{
    QStringList values = test::columnTexts(grid(d), viewColumn);
    values.sort();
    return values;
}

// The column currently chosen in each of the three lists, in box order.
QStringList fieldChoices(QDialog& d)
{
    return {fieldList(d, 0)->currentText(), fieldList(d, 1)->currentText(), fieldList(d, 2)->currentText()};
}

// The window must be active and the widget focused because the key goes to the focused widget. A
// failing QVERIFY here returns only from this helper; the failure is still recorded.
void pressF2(QDialog& d, QWidget* focus)
{
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F2);
}

// One value for each pick function runPicker can call.
enum class Picker { Customer, Part, Technician, Vendor, WorkOrder, CustomerByVehicle };

// Opens the chosen picker with no parent. The number picked is returned and the key is written
// through key.
QString runPicker(Picker picker, ShellState& state, int& key)
{
    switch (picker) {
    case Picker::Customer:
        return gui::pickCustomer(state, nullptr, key);
    case Picker::Part:
        return gui::pickPart(state, nullptr, key);
    case Picker::Technician:
        return gui::pickTechnician(state, nullptr, key);
    case Picker::Vendor:
        return gui::pickVendor(state, nullptr, key);
    case Picker::WorkOrder:
        return gui::pickWorkOrder(state, nullptr, key);
    case Picker::CustomerByVehicle:
        return gui::pickCustomerByVehicle(state, nullptr, key);
    }
    // Reached only for a value outside the enum, giving an empty text.
    return {};
}

// Gets the message the program gives for a text one character over kMaxStatementText by catching
// the Error it throws, so the tests do not spell the message themselves. Returns an empty text if
// nothing is thrown.
QString tooLongMessage()
{
    try {
        quoteForStatement(QString(kMaxStatementText + 1, QLatin1Char('a')));
    } catch (const rz::Error& e) {
        return e.userMessage();
    }
    return {};
}

} // namespace

class TestSearchWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickedRowGivesNumberAndKey_data();
    void pickedRowGivesNumberAndKey();
    void typingNarrowsTheGrid();
    void okOnAnEmptyGridWarnsAndStays();
    void vehiclesOfOneCustomer_data();
    void vehiclesOfOneCustomer();
    void firstRowsShowAtOnce();
    void refusedStatementEmptiesTheGridUntilTheNextSearch();
    void overlongTextIsRefused_data();
    void overlongTextIsRefused();
    void typedNumberIsFound_data();
    void typedNumberIsFound();
    void unknownNumberIsRefused_data();
    void unknownNumberIsRefused();
    void f2TakesTheQuickSearchPick_data();
    void f2TakesTheQuickSearchPick();
    void f2PickThenCancelGivesNothing();
    void f2CancelledKeepsTheTypedText();
};

// Before each test, dialogs are answered by handlers pushed with pushDialogHandler.
void TestSearchWindows::init()
{
    test::startScriptedDialogs();
}

void TestSearchWindows::cleanup()
{
    // Checks the scripted dialogs after each test.
    test::checkScriptedDialogs();
    // Clears the work order list text that refusedStatementEmptiesTheGridUntilTheNextSearch sets,
    // so it does not carry into the next test.
    gui::setWorkOrderListQuery({});
}

void TestSearchWindows::pickedRowGivesNumberAndKey_data()
{
    // The kind is stored as an int and cast back with Kind(kind).
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("column"); // chosen in that box's list; -1 keeps the preselected column
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("key");

    // Column 3 of box 2 is LASTNAME; "brien" matches only O'Brien.
    QTest::newRow("customer by last name") << int(Kind::Customers) << "Search Records" << 2 << 3 << "brien"
                                           << "C-002" << 2;
    // Box 1 starts on COMPANY NAME, so "bolt" finds Bolt Works.
    QTest::newRow("customer by company, preselected") << int(Kind::Customers) << "Search Records" << 1 << -1 << "bolt"
                                                      << "C-003" << 3;
    QTest::newRow("part by manufacturer") << int(Kind::Parts) << "Select Parts" << 0 << 3 << "bosch"
                                          << "P-100" << 7;
    QTest::newRow("part by vendor") << int(Kind::Parts) << "Select Parts" << 0 << 2 << "bosch"
                                    << "P-200" << 8;
    // The category search in box 2 must list only P-100, the one part in "Filters".
    QTest::newRow("part by category") << int(Kind::Parts) << "Select Parts" << 2 << 5 << "filt"
                                      << "P-100" << 7;
    QTest::newRow("technician by department") << int(Kind::Technicians) << "Search Records" << 0 << 3 << "engine"
                                              << "T-001" << 3;
    QTest::newRow("technician by last name") << int(Kind::Technicians) << "Search Records" << 2 << -1 << "kin"
                                             << "T-002" << 4;
    QTest::newRow("vendor by name") << int(Kind::Vendors) << "Search Records" << 1 << -1 << "denso"
                                    << "V-002" << 6;
    // A vehicle search returns the owner's customer number but the vehicle's own key.
    QTest::newRow("vehicle by registration: the owner's number and the vehicle")
        << int(Kind::Vehicles) << "Search Records" << 0 << 4 << "xob"
        << "C-002" << 13;
    // "FORD" in capitals is expected to match "Ford".
    QTest::newRow("vehicle by make") << int(Kind::Vehicles) << "Search Records" << 1 << 5 << "FORD"
                                     << "C-001" << 12;
    // The quick search window gives work orders key 0, whereas the work order picker gives the
    // WORKID (22 in typedNumberIsFound).
    QTest::newRow("work order by customer, no key") << int(Kind::WorkOrders) << "Select Work Order" << 0 << 4 << "smith"
                                                    << "WO-001" << 0;
    // The whole date typed in column 13 must narrow the list to one work order.
    QTest::newRow("work order by its whole opening date")
        << int(Kind::WorkOrders) << "Select Work Order" << 2 << 13 << "2024-03-02"
        << "WO-002" << 0;
    QTest::newRow("work order by status name") << int(Kind::WorkOrders) << "Select Work Order" << 1 << -1 << "complet"
                                               << "WO-002" << 0;
}

// The handler runs while execDialog shows the window. It counts the rows before and after typing,
// selects the first row and clicks OK. The result of the click is returned by the handler.
void TestSearchWindows::pickedRowGivesNumberAndKey()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(int, box);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(int, key);
    Shop shop;
    gui::QuickSearchWindow window(shop.state, Kind(kind));
    // Both counts start at -1, so the checks fail if the handler never ran.
    int before = -1;
    int after = -1;
    gui::pushDialogHandler([&](QDialog& d) {
        before = grid(d)->model()->rowCount();
        if (column >= 0)
            fieldList(d, box)->setCurrentIndex(column);
        QTest::keyClicks(searchBox(d, box), text);
        after = grid(d)->model()->rowCount();
        grid(d)->selectRow(0);
        return click(d, "okPushButton");
    });
    // Accepted only if the OK click in the handler closed the window.
    QCOMPARE(gui::execDialog(window), int(QDialog::Accepted));
    QVERIFY2(before > 1, "the first listing shows every record of the kind");
    // Each row's text narrows the grid to exactly one record.
    QCOMPARE(after, 1);
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(window.resultText(), number);
    QCOMPARE(window.resultKey(), key);
    // A successful pick shows no message.
    QVERIFY(shop.messages.shown().isEmpty());
}

// Checks that every box takes part in the search and which changes start a new one.
void TestSearchWindows::typingNarrowsTheGrid()
{
    Shop shop;
    gui::QuickSearchWindow window(shop.state, Kind::Customers);
    const QStringList everyone{"C-001", "C-002", "C-003"};
    gui::pushDialogHandler([&](QDialog& d) {
        // An inner lambda, so a failing QCOMPARE returns from it alone and the handler still
        // clicks Cancel to close the window.
        [&] {
            QCOMPARE(fieldChoices(d), (QStringList{"ID", "COMPANY NAME", "FIRSTNAME"}));
            QCOMPARE(shown(d), everyone);

            fieldList(d, 2)->setCurrentIndex(3); // LASTNAME
            QTest::keyClicks(searchBox(d, 2), QStringLiteral("smith"));
            QCOMPARE(shown(d), (QStringList{"C-001", "C-003"})); // SMITH and Goldsmith
            QTest::keyClicks(searchBox(d, 1), QStringLiteral("bolt"));
            QCOMPARE(shown(d), QStringList{"C-003"}); // both boxes must match
            // Box 2 is cleared; only box 1's "bolt" still filters.
            retype(searchBox(d, 2), {});
            QCOMPARE(shown(d), QStringList{"C-003"});
            // A text of blanks only counts as an empty box.
            retype(searchBox(d, 1), QStringLiteral("   "));
            QCOMPARE(shown(d), everyone); // only blanks left: every customer again

            // Another column alone does not search again; the next change of text does.
            QTest::keyClicks(searchBox(d, 0), QStringLiteral("john"));
            // Box 0 searches ID, which no customer matches with "john".
            QCOMPARE(shown(d), QStringList{});
            fieldList(d, 0)->setCurrentIndex(2); // FIRSTNAME
            QCOMPARE(shown(d), QStringList{});
            // The text becomes "john " and still finds John, so the trailing blank is not part of
            // the search.
            QTest::keyClick(searchBox(d, 0), Qt::Key_Space);
            QCOMPARE(shown(d), QStringList{"C-001"});

            // "o'b" in box 1, still on COMPANY NAME, matches nothing.
            QTest::keyClicks(searchBox(d, 1), QStringLiteral("o'b"));
            QCOMPARE(shown(d), QStringList{});
            // Box 1 is moved to LASTNAME, but the grid does not change until box 0 is cleared
            // below and the search runs again.
            fieldList(d, 1)->setCurrentIndex(3);
            retype(searchBox(d, 0), {});
            QCOMPARE(shown(d), QStringList{"C-002"}); // a quote finds O'Brien
        }();
        return click(d, "cancelPushButton");
    });
    QCOMPARE(gui::execDialog(window), int(QDialog::Rejected));
    QVERIFY(window.resultText().isEmpty());
    // Cancel leaves the result as it was: empty text and key -1.
    QCOMPARE(window.resultKey(), -1);
    QCOMPARE(shop.messages.texts(), QStringList{});
}

// The first OK, with nothing found, must warn and leave the window open. A second OK after a real
// search must accept.
void TestSearchWindows::okOnAnEmptyGridWarnsAndStays()
{
    Shop shop;
    gui::QuickSearchWindow window(shop.state, Kind::Vendors);
    bool stayed = false;
    QList<ScriptedMessages::Shown> warned;
    gui::pushDialogHandler([&](QDialog& d) {
        QTest::keyClicks(searchBox(d, 0), QStringLiteral("nobody"));
        const int result = click(d, "okPushButton");
        // The window stayed if it is still visible and the click did not accept it.
        stayed = d.isVisible() && result != QDialog::Accepted;
        warned = shop.messages.shown();
        // Lower-case "v-001" in box 0 is expected to find V-001. This handler selects no row, yet
        // OK accepts.
        retype(searchBox(d, 0), QStringLiteral("v-001"));
        return click(d, "okPushButton");
    });
    QCOMPARE(gui::execDialog(window), int(QDialog::Accepted));
    QVERIFY(stayed);
    QCOMPARE(warned.size(), 1);
    QCOMPARE(warned.first().text, kNothingSelected);
    QCOMPARE(warned.first().style, int(MessageFunnel::Warning));
    QCOMPARE(window.resultText(), QStringLiteral("V-001"));
    QCOMPARE(window.resultKey(), 5);
}

void TestSearchWindows::vehiclesOfOneCustomer_data()
{
    QTest::addColumn<int>("customer");
    QTest::addColumn<QString>("reg");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QStringList>("regs");
    // The three field lists offered when the search is limited to one customer.
    const QStringList restricted{"REG. NUM.", "MAKE", "MODEL"};
    QTest::newRow("a customer's two vehicles at once") << 1 << "" << restricted << QStringList{"ABC123", "XYZ9"};
    QTest::newRow("a customer without vehicles") << 3 << "" << restricted << QStringList{};
    QTest::newRow("typing stays with the customer") << 1 << "x" << restricted << QStringList{"XYZ9"};
    QTest::newRow("another customer") << 2 << "" << restricted << QStringList{"XOB1"};
    // Customer -1 means no restriction; the lists are then the customer ones and every vehicle
    // shows.
    QTest::newRow("no restriction: every vehicle")
        << -1 << "" << QStringList{"ID", "COMPANY NAME", "FIRSTNAME"} << QStringList{"ABC123", "XOB1", "XYZ9"};
}

// The handler types into box 0, reads the registrations from view column 4, picks the last row and
// clicks OK. The returned number and key are then checked against the database through Shop.
void TestSearchWindows::vehiclesOfOneCustomer()
{
    QFETCH(int, customer);
    QFETCH(QString, reg);
    QFETCH(QStringList, choices);
    QFETCH(QStringList, regs);
    Shop shop;
    QStringList gotChoices;
    QStringList gotRegs;
    QString picked;
    gui::pushDialogHandler([&](QDialog& d) {
        gotChoices = fieldChoices(d);
        QTest::keyClicks(searchBox(d, 0), reg);
        gotRegs = shown(d, 4);
        // With an empty grid, OK must warn; Cancel then closes the dialog.
        if (grid(d)->model()->rowCount() == 0) {
            click(d, "okPushButton");
            return click(d, "cancelPushButton");
        }
        const int last = grid(d)->model()->rowCount() - 1;
        grid(d)->selectRow(last);
        picked = grid(d)->model()->index(last, 4).data().toString();
        return click(d, "okPushButton");
    });
    // A value no record has, so an out-parameter left untouched shows as -7.
    int vid = -7;
    const QString number = gui::searchVehicles(shop.state, nullptr, customer, vid);
    QCOMPARE(gotChoices, choices);
    QCOMPARE(gotRegs, regs);
    if (regs.isEmpty()) {
        QCOMPARE(number, QString());
        QCOMPARE(vid, -7);
        // Only the nothing-selected warning from the OK on the empty grid.
        QCOMPARE(shop.messages.texts(), QStringList{kNothingSelected});
    } else {
        QCOMPARE(number, shop.ownerOf(picked));
        QCOMPARE(vid, shop.vehicleOf(picked));
        QVERIFY(shop.messages.shown().isEmpty());
    }
}

// Checks that the grid reads rows in batches and that a search still works over many rows.
void TestSearchWindows::firstRowsShowAtOnce()
{
    Shop shop;
    // 250 customers, M-100 to M-349, added in one transaction.
    shop.db.session().startTransaction();
    for (int cid = 100; cid < 350; ++cid)
        shop.run("insert into CUSTOMERS (CID, ID, LASTNAME) values (?, ?, 'Many')",
                 {cid, QStringLiteral("M-%1").arg(cid)});
    shop.db.session().commit();

    gui::QuickSearchWindow window(shop.state, Kind::Customers);
    int first = 0;
    int afterScrolling = 0;
    int narrowed = 0;
    gui::pushDialogHandler([&](QDialog& d) {
        first = grid(d)->model()->rowCount();
        QCoreApplication::processEvents();
        grid(d)->scrollToBottom();
        afterScrolling = grid(d)->model()->rowCount();
        QTest::keyClicks(searchBox(d, 0), QStringLiteral("m-34"));
        narrowed = grid(d)->model()->rowCount();
        grid(d)->selectRow(narrowed - 1);
        return click(d, "okPushButton");
    });
    QCOMPARE(gui::execDialog(window), int(QDialog::Accepted));
    // The window opens showing one batch, and one more scroll to the bottom reads a second batch.
    QCOMPARE(first, QueryModel::kBatch);
    QCOMPARE(afterScrolling, 2 * QueryModel::kBatch);
    // "m-34" matches M-340 to M-349 only; M-134 and M-234 do not contain "M-34".
    QCOMPARE(narrowed, 10); // M-340 to M-349
    QVERIFY(window.resultText().startsWith(QStringLiteral("M-34")));
    // The CID equals the number after "M-", so M-345 must give key 345.
    QCOMPARE(window.resultKey(), window.resultText().mid(2).toInt());
}

void TestSearchWindows::refusedStatementEmptiesTheGridUntilTheNextSearch()
{
    Shop shop;
    // A list text without the status names: a search on the status column names a column the engine lacks.
    gui::setWorkOrderListQuery(QStringLiteral("select wo.workid, wo.id from workorders wo"));
    gui::QuickSearchWindow window(shop.state, Kind::WorkOrders);
    QStringList opened;
    QStringList afterError;
    QStringList messagesAfterError;
    int errorStyle = -1;
    QStringList afterClearing;
    gui::pushDialogHandler([&](QDialog& d) {
        opened = shown(d);
        // Box 1 starts on the status column, so typing 'c' searches the missing column.
        QTest::keyClick(searchBox(d, 1), 'c');
        afterError = shown(d);
        messagesAfterError = shop.messages.texts();
        // Style of the first message shown, or -1 when none was shown.
        errorStyle = shop.messages.shown().isEmpty() ? -1 : shop.messages.shown().first().style;
        // OK on the grid the error emptied adds the nothing-selected warning.
        click(d, "okPushButton");
        // Clearing box 1 lists both work orders again.
        retype(searchBox(d, 1), {});
        afterClearing = shown(d);
        // "002" in box 0 narrows the list to WO-002, which the OK then returns.
        QTest::keyClicks(searchBox(d, 0), QStringLiteral("002"));
        return click(d, "okPushButton");
    });
    QCOMPARE(gui::execDialog(window), int(QDialog::Accepted));
    QCOMPARE(opened, (QStringList{"WO-001", "WO-002"}));
    QCOMPARE(afterError, QStringList{});
    QCOMPARE(messagesAfterError.size(), 1);
    // The error message must be the engine's own and not the nothing-selected warning.
    QVERIFY2(messagesAfterError.first() != kNothingSelected, qPrintable(messagesAfterError.first()));
    QCOMPARE(errorStyle, int(MessageFunnel::Plain));
    // After the error message, the only message is the warning from the OK on the empty grid.
    QCOMPARE(shop.messages.texts().mid(1), QStringList{kNothingSelected});
    QCOMPARE(afterClearing, (QStringList{"WO-001", "WO-002"}));
    QCOMPARE(window.resultText(), QStringLiteral("WO-002"));
}

void TestSearchWindows::overlongTextIsRefused_data()
{
    QTest::addColumn<bool>("inSelectDialog");
    QTest::newRow("quick search keeps its rows") << false;
    QTest::newRow("select dialog stays open") << true;
}

void TestSearchWindows::overlongTextIsRefused()
{
    QFETCH(bool, inSelectDialog);
    Shop shop;
    // Exactly the longest text allowed. A % is used because a typed % is matched as a plain
    // character.
    const QString longest(kMaxStatementText, QLatin1Char('%'));
    QStringList beforeRefusal;
    QStringList afterRefusal;
    QStringList everyCustomer;
    QStringList messagesBefore;
    bool stayed = false;
    if (inSelectDialog) {
        gui::pushDialogHandler([&](QDialog& d) {
            auto* id = child<QLineEdit>(d, QStringLiteral("idLineEdit"));
            id->setText(longest);
            click(d, "okPushButton");
            messagesBefore = shop.messages.texts(); // the longest accepted text is looked up: no such number
            shop.messages.clear();
            // One more character puts the text over the limit.
            QTest::keyClick(id, 'x');
            const int result = click(d, "okPushButton");
            stayed = d.isVisible() && result != QDialog::Accepted;
            return click(d, "cancelPushButton");
        });
        // A sentinel the picker must leave alone when it is cancelled.
        int key = 99;
        QCOMPARE(gui::pickPart(shop.state, nullptr, key), QString());
        QCOMPARE(key, 99);
        QCOMPARE(messagesBefore, QStringList{kNoSuchNumber});
        QVERIFY(stayed);
    } else {
        gui::QuickSearchWindow window(shop.state, Kind::Customers);
        gui::pushDialogHandler([&](QDialog& d) {
            // Setting the text searches the same way as typing.
            searchBox(d, 0)->setText(QStringLiteral("C-00"));
            everyCustomer = shown(d);
            // The longest text is still searched: a typed % is a plain character, and no customer number holds
            // one, so the rows go.
            searchBox(d, 0)->setText(longest);
            beforeRefusal = shown(d);
            messagesBefore = shop.messages.texts();
            // One % more goes over the limit: the grid keeps its rows (none here) and only the
            // warning is shown.
            QTest::keyClick(searchBox(d, 0), '%');
            afterRefusal = shown(d);
            return click(d, "cancelPushButton");
        });
        gui::execDialog(window);
        QCOMPARE(everyCustomer, (QStringList{"C-001", "C-002", "C-003"}));
        QCOMPARE(beforeRefusal, QStringList{});
        QCOMPARE(messagesBefore, QStringList{});
        QCOMPARE(afterRefusal, beforeRefusal);
    }
    // In both branches the too-long warning is the only message left. The select branch cleared
    // the no-such-number message before the refusal.
    QCOMPARE(shop.messages.texts(), QStringList{tooLongMessage()});
    // The too-long message is shown as a warning.
    QCOMPARE(shop.messages.shown().first().style, int(MessageFunnel::Warning));
}

void TestSearchWindows::typedNumberIsFound_data()
{
    QTest::addColumn<int>("picker");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("key");
    // Blanks around the typed number are expected to be ignored.
    QTest::newRow("customer") << int(Picker::Customer) << "  C-002 "
                              << "Select Record"
                              << "C-002" << 2;
    QTest::newRow("part") << int(Picker::Part) << " P-200"
                          << "Select Parts"
                          << "P-200" << 8;
    QTest::newRow("technician") << int(Picker::Technician) << "T-002  "
                                << "Select Record"
                                << "T-002" << 4;
    QTest::newRow("vendor") << int(Picker::Vendor) << " V-001 "
                            << "Select Record"
                            << "V-001" << 5;
    // The work order picker returns the WORKID, 22, where the quick search window gives 0.
    QTest::newRow("work order gives its Workid") << int(Picker::WorkOrder) << " WO-002 "
                                                 << "Select Work Order"
                                                 << "WO-002" << 22;
    // The customer picker by vehicle shows "Search by Vehicles" in its title.
    QTest::newRow("customer by vehicle, captioned with the items") << int(Picker::CustomerByVehicle) << "C-003 "
                                                                   << "Search by Vehicles"
                                                                   << "C-003" << 3;
}

void TestSearchWindows::typedNumberIsFound()
{
    QFETCH(int, picker);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    QFETCH(QString, number);
    QFETCH(int, key);
    Shop shop;
    QString gotCaption;
    bool focused = false;
    gui::pushDialogHandler([&](QDialog& d) {
        gotCaption = d.windowTitle();
        auto* id = child<QLineEdit>(d, QStringLiteral("idLineEdit"));
        d.activateWindow();
        // The number box must have the focus as soon as the window is active.
        focused = QTest::qWaitForWindowActive(&d) && id->hasFocus();
        QTest::keyClicks(id, typed);
        return click(d, "okPushButton");
    });
    // A sentinel, so a key that is never written does not pass the check.
    int gotKey = -99;
    QCOMPARE(runPicker(Picker(picker), shop.state, gotKey), number);
    QCOMPARE(gotKey, key);
    QCOMPARE(gotCaption, caption);
    QVERIFY2(focused, "the number box has the focus when the dialog opens");
    QVERIFY(shop.messages.shown().isEmpty());
}

// Each row gives a wrong number and a right one for the same picker.
void TestSearchWindows::unknownNumberIsRefused_data()
{
    QTest::addColumn<int>("picker");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("key");
    QTest::newRow("unknown customer") << int(Picker::Customer) << "C-999"
                                      << "C-001" << 1;
    // Only a whole number is expected to match: "P-10" does not find P-100.
    QTest::newRow("part of a part number") << int(Picker::Part) << "P-10"
                                           << "P-100" << 7;
    QTest::newRow("a customer's number for a technician") << int(Picker::Technician) << "C-001"
                                                          << "T-001" << 3;
    // Blanks only are refused with the same no-such-number message.
    QTest::newRow("nothing typed") << int(Picker::Vendor) << "  "
                                   << "V-002" << 6;
    // "wo-001" is expected to be refused, though WO-001 exists.
    QTest::newRow("work order number in lower case") << int(Picker::WorkOrder) << "wo-001"
                                                     << "WO-001" << 21;
}

void TestSearchWindows::unknownNumberIsRefused()
{
    QFETCH(int, picker);
    QFETCH(QString, wrong);
    QFETCH(QString, right);
    QFETCH(int, key);
    Shop shop;
    bool stayed = false;
    QList<ScriptedMessages::Shown> warned;
    gui::pushDialogHandler([&](QDialog& d) {
        auto* id = child<QLineEdit>(d, QStringLiteral("idLineEdit"));
        QTest::keyClicks(id, wrong);
        const int result = click(d, "okPushButton");
        // The picker stayed if it is still visible and the click did not accept it.
        stayed = d.isVisible() && result != QDialog::Accepted;
        warned = shop.messages.shown();
        retype(id, right);
        return click(d, "okPushButton");
    });
    int gotKey = -99;
    QCOMPARE(runPicker(Picker(picker), shop.state, gotKey), right);
    QVERIFY(stayed);
    QCOMPARE(warned.size(), 1);
    QCOMPARE(warned.first().text, kNoSuchNumber);
    QCOMPARE(warned.first().style, int(MessageFunnel::Warning));
    // Still one message over the whole run: the right number adds none.
    QCOMPARE(shop.messages.shown().size(), 1);
    QCOMPARE(gotKey, key);
}

void TestSearchWindows::f2TakesTheQuickSearchPick_data()
{
    QTest::addColumn<int>("picker");
    // "button" means clicking selectPushButton; any other value names the widget focused for F2.
    QTest::addColumn<QString>("how"); // the control that has the focus for F2, or the button
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("searchCaption");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("key");
    QTest::newRow("customer, F2 in the box") << int(Picker::Customer) << "idLineEdit"
                                             << "003"
                                             << "Search Records"
                                             << "C-003" << 3;
    QTest::newRow("part, the button") << int(Picker::Part) << "button"
                                      << "200"
                                      << "Select Parts"
                                      << "P-200" << 8;
    QTest::newRow("technician, F2 on OK") << int(Picker::Technician) << "okPushButton"
                                          << "001"
                                          << "Search Records"
                                          << "T-001" << 3;
    // F2 must open the search even with the focus on Cancel.
    QTest::newRow("vendor, F2 on Cancel") << int(Picker::Vendor) << "cancelPushButton"
                                          << "002"
                                          << "Search Records"
                                          << "V-002" << 6;
    QTest::newRow("work order") << int(Picker::WorkOrder) << "idLineEdit"
                                << "001"
                                << "Select Work Order"
                                << "WO-001" << 21;
    // Typed into box 0 of the vehicle search, "002" is expected to find C-002's vehicle. The
    // picker returns the owner's number and customer key 2, not the vehicle key 13.
    QTest::newRow("customer by vehicle: the owner") << int(Picker::CustomerByVehicle) << "selectPushButton"
                                                    << "002"
                                                    << "Search Records"
                                                    << "C-002" << 2;
}

// The inner handler is pushed only once the picker is open, so it is in place to answer the search
// window that F2 or the button opens from it.
void TestSearchWindows::f2TakesTheQuickSearchPick()
{
    QFETCH(int, picker);
    QFETCH(QString, how);
    QFETCH(QString, fragment);
    QFETCH(QString, searchCaption);
    QFETCH(QString, number);
    QFETCH(int, key);
    Shop shop;
    QString gotSearchCaption;
    QString boxAfterSearch;
    gui::pushDialogHandler([&](QDialog& d) {
        gui::pushDialogHandler([&](QDialog& search) {
            gotSearchCaption = search.windowTitle();
            QTest::keyClicks(searchBox(search, 0), fragment);
            grid(search)->selectRow(0);
            return click(search, "okPushButton");
        });
        if (how == QLatin1String("button"))
            click(d, "selectPushButton");
        else
            pressF2(d, child<QWidget>(d, how));
        // The picked number must be in the number box before OK is clicked.
        boxAfterSearch = child<QLineEdit>(d, QStringLiteral("idLineEdit"))->text();
        return click(d, "okPushButton");
    });
    int gotKey = -99;
    QCOMPARE(runPicker(Picker(picker), shop.state, gotKey), number);
    QCOMPARE(gotSearchCaption, searchCaption);
    QCOMPARE(boxAfterSearch, number);
    QCOMPARE(gotKey, key);
    QVERIFY(shop.messages.shown().isEmpty());
}

// Checks that Cancel on the picker returns nothing even after a search has filled in a number.
void TestSearchWindows::f2PickThenCancelGivesNothing()
{
    Shop shop;
    QString boxAfterSearch;
    gui::pushDialogHandler([&](QDialog& d) {
        gui::pushDialogHandler([&](QDialog& search) {
            QTest::keyClicks(searchBox(search, 0), QStringLiteral("002"));
            grid(search)->selectRow(0);
            return click(search, "okPushButton");
        });
        pressF2(d, child<QWidget>(d, QStringLiteral("idLineEdit")));
        boxAfterSearch = child<QLineEdit>(d, QStringLiteral("idLineEdit"))->text();
        return click(d, "cancelPushButton");
    });
    // Stays 99 because the picker was cancelled.
    int key = 99;
    QCOMPARE(gui::pickCustomer(shop.state, nullptr, key), QString());
    QCOMPARE(boxAfterSearch, QStringLiteral("C-002"));
    QCOMPARE(key, 99);
}

// A cancelled search must leave " P-100" in the box with its leading blank. OK then finds P-100
// with key 7, as typedNumberIsFound expects for blanks.
void TestSearchWindows::f2CancelledKeepsTheTypedText()
{
    Shop shop;
    QString boxAfterSearch;
    bool searchOpened = false;
    gui::pushDialogHandler([&](QDialog& d) {
        auto* id = child<QLineEdit>(d, QStringLiteral("idLineEdit"));
        QTest::keyClicks(id, QStringLiteral(" P-100"));
        gui::pushDialogHandler([&](QDialog& search) {
            searchOpened = true;
            // A row is selected before Cancel, so the test shows that the selection is not taken.
            grid(search)->selectRow(1);
            return click(search, "cancelPushButton");
        });
        pressF2(d, id);
        boxAfterSearch = id->text();
        return click(d, "okPushButton");
    });
    int key = 99;
    QCOMPARE(gui::pickPart(shop.state, nullptr, key), QStringLiteral("P-100"));
    QVERIFY(searchOpened);
    QCOMPARE(boxAfterSearch, QStringLiteral(" P-100"));
    QCOMPARE(key, 7);
}

// Real windows are shown, so the test needs a full GUI application.
QTEST_MAIN(TestSearchWindows)
#include "tst_searchwindows.moc"
