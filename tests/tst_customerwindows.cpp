// The customer and vehicle windows driven as a user would: the Customers commands with their select dialogs,
// the customer window with its vehicles page, the vehicle window, and what ends up in the database.
#include "TestShop.h"
#include "Texts.h"
#include "WindowDriver.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Formats.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "gui/customers/CustomerCommands.h"
#include "gui/customers/VehicleWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"
#include "gui/widgets/RecordBinder.h"
#include "gui/workorders/VehicleHistoryPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace rz;
using gui::ChoiceGroup;

namespace {

// The fixed day the clock shows in every test (set in init). Every date the windows propose is
// compared with it, and the year limits in vehicleWindowRefusesAndStaysOpen_data are derived from
// its year: one year ahead is accepted and two years ahead is refused.
const QDate kToday(2024, 3, 15);

// A value as read back: present (a missing number reads as 0 too) and equal.
bool storedAs(const QVariant& value, double expected)
{
    // The comparison is exact, so expected values have to be ones that read back exactly, such as
    // 0 or -1234.5.
    return !value.isNull() && value.toDouble() == expected;
}

// A TestShop whose OPTIONS row is set before the admin logs in. The business type names the
// vehicles page, and CUSTOMDAT1 becomes the label of the vehicle window's first custom box.
struct Shop : test::TestShop
{
    explicit Shop(const QString& items = QStringLiteral("Vehicles"))
    {
        // The items text is stored as THEBIZTYPE. editingKeepsOwnNumberAndShowsTheRow passes
        // "Boats" and expects that text on the third tab. newVehicleStoresWhatTheWindowShows
        // expects 'Insurer' beside dat1LineEdit.
        session().execute(QStringLiteral("update OPTIONS set THEBIZTYPE = ?, CUSTOMDAT1 = 'Insurer'"), {items});
        openAsAdmin();
        // The cache is loaded after the update, so state.options holds the values written above.
        state.options = loadOptionCache(session());
    }

    // An empty make is stored as NULL, and so is a year left as an invalid QVariant. LASTSERVICE
    // always gets the same set date, so editAndDeleteFromTheVehiclesPage can check that an
    // existing date is shown and kept.
    void addVehicle(int vid, int cid, const QString& reg, const QString& make = {}, const QVariant& year = {})
    {
        session().execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, MAKE, TYEAR, LASTSERVICE) "
                                         "values (?, ?, ?, ?, ?, '2020-05-01')"),
                          {vid, cid, reg, make.isEmpty() ? QVariant() : QVariant(make), year});
    }
};

using test::child;
using test::click;
using test::typeInto;

// The select dialog: the number typed, then "&Ok".
void pick(const QString& id)
{
    // Scripts are registered before the command that opens the dialog runs, in the order the
    // command shows its windows: the select dialog first, then the customer window.
    test::onDialog(
        "selectDialog", [id](QDialog& d) { typeInto(d, "idLineEdit", id); }, "okPushButton");
}

void onCustomerWindow(std::function<void(QDialog&)> script, const char* closeWith = "okPushButton")
{
    // The script runs while the window is open, and only then is closeWith clicked. Tests that
    // must leave the database untouched pass "cancelPushButton".
    test::onDialog("customerDialog", std::move(script), closeWith);
}

void onVehicleWindow(std::function<void(QDialog&)> script, const char* closeWith = "okPushButton")
{
    // A nullptr closeWith means nothing is clicked after the script, for scripts that have already
    // closed the window with Ok themselves.
    test::onDialog("vehicleDialog", std::move(script), closeWith);
}

QTableView* vehiclesGrid(QDialog& customer)
{
    return child<QTableView>(customer, "vehiclesTableView");
}

// Selects the grid row of the vehicle with that registration; false when the grid does not show it.
bool selectVehicle(QDialog& customer, const QString& reg)
{
    // Column 0 is the registration; the grid's first header is "REG. NUM.".
    return test::selectRowWith(vehiclesGrid(customer), 0, reg);
}

QStringList items(QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    // Sorted, so comparisons do not depend on the order in which the window fills the list.
    out.sort();
    return out;
}

} // namespace

// Each private slot is a Qt Test function. A slot ending in _data supplies the rows for the test
// of the same name, and init and cleanup run around every row.
class TestCustomerWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newCustomerWindow();
    void customerWindowRefusesAndStaysOpen_data();
    void customerWindowRefusesAndStaysOpen();
    void editingKeepsOwnNumberAndShowsTheRow();
    void vehicleAddedThenCustomerWindowCancelled_data();
    void vehicleAddedThenCustomerWindowCancelled();
    void newVehicleStoresWhatTheWindowShows();
    void vehicleWindowRefusesAndStaysOpen_data();
    void vehicleWindowRefusesAndStaysOpen();
    void listsOfferOnlyStoredValues();
    void editAndDeleteFromTheVehiclesPage();
    void vehicleWindowShowsItsHistory();
    void storedOddYearIsCheckedOnlyWhenChanged_data();
    void storedOddYearIsCheckedOnlyWhenChanged();
    void deleteCustomer_data();
    void deleteCustomer();
    void keyTakenMeanwhileLeavesTheMainWindowUsable();
    void dateBoxesTakeTypingFromTheFirstClick_data();
    void dateBoxesTakeTypingFromTheFirstClick();
};

void TestCustomerWindows::init()
{
    test::startScriptedDialogs();
    // With the clock fixed at 9:30 on kToday, every proposed date and every stored DOB can be
    // compared with kToday.
    clock::setFixed(QDateTime(kToday, QTime(9, 30)));
}

void TestCustomerWindows::cleanup()
{
    test::checkScriptedDialogs();
    // The empty QDateTime undoes the fixed clock set in init.
    clock::setFixed({});
}

void TestCustomerWindows::newCustomerWindow()
{
    // Customer 41 is the highest stored, so the window proposes C000042 and the new row gets CID
    // 42, even though the test types its own number C-77 over the proposal.
    Shop shop;
    shop.addCustomer(41, QStringLiteral("C000041"));
    QString proposed, balance, title;
    QStringList pages;
    // Each starts as the opposite of what is asserted, so a script that never ran cannot pass.
    bool taxesEnabled = true, taxesAll = false, balanceReadOnly = false;
    QDate birth;
    onCustomerWindow([&](QDialog& d) {
        title = d.windowTitle();
        proposed = child<QLineEdit>(d, "idLineEdit")->text();
        auto* tabs = child<QTabWidget>(d, "pagesTabWidget");
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        auto* taxes = child<ChoiceGroup>(d, "taxOptionsGroupBox");
        taxesEnabled = taxes->isEnabled();
        // The tax button at index 3 is expected checked in a new window, and TAXOPITON is later
        // expected to hold 3.
        taxesAll = taxes->button(3)->isChecked();
        auto* money = child<QLineEdit>(d, "accountBalanceLineEdit");
        balance = money->text();
        balanceReadOnly = money->isReadOnly();
        birth = child<QDateEdit>(d, "birthDateEdit")->date();
        typeInto(d, "idLineEdit", QStringLiteral("C-77"));
        typeInto(d, "firstNameLineEdit", QStringLiteral("Ann"));
        typeInto(d, "shipCityLineEdit", QStringLiteral("Dover"));
        // Gender button 1 is expected back as GENDER = 1.
        child<ChoiceGroup>(d, "genderGroupBox")->button(1)->click();
    });
    // No to the add-another question asked after the save ends the command; texts() then shows
    // that this question was the only message.
    shop.messages.answer(false);
    gui::newCustomers(shop.state, nullptr);

    QCOMPARE(title, QStringLiteral("Customer Data"));
    QCOMPARE(proposed, QStringLiteral("C000042"));
    // A customer's vehicles can be added only once the customer is stored.
    QCOMPARE(pages, (QStringList{"Main Information", "Other", "Memo"}));
    QVERIFY(!taxesEnabled);
    QVERIFY(taxesAll);
    QCOMPARE(balance, format::money(0));
    QVERIFY(balanceReadOnly);
    QCOMPARE(birth, kToday);
    QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});

    // The row is found by the typed number, not the proposed one.
    const QString stored = QStringLiteral("ID = 'C-77'");
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), stored), 1);
    // The key still follows the highest stored one, 41 + 1 = 42, even though the number typed is
    // not the proposed one.
    QCOMPARE(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("CID"), stored).toInt(), 42);
    QCOMPARE(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("FIRSTNAME"), stored).toString(),
             QStringLiteral("Ann"));
    QCOMPARE(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("SHIPCITY"), stored).toString(),
             QStringLiteral("Dover"));
    QCOMPARE(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("GENDER"), stored).toInt(), 1);
    QCOMPARE(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("TAXOPITON"), stored).toInt(), 3);
    // storedAs is used so that a NULL balance does not pass as 0.
    QVERIFY(storedAs(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("ACCBAL"), stored), 0.0));
    QCOMPARE(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("DOB"), stored).toDate(), kToday);
    // A box left empty stays without a value.
    QVERIFY(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("LASTNAME"), stored).isNull());
}

// Blank and spaces-only both give kIdBlank, so the number is trimmed before the blank check. The
// apostrophe rows check that a typed quote still matches O'Neil's stored number. The edit rows
// open C000001 and type the other customer's number or nothing.
void TestCustomerWindows::customerWindowRefusesAndStaysOpen_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::newRow("new, blank") << "new"
                                << "" << test::kIdBlank;
    QTest::newRow("new, spaces") << "new"
                                 << "   " << test::kIdBlank;
    QTest::newRow("new, another's number") << "new"
                                           << "C000001" << test::kIdTaken;
    QTest::newRow("new, another's number with an apostrophe") << "new"
                                                              << "O'Neil" << test::kIdTaken;
    QTest::newRow("edit, another's number") << "edit"
                                            << "O'Neil" << test::kIdTaken;
    QTest::newRow("edit, blank") << "edit"
                                 << "" << test::kIdBlank;
}

// Ok is clicked inside the script, so the refusal can be seen while the window is still open. The
// window is then closed with Cancel, and nothing may be stored.
void TestCustomerWindows::customerWindowRefusesAndStaysOpen()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C000001"));
    shop.addCustomer(2, QStringLiteral("O'Neil"));
    int result = -1;
    bool stillShown = false;
    QList<ScriptedMessages::Shown> shown;
    // Edit opens the select dialog before the customer window, so its script is registered first.
    if (command == QLatin1String("edit"))
        pick(QStringLiteral("C000001"));
    onCustomerWindow(
        [&](QDialog& d) {
            typeInto(d, "idLineEdit", typed);
            typeInto(d, "lastNameLineEdit", QStringLiteral("Changed"));
            result = click(d, "okPushButton");
            stillShown = d.isVisible();
            // Captured at this moment, so it holds only what the Ok click showed.
            shown = shop.messages.shown();
        },
        "cancelPushButton");
    if (command == QLatin1String("edit"))
        gui::editCustomer(shop.state, nullptr);
    else
        gui::newCustomers(shop.state, nullptr);

    QVERIFY(result != QDialog::Accepted);
    QVERIFY(stillShown);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, warning);
    QCOMPARE(shown[0].style, int(MessageFunnel::Warning));
    // "1 = 1" counts every row: still the two customers added above.
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), QStringLiteral("1 = 1")), 2);
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), QStringLiteral("LASTNAME = 'Changed'")), 0);
    // Neither the refusal nor the cancel may leave a transaction open.
    QVERIFY(!shop.session().inTransaction());
}

void TestCustomerWindows::editingKeepsOwnNumberAndShowsTheRow()
{
    // "Boats" is the business type, expected as the vehicles tab's text.
    Shop shop(QStringLiteral("Boats"));
    shop.addCustomer(1, QStringLiteral("C000001"));
    shop.addCustomer(2, QStringLiteral("C000002"));
    // Customer 2 gets values in every kind of box. A leap day birth date and a negative balance
    // with a fraction check that loading keeps them exact.
    shop.session().execute(QStringLiteral("update CUSTOMERS set FIRSTNAME = 'Bo', GENDER = 1, TAXOPITON = 1, "
                                          "ACCBAL = -1234.5, DOB = '1980-02-29', NOTES = 'Pays late' where CID = 2"));
    QString first, balance, notes, vehiclesTab;
    int gender = -1, taxes = -1;
    QDate birth;
    // The spaces around the number are expected to be ignored by the select dialog.
    pick(QStringLiteral(" C000002 "));
    onCustomerWindow([&](QDialog& d) {
        first = child<QLineEdit>(d, "firstNameLineEdit")->text();
        balance = child<QLineEdit>(d, "accountBalanceLineEdit")->text();
        notes = child<QPlainTextEdit>(d, "notesPlainTextEdit")->toPlainText();
        gender = child<ChoiceGroup>(d, "genderGroupBox")->currentIndex();
        taxes = child<ChoiceGroup>(d, "taxOptionsGroupBox")->currentIndex();
        birth = child<QDateEdit>(d, "birthDateEdit")->date();
        // Index 2 is the vehicles page when editing; a new customer window has Memo in that place.
        vehiclesTab = child<QTabWidget>(d, "pagesTabWidget")->tabText(2);
        typeInto(d, "lastNameLineEdit", QStringLiteral("Changed"));
    });
    gui::editCustomer(shop.state, nullptr);

    QCOMPARE(first, QStringLiteral("Bo"));
    QCOMPARE(balance, format::money(-1234.5));
    QCOMPARE(notes, QStringLiteral("Pays late"));
    QCOMPARE(gender, 1);
    QCOMPARE(taxes, 1);
    QCOMPARE(birth, QDate(1980, 2, 29));
    QCOMPARE(vehiclesTab, QStringLiteral("Boats"));
    // Neither a warning for its own number nor the add-another question is shown when editing.
    QVERIFY(shop.messages.shown().isEmpty());
    QCOMPARE(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("LASTNAME"), QStringLiteral("CID = 2")).toString(),
             QStringLiteral("Changed"));
    QCOMPARE(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("ID"), QStringLiteral("CID = 2")).toString(),
             QStringLiteral("C000002"));
    // What the window did not change stays as it was, the balance above all.
    QVERIFY(storedAs(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("ACCBAL"), QStringLiteral("CID = 2")),
                     -1234.5));
    QCOMPARE(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("TAXOPITON"), QStringLiteral("CID = 2")).toInt(),
             1);
}

// The same cancelled customer window reached from two commands. From Edit, a vehicle added inside
// it is expected to be dropped; from search by vehicle it is expected to stay.
void TestCustomerWindows::vehicleAddedThenCustomerWindowCancelled_data()
{
    QTest::addColumn<bool>("searchByVehicle");
    QTest::addColumn<bool>("kept");
    QTest::newRow("edit customer") << false << false;
    QTest::newRow("search by vehicle") << true << true;
}

// The vehicle window opens only while the customer window is shown, so its script and the
// add-another answer are registered inside the customer script, just before the New click.
void TestCustomerWindows::vehicleAddedThenCustomerWindowCancelled()
{
    QFETCH(bool, searchByVehicle);
    QFETCH(bool, kept);
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C000001"));
    shop.addCustomer(2, QStringLiteral("C000002"));
    shop.addVehicle(5, 2, QStringLiteral("OLD-5"));
    int rowsBefore = -1, rowsAfter = -1;
    bool newShown = false;
    pick(QStringLiteral("C000002"));
    onCustomerWindow(
        [&](QDialog& d) {
            typeInto(d, "firstNameLineEdit", QStringLiteral("Changed"));
            rowsBefore = vehiclesGrid(d)->model()->rowCount();
            onVehicleWindow([](QDialog& v) { typeInto(v, "regLineEdit", QStringLiteral("NEW-1")); });
            shop.messages.answer(false);
            click(d, "newVehiclePushButton");
            // The grid goes from 1 row to 2 and shows NEW-1 before the customer window is closed.
            rowsAfter = vehiclesGrid(d)->model()->rowCount();
            newShown = selectVehicle(d, QStringLiteral("NEW-1"));
        },
        "cancelPushButton");
    if (searchByVehicle)
        gui::searchByVehicle(shop.state, nullptr);
    else
        gui::editCustomer(shop.state, nullptr);

    QCOMPARE(rowsBefore, 1);
    QCOMPARE(rowsAfter, 2);
    QVERIFY(newShown);
    QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});
    // kept picks which outcome the row expects. Vehicle 5, stored before, must survive in both.
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("REG = 'NEW-1' and CID = 2")), kept ? 1 : 0);
    // The customer's own changes go with the cancelled window either way.
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), QStringLiteral("FIRSTNAME = 'Changed'")), 0);
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("VID = 5")), 1);
    // Cancelling after a vehicle was saved must not leave a transaction open.
    QVERIFY(!shop.session().inTransaction());
}

void TestCustomerWindows::newVehicleStoresWhatTheWindowShows()
{
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C000001"));
    // Vehicle 9 is the highest key, so the new vehicle is expected as VID 10. Its make and year
    // also seed the window's lists.
    shop.addVehicle(9, 1, QStringLiteral("OTHER"), QStringLiteral("Opel"), 2010);
    QList<QDate> proposed;
    QString customLabel, title;
    pick(QStringLiteral("C000001"));
    onCustomerWindow([&](QDialog& d) {
        onVehicleWindow([&](QDialog& v) {
            title = v.windowTitle();
            // All four date boxes of a new vehicle propose kToday.
            for (const char* date :
                 {"manufactureDateEdit", "inspectionDateEdit", "lastServiceDateEdit", "nextServiceDateEdit"})
                proposed << child<QDateEdit>(v, date)->date();
            auto* custom = child<QLineEdit>(v, "dat1LineEdit");
            // The label is read through the form layout that holds the box, so the check is on the
            // text the user sees beside it, taken from CUSTOMDAT1.
            auto* form = qobject_cast<QFormLayout*>(custom->parentWidget()->layout());
            customLabel = qobject_cast<QLabel*>(form->labelForField(custom))->text();
            // An apostrophe in the registration must be stored as typed.
            typeInto(v, "regLineEdit", QStringLiteral("KA'1"));
            typeInto(v, "makeComboBox", QStringLiteral("Lada"));
            typeInto(v, "yearComboBox", QStringLiteral("2015"));
            typeInto(v, "engineSizeComboBox", QStringLiteral("1.6"));
            typeInto(v, "mileageLineEdit", QStringLiteral("120500"));
            typeInto(v, "dat1LineEdit", QStringLiteral("Acme Mutual"));
            child<ChoiceGroup>(v, "transmissionGroupBox")->button(1)->click();
            child<QCheckBox>(v, "airCheckBox")->click();
        });
        shop.messages.answer(false);
        click(d, "newVehiclePushButton");
    });
    gui::editCustomer(shop.state, nullptr);

    QCOMPARE(title, QStringLiteral("Customer Vehicles/Items"));
    // Four copies of kToday, one for each date box in the order read above.
    QCOMPARE(proposed, QList<QDate>(4, kToday));
    QCOMPARE(customLabel, QStringLiteral("Insurer"));
    // The quote is doubled in this SQL literal to match the stored KA'1.
    const QString stored = QStringLiteral("REG = 'KA''1'");
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), stored), 1);
    auto col = [&](const char* c) { return shop.column(QStringLiteral("VEHICLES"), QLatin1String(c), stored); };
    QCOMPARE(col("VID").toInt(), 10);
    QCOMPARE(col("CID").toInt(), 1);
    for (const char* date : {"MANUFACTURE", "INSPECTION", "LASTSERVICE", "NEXTSERVICE"})
        QCOMPARE(col(date).toDate(), kToday);
    QCOMPARE(col("MAKE").toString(), QStringLiteral("Lada"));
    QCOMPARE(col("TYEAR").toInt(), 2015);
    QCOMPARE(col("TSIZE").toDouble(), 1.6);
    QCOMPARE(col("MILEAGE").toDouble(), 120500.0);
    QCOMPARE(col("DAT1").toString(), QStringLiteral("Acme Mutual"));
    QCOMPARE(col("TRANSMISSION").toInt(), 1);
    // The axle and drive groups, left untouched, are expected to be stored as 0 and not NULL.
    // HYBRID, also untouched, is expected to stay NULL.
    QVERIFY(storedAs(col("AXLE"), 0));
    QVERIFY(storedAs(col("DRIVET"), 0));
    QCOMPARE(col("AIR").toInt(), 1);
    QVERIFY(col("HYBRID").isNull());
}

void TestCustomerWindows::vehicleWindowRefusesAndStaysOpen_data()
{
    // With kToday in 2024 this is 2025, which is accepted, while 2026 is refused. 1899 is below
    // the lowest year allowed.
    const QString nextYear = QString::number(kToday.year() + 1);
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning"); // empty: accepted
    QTest::newRow("year in letters") << "yearComboBox"
                                     << "abc" << test::kModelYearInvalid;
    QTest::newRow("year before 1900") << "yearComboBox"
                                      << "1899" << test::kModelYearInvalid;
    QTest::newRow("year after next year")
        << "yearComboBox" << QString::number(kToday.year() + 2) << test::kModelYearInvalid;
    QTest::newRow("next year accepted") << "yearComboBox" << nextYear << "";
    // The mileage and engine rows expect a warning that contains the box's caption in quotes, not
    // a fixed text.
    QTest::newRow("letters in the mileage") << "mileageLineEdit"
                                            << "12k"
                                            << "\"Odometer/Mileage\"";
    QTest::newRow("letters in the engine size") << "engineSizeComboBox"
                                                << "big"
                                                << "\"Engine (cc)\"";
    QTest::newRow("another customer's registration") << "regLineEdit"
                                                     << "ZZ-900" << test::kRegistrationTaken;
    // The spaces are expected to be trimmed, so " ZZ-900 " still matches customer 2's vehicle.
    QTest::newRow("another customer's registration, spaces around") << "regLineEdit"
                                                                    << " ZZ-900 " << test::kRegistrationTaken;
}

void TestCustomerWindows::vehicleWindowRefusesAndStaysOpen()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C000001"));
    shop.addCustomer(2, QStringLiteral("C000002"));
    shop.addVehicle(20, 2, QStringLiteral("ZZ-900"));
    int result = -1;
    bool stillShown = false;
    pick(QStringLiteral("C000001"));
    onCustomerWindow([&](QDialog& d) {
        onVehicleWindow(
            [&](QDialog& v) {
                // When another box is under test, the vehicle gets a registration of its own, so
                // each row differs from an accepted vehicle only in the box under test.
                if (box != QLatin1String("regLineEdit"))
                    typeInto(v, "regLineEdit", QStringLiteral("MINE"));
                // The box name arrives as a QString row value; typeInto takes it as a char
                // pointer.
                typeInto(v, box.toLatin1().constData(), typed);
                result = click(v, "okPushButton");
                stillShown = v.isVisible();
            },
            warning.isEmpty() ? nullptr : "cancelPushButton");
        click(d, "newVehiclePushButton");
    });
    // The add-another question comes only after a save, so it is answered only for the accepted
    // row. It is registered before editCustomer because the question is asked during it.
    if (warning.isEmpty())
        shop.messages.answer(false);
    gui::editCustomer(shop.state, nullptr);

    const int stored = shop.count(QStringLiteral("VEHICLES"), QStringLiteral("CID = 1"));
    if (warning.isEmpty()) {
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});
        QCOMPARE(stored, 1);
        return;
    }
    QVERIFY(result != QDialog::Accepted);
    QVERIFY(stillShown);
    QCOMPARE(shop.messages.shown().size(), 1);
    // Checked by containment, since the warning wraps the field name. On failure the text actually
    // shown is printed.
    QVERIFY2(shop.messages.shown()[0].text.contains(warning), qPrintable(shop.messages.shown()[0].text));
    QCOMPARE(shop.messages.shown()[0].style, int(MessageFunnel::Warning));
    // Nothing may be stored for customer 1 when the window refused.
    QCOMPARE(stored, 0);
}

void TestCustomerWindows::listsOfferOnlyStoredValues()
{
    // Three vehicles across two customers: Opel twice and one vehicle without a year. The lists
    // are expected to hold each stored make once and only years that are stored.
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C000001"));
    shop.addCustomer(2, QStringLiteral("C000002"));
    shop.addVehicle(1, 1, QStringLiteral("A"), QStringLiteral("Opel"), 2010);
    shop.addVehicle(2, 2, QStringLiteral("B"), QStringLiteral("Ford"), 2015);
    shop.addVehicle(3, 2, QStringLiteral("C"), QStringLiteral("Opel"));
    QStringList makes, years, colors;
    QString makeShown;
    pick(QStringLiteral("C000001"));
    onCustomerWindow(
        [&](QDialog& d) {
            onVehicleWindow(
                [&](QDialog& v) {
                    makes = items(child<QComboBox>(v, "makeComboBox"));
                    years = items(child<QComboBox>(v, "yearComboBox"));
                    colors = items(child<QComboBox>(v, "colorComboBox"));
                    makeShown = child<QComboBox>(v, "makeComboBox")->currentText();
                },
                "cancelPushButton");
            click(d, "newVehiclePushButton");
        },
        "cancelPushButton");
    gui::editCustomer(shop.state, nullptr);

    // Opel appears twice in VEHICLES but once in the list. Years hold only 2010 and 2015 because
    // vehicle 3 has no year. No vehicle has a colour, so that list is empty.
    QCOMPARE(makes, (QStringList{"Ford", "Opel"}));
    QCOMPARE(years, (QStringList{"2010", "2015"}));
    QVERIFY(colors.isEmpty());
    // A new vehicle's list suggests; it does not fill the box.
    QCOMPARE(makeShown, QString());
    // A cancelled vehicle window asks nothing.
    QVERIFY(shop.messages.shown().isEmpty());
}

void TestCustomerWindows::editAndDeleteFromTheVehiclesPage()
{
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C000001"));
    shop.addVehicle(1, 1, QStringLiteral("KEEP"), QStringLiteral("Opel"), 2010);
    shop.addVehicle(2, 1, QStringLiteral("GONE"), QStringLiteral("Ford"), 2011);
    QString regShown, makeShown, yearShown;
    QDate lastServiceShown;
    int rowsAfterDelete = -1;
    // Both selections must succeed; otherwise Edit and Delete would act on whatever row was
    // current.
    bool selected[2] = {false, false};
    QStringList headers;
    pick(QStringLiteral("C000001"));
    onCustomerWindow([&](QDialog& d) {
        QAbstractItemModel* grid = vehiclesGrid(d)->model();
        for (int c = 0; c < grid->columnCount(); ++c)
            headers << grid->headerData(c, Qt::Horizontal).toString();
        selected[0] = selectVehicle(d, QStringLiteral("KEEP"));
        onVehicleWindow([&](QDialog& v) {
            regShown = child<QLineEdit>(v, "regLineEdit")->text();
            makeShown = child<QComboBox>(v, "makeComboBox")->currentText();
            yearShown = child<QComboBox>(v, "yearComboBox")->currentText();
            lastServiceShown = child<QDateEdit>(v, "lastServiceDateEdit")->date();
            // Changed in the vehicle window, which then closes with the default Ok.
            typeInto(v, "makeComboBox", QStringLiteral("Vauxhall"));
        });
        click(d, "editVehiclePushButton");
        selected[1] = selectVehicle(d, QStringLiteral("GONE"));
        // Yes to the delete question, registered before the click that asks it.
        shop.messages.answer(true);
        click(d, "deleteVehiclePushButton");
        // Two vehicles before the delete, so one row is left.
        rowsAfterDelete = vehiclesGrid(d)->model()->rowCount();
    });
    gui::editCustomer(shop.state, nullptr);

    QCOMPARE(headers, (QStringList{"REG. NUM.", "YEAR", "MAKE", "MODEL", "COLOR", "ENIGINE SIZE(cc)"}));
    QVERIFY(selected[0] && selected[1]);
    QCOMPARE(regShown, QStringLiteral("KEEP"));
    QCOMPARE(makeShown, QStringLiteral("Opel"));
    QCOMPARE(yearShown, QStringLiteral("2010"));
    QCOMPARE(lastServiceShown, QDate(2020, 5, 1));
    QCOMPARE(rowsAfterDelete, 1);
    // The delete question names the vehicle by registration and make. Saving the edited vehicle
    // asks nothing.
    QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("Delete vehicle GONE Ford?")});
    // Its own registration, accepted again; the dates it had are kept.
    QCOMPARE(shop.column(QStringLiteral("VEHICLES"), QStringLiteral("MAKE"), QStringLiteral("VID = 1")).toString(),
             QStringLiteral("Vauxhall"));
    QCOMPARE(shop.column(QStringLiteral("VEHICLES"), QStringLiteral("LASTSERVICE"), QStringLiteral("VID = 1")).toDate(),
             QDate(2020, 5, 1));
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("VID = 2")), 0);
}

void TestCustomerWindows::vehicleWindowShowsItsHistory()
{
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C000001"));
    shop.addVehicle(1, 1, QStringLiteral("BACK"), QStringLiteral("Opel"), 2010);
    shop.addVehicle(2, 1, QStringLiteral("OTHER"), QStringLiteral("Ford"), 2011);
    // Vehicle 1 came twice (an older visit and the latest, voided); vehicle 2 once, most recently of all.
    const auto workOrder = [&](int workid, int vid, int status, const QDate& day, const QString& problem) {
        shop.session().execute(
            QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, THEDATE, DESCRIBEDPROBLEM, "
                           "PAYMENTMETHOD, DISCOUNT, PAID, ACCDEDUCTION, ACCDEDUCTED, ADDBALANCE, TAX1, TAX2) "
                           "values (?, ?, 1, ?, ?, ?, ?, 1, 0, 0, 0, 0, 0, 0, 0)"),
            {workid, QStringLiteral("WO-%1").arg(workid), vid, status, day, problem});
    };
    workOrder(1, 1, 2, QDate(2023, 4, 2), QStringLiteral("Brakes squeal\nat low speed"));
    workOrder(2, 1, 3, QDate(2023, 11, 20), QStringLiteral("Oil change"));
    workOrder(3, 2, 2, QDate(2024, 2, 1), QStringLiteral("Tyres"));
    // A balance with one decimal, expected in the glance as 12.50.
    shop.session().execute(QStringLiteral("update CUSTOMERS set ACCBAL = 12.5 where CID = 1"));

    QStringList listed;
    QString glance;
    bool newHasPanel = true;
    pick(QStringLiteral("C000001"));
    onCustomerWindow(
        [&](QDialog& d) {
            selectVehicle(d, QStringLiteral("BACK"));
            onVehicleWindow(
                [&](QDialog& v) {
                    // The dialog is the vehicle window itself, so the cast reaches its history
                    // panel. A failing QVERIFY here returns from the script only, but the test is
                    // still marked failed.
                    auto* history = static_cast<gui::VehicleWindow&>(v).history();
                    QVERIFY(history);
                    QVERIFY(history->isVisibleTo(&v));
                    for (int r = 0; r < history->model()->rowCount(); ++r)
                        listed << history->model()->value(r, QStringLiteral("ID")).toString() + QLatin1Char(' ') +
                                      history->model()->value(r, QStringLiteral("PROBLEM")).toString();
                    // The glance is read while the window is open; its text is checked after the
                    // command returns.
                    glance = history->glance()->text();
                },
                "cancelPushButton");
            // Edit opens the window for BACK, selected above.
            click(d, "editVehiclePushButton");
            // The pointer is converted to bool. newHasPanel starts true, so the check below fails
            // if this script never ran.
            onVehicleWindow([&](QDialog& v) { newHasPanel = static_cast<gui::VehicleWindow&>(v).history(); },
                            "cancelPushButton");
            click(d, "newVehiclePushButton");
        },
        "cancelPushButton");
    gui::editCustomer(shop.state, nullptr);

    // Only this vehicle's work orders, newest first, the problem on one line; a new vehicle has no history.
    QCOMPARE(listed,
             (QStringList{QStringLiteral("WO-2 Oil change"), QStringLiteral("WO-1 Brakes squeal at low speed")}));
    QVERIFY2(glance.contains(QStringLiteral("12.50")), qPrintable(glance));
    // The date checked is work order 3's, on the other vehicle, in the default locale's short
    // format.
    QVERIFY2(glance.contains(QLocale().toString(QDate(2024, 2, 1), QLocale::ShortFormat)), qPrintable(glance));
    QVERIFY(!newHasPanel);
}

void TestCustomerWindows::storedOddYearIsCheckedOnlyWhenChanged_data()
{
    // A year outside the accepted range, stored directly. Only a changed year is expected to be
    // checked: 1851 is refused, while 2015 is accepted and stored.
    QTest::addColumn<QString>("year"); // typed over the stored 1850; empty: left as it is
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("storedYear");
    QTest::newRow("year left alone") << "" << true << 1850;
    QTest::newRow("year changed to another odd one") << "1851" << false << 1850;
    QTest::newRow("year corrected") << "2015" << true << 2015;
}

void TestCustomerWindows::storedOddYearIsCheckedOnlyWhenChanged()
{
    QFETCH(QString, year);
    QFETCH(bool, accepted);
    QFETCH(int, storedYear);
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C000001"));
    // Stored before the year was checked, or by another program.
    shop.addVehicle(1, 1, QStringLiteral("OLD"), QStringLiteral("Ford"), 1850);
    bool selected = false;
    int result = -1;
    pick(QStringLiteral("C000001"));
    onCustomerWindow([&](QDialog& d) {
        selected = selectVehicle(d, QStringLiteral("OLD"));
        onVehicleWindow(
            [&](QDialog& v) {
                // The model is typed in every row, so whether the save happened shows in MODEL:
                // "Model T" when accepted, empty when refused.
                typeInto(v, "modelComboBox", QStringLiteral("Model T"));
                if (!year.isEmpty())
                    typeInto(v, "yearComboBox", year);
                result = click(v, "okPushButton");
            },
            accepted ? nullptr : "cancelPushButton");
        click(d, "editVehiclePushButton");
    });
    gui::editCustomer(shop.state, nullptr);

    QVERIFY(selected);
    QCOMPARE(result == QDialog::Accepted, accepted);
    // Editing a vehicle asks nothing, so an accepted row shows no message at all.
    QCOMPARE(shop.messages.texts(), accepted ? QStringList{} : QStringList{test::kModelYearInvalid});
    QCOMPARE(shop.column(QStringLiteral("VEHICLES"), QStringLiteral("MODEL"), QStringLiteral("VID = 1")).toString(),
             accepted ? QStringLiteral("Model T") : QString());
    QCOMPARE(shop.column(QStringLiteral("VEHICLES"), QStringLiteral("TYEAR"), QStringLiteral("VID = 1")).toInt(),
             storedYear);
}

void TestCustomerWindows::deleteCustomer_data()
{
    // answers are queued in the order the questions are asked. A row lists only as many answers as
    // it expects questions.
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("customerGone");
    QTest::addColumn<bool>("vehiclesGone");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("select dialog cancelled") << false << QList<bool>{} << false << false << QStringList{};
    const QString customer = QStringLiteral("Delete customer C000002 Lee?");
    const QString vehicles = QStringLiteral("Delete the vehicles of customer C000002 Lee?");
    // No to the first question stops there; nothing is deleted and the vehicles question is never
    // asked.
    QTest::newRow("No to the customer") << true << QList<bool>{false} << false << false << QStringList{customer};
    // The customer can go while its vehicle stays when only the second question is refused.
    QTest::newRow("No to the second question")
        << true << QList<bool>{true, false} << true << false << QStringList{customer, vehicles};
    QTest::newRow("Yes to both") << true << QList<bool>{true, true} << true << true
                                 << QStringList{customer, vehicles, QStringLiteral("Record deleted successfully!")};
}

void TestCustomerWindows::deleteCustomer()
{
    QFETCH(bool, picked);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, customerGone);
    QFETCH(bool, vehiclesGone);
    QFETCH(QStringList, messages);
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C000001"));
    shop.addCustomer(2, QStringLiteral("C000002"));
    shop.addVehicle(1, 2, QStringLiteral("R1"));
    shop.addVehicle(2, 1, QStringLiteral("R2"));
    if (picked)
        pick(QStringLiteral("C000002"));
    else
        gui::pushDialogHandler([](QDialog& d) { return click(d, "cancelPushButton"); });
    for (bool a : answers)
        shop.messages.answer(a);
    // The command runs with every dialog and answer already queued.
    gui::deleteCustomer(shop.state, nullptr);

    QCOMPARE(shop.messages.texts(), messages);
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), QStringLiteral("CID = 2")), customerGone ? 0 : 1);
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("CID = 2")), vehiclesGone ? 0 : 1);
    // Customer 1 and its vehicle R2 are untouched in every row.
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("CID = 1")), 1);
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), QStringLiteral("CID = 1")), 1);
    QVERIFY(!shop.session().inTransaction());
}

void TestCustomerWindows::keyTakenMeanwhileLeavesTheMainWindowUsable()
{
    // A real data file and a full main window, with a second session standing for another
    // workstation.
    test::TestDataFolder folder;
    {
        auto s = folder.open(folder.dataFile());
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        s->execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (1, 'C000001')"));
        // The generator now matches the one stored key, so the next key drawn would be 2.
        s->execute(QStringLiteral("set generator GEN_CUSTOMERS_ID to 1"));
    }
    ScriptedMessages messages;
    const auto w = test::startAsAdmin(messages);
    QCOMPARE(w->state(), gui::MainWindow::State::Running);

    // Another workstation stores a customer under the key this window is about to draw.
    onCustomerWindow([&](QDialog&) {
        // gen_id with an increment of 0 reads the current value without moving it, so THEIRS takes
        // 1 + 1 = 2, the key the open window is about to use.
        auto other = folder.open(folder.dataFile());
        QVERIFY_DB(other->execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values (gen_id(GEN_CUSTOMERS_ID, 0) "
                                                 "+ 1, 'THEIRS')")));
    });
    messages.answer(false);
    w->action(QStringLiteral("newCustomersAction"))->trigger();
    // The clash is reported with an information message before the add-another question, and no
    // transaction may stay open.
    QCOMPARE(messages.texts(), (QStringList{test::kKeyTaken, test::kAddAnother}));
    QCOMPARE(messages.shown().first().style, int(MessageFunnel::Information));
    QVERIFY(!w->session()->inTransaction());

    // The same menu works again, and so does the next command.
    messages.clear();
    onCustomerWindow([](QDialog& d) { typeInto(d, "firstNameLineEdit", QStringLiteral("Second try")); });
    messages.answer(false);
    // A new customer saved this time shows that the menu action still works after the clash.
    w->action(QStringLiteral("newCustomersAction"))->trigger();
    // THEIRS, the row stored by the other session, is edited through the main window's Edit
    // action.
    pick(QStringLiteral("THEIRS"));
    onCustomerWindow([](QDialog& d) { typeInto(d, "lastNameLineEdit", QStringLiteral("Theirs")); });
    w->action(QStringLiteral("editCustomerAction"))->trigger();
    // Only the second new customer's question; editing asks nothing.
    QCOMPARE(messages.texts(), QStringList{test::kAddAnother});
    QCOMPARE(
        w->session()->scalar(QStringLiteral("select count(*) from CUSTOMERS where FIRSTNAME = 'Second try'")).toInt(),
        1);
    QCOMPARE(w->session()->scalar(QStringLiteral("select LASTNAME from CUSTOMERS where ID = 'THEIRS'")).toString(),
             QStringLiteral("Theirs"));
}

void TestCustomerWindows::dateBoxesTakeTypingFromTheFirstClick_data()
{
    QTest::addColumn<QDate>("stored"); // the birth date before; null: none
    // With dd/MM/yyyy, part 0 is the day, 1 the month and 2 the year.
    QTest::addColumn<int>("part");     // clicked: 0 day, 1 month, 2 year (dd/MM/yyyy); -1 the middle of the box
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("after");
    const QDate none;
    QTest::newRow("a date, the day clicked") << QDate(2001, 2, 3) << 0 << "21" << QDate(2001, 2, 21);
    QTest::newRow("a date, the month clicked") << QDate(2001, 2, 3) << 1 << "11" << QDate(2001, 11, 3);
    QTest::newRow("a date, the year clicked") << QDate(2001, 2, 3) << 2 << "1999" << QDate(1999, 2, 3);
    // An empty box typed with eight digits is expected to fill day, month and year in that order:
    // 21, 11, 1980.
    QTest::newRow("no date, typed whole") << none << -1 << "21111980" << QDate(1980, 11, 21);
    // A click without typing must leave a missing birth date NULL.
    QTest::newRow("no date, a click alone") << none << -1 << "" << none;
}

// One click into a date box and the digits typed go into the part of the date clicked, as in a text box; a box
// without a date starts from a date at the first digit, and stays empty when nothing is typed.
void TestCustomerWindows::dateBoxesTakeTypingFromTheFirstClick()
{
    QFETCH(QDate, stored);
    QFETCH(int, part);
    QFETCH(QString, typed);
    QFETCH(QDate, after);
    // The default locale is restored after the command, so other tests are unaffected.
    const QLocale kept;
    // The click positions below assume this format, and the assert at the end checks it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); // dd/MM/yyyy
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C000001"));
    // A null QVariant stores no birth date at all.
    shop.session().execute(QStringLiteral("update CUSTOMERS set DOB = ? where CID = 1"),
                           {stored.isValid() ? QVariant(stored) : QVariant()});
    QString format;
    pick(QStringLiteral("C000001"));
    onCustomerWindow([&](QDialog& d) {
        // The mouse click and the keys reach the box only in the active window.
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* box = child<QDateEdit>(d, "birthDateEdit");
        // A tab page's parent is the QTabWidget's inner stack, whose parent is the QTabWidget
        // itself. Every ancestor of the box that sits in a tab widget is made current, so the page
        // holding the box is shown.
        for (QWidget* w = box; w; w = w->parentWidget())
            if (auto* pages =
                    qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                pages->setCurrentWidget(w);
        QVERIFY(box->isVisible());
        format = box->displayFormat();
        // The date box's own line edit, where the click lands.
        auto* text = box->findChild<QLineEdit*>();
        const int y = text->height() / 2;
        QPoint at(text->width() / 2, y);
        if (part >= 0) {
            // The middle of the part: the place whose cursor position is one character into it.
            const int inside = QStringList{"dd", "MM", "yyyy"}.mid(0, part).join(QString()).size() + part + 1;
            // Scans from the left for the first x whose cursor position is that place. If none is
            // found, the click stays in the middle of the box.
            for (int x = 0; x < text->width(); ++x)
                if (text->cursorPositionAt(QPoint(x, y)) == inside) {
                    at.setX(x);
                    break;
                }
        }
        QTest::mouseClick(text, Qt::LeftButton, {}, at);
        // Keys go to the date box, which received the click just before.
        QTest::keyClicks(box, typed);
    });
    gui::editCustomer(shop.state, nullptr);
    // Restored before the asserts, so a failing compare does not leave this locale set.
    QLocale::setDefault(kept);
    // Confirms the format the positions were computed from.
    QCOMPARE(format, QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(shop.column(QStringLiteral("CUSTOMERS"), QStringLiteral("DOB"), QStringLiteral("CID = 1")).toDate(),
             after);
}

// QTEST_MAIN creates the application object and runs every test slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestCustomerWindows)
#include "tst_customerwindows.moc"
