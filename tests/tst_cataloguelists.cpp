// The six catalogue lists as one family, each behaviour run for every member: the window and its columns, the
// filter, the pickers' results, New, Edit and Delete through the entry dialogs, and the transactions they work in.
#include "TestShop.h"
#include "Texts.h"

#include "core/access/Login.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "gui/inventory/CatalogueLists.h"
#include "gui/inventory/LookupBox.h"
#include "gui/shell/DialogRunner.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace rz;
using inventory::Catalogue;
using test::child;
using test::click;

// Lets Catalogue be a QTest data column and a QFETCH type; without it the addColumn<Catalogue>
// calls do not compile.
Q_DECLARE_METATYPE(rz::inventory::Catalogue)

namespace {

// Compared verbatim after the labor group's delete question, with one space between them.
const QString kConfirmGroup =
    QStringLiteral("Deleting this Group would delete all the sub data. Are you sure you want to continue?");
// The single message a work type entry dialog shows for a missing or zero field.
const QString kFieldsNotFilled = QStringLiteral("One or more fields not filled!");

// A test shop with every dataset open and user 1 logged in as Admin. Its helpers write and read
// the member tables straight through the session, so a test's setup and checks do not go through
// the dialogs under test.
struct Shop : test::TestShop
{
    Shop()
    {
        data.openAll();
        login::enter(state, 1, QStringLiteral("Admin"));
    }

    // The labor group that the work types of a test belong to.
    void addWorkTypeGroup()
    {
        // Update or insert matching LTID keeps this repeatable: add calls it for every work type,
        // and entryDialogsRefuseWhatIsMissing calls it again, where a plain insert would add a
        // second row with LTID 900.
        run("update or insert into LABORTYPES (LTID, TYPENAME) values (900, 'Zz group') matching (LTID)");
    }

    const inventory::CatalogueMember& member(Catalogue which) { return inventory::catalogueMember(which); }
    // A row of the member with that key and name (a work type in the labor group 900, 1 hour at 40).
    void add(Catalogue which, int key, const QString& name)
    {
        const inventory::CatalogueMember& m = member(which);
        // A work type also needs its labor group, hours and rate, so it gets its own insert; every
        // other member is filled from its description's table, key column and name column alone.
        if (which == Catalogue::WorkTypes) {
            addWorkTypeGroup();
            session().execute(
                QStringLiteral("insert into LABORCATS (LID, LTID, NAME, HOURS, RATE) values (?, 900, ?, 1, 40)"),
                {key, name});
        } else
            session().execute(
                QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(m.table, m.keyColumn, m.nameColumn),
                {key, name});
    }
    // The condition is pasted into the SQL text and p binds any '?' in it; the default 1 = 1
    // counts every row of the member's table.
    int count(Catalogue which, const QString& condition = QStringLiteral("1 = 1"), const QVariantList& p = {})
    {
        return session()
            .scalar(QStringLiteral("select count(*) from %1 where %2").arg(member(which).table, condition), p)
            .toInt();
    }
    // Looks the key up by name, so a test can compare a picker's result with what the database
    // holds.
    int keyOf(Catalogue which, const QString& name)
    {
        const inventory::CatalogueMember& m = member(which);
        return session()
            .scalar(QStringLiteral("select %1 from %2 where %3 = ?").arg(m.keyColumn, m.table, m.nameColumn), {name})
            .toInt();
    }
};

// Waits until the dialog is active so focus and key clicks land in it. qFatal stops the run, since
// a QVERIFY here would only return from this helper and leave the script going.
void activate(QDialog& d)
{
    d.activateWindow();
    if (!QTest::qWaitForWindowActive(&d))
        qFatal("%s did not become active", qPrintable(d.objectName()));
}

QTableView* gridOf(QDialog& list)
{
    return child<QTableView>(list, "catalogueTableView");
}

// Column 1 is taken as the name for every member. The names come in the model's order, so callers
// that do not depend on it sort first.
QStringList gridNames(QDialog& list)
{
    QTableView* grid = gridOf(list);
    QStringList names;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        names << grid->model()->index(row, 1).data().toString();
    return names;
}

// The name of the grid's current row; empty when there is none.
QString currentName(QDialog& list)
{
    // An invalid current index, as on a list filtered empty, gives an empty name rather than
    // reading row -1.
    const QModelIndex current = gridOf(list)->currentIndex();
    return current.isValid() ? gridOf(list)->model()->index(current.row(), 1).data().toString() : QString();
}

// Selects the first row with that name; an absent name stops the run, so a script never carries on
// against another row.
void selectName(QDialog& list, const QString& name)
{
    QTableView* grid = gridOf(list);
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, 1).data().toString() == name) {
            grid->selectRow(row);
            return;
        }
    qFatal("the list does not show %s", qPrintable(name));
}

void typeInto(QWidget& d, const char* box, const QString& text)
{
    auto* edit = child<QLineEdit>(d, box);
    edit->setFocus();
    // Select all and Delete clear whatever the dialog filled in, such as the current name on Edit,
    // through key events, so the box ends with exactly the typed text.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A list window run by the script.
void onList(std::function<void(QDialog&)> script)
{
    // The handler is queued before the call that opens the list and runs when the list opens, so
    // [=] copies the script into it. It returns whatever result the script's last click or close
    // left on the dialog.
    gui::pushDialogHandler([=](QDialog& d) {
        // A different dialog here means the queue of handlers is out of step with the code under
        // test.
        if (d.objectName() != QLatin1String("catalogueListDialog"))
            qFatal("expected a catalogue list, got %s", qPrintable(d.objectName()));
        activate(d);
        script(d);
        return d.result();
    });
}

// The entry dialog filled in for the member: the name, and for a work type the group 900, hours and rate.
void onEntry(Catalogue which, const QString& name, const char* closeWith = "okPushButton", int* result = nullptr)
{
    // The handler runs later, when New opens the entry dialog, so its arguments are copied; result
    // must still point to live storage then.
    gui::pushDialogHandler([=](QDialog& d) {
        if (d.objectName() != QLatin1String("catalogueEntryDialog"))
            qFatal("expected an entry dialog, got %s", qPrintable(d.objectName()));
        activate(d);
        typeInto(d, "nameLineEdit", name);
        // In these tests the only labor group is 900, so one Down key in the lookup picks it.
        if (which == Catalogue::WorkTypes) {
            auto* group = child<gui::LookupBox>(d, "laborGroupComboBox");
            group->setFocus();
            QTest::keyClick(group, Qt::Key_Down);
            typeInto(d, "hoursLineEdit", QStringLiteral("1.5"));
            typeInto(d, "rateLineEdit", QStringLiteral("40"));
        }
        // click gives back the result the dialog closed with, which is also what this handler
        // returns.
        const int r = click(d, closeWith);
        if (result)
            *result = r;
        return r;
    });
}

// One data row per member, named by its caption, for the tests that run one script for each
// member.
void membersAsRows()
{
    QTest::addColumn<Catalogue>("which");
    for (Catalogue which : inventory::allCatalogues())
        QTest::addRow("%s", qPrintable(inventory::catalogueMember(which).caption)) << which;
}

} // namespace

// Runs each list behaviour through scripted dialogs. A handler queued before a list opens drives
// that list, and the checks read the grid, the messages shown and the tables.
class TestCatalogueLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachListShowsItsMember_data();
    void eachListShowsItsMember();
    void theFilterIgnoresBlanksAndLetterCase_data();
    void theFilterIgnoresBlanksAndLetterCase();
    void pickersGiveTheRowClosedOnOrMinusOne_data();
    void pickersGiveTheRowClosedOnOrMinusOne();
    void aNewRowIsSelectedAfterOk_data();
    void aNewRowIsSelectedAfterOk();
    void aCancelledNewRowAddsNothing_data();
    void aCancelledNewRowAddsNothing();
    void editChangesTheCurrentRow_data();
    void editChangesTheCurrentRow();
    void editAndDeleteDoNothingOnAnEmptyList_data();
    void editAndDeleteDoNothingOnAnEmptyList();
    void eachMemberAsksItsDeleteQuestion_data();
    void eachMemberAsksItsDeleteQuestion();
    void entriesAddedInsideACommandWaitForIt_data();
    void entriesAddedInsideACommandWaitForIt();
    void entryDialogsRefuseWhatIsMissing_data();
    void entryDialogsRefuseWhatIsMissing();
    void aFailedDeleteIsShownAndTheRowStays();
    void deletingALaborGroupTakesItsWorkTypes();
};

void TestCatalogueLists::init()
{
    // Each test starts with a fresh queue of scripted dialogs and is checked against that queue
    // when it ends.
    test::startScriptedDialogs();
}

void TestCatalogueLists::cleanup()
{
    test::checkScriptedDialogs();
}

void TestCatalogueLists::eachListShowsItsMember_data()
{
    QTest::addColumn<Catalogue>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<QString>("entryCaption");
    // Titles and cells list only visible columns, as display text. Parts categories show no notes
    // column, and labor groups title theirs NOTE. The work type's rate 1234.5 and hours 1.25
    // appear as 1,234.50 and 1.250. Only the work type entry dialog has a singular caption.
    QTest::newRow("Departments") << Catalogue::Departments << "Departments" << QStringList{"DEPARTMENT", "NOTES"}
                                 << QStringList{"Body shop", "Dents"} << "Departments";
    QTest::newRow("Locations") << Catalogue::Locations << "Locations" << QStringList{"LOCATION", "NOTES"}
                               << QStringList{"Body shop", "Dents"} << "Locations";
    QTest::newRow("Manufacturers") << Catalogue::Manufacturers << "Manufacturers"
                                   << QStringList{"MANUFACTURER", "NOTES"} << QStringList{"Body shop", "Dents"}
                                   << "Manufacturers";
    QTest::newRow("Parts categories") << Catalogue::PartsCategories << "Parts Category" << QStringList{"PARTS CATEGORY"}
                                      << QStringList{"Body shop"} << "Parts Category";
    QTest::newRow("Labor groups") << Catalogue::LaborGroups << "Labor Groups" << QStringList{"LABOR GROUP", "NOTE"}
                                  << QStringList{"Body shop", "Dents"} << "Labor Groups";
    QTest::newRow("Work types") << Catalogue::WorkTypes << "Work Types" << QStringList{"LABOR/TASK", "RATE", "HOURS"}
                                << QStringList{"Body shop", "1,234.50", "1.250"} << "Work Type";
}

void TestCatalogueLists::eachListShowsItsMember()
{
    QFETCH(Catalogue, which);
    QFETCH(QString, caption);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, firstRow);
    QFETCH(QString, entryCaption);
    Shop shop;
    const inventory::CatalogueMember& m = shop.member(which);
    shop.add(which, 1, QStringLiteral("Body shop"));
    // Notes live in NOTE for labor groups and NOTES elsewhere; the update has no where clause,
    // which is enough with a single row.
    if (which == Catalogue::WorkTypes)
        shop.run("update LABORCATS set RATE = 1234.5, HOURS = 1.25 where LID = 1");
    else if (which != Catalogue::PartsCategories)
        shop.session().execute(QStringLiteral("update %1 set %2 = 'Dents'")
                                   .arg(m.table, which == Catalogue::LaborGroups ? "NOTE" : "NOTES"));
    // Both modes must show the same columns and buttons; only Select's visibility changes, and
    // only the browse mode opens the entry dialog here.
    for (const bool selectMode : {false, true}) {
        gui::CatalogueListWindow w(shop.state, which, selectMode);
        w.show();
        QCOMPARE(w.windowTitle(), caption);
        // Opening the window makes the member's dataset the current one in the shared state.
        QCOMPARE(shop.state.data->refs.current, &inventory::catalogueDataset(shop.data, which));
        QStringList shownTitles, cells;
        for (int c = 0; c < w.model()->columnCount(); ++c) {
            if (w.grid()->isColumnHidden(c))
                continue;
            shownTitles << w.model()->headerData(c, Qt::Horizontal).toString();
            cells << w.model()->index(0, c).data().toString();
        }
        QCOMPARE(shownTitles, titles);
        QCOMPARE(cells, firstRow);
        QCOMPARE(w.grid()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(child<QPushButton>(w, "newPushButton")->text(), QStringLiteral("&New..."));
        QCOMPARE(child<QPushButton>(w, "editPushButton")->text(), QStringLiteral("&Edit..."));
        QCOMPARE(child<QPushButton>(w, "deletePushButton")->text(), QStringLiteral("&Delete"));
        QCOMPARE(child<QPushButton>(w, "closePushButton")->text(), QStringLiteral("&Close"));
        auto* select = child<QPushButton>(w, "selectPushButton");
        QCOMPARE(select->text(), QStringLiteral("Select"));
        QCOMPARE(select->isVisible(), selectMode);
        // With no selection made, the first and only row is current on opening.
        QCOMPARE(currentName(w), QStringLiteral("Body shop"));
        if (!selectMode) {
            QString entryTitle;
            gui::pushDialogHandler([&entryTitle](QDialog& d) {
                entryTitle = d.windowTitle();
                // Cancel, so looking at the entry dialog adds no row.
                return click(d, "cancelPushButton");
            });
            click(w, "newPushButton");
            QCOMPARE(entryTitle, entryCaption);
        }
    }
}

void TestCatalogueLists::theFilterIgnoresBlanksAndLetterCase_data()
{
    membersAsRows();
}

void TestCatalogueLists::theFilterIgnoresBlanksAndLetterCase()
{
    QFETCH(Catalogue, which);
    Shop shop;
    shop.add(which, 1, QStringLiteral("Engine"));
    shop.add(which, 2, QStringLiteral("Brake Shop"));
    shop.add(which, 3, QStringLiteral("disc BRAKES"));
    gui::CatalogueListWindow w(shop.state, which, true);
    w.show();
    QCOMPARE(gridNames(w).size(), 3);
    selectName(w, QStringLiteral("disc BRAKES"));
    // keyClicks appends, so the filter reads '  bRaKe '. The surrounding blanks are dropped, case
    // is ignored and matching is by containment, taking 'disc BRAKES' and 'Brake Shop' but not
    // 'Engine'.
    QTest::keyClicks(w.filterBox(), QStringLiteral("  bRaKe "));
    QStringList filtered = gridNames(w);
    // Sorted because the test does not depend on the grid's order.
    filtered.sort();
    QCOMPARE(filtered, (QStringList{"Brake Shop", "disc BRAKES"}));
    // The row the user was on stays current while the filter still shows it.
    QCOMPARE(currentName(w), QStringLiteral("disc BRAKES"));
    // Appending gives '  bRaKe zz', which no name contains.
    QTest::keyClicks(w.filterBox(), QStringLiteral("zz"));
    QCOMPARE(gridNames(w), QStringList());
    // Clearing the box restores every row.
    w.filterBox()->clear();
    QCOMPARE(gridNames(w).size(), 3);
}

void TestCatalogueLists::pickersGiveTheRowClosedOnOrMinusOne_data()
{
    QTest::addColumn<Catalogue>("which");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("rowName"); // the row the list is closed on; empty for none
    // Select and Close both return the key of the current row, Bolts (7), and Escape returns the
    // current row too, tested with Nuts (4). Closing from the title bar gives -1 though the list
    // opens with a row current. A list with no rows, and one filtered to none, also give -1.
    for (Catalogue which : inventory::allCatalogues()) {
        const QByteArray member = inventory::catalogueMember(which).caption.toLatin1();
        QTest::addRow("%s: Select", member.constData()) << which << "select"
                                                        << "Bolts";
        QTest::addRow("%s: Close", member.constData()) << which << "close"
                                                       << "Bolts";
        QTest::addRow("%s: Escape", member.constData()) << which << "escape"
                                                        << "Nuts";
        QTest::addRow("%s: the title bar", member.constData()) << which << "title bar"
                                                               << "";
        QTest::addRow("%s: an empty list", member.constData()) << which << "empty"
                                                               << "";
        QTest::addRow("%s: a list filtered empty", member.constData()) << which << "filtered empty"
                                                                       << "";
    }
}

void TestCatalogueLists::pickersGiveTheRowClosedOnOrMinusOne()
{
    QFETCH(Catalogue, which);
    QFETCH(QString, how);
    QFETCH(QString, rowName);
    Shop shop;
    // Keys 4 and 7 differ from any row position, so a returned row number would not pass for a
    // key.
    if (how != QLatin1String("empty")) {
        shop.add(which, 4, QStringLiteral("Nuts"));
        shop.add(which, 7, QStringLiteral("Bolts"));
    }
    onList([&](QDialog& list) {
        if (!rowName.isEmpty())
            selectName(list, rowName);
        if (how == QLatin1String("escape"))
            QTest::keyClick(child<QLineEdit>(list, "filterLineEdit"), Qt::Key_Escape);
        else if (how == QLatin1String("title bar"))
            list.close();
        else if (how == QLatin1String("filtered empty")) {
            QTest::keyClicks(child<QLineEdit>(list, "filterLineEdit"), QStringLiteral("washer"));
            // Close on a list filtered to nothing gives -1, unlike Close on a shown row.
            click(list, "closePushButton");
        } else
            click(list, how == QLatin1String("select") ? "selectPushButton" : "closePushButton");
    });
    // The list handler queued above runs inside this call, which returns the picked key or -1; no
    // way of closing may raise a message.
    const int key = gui::pickFromCatalogue(shop.state, which, nullptr);
    QCOMPARE(key, rowName.isEmpty() ? -1 : shop.keyOf(which, rowName));
    QCOMPARE(shop.messages.texts(), QStringList());
}

void TestCatalogueLists::aNewRowIsSelectedAfterOk_data()
{
    membersAsRows();
}

void TestCatalogueLists::aNewRowIsSelectedAfterOk()
{
    QFETCH(Catalogue, which);
    Shop shop;
    shop.add(which, 1, QStringLiteral("Axles"));
    shop.add(which, 2, QStringLiteral("Wipers"));
    QString current;
    onList([&](QDialog& list) {
        selectName(list, QStringLiteral("Wipers"));
        // The entry handler is queued first because New opens the entry dialog modally inside this
        // script.
        onEntry(which, QStringLiteral("Mirrors"));
        click(list, "newPushButton");
        // Read before Select: the new row, not Wipers, must be current once the entry dialog is
        // accepted.
        current = currentName(list);
        click(list, "selectPushButton");
    });
    const int key = gui::pickFromCatalogue(shop.state, which, nullptr);
    QCOMPARE(current, QStringLiteral("Mirrors"));
    QCOMPARE(key, shop.keyOf(which, QStringLiteral("Mirrors")));
    // The test expects 3, after the keys 1 and 2 added above.
    QCOMPARE(key, 3);
    QCOMPARE(shop.messages.texts(), QStringList());
    // Stored for good at once: the list works in a transaction of its own when nobody else holds one.
    QVERIFY(!shop.session().inTransaction());
    // The second session reads through another connection, so the row it counts has been
    // committed.
    QCOMPARE(shop.db.secondSession()
                 ->scalar(QStringLiteral("select count(*) from %1 where %2 = 3")
                              .arg(shop.member(which).table, shop.member(which).keyColumn))
                 .toInt(),
             1);
}

void TestCatalogueLists::aCancelledNewRowAddsNothing_data()
{
    membersAsRows();
}

void TestCatalogueLists::aCancelledNewRowAddsNothing()
{
    QFETCH(Catalogue, which);
    Shop shop;
    shop.add(which, 1, QStringLiteral("Axles"));
    shop.add(which, 2, QStringLiteral("Wipers"));
    QString current;
    onList([&](QDialog& list) {
        selectName(list, QStringLiteral("Wipers"));
        onEntry(which, QStringLiteral("Mirrors"), "cancelPushButton");
        click(list, "newPushButton");
        current = currentName(list);
        click(list, "closePushButton");
    });
    // Close returns the current row's key, still Wipers (2) after the cancel.
    QCOMPARE(gui::pickFromCatalogue(shop.state, which, nullptr), 2);
    QCOMPARE(current, QStringLiteral("Wipers"));
    QCOMPARE(shop.count(which), 2);
    QVERIFY(!shop.session().inTransaction());
}

void TestCatalogueLists::editChangesTheCurrentRow_data()
{
    membersAsRows();
}

void TestCatalogueLists::editChangesTheCurrentRow()
{
    QFETCH(Catalogue, which);
    Shop shop;
    shop.add(which, 1, QStringLiteral("Axles"));
    shop.add(which, 2, QStringLiteral("Wipers"));
    QString shownName, current;
    QStringList names;
    onList([&](QDialog& list) {
        selectName(list, QStringLiteral("Wipers"));
        // Edit opens the entry dialog on the current row; its name box must come filled with
        // Wipers before it is retyped.
        gui::pushDialogHandler([&](QDialog& entry) {
            activate(entry);
            shownName = child<QLineEdit>(entry, "nameLineEdit")->text();
            typeInto(entry, "nameLineEdit", QStringLiteral("Blades"));
            return click(entry, "okPushButton");
        });
        click(list, "editPushButton");
        names = gridNames(list);
        current = currentName(list);
        click(list, "closePushButton");
    });
    // openCatalogueList shows the same window without returning a key; the script queued above
    // drives it.
    gui::openCatalogueList(shop.state, which, nullptr);
    QCOMPARE(shownName, QStringLiteral("Wipers"));
    QCOMPARE(current, QStringLiteral("Blades"));
    QVERIFY(names.contains(QStringLiteral("Blades")));
    // The renamed row keeps key 2 and the count stays 2, so Edit changes the row in place.
    QCOMPARE(shop.keyOf(which, QStringLiteral("Blades")), 2);
    QCOMPARE(shop.count(which), 2);
}

void TestCatalogueLists::editAndDeleteDoNothingOnAnEmptyList_data()
{
    membersAsRows();
}

void TestCatalogueLists::editAndDeleteDoNothingOnAnEmptyList()
{
    QFETCH(Catalogue, which);
    Shop shop;
    shop.add(which, 1, QStringLiteral("Axles"));
    onList([&](QDialog& list) {
        // Filtering on washer leaves no rows. Edit and Delete must then open no dialog and ask
        // nothing: no handler is queued for either, and no message is expected.
        QTest::keyClicks(child<QLineEdit>(list, "filterLineEdit"), QStringLiteral("washer"));
        click(list, "editPushButton");
        click(list, "deletePushButton");
        click(list, "closePushButton");
    });
    gui::openCatalogueList(shop.state, which, nullptr);
    QCOMPARE(shop.messages.texts(), QStringList());
    QCOMPARE(shop.count(which), 1);
}

void TestCatalogueLists::eachMemberAsksItsDeleteQuestion_data()
{
    QTest::addColumn<Catalogue>("which");
    QTest::addColumn<QString>("question");
    // Each names the entry; the labor group keeps its warning about the work types that go with it.
    QTest::newRow("Departments") << Catalogue::Departments << "Delete department Brakes?";
    QTest::newRow("Locations") << Catalogue::Locations << "Delete location Brakes?";
    QTest::newRow("Manufacturers") << Catalogue::Manufacturers << "Delete manufacturer Brakes?";
    QTest::newRow("Parts categories") << Catalogue::PartsCategories << "Delete parts category Brakes?";
    QTest::newRow("Labor groups") << Catalogue::LaborGroups << "Delete labor group Brakes? " + kConfirmGroup;
    QTest::newRow("Work types") << Catalogue::WorkTypes << "Delete work type Brakes?";
}

void TestCatalogueLists::eachMemberAsksItsDeleteQuestion()
{
    QFETCH(Catalogue, which);
    QFETCH(QString, question);
    Shop shop;
    shop.add(which, 1, QStringLiteral("Axles"));
    shop.add(which, 2, QStringLiteral("Brakes"));
    shop.add(which, 3, QStringLiteral("Clutch"));
    QStringList afterNo, afterYes;
    QString currentAfterYes;
    onList([&](QDialog& list) {
        selectName(list, QStringLiteral("Brakes"));
        // answer sets the reply to the next question. No comes first, so the grid must keep all
        // three rows; then Yes is given on the same current row.
        shop.messages.answer(false);
        click(list, "deletePushButton");
        afterNo = gridNames(list);
        shop.messages.answer(true);
        click(list, "deletePushButton");
        afterYes = gridNames(list);
        // After the delete some remaining row must be current rather than none.
        currentAfterYes = currentName(list);
        click(list, "closePushButton");
    });
    gui::openCatalogueList(shop.state, which, nullptr);
    // Both deletes ask the same question, so it appears twice.
    QCOMPARE(shop.messages.texts(), (QStringList{question, question}));
    QCOMPARE(afterNo.size(), 3);
    QCOMPARE(afterYes.size(), 2);
    QVERIFY(!afterYes.contains(QStringLiteral("Brakes")));
    QVERIFY(!currentAfterYes.isEmpty());
    QCOMPARE(shop.count(which), 2);
    // Counting by name checks the table itself, not just the grid.
    QCOMPARE(shop.count(which, shop.member(which).nameColumn + QStringLiteral(" = 'Brakes'")), 0);
}

void TestCatalogueLists::entriesAddedInsideACommandWaitForIt_data()
{
    QTest::addColumn<Catalogue>("which");
    QTest::addColumn<bool>("callerKeeps");
    for (Catalogue which : inventory::allCatalogues()) {
        const QByteArray member = inventory::catalogueMember(which).caption.toLatin1();
        QTest::addRow("%s: the caller saves", member.constData()) << which << true;
        QTest::addRow("%s: the caller cancels", member.constData()) << which << false;
    }
}

void TestCatalogueLists::entriesAddedInsideACommandWaitForIt()
{
    QFETCH(Catalogue, which);
    QFETCH(bool, callerKeeps);
    Shop shop;
    shop.add(which, 1, QStringLiteral("Axles"));
    // The caller's transaction stays open through the pick; the list must add Mirrors inside it
    // rather than in a transaction of its own.
    int key = -1;
    {
        // A window of another command (a part being added) picks from the list and adds an entry there.
        TransactionGuard caller(shop.session());
        // Other work of the same command shares the transaction with the new entry.
        shop.run("insert into VENDORS (VENID, ID, NAME) values (1, 'V1', 'Acme')");
        onList([&](QDialog& list) {
            onEntry(which, QStringLiteral("Mirrors"));
            click(list, "newPushButton");
            click(list, "selectPushButton");
        });
        key = gui::pickFromCatalogue(shop.state, which, nullptr);
        // The picker must leave the caller's transaction open.
        QVERIFY(shop.session().inTransaction());
        // Nobody else sees it before the caller decides.
        QCOMPARE(shop.db.secondSession()
                     ->scalar(QStringLiteral("select count(*) from %1").arg(shop.member(which).table))
                     .toInt(),
                 1);
        // Leaving the block without commit undoes the entry together with the vendor row, as the
        // counts below expect.
        if (callerKeeps)
            caller.commit();
    }
    // The key 2 was handed out inside the transaction, so it is returned whether or not the caller
    // keeps the row.
    QCOMPARE(key, 2);
    QCOMPARE(shop.count(which, shop.member(which).nameColumn + QStringLiteral(" = 'Mirrors'")), callerKeeps ? 1 : 0);
    QCOMPARE(shop.count(which, QStringLiteral("1 = 1")), callerKeeps ? 2 : 1);
}

void TestCatalogueLists::entryDialogsRefuseWhatIsMissing_data()
{
    QTest::addColumn<Catalogue>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QString>("refusal"); // "" for accepted, "-" for refused without a word
    for (Catalogue which : inventory::allCatalogues()) {
        if (which == Catalogue::WorkTypes)
            continue;
        const QByteArray member = inventory::catalogueMember(which).caption.toLatin1();
        // A name of blanks counts as missing for every member and is refused without a message;
        // the dialog stays open.
        QTest::addRow("%s: blank name", member.constData()) << which << "   "
                                                            << ""
                                                            << "" << false << "-";
        QTest::addRow("%s: a name", member.constData()) << which << "Front"
                                                        << ""
                                                        << "" << false << "";
    }
    const Catalogue w = Catalogue::WorkTypes;
    const QString notNumber = QStringLiteral("\"Hours\" takes a number: please type digits only, with a full stop "
                                             "before any decimals.");
    QTest::newRow("work type: complete") << w << "Pads"
                                         << "1.5"
                                         << "40" << true << "";
    // Negative hours and rate are accepted while zero is refused, so the check is for a non-zero
    // value, not a positive one.
    QTest::newRow("work type: negative hours and rate") << w << "Credit"
                                                        << "-1"
                                                        << "-5" << true << "";
    QTest::newRow("work type: blank name") << w << " "
                                           << "1.5"
                                           << "40" << true << kFieldsNotFilled;
    QTest::newRow("work type: hours 0") << w << "Pads"
                                        << "0"
                                        << "40" << true << kFieldsNotFilled;
    // Rate 0.00 is zero as a number and is refused like hours 0.
    QTest::newRow("work type: rate 0") << w << "Pads"
                                       << "1.5"
                                       << "0.00" << true << kFieldsNotFilled;
    QTest::newRow("work type: no labor group") << w << "Pads"
                                               << "1.5"
                                               << "40" << false << kFieldsNotFilled;
    // Text that is not a number gets its own message rather than kFieldsNotFilled.
    QTest::newRow("work type: hours nan") << w << "Pads"
                                          << "nan"
                                          << "40" << true << notNumber;
}

void TestCatalogueLists::entryDialogsRefuseWhatIsMissing()
{
    QFETCH(Catalogue, which);
    QFETCH(QString, name);
    QFETCH(QString, hours);
    QFETCH(QString, rate);
    QFETCH(bool, group);
    QFETCH(QString, refusal);
    Shop shop;
    // The work type rows need group 900. Where the member's table holds that group, the count
    // below leaves it out by its key.
    shop.addWorkTypeGroup();
    int firstResult = -1;
    onList([&](QDialog& list) {
        gui::pushDialogHandler([&](QDialog& entry) {
            activate(entry);
            typeInto(entry, "nameLineEdit", name);
            if (which == Catalogue::WorkTypes) {
                if (group) {
                    auto* groups = child<gui::LookupBox>(entry, "laborGroupComboBox");
                    groups->setFocus();
                    QTest::keyClick(groups, Qt::Key_Down);
                }
                typeInto(entry, "hoursLineEdit", hours);
                typeInto(entry, "rateLineEdit", rate);
            }
            // One OK only: an accepted dialog closes, and a refused one stays open and needs
            // Cancel so that its exec returns.
            firstResult = click(entry, "okPushButton");
            if (firstResult == QDialog::Accepted)
                return firstResult;
            return click(entry, "cancelPushButton");
        });
        click(list, "newPushButton");
        click(list, "closePushButton");
    });
    gui::openCatalogueList(shop.state, which, nullptr);
    QCOMPARE(firstResult == QDialog::Accepted, refusal.isEmpty());
    // Accepted exactly when no refusal is expected; '-' refusals leave no message, and the others
    // leave exactly one.
    QCOMPARE(shop.messages.texts(),
             refusal.isEmpty() || refusal == QLatin1String("-") ? QStringList() : QStringList{refusal});
    QCOMPARE(shop.count(which, shop.member(which).keyColumn + QStringLiteral(" <> 900")), refusal.isEmpty() ? 1 : 0);
    if (which == Catalogue::WorkTypes && refusal.isEmpty()) {
        // The stored row must carry the chosen group and the typed rate, for example -5 for
        // Credit.
        QCOMPARE(shop.session().scalar(QStringLiteral("select LTID from LABORCATS")).toInt(), 900);
        QCOMPARE(shop.session().scalar(QStringLiteral("select RATE from LABORCATS")).toDouble(), rate.toDouble());
    }
}

void TestCatalogueLists::aFailedDeleteIsShownAndTheRowStays()
{
    Shop shop;
    shop.add(Catalogue::Departments, 1, QStringLiteral("Body shop"));
    shop.run("create exception KEEP_DEPARTMENT 'The body shop stays.'");
    // The trigger makes every delete from DEPT fail with the exception's text, which the list must
    // show.
    shop.run("create trigger KEEP_DEPARTMENTS for DEPT before delete as begin exception KEEP_DEPARTMENT; end");
    QStringList afterDelete;
    onList([&](QDialog& list) {
        shop.messages.answer(true);
        // No row is selected; the only row, Body shop, is current on opening, and Yes answers the
        // delete question.
        click(list, "deletePushButton");
        afterDelete = gridNames(list);
        click(list, "closePushButton");
    });
    gui::openCatalogueList(shop.state, Catalogue::Departments, nullptr);
    // Two messages: the question, then the failure carrying the exception's text.
    QCOMPARE(shop.messages.texts().size(), 2);
    QVERIFY2(shop.messages.texts().at(1).contains(QStringLiteral("The body shop stays.")),
             qPrintable(shop.messages.texts().at(1)));
    QCOMPARE(afterDelete, QStringList{"Body shop"});
    QCOMPARE(shop.count(Catalogue::Departments), 1);
}

void TestCatalogueLists::deletingALaborGroupTakesItsWorkTypes()
{
    Shop shop;
    shop.add(Catalogue::LaborGroups, 1, QStringLiteral("Brakes"));
    shop.run("insert into LABORCATS (LID, LTID, NAME, HOURS, RATE) values (1, 1, 'Pads', 1, 40)");
    // Pads belongs to group 1 and Other to group 900; only the work types of the deleted group may
    // go.
    shop.run("insert into LABORCATS (LID, LTID, NAME, HOURS, RATE) values (2, 900, 'Other', 1, 40)");
    onList([&](QDialog& list) {
        selectName(list, QStringLiteral("Brakes"));
        shop.messages.answer(true);
        click(list, "deletePushButton");
        click(list, "closePushButton");
    });
    gui::openCatalogueList(shop.state, Catalogue::LaborGroups, nullptr);
    // One question, with kConfirmGroup appended, covers the group and its work types.
    QCOMPARE(shop.messages.texts(), QStringList{"Delete labor group Brakes? " + kConfirmGroup});
    QCOMPARE(shop.count(Catalogue::WorkTypes), 1);
    QCOMPARE(shop.count(Catalogue::WorkTypes, QStringLiteral("NAME = 'Other'")), 1);
}

QTEST_MAIN(TestCatalogueLists)
#include "tst_cataloguelists.moc"
