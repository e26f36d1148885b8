// The technician and vendor windows driven through their Setup commands as a user would: the proposed numbers,
// the checks in their order, the gender copied in and out, the pay fields kept, the department list, editing
// through a filter that is always switched off again, deleting by number, and failures that are shown.
#include "TestShop.h"
#include "Texts.h"
#include "WindowDriver.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "gui/inventory/NumberedRecordCommands.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/ChoiceGroup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace rz;
using gui::ChoiceGroup;
using test::child;
using test::click;
using test::typeInto;

namespace {

// The fixed date init() sets the clock to; a new technician's employ date is expected to come out
// as this day.
const QDate kToday(2024, 3, 15);
const QString kVendorNameBlank = QStringLiteral("The vendor name field cannot be blank");
// The message deleteByNumber expects after the question has been answered Yes.
const QString kDeleted = QStringLiteral("Record deleted successfully!");
// This character lies outside the Basic Multilingual Plane, so one character is two QString code
// units. Its length in characters, UTF-16 units and bytes all differ, which lets
// textsAsLongAsTheirColumns tell which of them a limit counts.
const QString kSmile = QString::fromUcs4(U"\U0001F600"); // four bytes in UTF-8

// The three Setup commands of each kind.
void newTechnicians(ShellState& state, QWidget* parent)
{
    gui::newNumberedRecords(gui::technicians(), state, parent);
}
// These are plain free functions with one signature, so technicianChecks and
// vendorChecksInTheirOrder can pick new or edit with a conditional expression over function
// pointers.
void editTechnician(ShellState& state, QWidget* parent)
{
    gui::editNumberedRecord(gui::technicians(), state, parent);
}
void newVendors(ShellState& state, QWidget* parent)
{
    gui::newNumberedRecords(gui::vendors(), state, parent);
}
void editVendor(ShellState& state, QWidget* parent)
{
    gui::editNumberedRecord(gui::vendors(), state, parent);
}

// What sets the two kinds of record apart for the tests they share.
struct Member
{
    // The SQL table of the kind. It is used in the queries the tests build and by Shop::add to
    // choose which insert to run.
    QString table;
    // The key column of the table; deleteByNumber uses it to check that the dataset's current key
    // names a stored row.
    QString key;
    QString window; // the record window's object name
    // The kind object handed to the numbered record commands by add, edit and remove.
    const gui::NumberedRecordKind* kind;
    // A pointer to a member of SharedDatasets, applied as shop.data.*m.dataset to reach the shared
    // dataset of this kind.
    RecordDataset* SharedDatasets::*dataset;

    void add(ShellState& state, QWidget* parent) const { gui::newNumberedRecords(*kind, state, parent); }
    void edit(ShellState& state, QWidget* parent) const { gui::editNumberedRecord(*kind, state, parent); }
    // Deleting goes only through this member; no free function wraps deleteNumberedRecord.
    void remove(ShellState& state, QWidget* parent) const { gui::deleteNumberedRecord(*kind, state, parent); }
};

// Any text other than "technician" yields the vendor member, so a data row must spell "technician"
// exactly to test technicians.
Member member(const QString& which)
{
    if (which == QLatin1String("technician"))
        return {QStringLiteral("TECH"), QStringLiteral("TID"), QStringLiteral("technicianDialog"), &gui::technicians(),
                &SharedDatasets::technicians};
    return {QStringLiteral("VENDORS"), QStringLiteral("VENID"), QStringLiteral("vendorDialog"), &gui::vendors(),
            &SharedDatasets::vendors};
}

// A test shop with numbering options set for both kinds, opened as admin, plus helpers that insert
// minimal rows straight into the tables.
struct Shop : test::TestShop
{
    Shop()
    {
        // Technician numbers get the prefix T and 4 digits; vendor numbers get V and 5. With one
        // technician of key 7, a new one is expected as T0008 with TID 8. With one vendor of key
        // 12, the next is V00013 with VENID 13.
        run("update OPTIONS set PRETECHNICIANS = 'T', LENTECHNICIANS = 4, PREVENDORS = 'V', LENVENDORS = 5");
        openAsAdmin();
    }
    void addTechnician(int tid, const QString& id, const QString& lastName = QStringLiteral("Fixit"))
    {
        // FIRSTNAME is always 'Sam'. This is why the delete question for a technician added by
        // Shop::add names "Sam Stored".
        run("insert into TECH (TID, ID, FIRSTNAME, LASTNAME) values (?, ?, 'Sam', ?)", {tid, id, lastName});
    }
    void addVendor(int venid, const QString& id, const QString& name = QStringLiteral("Parts Ltd"))
    {
        // The default name 'Parts Ltd' lets vendorChecksInTheirOrder detect any name written by a
        // refused window.
        run("insert into VENDORS (VENID, ID, NAME) values (?, ?, ?)", {venid, id, name});
    }
    // A record of either kind with a last name or vendor name of "Stored".
    void add(const Member& m, int key, const QString& id)
    {
        // The kind is chosen by table name, so this helper covers the two tables of member() and
        // no others.
        if (m.table == QLatin1String("TECH"))
            addTechnician(key, id, QStringLiteral("Stored"));
        else
            addVendor(key, id, QStringLiteral("Stored"));
    }
    // The numbers the shared dataset shows, walking it from the first row: every record when it is not filtered.
    QStringList walk(RecordDataset& d)
    {
        QStringList ids;
        // An empty dataset makes first() false and the list stays empty. The do-while reads the
        // current row before each next(), so the first row is never skipped.
        if (d.first())
            do
                ids << d.value(QStringLiteral("ID")).toString();
            while (d.next());
        return ids;
    }
};

// The select dialog: the number typed, then "&Ok".
void pick(const QString& id, const std::function<void()>& afterwards = {})
{
    // The optional afterwards runs inside the handler, right after OK is clicked.
    // editingKeepsOwnNumberAndSwitchesTheFilterOff uses it to delete the picked record from a
    // second session before the record window would open.
    test::onDialog("selectDialog", [id, afterwards](QDialog& d) {
        typeInto(d, "idLineEdit", id);
        click(d, "okPushButton");
        if (afterwards)
            afterwards();
    });
}

void cancelPick()
{
    // The handler returns the result of clicking Cancel, so the command is given a cancelled
    // select dialog and goes on without a record.
    gui::pushDialogHandler([](QDialog& d) { return click(d, "cancelPushButton"); });
}

// A record window run by the script, closed with the button closeWith (none: the script closed it itself).
void onWindow(const QString& name, std::function<void(QDialog&)> script, const char* closeWith = "okPushButton")
{
    // A null closeWith is passed through unchanged; vendorChecksInTheirOrder uses that to close
    // the window itself.
    test::onDialog(name, std::move(script), closeWith);
}

QStringList labelsOf(QWidget& page)
{
    QStringList labels;
    // Only the first QFormLayout under the page is read. Without one, form is null, the loop never
    // runs and the list is empty.
    auto* form = page.findChild<QFormLayout*>();
    // Rows with nothing in the label role, such as spanning fields, add no entry. The static_cast
    // takes every label widget to be a QLabel.
    for (int row = 0; form && row < form->rowCount(); ++row)
        if (auto* item = form->itemAt(row, QFormLayout::LabelRole))
            labels << static_cast<QLabel*>(item->widget())->text();
    return labels;
}

} // namespace

class TestTechniciansVendors : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newTechnicianIsProposedNumberTodayAndMale();
    void genderIsCopiedInAndOut_data();
    void genderIsCopiedInAndOut();
    void payFieldsAreShownButKept();
    void departmentIsChosenFromTheList();
    void departmentPickerKeepsTheDepartmentUnlessARowIsChosen_data();
    void departmentPickerKeepsTheDepartmentUnlessARowIsChosen();
    void technicianChecks_data();
    void technicianChecks();
    void newVendorIsProposedItsNumberUnderItsLabels();
    void vendorChecksInTheirOrder_data();
    void vendorChecksInTheirOrder();
    void editingKeepsOwnNumberAndSwitchesTheFilterOff_data();
    void editingKeepsOwnNumberAndSwitchesTheFilterOff();
    void deleteByNumber_data();
    void deleteByNumber();
    void failureOnPostingIsShownAndUndone_data();
    void failureOnPostingIsShownAndUndone();
    void textsAsLongAsTheirColumns_data();
    void textsAsLongAsTheirColumns();
};

void TestTechniciansVendors::init()
{
    // Runs before each test function and before each of its data rows, so every row starts with
    // fresh scripted dialogs and the clock at 09:30 on kToday.
    test::startScriptedDialogs();
    clock::setFixed(QDateTime(kToday, QTime(9, 30)));
}

void TestTechniciansVendors::cleanup()
{
    // Checked after every row, after the test function has made its own comparisons.
    test::checkScriptedDialogs();
    clock::setFixed({});
}

void TestTechniciansVendors::newTechnicianIsProposedNumberTodayAndMale()
{
    // Only one technician, key 7, exists, so the proposed number and the stored TID follow from
    // it.
    Shop shop;
    shop.addTechnician(7, QStringLiteral("T0007"));
    QString title, proposed;
    QStringList pages;
    QDate employed;
    bool male = false;
    // The window's starting state is captured before anything is typed, so it reflects only what
    // the window proposed.
    onWindow(QStringLiteral("technicianDialog"), [&](QDialog& d) {
        title = d.windowTitle();
        auto* tabs = child<QTabWidget>(d, "pagesTabWidget");
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        proposed = child<QLineEdit>(d, "idLineEdit")->text();
        employed = child<QDateEdit>(d, "employDateEdit")->date();
        male = child<QRadioButton>(d, "maleRadioButton")->isChecked();
        typeInto(d, "firstNameLineEdit", QStringLiteral("Ann"));
        typeInto(d, "titleLineEdit", QStringLiteral("Mechanic"));
        QTest::keyClicks(child<QPlainTextEdit>(d, "notesPlainTextEdit"), QStringLiteral("Diesel engines"));
    });
    newTechnicians(shop.state, nullptr);

    QCOMPARE(title, QStringLiteral("Technicians"));
    QCOMPARE(pages, (QStringList{"Main", "Memo"}));
    QCOMPARE(proposed, QStringLiteral("T0008"));
    QCOMPARE(employed, kToday);
    QVERIFY(male);
    // The add-another question is expected as the only message, so posting raised no warning.
    QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});
    const db::QueryResult stored =
        shop.session().query(QStringLiteral("select TID, SEX, EMPLOYDATE, FIRSTNAME, TITLE, NOTES from TECH "
                                            "where ID = 'T0008'"));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.value(0, QStringLiteral("TID")).toInt(), 8);
    // SEX is checked for null first, because a null would also give 0 from toInt() and pass as
    // Male.
    QVERIFY(!stored.value(0, QStringLiteral("SEX")).isNull());
    QCOMPARE(stored.value(0, QStringLiteral("SEX")).toInt(), 0);
    QCOMPARE(stored.value(0, QStringLiteral("EMPLOYDATE")).toDate(), kToday);
    QCOMPARE(stored.value(0, QStringLiteral("FIRSTNAME")).toString(), QStringLiteral("Ann"));
    QCOMPARE(stored.value(0, QStringLiteral("TITLE")).toString(), QStringLiteral("Mechanic"));
    QCOMPARE(stored.value(0, QStringLiteral("NOTES")).toString(), QStringLiteral("Diesel engines"));
    // The command must not leave a transaction open on the shop's session after posting.
    QVERIFY(!shop.session().inTransaction());
}

void TestTechniciansVendors::genderIsCopiedInAndOut_data()
{
    // SEX as stored and how the technician dataset names it, the button checked when the window opens, the one
    // clicked (-1: none), what OK stores and how the technician dataset then names it.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("saved");
    QTest::addColumn<QString>("named");
    // Each row reads left to right as: stored SEX, its sexstr, the button checked on opening, the
    // button clicked, the stored result and its sexstr afterwards. For the unknown code 5: sexstr
    // is empty, button 0 is shown, nothing is clicked, 0 is saved and the dataset then says Male.
    QTest::newRow("a man stays a man") << QVariant(0) << "Male" << 0 << -1 << 0 << "Male";
    QTest::newRow("a woman is shown as one") << QVariant(1) << "Female" << 1 << -1 << 1 << "Female";
    QTest::newRow("a man changed to a woman") << QVariant(0) << "Male" << 0 << 1 << 1 << "Female";
    QTest::newRow("a woman changed to a man") << QVariant(1) << "Female" << 1 << 0 << 0 << "Male";
    QTest::newRow("no gender stored shows Male and stores it") << QVariant() << "" << 0 << -1 << 0 << "Male";
    QTest::newRow("an unknown code shows Male and stores it") << QVariant(5) << "" << 0 << -1 << 0 << "Male";
}

void TestTechniciansVendors::genderIsCopiedInAndOut()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, storedName);
    QFETCH(int, shown);
    QFETCH(int, clicked);
    QFETCH(int, saved);
    QFETCH(QString, named);
    Shop shop;
    shop.addTechnician(3, QStringLiteral("T-3"));
    // An invalid QVariant binds SQL null, which the "no gender stored" row relies on.
    shop.run("update TECH set SEX = ? where TID = 3", {stored});
    // The derived text before the window touches the row: the stored code in words, nothing for others.
    RecordDataset& techs = *shop.data.technicians;
    // locateKey moves the shared dataset onto TID 3, so sexstr is read from that row.
    QVERIFY(techs.locateKey(3));
    QCOMPARE(techs.value(QStringLiteral("sexstr")).toString(), storedName);

    int checked = -1;
    pick(QStringLiteral("T-3"));
    onWindow(QStringLiteral("technicianDialog"), [&](QDialog& d) {
        auto* gender = child<ChoiceGroup>(d, "genderGroupBox");
        // The index is read before any click, so it is what the window showed on opening.
        checked = gender->currentIndex();
        if (clicked >= 0)
            gender->button(clicked)->click();
    });
    editTechnician(shop.state, nullptr);

    QCOMPARE(checked, shown);
    QCOMPARE(shop.column(QStringLiteral("TECH"), QStringLiteral("SEX"), QStringLiteral("TID = 3")).toInt(), saved);
    // The dataset is located on TID 3 again, so sexstr is read from that row as it stands after
    // the edit.
    QVERIFY(techs.locateKey(3));
    QCOMPARE(techs.value(QStringLiteral("sexstr")).toString(), named);
}

void TestTechniciansVendors::payFieldsAreShownButKept()
{
    Shop shop;
    shop.addTechnician(3, QStringLiteral("T-3"));
    // Three pay values with different decimal shapes, to see how each is shown as text.
    shop.run("update TECH set HOURLY = 25.5, COMMISSION = 10, PCOMMISSION = 2.25 where TID = 3");
    QStringList shown;
    bool anyEnabled = false;
    pick(QStringLiteral("T-3"));
    onWindow(QStringLiteral("technicianDialog"), [&](QDialog& d) {
        for (const char* box : {"hourlyLineEdit", "commissionLineEdit", "partsCommissionLineEdit"}) {
            auto* edit = child<QLineEdit>(d, box);
            shown << edit->text();
            anyEnabled = anyEnabled || edit->isEnabled();
            // Typing at a disabled box reaches nothing.
            QTest::keyClicks(edit, QStringLiteral("9"));
        }
        typeInto(d, "lastNameLineEdit", QStringLiteral("Changed"));
        // Another workstation changes the pay meanwhile: what this window did not change is not written back.
        QVERIFY_DB(shop.db.secondSession()->execute(QStringLiteral("update TECH set HOURLY = 30 where TID = 3")));
    });
    editTechnician(shop.state, nullptr);

    // The values are shown without trailing zeros: 25.5, 10 and 2.25.
    QCOMPARE(shown, (QStringList{"25.5", "10", "2.25"}));
    QVERIFY(!anyEnabled);
    const db::QueryResult stored = shop.session().query(
        QStringLiteral("select LASTNAME, HOURLY, COMMISSION, PCOMMISSION from TECH where TID = 3"));
    QCOMPARE(stored.value(0, QStringLiteral("LASTNAME")).toString(), QStringLiteral("Changed"));
    // HOURLY is 30, not the 25.5 the window showed, so the edit wrote no pay column. COMMISSION
    // and PCOMMISSION below stay as stored.
    QCOMPARE(stored.value(0, QStringLiteral("HOURLY")).toDouble(), 30.0);
    QCOMPARE(stored.value(0, QStringLiteral("COMMISSION")).toDouble(), 10.0);
    QCOMPARE(stored.value(0, QStringLiteral("PCOMMISSION")).toDouble(), 2.25);
}

void TestTechniciansVendors::departmentIsChosenFromTheList()
{
    Shop shop;
    shop.run("insert into DEPT (NAME) values ('Engines')");
    shop.run("insert into DEPT (NAME) values ('Bodywork')");
    // The DID values are looked up because the inserts leave DEPT keys to the database.
    const int engines =
        shop.column(QStringLiteral("DEPT"), QStringLiteral("DID"), QStringLiteral("NAME = 'Engines'")).toInt();
    const int body =
        shop.column(QStringLiteral("DEPT"), QStringLiteral("DID"), QStringLiteral("NAME = 'Bodywork'")).toInt();
    shop.addTechnician(3, QStringLiteral("T-3"));
    shop.run("update TECH set DID = ? where TID = 3", {engines});
    QStringList listed;
    QString shown;
    pick(QStringLiteral("T-3"));
    onWindow(QStringLiteral("technicianDialog"), [&](QDialog& d) {
        auto* list = child<QComboBox>(d, "departmentComboBox");
        for (int i = 0; i < list->count(); ++i)
            listed << list->itemText(i);
        shown = list->currentText();
        // In Qt, setCurrentIndex does not emit activated. The signal is emitted by hand to stand
        // for a user's choice.
        list->setCurrentIndex(list->findText(QStringLiteral("Bodywork")));
        emit list->activated(list->currentIndex());
    });
    editTechnician(shop.state, nullptr);

    // Bodywork comes before Engines although it was inserted after it, so the list is ordered by
    // name.
    QCOMPARE(listed, (QStringList{"Bodywork", "Engines"}));
    QCOMPARE(shown, QStringLiteral("Engines"));
    QCOMPARE(shop.column(QStringLiteral("TECH"), QStringLiteral("DID"), QStringLiteral("TID = 3")).toInt(), body);
    RecordDataset& techs = *shop.data.technicians;
    QVERIFY(techs.locateKey(3));
    // The shared dataset's Department field carries the new department's name after the edit.
    QCOMPARE(techs.value(QStringLiteral("Department")).toString(), QStringLiteral("Bodywork"));
}

void TestTechniciansVendors::departmentPickerKeepsTheDepartmentUnlessARowIsChosen_data()
{
    // How the departments list is left: "Select" on a row, "&Close" on a list filtered to nothing, or its title
    // bar button; then the department the technician has.
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("department");
    // Select on Bodywork moves the technician there. The other two ways of leaving keep Engines.
    QTest::newRow("Select on Bodywork") << "select"
                                        << "Bodywork";
    QTest::newRow("Close on an empty list") << "empty"
                                            << "Engines";
    QTest::newRow("closed by its title bar button") << "reject"
                                                    << "Engines";
}

void TestTechniciansVendors::departmentPickerKeepsTheDepartmentUnlessARowIsChosen()
{
    QFETCH(QString, leave);
    QFETCH(QString, department);
    Shop shop;
    shop.run("insert into DEPT (NAME) values ('Engines')");
    shop.run("insert into DEPT (NAME) values ('Bodywork')");
    shop.addTechnician(3, QStringLiteral("T-3"));
    // The subquery gives the technician Engines without reading its DID first.
    shop.run("update TECH set DID = (select DID from DEPT where NAME = 'Engines') where TID = 3");
    QString shown;
    pick(QStringLiteral("T-3"));
    onWindow(QStringLiteral("technicianDialog"), [&](QDialog& d) {
        // The handler for the departments list is pushed inside the window script, so it is in
        // place before departmentPushButton opens that list.
        gui::pushDialogHandler([&](QDialog& list) {
            if (list.objectName() != QLatin1String("catalogueListDialog") ||
                list.windowTitle() != QLatin1String("Departments"))
                qFatal("expected the departments list, got %s", qPrintable(list.objectName()));
            if (leave == QLatin1String("reject")) {
                // Rejecting directly stands for the title bar button; the handler returns the
                // Rejected result it leaves.
                list.reject();
                return list.result();
            }
            if (leave == QLatin1String("empty"))
                child<QLineEdit>(list, "filterLineEdit")->setText(QStringLiteral("no such department"));
            auto* grid = child<QTableView>(list, "catalogueTableView");
            auto* model = qobject_cast<QueryModel*>(grid->model());
            // The Bodywork row is selected when present. In the "empty" case no row is left and
            // nothing is selected.
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->value(r, QStringLiteral("NAME")).toString() == QLatin1String("Bodywork"))
                    grid->selectRow(r);
            return click(list, leave == QLatin1String("empty") ? "closePushButton" : "selectPushButton");
        });
        click(d, "departmentPushButton");
        // The combo box is read after the departments list returns, to see which department the
        // window now shows.
        shown = child<QComboBox>(d, "departmentComboBox")->currentText();
    });
    editTechnician(shop.state, nullptr);

    QCOMPARE(shown, department);
    // The stored DID is compared through DEPT's name, so the window and the database must agree.
    QCOMPARE(shop.column(QStringLiteral("DEPT"), QStringLiteral("NAME"),
                         QStringLiteral("DID = (select DID from TECH where TID = 3)"))
                 .toString(),
             department);
}

void TestTechniciansVendors::technicianChecks_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::newRow("new, blank") << "new"
                                << "" << test::kIdBlank;
    // A number of spaces only counts as blank.
    QTest::newRow("new, spaces") << "new"
                                 << "   " << test::kIdBlank;
    QTest::newRow("new, another's number") << "new"
                                           << "T-1" << test::kIdTaken;
    // The surrounding blanks do not hide the clash with T-1, so the number is trimmed before it is
    // compared.
    QTest::newRow("new, another's number with blanks around it") << "new"
                                                                 << "  T-1 " << test::kIdTaken;
    QTest::newRow("edit, renamed to another's number") << "edit"
                                                       << "T-1" << test::kIdTaken;
    // O'Brien belongs to technician 2. It checks that a number holding a quote is still found as
    // taken.
    QTest::newRow("edit, renamed to another's number with a quote") << "edit"
                                                                    << "O'Brien" << test::kIdTaken;
    QTest::newRow("edit, blank") << "edit"
                                 << "" << test::kIdBlank;
}

void TestTechniciansVendors::technicianChecks()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    Shop shop;
    shop.addTechnician(1, QStringLiteral("T-1"));
    shop.addTechnician(2, QStringLiteral("O'Brien"));
    // The record edited is T-3. T-1 and O'Brien are the numbers a rename must not take.
    shop.addTechnician(3, QStringLiteral("T-3"));
    bool stillShown = false;
    QList<ScriptedMessages::Shown> shown;
    if (command == QLatin1String("edit"))
        pick(QStringLiteral("T-3"));
    onWindow(
        QStringLiteral("technicianDialog"),
        [&](QDialog& d) {
            typeInto(d, "idLineEdit", typed);
            typeInto(d, "lastNameLineEdit", QStringLiteral("Changed"));
            // Female is clicked, so a row written by mistake would show up as SEX = 1.
            child<ChoiceGroup>(d, "genderGroupBox")->button(1)->click();
            click(d, "okPushButton");
            // OK was clicked, yet the window is still visible and not accepted: the warning kept
            // it open. The Cancel button named below then closes it.
            stillShown = d.isVisible() && d.result() != QDialog::Accepted;
            // The messages are copied here, while the window is open, so they hold only what OK
            // produced.
            shown = shop.messages.shown();
        },
        "cancelPushButton");
    (command == QLatin1String("edit") ? editTechnician : newTechnicians)(shop.state, nullptr);

    QVERIFY(stillShown);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, warning);
    QCOMPARE(shown[0].style, int(MessageFunnel::Warning));
    QCOMPARE(shop.count(QStringLiteral("TECH")), 3);
    // No row was added or changed: no Changed last name and no Female anywhere.
    QCOMPARE(shop.count(QStringLiteral("TECH"), QStringLiteral("LASTNAME = 'Changed' or SEX = 1")), 0);
    QVERIFY(!shop.session().inTransaction());
}

void TestTechniciansVendors::newVendorIsProposedItsNumberUnderItsLabels()
{
    Shop shop;
    shop.addVendor(12, QStringLiteral("V00012"));
    QString title, proposed;
    QStringList pages, labels;
    onWindow(QStringLiteral("vendorDialog"), [&](QDialog& d) {
        title = d.windowTitle();
        auto* tabs = child<QTabWidget>(d, "pagesTabWidget");
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        // Labels come from the first tab's form only, in row order.
        labels = labelsOf(*tabs->widget(0));
        proposed = child<QLineEdit>(d, "idLineEdit")->text();
        typeInto(d, "nameLineEdit", QStringLiteral("Brake World"));
        typeInto(d, "taxIdLineEdit", QStringLiteral("GB 123"));
        QTest::keyClicks(child<QPlainTextEdit>(d, "notesPlainTextEdit"), QStringLiteral("Pays on delivery"));
    });
    newVendors(shop.state, nullptr);

    QCOMPARE(title, QStringLiteral("Vendors"));
    QCOMPARE(pages, (QStringList{"Main", "Memo"}));
    QCOMPARE(labels, (QStringList{"Vendor ID#", "Name", "Customer #", "Address 1", "Address 2", "City", "State", "Zip",
                                  "Tel 1", "Tel 2", "Fax", "Contact Name", "Email", "Website", "Tax ID#"}));
    // The vendor number has the V prefix and 5 digits, one above the only vendor's key 12.
    QCOMPARE(proposed, QStringLiteral("V00013"));
    QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});
    const db::QueryResult stored =
        shop.session().query(QStringLiteral("select VENID, NAME, TAXID, NOTE from VENDORS where ID = 'V00013'"));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.value(0, QStringLiteral("VENID")).toInt(), 13);
    QCOMPARE(stored.value(0, QStringLiteral("NAME")).toString(), QStringLiteral("Brake World"));
    QCOMPARE(stored.value(0, QStringLiteral("TAXID")).toString(), QStringLiteral("GB 123"));
    QCOMPARE(stored.value(0, QStringLiteral("NOTE")).toString(), QStringLiteral("Pays on delivery"));
}

void TestTechniciansVendors::vendorChecksInTheirOrder_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning"); // the one message; empty: accepted
    // Across the rows, the checks run in this order: a blank number, then a blank name, then a
    // taken number. A blank name therefore hides a taken number, but not a blank number.
    QTest::newRow("both blank: only the number is named") << "new"
                                                          << ""
                                                          << "" << test::kIdBlank;
    QTest::newRow("number blank, name filled") << "new"
                                               << "  "
                                               << "Acme" << test::kIdBlank;
    QTest::newRow("name blank although the number is filled") << "new"
                                                              << "V-9"
                                                              << "" << kVendorNameBlank;
    QTest::newRow("name of blanks") << "new"
                                    << "V-9"
                                    << "   " << kVendorNameBlank;
    QTest::newRow("name blank and the number taken: the name first") << "new"
                                                                     << "V-1"
                                                                     << "" << kVendorNameBlank;
    QTest::newRow("number taken") << "new"
                                  << "V-1"
                                  << "Acme" << test::kIdTaken;
    QTest::newRow("renamed to another's number with a quote") << "edit"
                                                              << "O'Hara"
                                                              << "Acme" << test::kIdTaken;
    // The one accepting row: editing V-3 and keeping V-3 must not count as taking its own number.
    QTest::newRow("edited without changing the number") << "edit"
                                                        << "V-3"
                                                        << "Acme" << QString();
}

void TestTechniciansVendors::vendorChecksInTheirOrder()
{
    QFETCH(QString, command);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, warning);
    Shop shop;
    shop.addVendor(1, QStringLiteral("V-1"));
    shop.addVendor(2, QStringLiteral("O'Hara"));
    shop.addVendor(3, QStringLiteral("V-3"));
    int result = -1;
    QList<ScriptedMessages::Shown> shown;
    if (command == QLatin1String("edit"))
        pick(QStringLiteral("V-3"));
    onWindow(
        QStringLiteral("vendorDialog"),
        [&](QDialog& d) {
            typeInto(d, "idLineEdit", number);
            typeInto(d, "nameLineEdit", name);
            // click returns the window's result, so a refused OK leaves it unaccepted.
            result = click(d, "okPushButton");
            shown = shop.messages.shown();
            // The script closes a refused window itself with Cancel, which is why onWindow gets no
            // close button below.
            if (result != QDialog::Accepted)
                click(d, "cancelPushButton");
        },
        nullptr);
    (command == QLatin1String("edit") ? editVendor : newVendors)(shop.state, nullptr);

    if (warning.isEmpty()) {
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(shown.isEmpty());
        // Only the accepted edit of VENID 3 reaches here; its name must have been written.
        QCOMPARE(shop.column(QStringLiteral("VENDORS"), QStringLiteral("NAME"), QStringLiteral("VENID = 3")).toString(),
                 name);
        return;
    }
    QVERIFY(result != QDialog::Accepted);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, warning);
    QCOMPARE(shown[0].style, int(MessageFunnel::Warning));
    QCOMPARE(shop.count(QStringLiteral("VENDORS")), 3);
    // All three vendors still carry 'Parts Ltd', so nothing the refused window held was written.
    QCOMPARE(shop.count(QStringLiteral("VENDORS"), QStringLiteral("NAME <> 'Parts Ltd'")), 0);
}

void TestTechniciansVendors::editingKeepsOwnNumberAndSwitchesTheFilterOff_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("ending"); // "ok", "cancel", or "gone": deleted by another workstation meanwhile
    for (const char* which : {"technician", "vendor"}) {
        // addRow formats the row name from which, giving six rows, three for each kind.
        QTest::addRow("%s, OK", which) << which << "ok";
        QTest::addRow("%s, Cancel", which) << which << "cancel";
        QTest::addRow("%s, deleted meanwhile", which) << which << "gone";
    }
}

void TestTechniciansVendors::editingKeepsOwnNumberAndSwitchesTheFilterOff()
{
    QFETCH(QString, which);
    QFETCH(QString, ending);
    const Member m = member(which);
    Shop shop;
    // Every number contains a quote, so the filter the command sets must quote it correctly.
    shop.add(m, 1, QStringLiteral("A'1"));
    shop.add(m, 2, QStringLiteral("B'2"));
    shop.add(m, 3, QStringLiteral("C'3"));
    // The shared dataset of the kind is reached through the pointer to member held by Member.
    RecordDataset& d = *(shop.data.*m.dataset);
    QStringList whileOpen;
    // In the "gone" case the record is deleted from a second session right after it is picked.
    pick(QStringLiteral("B'2"), [&] {
        if (ending == QLatin1String("gone"))
            QVERIFY_DB(
                shop.db.secondSession()->execute(QStringLiteral("delete from %1 where ID = 'B''2'").arg(m.table)));
    });
    // A deleted record gets no scripted window. The test expects a message instead.
    if (ending != QLatin1String("gone"))
        onWindow(
            m.window,
            [&](QDialog& w) {
                // The dataset's current ID is captured while the window is open. The expected B'2
                // shows the dataset stood on the picked record during the edit.
                whileOpen = QStringList{d.value(QStringLiteral("ID")).toString()};
                typeInto(w, "cityLineEdit", QStringLiteral("Leeds"));
            },
            ending == QLatin1String("ok") ? "okPushButton" : "cancelPushButton");
    m.edit(shop.state, nullptr);

    // The number the record keeps is no duplicate of its own.
    if (ending == QLatin1String("ok")) {
        QCOMPARE(shop.messages.texts(), QStringList());
        // The doubled quote in 'B''2' is SQL for the number B'2.
        QCOMPARE(shop.column(m.table, QStringLiteral("CITY"), QStringLiteral("ID = 'B''2'")).toString(),
                 QStringLiteral("Leeds"));
    } else if (ending == QLatin1String("cancel")) {
        QCOMPARE(shop.messages.texts(), QStringList());
        QVERIFY(shop.column(m.table, QStringLiteral("CITY"), QStringLiteral("ID = 'B''2'")).isNull());
    } else {
        QCOMPARE(shop.messages.shown().size(), 1);
        // Only part of the text is checked: it must say the record no longer exists.
        QVERIFY(shop.messages.texts().first().contains(QLatin1String("no longer exists")));
    }
    if (ending != QLatin1String("gone"))
        QCOMPARE(whileOpen, QStringList{"B'2"});
    // Whatever happened, the list shows every record again.
    QVERIFY(d.filter().isEmpty());
    QCOMPARE(d.state(), RecordDataset::State::Browse);
    QStringList all{"A'1", "C'3"};
    // B'2 is put back between A'1 and C'3 when it still exists, matching the order walk reads the
    // rows.
    if (ending != QLatin1String("gone"))
        all.insert(1, QStringLiteral("B'2"));
    QCOMPARE(shop.walk(d), all);
    // No transaction stays open in any of the three endings.
    QVERIFY(!shop.session().inTransaction());
}

void TestTechniciansVendors::deleteByNumber_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("gone");
    // The question names the record by its number and name.
    const std::pair<const char*, const char*> named[] = {{"technician", "Sam Stored"}, {"vendor", "Stored"}};
    for (const auto& [which, name] : named) {
        const auto ask = [which, name](const char* number) {
            return QStringLiteral("Delete %1 %2 %3?")
                .arg(QLatin1String(which), QString::fromUtf8(number), QLatin1String(name));
        };
        // Cancelling the select dialog asks nothing and deletes nothing.
        QTest::addRow("%s, select dialog cancelled", which)
            << which << false << false << "X-1" << QStringList{} << false;
        // No shows only the question; Yes shows the question and then kDeleted.
        QTest::addRow("%s, answered No", which) << which << true << false << "X-1" << QStringList{ask("X-1")} << false;
        QTest::addRow("%s, answered Yes", which)
            << which << true << true << "X-1" << QStringList{ask("X-1"), kDeleted} << true;
        QTest::addRow("%s, a number with a quote", which)
            << which << true << true << "D'Arcy" << QStringList{ask("D'Arcy"), kDeleted} << true;
    }
}

void TestTechniciansVendors::deleteByNumber()
{
    QFETCH(QString, which);
    QFETCH(bool, picked);
    QFETCH(bool, yes);
    QFETCH(QString, number);
    QFETCH(QStringList, messages);
    QFETCH(bool, gone);
    const Member m = member(which);
    Shop shop;
    // The record to delete gets key 1. KEEP gets key 2 and must survive every row.
    shop.add(m, 1, number);
    shop.add(m, 2, QStringLiteral("KEEP"));
    // A labor line and a part that name the record keep its key.
    shop.run("insert into USEDLABOR (ULID, WORKID, TECHID, DESCRIPTIONX, STATUS) values (5, 1, 1, 'Fitting', 1)");
    // Both rows are inserted for both kinds. For a technician, only USEDLABOR.TECHID refers to key
    // 1; for a vendor, only PARTS.VENID does.
    shop.run("insert into PARTS (PID, ID, VENID, LEADTIME) values (5, 'P-5', 1, 0)");
    if (picked)
        pick(number);
    else
        cancelPick();
    // This sets the reply the delete question will get.
    shop.messages.answer(yes);
    m.remove(shop.state, nullptr);

    QCOMPARE(shop.messages.texts(), messages);
    // The number is bound as a parameter, so D'Arcy needs no quoting here.
    QCOMPARE(shop.count(m.table, QStringLiteral("ID = ?"), {number}), gone ? 0 : 1);
    QCOMPARE(shop.count(m.table, QStringLiteral("ID = 'KEEP'")), 1);
    // Both references still hold 1 after the delete.
    QCOMPARE(shop.column(QStringLiteral("USEDLABOR"), QStringLiteral("TECHID"), QStringLiteral("ULID = 5")).toInt(), 1);
    QCOMPARE(shop.column(QStringLiteral("PARTS"), QStringLiteral("VENID"), QStringLiteral("PID = 5")).toInt(), 1);
    // The list no longer stands on a deleted record.
    RecordDataset& d = *(shop.data.*m.dataset);
    // KEEP is never deleted, so the dataset always has a row.
    QVERIFY(!d.isEmpty());
    // The dataset's current key must name a stored row. After a deletion that can only be key 2.
    QCOMPARE(shop.count(m.table, QStringLiteral("%1 = ?").arg(m.key), {d.key()}), 1);
}

void TestTechniciansVendors::failureOnPostingIsShownAndUndone_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("technician") << "technician";
    QTest::newRow("vendor") << "vendor";
}

void TestTechniciansVendors::failureOnPostingIsShownAndUndone()
{
    QFETCH(QString, which);
    const Member m = member(which);
    Shop shop;
    // The shop's database refuses a city of "Nowhere": a failure other than a taken key.
    shop.session().execute(
        QStringLiteral("alter table %1 add constraint CHK_TEST_CITY check (CITY <> 'Nowhere')").arg(m.table));
    onWindow(m.window, [](QDialog& d) {
        typeInto(d, "cityLineEdit", QStringLiteral("Nowhere"));
        // Only the window that has a name box gets one filled, since a blank vendor name would be
        // refused before posting.
        if (d.findChild<QLineEdit*>(QStringLiteral("nameLineEdit")))
            typeInto(d, "nameLineEdit", QStringLiteral("Acme"));
    });
    m.add(shop.state, nullptr);

    // The failure is told, then the user may type the record again.
    QCOMPARE(shop.messages.shown().size(), 2);
    QCOMPARE(shop.messages.shown()[0].style, int(MessageFunnel::Warning));
    QVERIFY(!shop.messages.texts()[0].isEmpty());
    // The failure text differs from the taken-key message, so this failure is not reported as a
    // duplicate.
    QVERIFY(shop.messages.texts()[0] != test::kKeyTaken);
    QCOMPARE(shop.messages.texts()[1], test::kAddAnother);
    // No row was stored and no transaction is left open.
    QCOMPARE(shop.count(m.table), 0);
    QVERIFY(!shop.session().inTransaction());
    // The dataset is in Browse again after the refused post.
    QCOMPARE((shop.data.*m.dataset)->state(), RecordDataset::State::Browse);
}

void TestTechniciansVendors::textsAsLongAsTheirColumns_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("length");
    // Each row gives the kind, the box, the column, and how many characters that column holds.
    QTest::newRow("technician number") << "technician"
                                       << "idLineEdit"
                                       << "ID" << 50;
    QTest::newRow("technician last name") << "technician"
                                          << "lastNameLineEdit"
                                          << "LASTNAME" << 100;
    QTest::newRow("vendor number") << "vendor"
                                   << "idLineEdit"
                                   << "ID" << 30;
    QTest::newRow("vendor zip") << "vendor"
                                << "zipLineEdit"
                                << "ZIP" << 20;
    QTest::newRow("vendor website") << "vendor"
                                    << "websiteLineEdit"
                                    << "WEBSITE" << 200;
}

void TestTechniciansVendors::textsAsLongAsTheirColumns()
{
    QFETCH(QString, which);
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(int, length);
    const Member m = member(which);
    Shop shop;
    // One character more than the column holds: the box keeps whole characters up to the column's length.
    onWindow(m.window, [&](QDialog& d) {
        // Pasted, as a text with characters no keyboard types.
        auto* edit = child<QLineEdit>(d, box);
        edit->selectAll();
        // insert replaces the selected text with length + 1 characters. For the vendor zip that is
        // 21 characters, 42 UTF-16 units and 84 bytes, and 20 characters are expected to be
        // stored.
        edit->insert(kSmile.repeated(length + 1));
        // The number box is filled unless it is the box under test, so the record can be posted.
        if (box != QLatin1String("idLineEdit"))
            typeInto(d, "idLineEdit", QStringLiteral("N-1"));
        // The name box, where the window has one, is filled unless it is the box under test.
        if (d.findChild<QLineEdit*>(QStringLiteral("nameLineEdit")) && box != QLatin1String("nameLineEdit"))
            typeInto(d, "nameLineEdit", QStringLiteral("Acme"));
    });
    m.add(shop.state, nullptr);

    QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});
    QCOMPARE(shop.count(m.table), 1);
    // The condition 1 = 1 reads the only stored row.
    QCOMPARE(shop.column(m.table, column, QStringLiteral("1 = 1")).toString(), kSmile.repeated(length));
}

// QTEST_MAIN supplies main() and runs every private slot in declaration order, with init and
// cleanup around each row.
QTEST_MAIN(TestTechniciansVendors)
#include "tst_techniciansvendors.moc"
