// Customers and their vehicles without windows: the checks of the customer and vehicle windows, the proposed
// customer number, and the customer commands' transactions with the windows stood in for by functions.
#include "TestShop.h"
#include "Texts.h"

#include "core/base/Catalogue.h"
#include "core/base/NumberInput.h"
#include "core/customers/CustomerRecords.h"
#include "core/customers/CustomerRules.h"
#include "core/data/RecordDataset.h"

using namespace rz;

namespace {

// The last message the "Yes to both" row of deleteCustomer expects, after both questions are
// answered yes; the other rows stop before it is shown.
const QString kDeleted = QStringLiteral("Record deleted successfully!");

// A value as read back: present (a missing number reads as 0 too) and equal.
bool storedAs(const QVariant& value, double expected)
{
    return !value.isNull() && value.toDouble() == expected;
}

// Test shop whose helpers act as the customer and vehicle windows would, using the session,
// datasets, state and queued answers of test::AdminShop.
struct Shop : test::AdminShop
{
    // Writes the row directly through the session with bound values, so tests can set up
    // registrations and vehicle keys that the commands must find or clash with.
    void addVehicle(int vid, int cid, const QString& reg)
    {
        session().execute(QStringLiteral("insert into VEHICLES (VID, CID, REG) values (?, ?, ?)"), {vid, cid, reg});
    }
    // The column name is spliced into the statement text while the ID is bound, so callers pass
    // only column names written in the test.
    QVariant customerColumn(const QString& id, const QString& column)
    {
        return session().scalar(QStringLiteral("select %1 from CUSTOMERS where ID = ?").arg(column), {id});
    }
    // Fills in a new customer as the window's OK would: the checks, then the key.
    bool acceptCustomer(const QString& id)
    {
        RecordDataset& c = *data.customers;
        // Opening first fills in the proposed number, which the typed ID then overwrites, as a
        // user typing over the proposal would.
        customers::openCustomerRecord(state);
        c.setValue(QStringLiteral("ID"), id);
        // The current CID is passed so the check can tell the record's own number from another
        // customer's; for a new record it is whatever the appended row holds.
        if (!customers::customerRefusal(helpers, id, c.value(QStringLiteral("CID"))).isEmpty())
            return false;
        // Settling draws the key: proposedNumber expects CID to be one past the larger of the
        // table's largest key and the generator.
        customers::settleCustomer(session(), c);
        return true;
    }
    // Adds a vehicle with this registration from the vehicles page, as the vehicle window's OK would.
    int addVehicleFromPage(const QString& reg)
    {
        // Queued before the command starts, so the "add another?" question after this one vehicle
        // ends the loop.
        messages.answer(false); // no other vehicle
        // Returns what addVehicles returns; failedVehicleIsUndoneAlone expects 0 when the one
        // vehicle fails to post.
        return customers::addVehicles(state, [&] {
            RecordDataset& v = *data.customerVehicles;
            // The record is opened before REG is written, so the registration lands in the new
            // vehicle row that settleVehicle then completes.
            customers::openVehicleRecord(state);
            v.setValue(QStringLiteral("REG"), reg);
            customers::settleVehicle(session(), v);
            return true;
        });
    }
};

} // namespace

// Data-driven slots pair a _data function with a test of the same name, and every test builds its
// own Shop, so no rows carry over between rows or tests.
class TestCustomers : public QObject
{
    Q_OBJECT
private slots:
    void proposedNumber_data();
    void proposedNumber();
    void existingCustomerKeepsItsNumber();
    void customerRefusal_data();
    void customerRefusal();
    void registrationRefusal_data();
    void registrationRefusal();
    void modelYear_data();
    void modelYear();
    void numberBoxes_data();
    void numberBoxes();
    void storedValuesSuggestOnlyWhatIsStored();
    void newCustomers_data();
    void newCustomers();
    void keyTakenMeanwhileIsReportedAndUndone();
    void vehicleChangesFollowTheCustomerWindow_data();
    void vehicleChangesFollowTheCustomerWindow();
    void failedVehicleIsUndoneAlone();
    void deleteCustomer_data();
    void deleteCustomer();
};

// Rows for the proposed number, which is the prefix followed by the next key padded with zeros to
// the width. For example, with a largest key of 41 and the generator at 57 the next key is 58,
// giving "C" + "000058". With prefix "CU-", width 4 and key 7 the result is "CU-0008".
void TestCustomers::proposedNumber_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("largestKey"); // 0: no customer yet
    QTest::addColumn<int>("generator");  // where the key generator stands before the window opens
    QTest::addColumn<QString>("expected");
    QTest::newRow("largest key 41") << "C" << 6 << 41 << 0 << "C000042";
    QTest::newRow("generator ahead of the table") << "C" << 6 << 41 << 57 << "C000058";
    QTest::newRow("no customer yet") << "C" << 6 << 0 << 0 << "C000001";
    QTest::newRow("the shop's own prefix and width") << "CU-" << 4 << 7 << 0 << "CU-0008";
}

void TestCustomers::proposedNumber()
{
    QFETCH(QString, prefix);
    QFETCH(int, width);
    QFETCH(int, largestKey);
    QFETCH(int, generator);
    QFETCH(QString, expected);
    Shop shop;
    // The options are changed before the record opens, because the proposal is read from them when
    // it is opened.
    shop.session().execute(QStringLiteral("update OPTIONS set PRECUSTOMERS = ?, LENCUSTOMERS = ?"), {prefix, width});
    // A largestKey of 0 adds no row, which gives the empty-table case that proposes key 1.
    if (largestKey > 0)
        shop.addCustomer(largestKey, QStringLiteral("X"));
    // In the first row the generator stays at 0, below the table's 41, and the proposal is still
    // 42, so the proposal takes both sources into account.
    shop.session().execute(QStringLiteral("set generator GEN_CUSTOMERS_ID to %1").arg(generator));

    RecordDataset& c = *shop.data.customers;
    c.append();
    // True here because the record is new; existingCustomerKeepsItsNumber expects false for an
    // edited record.
    QVERIFY(customers::openCustomerRecord(shop.state));
    QCOMPARE(c.value(QStringLiteral("ID")).toString(), expected);

    // The proposal may be overwritten; the key drawn on OK is the one after the proposal's number.
    QVERIFY(shop.acceptCustomer(QStringLiteral("MINE")));
    // Worked case: largest key 41 and generator 57 give CID 58, the same number that was proposed,
    // even though the ID was typed as MINE.
    QCOMPARE(c.value(QStringLiteral("CID")).toInt(), qMax(largestKey, generator) + 1);
    QVERIFY_DB(c.post());
    // Confirms that the typed ID, not the proposal, is what was stored.
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), QStringLiteral("ID = 'MINE'")), 1);
}

void TestCustomers::existingCustomerKeepsItsNumber()
{
    Shop shop;
    shop.addCustomer(5, QStringLiteral("OLD-5"));
    RecordDataset& c = *shop.data.customers;
    QVERIFY(c.locateKey(5));
    c.edit();
    // Opening an edited record reports false and leaves its stored ID unchanged.
    QVERIFY(!customers::openCustomerRecord(shop.state));
    QCOMPARE(c.value(QStringLiteral("ID")).toString(), QStringLiteral("OLD-5"));
    // Settling an existing record keeps CID 5 rather than drawing a new key.
    customers::settleCustomer(shop.session(), c);
    QCOMPARE(c.value(QStringLiteral("CID")).toInt(), 5);
}

void TestCustomers::customerRefusal_data()
{
    // Customer 1 holds C000001 and customer 2 holds O'Neil-2. Surrounding spaces are ignored, and
    // a number counts as taken only when it belongs to a different CID. The quoted rows check that
    // apostrophes and statement-like text are matched literally.
    QTest::addColumn<int>("cid"); // the row being edited; 0 for a new customer
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::newRow("new number") << 0 << "C000003"
                                << "";
    QTest::newRow("blank") << 0 << "" << test::kIdBlank;
    QTest::newRow("spaces only") << 1 << "   " << test::kIdBlank;
    QTest::newRow("another customer's number") << 0 << "C000001" << test::kIdTaken;
    QTest::newRow("another's number with spaces around") << 0 << "  C000001 " << test::kIdTaken;
    QTest::newRow("changed to another customer's number") << 2 << "C000001" << test::kIdTaken;
    QTest::newRow("keeping one's own number") << 1 << "C000001"
                                              << "";
    QTest::newRow("another's number with an apostrophe") << 1 << "O'Neil-2" << test::kIdTaken;
    QTest::newRow("own number with an apostrophe") << 2 << "O'Neil-2"
                                                   << "";
    QTest::newRow("a number like a statement") << 0 << "x' or '1'='1"
                                               << "";
}

void TestCustomers::customerRefusal()
{
    QFETCH(int, cid);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C000001"));
    shop.addCustomer(2, QStringLiteral("O'Neil-2"));
    // A cid of 0 becomes a null QVariant, which stands for a new customer with no row of its own
    // to exclude.
    QCOMPARE(customers::customerRefusal(shop.helpers, typed, cid == 0 ? QVariant() : QVariant(cid)), warning);
}

void TestCustomers::registrationRefusal_data()
{
    // Vehicles 10 and 11 belong to customer 1 and vehicle 20 to customer 2. Registrations are
    // checked across all customers, so even the same customer's other vehicle is refused.
    QTest::addColumn<int>("vid"); // the row being edited; 0 for a new vehicle
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::newRow("new registration") << 0 << "NEW 1"
                                      << "";
    QTest::newRow("the same customer's other vehicle") << 0 << "AB-100" << test::kRegistrationTaken;
    QTest::newRow("another customer's vehicle") << 0 << "ZZ-900" << test::kRegistrationTaken;
    QTest::newRow("changed to another customer's") << 10 << "ZZ-900" << test::kRegistrationTaken;
    QTest::newRow("spaces around") << 0 << "  ZZ-900  " << test::kRegistrationTaken;
    QTest::newRow("keeping its own") << 10 << "AB-100"
                                     << "";
    QTest::newRow("own with an apostrophe") << 11 << "O'REG"
                                            << "";
    QTest::newRow("another's with an apostrophe") << 10 << "O'REG" << test::kRegistrationTaken;
}

void TestCustomers::registrationRefusal()
{
    QFETCH(int, vid);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C1"));
    shop.addCustomer(2, QStringLiteral("C2"));
    shop.addVehicle(10, 1, QStringLiteral("AB-100"));
    shop.addVehicle(11, 1, QStringLiteral("O'REG"));
    shop.addVehicle(20, 2, QStringLiteral("ZZ-900"));
    // A vid of 0 becomes a null QVariant, so no vehicle is excluded as the record's own.
    QCOMPARE(customers::registrationRefusal(shop.helpers, typed, vid == 0 ? QVariant() : QVariant(vid)), warning);
}

void TestCustomers::modelYear_data()
{
    // The date is fixed so that the accepted range, 1900 through the following year, does not move
    // with the clock. The last row shifts the date to 2031, which makes 2032 acceptable.
    const QDate today(2024, 6, 15);
    const QString nextYear = QString::number(today.year() + 1);
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters") << today << "abc" << false;
    QTest::newRow("three digits") << today << "189" << false;
    QTest::newRow("before 1900") << today << "1899" << false;
    QTest::newRow("after next year") << today << QString::number(today.year() + 2) << false;
    QTest::newRow("five digits") << today << "20240" << false;
    // Only whole four-digit years pass: "2020.0" is refused even though its value is a valid year.
    // The empty row shows that the year may be left out.
    QTest::newRow("with decimals") << today << "2020.0" << false;
    QTest::newRow("empty") << today << "" << true;
    QTest::newRow("1900") << today << "1900" << true;
    QTest::newRow("this year") << today << QString::number(today.year()) << true;
    QTest::newRow("next year") << today << nextYear << true;
    QTest::newRow("spaces around") << today << " 2015 " << true;
    QTest::newRow("next year follows the date") << QDate(2031, 1, 1) << "2032" << true;
}

void TestCustomers::modelYear()
{
    QFETCH(QDate, today);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // An accepted year must give an empty string; a refused one must give exactly the shared
    // warning text.
    QCOMPARE(customers::modelYearRefusal(typed, today), accepted ? QString() : test::kModelYearInvalid);
}

void TestCustomers::numberBoxes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("integer");
    QTest::addColumn<bool>("accepted");
    // Decimal boxes expect a double, such as 120500.0, and integer boxes expect an int, such as
    // 2015. Commas, exponents and letters are refused, while surrounding spaces are allowed.
    QTest::addColumn<QVariant>("value"); // what is stored when accepted; invalid for nothing
    QTest::newRow("whole number") << "120500" << false << true << QVariant(120500.0);
    QTest::newRow("decimals") << " 1.6 " << false << true << QVariant(1.6);
    QTest::newRow("empty box") << "" << false << true << QVariant();
    QTest::newRow("letters") << "12k" << false << false << QVariant();
    QTest::newRow("comma") << "1,6" << false << false << QVariant();
    QTest::newRow("exponent") << "1e5" << false << false << QVariant();
    QTest::newRow("integer") << "2015" << true << true << QVariant(2015);
    QTest::newRow("decimals in an integer") << "20.5" << true << false << QVariant();
}

void TestCustomers::numberBoxes()
{
    QFETCH(QString, typed);
    QFETCH(bool, integer);
    QFETCH(bool, accepted);
    QFETCH(QVariant, value);
    // No value means the text is refused; a value holding an invalid QVariant means the box was
    // empty and nothing is stored.
    const std::optional<QVariant> got = numberFromText(typed, integer);
    const QString warning = numberRefusal(QStringLiteral("Odometer/Mileage"), typed, integer);
    QCOMPARE(got.has_value(), accepted);
    if (accepted) {
        QCOMPARE(got->isValid(), value.isValid());
        if (value.isValid())
            QCOMPARE(*got, value);
        QCOMPARE(warning, QString());
    } else {
        // The warning is checked only for naming the box in double quotes, so its other wording
        // may change.
        QVERIFY2(warning.contains(QLatin1String("\"Odometer/Mileage\"")), qPrintable(warning));
    }
}

void TestCustomers::storedValuesSuggestOnlyWhatIsStored()
{
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C1"));
    const QVariant noText, noNumber;
    // Five vehicles of customer 1 (VIDs 1 to 5) with repeated values, an empty make and NULLs.
    // Only distinct, non-empty stored values should be suggested.
    const QVariantList makes{QStringLiteral("Opel"), QStringLiteral("Ford"), QStringLiteral("Opel"), QString(""),
                             noText};
    const QVariantList years{2010, 2015, 2015, noNumber, 2010};
    const QVariantList sizes{1.6, 2000.0, 1.6, noNumber, noNumber};
    for (int i = 0; i < makes.size(); ++i)
        shop.session().execute(
            QStringLiteral("insert into VEHICLES (VID, CID, MAKE, TYEAR, TSIZE) values (?, 1, ?, ?, ?)"),
            {i + 1, makes[i], years[i], sizes[i]});
    QStringList m = customers::storedVehicleValues(shop.helpers, QStringLiteral("MAKE"));
    // The order of the suggestions is not relied on, so each list is sorted before it is compared.
    m.sort();
    QCOMPARE(m, (QStringList{"Ford", "Opel"}));
    QStringList y = customers::storedVehicleValues(shop.helpers, QStringLiteral("TYEAR"));
    y.sort();
    QCOMPARE(y, (QStringList{"2010", "2015"}));
    QStringList s = customers::storedVehicleValues(shop.helpers, QStringLiteral("TSIZE"));
    s.sort();
    // Numbers are suggested as their text forms, for example 2000.0 as "2000" and 1.6 as "1.6".
    QCOMPARE(s, (QStringList{"1.6", "2000"}));
    // A column that no inserted row fills yields no suggestions.
    QVERIFY(customers::storedVehicleValues(shop.helpers, QStringLiteral("COLOR")).isEmpty());
}

void TestCustomers::newCustomers_data()
{
    // Each window in turn: accepted with this number, or cancelled (empty); and the answers to "another?".
    QTest::addColumn<QStringList>("windows");
    // One "add another?" question follows each accepted window. The second row answers yes twice
    // and then cancels, which gives two questions and two customers.
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("questions");
    QTest::newRow("one and no more") << QStringList{"A1"} << QList<bool>{false} << QStringList{"A1"} << 1;
    QTest::newRow("two, then cancelled") << QStringList{"A1", "A2", ""} << QList<bool>{true, true}
                                         << QStringList{"A1", "A2"} << 2;
    QTest::newRow("cancelled at once asks nothing") << QStringList{""} << QList<bool>{} << QStringList{} << 0;
}

void TestCustomers::newCustomers()
{
    QFETCH(QStringList, windows);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, stored);
    QFETCH(int, questions);
    Shop shop;
    // Answers are queued before the command runs and are handed out in order, one per question.
    for (bool a : answers)
        shop.messages.answer(a);
    int opened = 0;
    int outsideTransaction = 0;
    // The lambda stands in for each customer window, and its return value is that window's OK or
    // cancel.
    customers::addCustomers(shop.state, [&] {
        // Counts windows opened outside a transaction; the expected 0 means every window runs
        // inside the command's transaction.
        outsideTransaction += shop.session().inTransaction() ? 0 : 1;
        // Reading past the end of the list gives an empty ID, which acts as a cancel.
        const QString id = windows.value(opened++);
        return !id.isEmpty() && shop.acceptCustomer(id);
    });
    // The number of windows opened must match the row exactly, so no window opens after a "no" or
    // a cancel.
    QCOMPARE(opened, windows.size());
    QCOMPARE(outsideTransaction, 0);
    // QStringList(n, text) repeats the question text n times, so this expects exactly one question
    // per accepted window.
    QCOMPARE(shop.messages.texts(), QStringList(questions, test::kAddAnother));
    QVERIFY(!shop.session().inTransaction());
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS")), stored.size());
    for (const QString& id : stored) {
        // An account that work orders can add to and subtract from, and both taxes.
        QVERIFY(storedAs(shop.customerColumn(id, QStringLiteral("ACCBAL")), 0.0));
        // Each value is checked as stored, not merely as reading back as a number.
        QVERIFY(storedAs(shop.customerColumn(id, QStringLiteral("TAXOPITON")), 3));
        QVERIFY(storedAs(shop.customerColumn(id, QStringLiteral("GENDER")), 0));
    }
}

void TestCustomers::keyTakenMeanwhileIsReportedAndUndone()
{
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C1"));
    // With the table's key 1 and the generator at 1, the next key drawn is 2.
    shop.session().execute(QStringLiteral("set generator GEN_CUSTOMERS_ID to 1"));
    shop.messages.answer(true);
    shop.messages.answer(false);
    int opened = 0;
    bool theirsStored = false;
    customers::addCustomers(shop.state, [&] {
        // Only the first window simulates the clash; the second accepts NEXT normally.
        if (opened++ == 0) {
            customers::openCustomerRecord(shop.state);
            // While the window is open, another workstation stores a customer under the key this one draws next.
            auto other = shop.db.secondSession();
            // gen_id with an increment of 0 reads the generator without advancing it, so the other
            // session stores CID 1 + 1 = 2, the key this session draws next.
            theirsStored = other->execute(QStringLiteral("insert into CUSTOMERS (CID, ID) values "
                                                         "(gen_id(GEN_CUSTOMERS_ID, 0) + 1, 'THEIRS')")) == 1;
            shop.data.customers->setValue(QStringLiteral("ID"), QStringLiteral("MINE"));
            customers::settleCustomer(shop.session(), *shop.data.customers);
            return true;
        }
        return shop.acceptCustomer(QStringLiteral("NEXT"));
    });
    QVERIFY(theirsStored);
    // The other workstation's customer stays with CID 2.
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), QStringLiteral("ID = 'THEIRS' and CID = 2")), 1);
    // The clash is reported first. The question still follows the failed window, and after the yes
    // the second window adds NEXT and the no ends the command.
    QCOMPARE(shop.messages.texts(), (QStringList{test::kKeyTaken, test::kAddAnother, test::kAddAnother}));
    QCOMPARE(shop.messages.shown().first().style, int(MessageFunnel::Information));
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), QStringLiteral("ID = 'MINE'")), 0);
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), QStringLiteral("ID = 'NEXT'")), 1);
    QVERIFY(!shop.session().inTransaction());
    // The dataset is back in Browse, so the failed insert is not left pending.
    QCOMPARE(shop.data.customers->state(), RecordDataset::State::Browse);
}

void TestCustomers::vehicleChangesFollowTheCustomerWindow_data()
{
    // The OnCancel value is carried as an int through the test column and cast back when the
    // command is called. With KeepVehicles the vehicle changes stand even on cancel; customer
    // fields always follow OK or cancel.
    QTest::addColumn<int>("onCancel");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("kept");
    QTest::newRow("edit, OK") << int(customers::OnCancel::UndoVehicles) << true << true;
    QTest::newRow("edit, cancelled") << int(customers::OnCancel::UndoVehicles) << false << false;
    QTest::newRow("search by vehicle, OK") << int(customers::OnCancel::KeepVehicles) << true << true;
    QTest::newRow("search by vehicle, cancelled") << int(customers::OnCancel::KeepVehicles) << false << true;
}

void TestCustomers::vehicleChangesFollowTheCustomerWindow()
{
    QFETCH(int, onCancel);
    QFETCH(bool, accepted);
    QFETCH(bool, kept);
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C1"));
    shop.addCustomer(2, QStringLiteral("C2"));
    shop.addVehicle(7, 2, QStringLiteral("OLD"));
    // The all-vehicles list is positioned on vehicle 7 before the command, so its key afterwards
    // shows what was committed.
    shop.data.vehicles->locateKey(7);

    customers::editCustomer(shop.state, QStringLiteral("C2"), 2, customers::OnCancel(onCancel), [&] {
        RecordDataset& c = *shop.data.customers;
        customers::openCustomerRecord(shop.state);
        c.setValue(QStringLiteral("FIRSTNAME"), QStringLiteral("Changed"));
        shop.addVehicleFromPage(QStringLiteral("NEW-1"));
        // The vehicle that was there goes too.
        shop.messages.answer(true);
        // The queued yes confirms the deletion of vehicle 7.
        customers::deleteVehicle(shop.state, 7);
        return accepted;
    });
    QVERIFY(!shop.session().inTransaction());
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("REG = 'NEW-1' and CID = 2")), kept ? 1 : 0);
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("VID = 7")), kept ? 0 : 1);
    QCOMPARE(shop.customerColumn(QStringLiteral("C2"), QStringLiteral("FIRSTNAME")).toString(),
             accepted ? QStringLiteral("Changed") : QString());
    // The list of all vehicles, which work orders read, shows what was committed.
    QCOMPARE(shop.data.vehicles->isEmpty() ? 0 : shop.data.vehicles->key().toInt(), kept ? 8 : 7);
}

void TestCustomers::failedVehicleIsUndoneAlone()
{
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C1"));
    shop.addVehicle(30, 1, QStringLiteral("THERE"));
    // Starts at -1 so that the later comparison proves addVehicles actually returned 0 for the
    // clash.
    int clashAdded = -1;
    bool commandGoesOn = false;
    customers::editCustomer(shop.state, QStringLiteral("C1"), 0, customers::OnCancel::UndoVehicles, [&] {
        shop.addVehicleFromPage(QStringLiteral("FIRST"));
        // A vehicle under a key that is taken fails to post.
        shop.messages.answer(false);
        clashAdded = customers::addVehicles(shop.state, [&] {
            shop.data.customerVehicles->setValue(QStringLiteral("REG"), QStringLiteral("CLASH"));
            // VID 30 already belongs to THERE, so posting this vehicle clashes with an existing
            // key.
            shop.data.customerVehicles->setValue(QStringLiteral("VID"), 30);
            return true;
        });
        // Records whether the command's transaction is still open after the failure, so later
        // vehicles can join it.
        commandGoesOn = shop.session().inTransaction();
        shop.addVehicleFromPage(QStringLiteral("AFTER"));
        return true;
    });
    QCOMPARE(clashAdded, 0);
    QVERIFY(commandGoesOn);
    QCOMPARE(shop.messages.texts(),
             (QStringList{test::kAddAnother, test::kKeyTaken, test::kAddAnother, test::kAddAnother}));
    QCOMPARE(shop.messages.shown()[1].style, int(MessageFunnel::Information));
    // The vehicle added before the failed one stays with the customer window's OK.
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("REG = 'FIRST' and CID = 1")), 1);
    // Only the clashing vehicle is undone; FIRST, AFTER and the untouched THERE remain.
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("REG = 'CLASH'")), 0);
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("REG = 'AFTER' and CID = 1")), 1);
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("REG = 'THERE'")), 1);
    QVERIFY(!shop.session().inTransaction());
}

void TestCustomers::deleteCustomer_data()
{
    // A "no" to the customer question asks nothing further. The confirmation text appears only
    // when both answers are yes. The third row removes the customer but keeps its two vehicles.
    QTest::addColumn<QList<bool>>("answers"); // the customer question, then the vehicles question
    QTest::addColumn<bool>("customerGone");
    QTest::addColumn<bool>("vehiclesGone");
    QTest::addColumn<QStringList>("messages");
    // Both questions name the customer.
    const QString customer = QStringLiteral("Delete customer C2 Lee?");
    const QString vehicles = QStringLiteral("Delete the vehicles of customer C2 Lee?");
    QTest::newRow("No keeps everything") << QList<bool>{false} << false << false << QStringList{customer};
    QTest::newRow("Yes to both") << QList<bool>{true, true} << true << true
                                 << QStringList{customer, vehicles, kDeleted};
    QTest::newRow("No to the vehicles keeps them")
        << QList<bool>{true, false} << true << false << QStringList{customer, vehicles};
}

void TestCustomers::deleteCustomer()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, customerGone);
    QFETCH(bool, vehiclesGone);
    QFETCH(QStringList, messages);
    Shop shop;
    shop.addCustomer(1, QStringLiteral("C1"));
    shop.addCustomer(2, QStringLiteral("C2"));
    shop.addVehicle(1, 2, QStringLiteral("R1"));
    shop.addVehicle(2, 2, QStringLiteral("R2"));
    shop.addVehicle(3, 1, QStringLiteral("OTHER"));
    // A work order for customer 2, which must survive its customer's deletion.
    shop.session().execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID) values (1, 'WO1', 2)"));
    for (bool a : answers)
        shop.messages.answer(a);

    // The return value tells whether the customer was removed.
    QCOMPARE(customers::deleteCustomer(shop.state, QStringLiteral("C2"), 2), customerGone);
    QCOMPARE(shop.messages.texts(), messages);
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), QStringLiteral("CID = 2")), customerGone ? 0 : 1);
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("CID = 2")), vehiclesGone ? 0 : 2);
    // Customer 1 and its vehicle must be untouched in every row.
    QCOMPARE(shop.count(QStringLiteral("CUSTOMERS"), QStringLiteral("CID = 1")), 1);
    QCOMPARE(shop.count(QStringLiteral("VEHICLES"), QStringLiteral("CID = 1")), 1);
    // Work orders keep pointing at the customer they were written for.
    QCOMPARE(shop.count(QStringLiteral("WORKORDERS"), QStringLiteral("CID = 2")), 1);
    QVERIFY(!shop.session().inTransaction());
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCustomers)
#include "tst_customers.moc"
