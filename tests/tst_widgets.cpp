// The pieces every window is made of: grids configured from their declared columns, text boxes held to whole
// characters, the choice groups, the OK/Cancel row, and the record windows opening with the focus where the user
// types first.
#include "TestShop.h"

#include "core/access/Login.h"
#include "core/base/Catalogue.h"
#include "core/base/Characters.h"
#include "core/base/Formats.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/workorders/WorkOrderRecords.h"
#include "gui/access/WorkerListWindow.h"
#include "gui/customers/CustomerCommands.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/CharacterLimit.h"
#include "gui/widgets/ChoiceGroup.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/OkCancelButtons.h"
#include "gui/workorders/WorkOrderWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace rz;
using test::child;
using test::click;

namespace {

// Used wherever a limit must be counted in whole characters rather than in UTF-16 units: three of
// these make a QString of size 6 that still counts as three characters.
const QString kSmile = QString::fromUcs4(U"\U0001F600"); // four bytes in UTF-8, two units in the program
// A lone high surrogate with no low half after it; the customer test pastes it after "Ann" to make
// text that is not whole.
const QString kHalf = QString(QChar(0xD83D));            // the first half of it alone

// A test shop seeded with one customer (CID 1, code C000001), a vehicle of that customer, work
// order 5 and one charge on it, then logged in; tests that open windows reach their records
// through these rows.
struct Shop : test::TestShop
{
    Shop()
    {
        // Each later insert names the keys of the rows before it (CID, then VID, then WORKID), so
        // the rows go in this order.
        run("insert into CUSTOMERS (CID, ID, LASTNAME) values (1, 'C000001', 'Lee')");
        run("insert into VEHICLES (VID, CID, REG) values (11, 1, 'AB 11')");
        run("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, PAYMENTMETHOD, DISCOUNT, PAID, ACCDEDUCTION, "
            "ACCDEDUCTED, ADDBALANCE, TAX1, TAX2) values (5, 'WO000005', 1, 11, 1, 1, 0, 0, 0, 0, 0, 0, 0)");
        run("insert into VOZAVORAV (MISID, WORKID, DESCRIPTION, COST) values (50, 5, 'Towing', 1234.5)");
        // The login and the option cache go into the shared state after the rows exist, so every
        // window a test opens finds a signed-in user and loaded options.
        login::enter(state, 1, QStringLiteral("Admin"));
        state.options = loadOptionCache(session());
    }
};

// Types text as a keyboard does: one key event per character, a character outside the basic plane arriving whole
// in one event.
void typeCharacters(QWidget* box, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // n is 2 only when a high surrogate has a unit after it, so a pair travels in one event; a
        // trailing lone high half goes alone.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, n);
        // The key code is unknown, so the event's text is the only thing that carries the
        // character.
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, character, Qt::NoModifier);
        // Skips the low half already sent: for kSmile + "a" (size 3), i goes 0 to 2, sending the
        // pair and then "a".
        i += n - 1;
    }
}

// Handles the next window of that name with the script; the handler gives back what the script left.
void onWindow(const char* name, std::function<void(QDialog&)> script)
{
    // The lambda copies the name pointer, not the text, so callers pass string literals that
    // outlive the handler; a window of any other name stops the whole run with qFatal.
    gui::pushDialogHandler([=](QDialog& d) {
        if (d.objectName() != QLatin1String(name))
            qFatal("expected %s, got %s", name, qPrintable(d.objectName()));
        script(d);
        // Whatever the script left, Accepted or Rejected by the buttons it clicked, is handed back
        // as the result of executing that window.
        return d.result();
    });
}

void reject(QDialog& d)
{
    // Every window a script cancels is expected to name its cancel button "cancelPushButton".
    click(d, "cancelPushButton");
}

// The control that has the window's focus once the window has been made the active one (without a focus of its
// own the window gives it to the first control that takes one: the page tabs of a window with pages).
QString focusedOnceActive(QDialog& d)
{
    // The focus is read only after activation, because until then the window has not handed its
    // focus to any control.
    d.activateWindow();
    (void)QTest::qWaitForWindowActive(&d); // the focus is the one the window gives once it is active
    // The wait's result is ignored, so a window that never becomes active still reports whatever
    // focus it holds; "(nothing)" makes a failing comparison show a readable value instead of an
    // empty one.
    QWidget* focused = d.focusWidget();
    return focused ? focused->objectName() : QStringLiteral("(nothing)");
}

int workOrderWindow(Shop& shop)
{
    // The window lives on the stack and runs through execDialog, so the scripted handler receives
    // it like any other window; callers compare the returned code with QDialog::Accepted.
    gui::WorkOrderWindow w(shop.state);
    return gui::execDialog(w);
}

} // namespace

// Qt Test runs each private slot as a test; init and cleanup run around each test function and
// around each row of a data-driven one.
class TestWidgets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gridColumnsMakeRoomForTitlesAndValues_data();
    void gridColumnsMakeRoomForTitlesAndValues();
    void gridShowsFormatsAlignedAndKeepsWidths();
    void boxesHoldWholeCharacters_data();
    void boxesHoldWholeCharacters();
    void customerWindowStoresWholeCharacters_data();
    void customerWindowStoresWholeCharacters();
    void choiceGroupChoosesOne();
    void okCancelRowClosesTheWindow();
    void recordWindowsOpenInTheirFirstField_data();
    void recordWindowsOpenInTheirFirstField();
    void chargesListShowsMoneyRightAligned();
};

void TestWidgets::init()
{
    // Each row starts with a fresh set of scripted windows, and cleanup checks them after the row.
    test::startScriptedDialogs();
}

void TestWidgets::cleanup()
{
    test::checkScriptedDialogs();
}

// Each row gives one column's title, declared width, format, optional sample and a value that must
// fit: "WO0000001" is wider than 70, "COMPLETED" wider than 20, and the date row declares no width
// at all.
void TestWidgets::gridColumnsMakeRoomForTitlesAndValues_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("declared");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("sample"); // given to the column; empty: the format's own
    QTest::addColumn<QString>("value");  // a value the column must show whole
    QTest::newRow("key number wider than its declared width") << "WO#" << 70 << int(ColumnFormat::Text) << "WO0000001"
                                                              << "WO0000001";
    QTest::newRow("title wider than its declared width") << "COMPLETED" << 20 << int(ColumnFormat::Date) << ""
                                                         << "2026-12-31";
    QTest::newRow("date") << "ISSUED" << 0 << int(ColumnFormat::Date) << ""
                          << "2026-12-31";
    QTest::newRow("money") << "BALANCE" << 70 << int(ColumnFormat::Money) << "" << format::money(-123456.78);
    QTest::newRow("declared width wins over a short title") << "MAKE" << 150 << int(ColumnFormat::Text) << ""
                                                            << "Opel";
}

void TestWidgets::gridColumnsMakeRoomForTitlesAndValues()
{
    QFETCH(QString, title);
    QFETCH(int, declared);
    QFETCH(int, format);
    QFETCH(QString, sample);
    QFETCH(QString, value);
    // RDB$DATABASE is Firebird's one-row system table, so the select below yields exactly one row
    // with columns A and B.
    test::TestDatabase db;
    QueryModel model(db.session());
    QTableView grid;
    // A non-empty sample is passed together with "W1" as the column's sample texts; an empty one
    // leaves the list empty.
    GridColumn column{QStringLiteral("A"), title, declared, ColumnFormat(format),
                      sample.isEmpty() ? QStringList() : QStringList{sample, QStringLiteral("W1")}};
    // The grid is configured before the query runs; the second column B carries only a name.
    gui::configureGrid(&grid, &model, {column, {QStringLiteral("B")}});
    model.setQuery(QStringLiteral("select 1 as A, 2 as B from RDB$DATABASE"));

    // The width must be at least the declared one, the header's width of the title and the cell
    // font's width of the value, whichever is largest.
    const int width = grid.columnWidth(0);
    QVERIFY2(width >= declared, qPrintable(QString::number(width)));
    QVERIFY2(width >= grid.horizontalHeader()->fontMetrics().horizontalAdvance(title), qPrintable(title));
    QVERIFY2(width >= grid.fontMetrics().horizontalAdvance(value), qPrintable(value));
    // The width on the grid must equal the one gui::columnWidth computes on its own from the same
    // column.
    QCOMPARE(width, gui::columnWidth(grid, column));
}

// One grid of four columns checks the hidden key, the titles, the money and date text, the
// alignment, the grid's behaviour, and that a rerun of the query restores the widths.
void TestWidgets::gridShowsFormatsAlignedAndKeepsWidths()
{
    test::TestDatabase db;
    QueryModel model(db.session());
    QTableView grid;
    grid.resize(900, 300);
    const QList<GridColumn> columns{GridColumn::hiddenKey(QStringLiteral("K")),
                                    {QStringLiteral("NAME"), QStringLiteral("CUSTOMER NAME"), 60},
                                    {QStringLiteral("AMOUNT"), QStringLiteral("TOTAL"), 70, ColumnFormat::Money},
                                    {QStringLiteral("ISSUEDON"), QStringLiteral("ISSUED"), 0, ColumnFormat::Date}};
    gui::configureGrid(&grid, &model, columns);
    // The e0 literal makes AMOUNT a double, and the casts give NAME a text type and ISSUEDON a
    // date type, so each column meets the format it is declared with.
    const QString sql = QStringLiteral("select 7 as K, cast('Ann' as varchar(20)) as NAME, 1234.5e0 as AMOUNT, "
                                       "cast('2026-12-31' as date) as ISSUEDON from RDB$DATABASE");
    model.setQuery(sql);

    // The model keeps all four columns, the key included; the key is only hidden in the view.
    QCOMPARE(model.columnCount(), 4);
    QVERIFY(grid.isColumnHidden(0));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("CUSTOMER NAME"));
    QCOMPARE(model.data(model.index(0, 2)).toString(), format::money(1234.5));
    QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("2026-12-31"));
    // Money is right-aligned and plain text left-aligned, compared through the horizontal mask
    // only, so vertical alignment flags do not matter.
    QCOMPARE(Qt::Alignment(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(Qt::Alignment(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
    QVERIFY(grid.horizontalHeader()->stretchLastSection());
    QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);

    // A new run of the statement resets the sections; the widths and the hidden key come back.
    const int before = grid.columnWidth(2);
    // The money column leaves room for a negative six-digit amount even though its value here is
    // 1234.5.
    QVERIFY(before >= grid.fontMetrics().horizontalAdvance(format::money(-999999.99)));
    grid.setColumnWidth(2, 10);
    model.setQuery(sql);
    QCOMPARE(grid.columnWidth(2), before);
    QVERIFY(grid.isColumnHidden(0));
}

// Limits count characters: with limit 3, "ab" and two smileys keep one smiley, because the second
// would make four characters; a paste keeps only whole pairs that fit.
void TestWidgets::boxesHoldWholeCharacters_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("four-byte characters up to the limit")
        << 3 << "" << kSmile.repeated(3) << false << kSmile.repeated(3);
    QTest::newRow("one four-byte character over: refused whole")
        << 3 << "" << kSmile.repeated(4) << false << kSmile.repeated(3);
    QTest::newRow("a letter, then a four-byte character that does not fit")
        << 3 << "ab" << kSmile + kSmile << false << "ab" + kSmile;
    QTest::newRow("pasted past the limit: what fits, whole")
        << 3 << "a" << kSmile.repeated(3) << true << "a" + kSmile + kSmile;
    QTest::newRow("plain letters counted as before") << 5 << ""
                                                     << "abcdefg" << false << "abcde";
}

void TestWidgets::boxesHoldWholeCharacters()
{
    QFETCH(int, limit);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, kept);
    QLineEdit box;
    gui::limitCharacters(&box, limit);
    box.setText(before);
    // end(false) puts the cursor after the preset text without selecting it, so what is typed or
    // pasted is appended rather than replacing it.
    box.end(false);
    if (pasted)
        box.insert(typed);
    else
        typeCharacters(&box, typed);
    QCOMPARE(box.text(), kept);
    // Besides the exact text, the result must hold no lone half of a pair.
    QVERIFY(isWholeText(box.text()));

    // The same limit on an editable list.
    QComboBox list;
    list.setEditable(true);
    // limitCharacters is given the combo box itself, not its line edit, and must give the same
    // results.
    gui::limitCharacters(&list, limit);
    list.lineEdit()->setText(before);
    list.lineEdit()->end(false);
    if (pasted)
        list.lineEdit()->insert(typed);
    else
        typeCharacters(list.lineEdit(), typed);
    QCOMPARE(list.currentText(), kept);
}

void TestWidgets::customerWindowStoresWholeCharacters_data()
{
    // The first name holds 100 characters.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    // Rows with no warning must store exactly 100 characters, because the check after the window
    // closes counts them.
    QTest::addColumn<QString>("stored"); // empty: nothing stored
    QTest::addColumn<QString>("warning");
    // The pasted lone half must raise the warning, keep the window open and add no customer.
    QTest::newRow("half a four-byte character: refused, not stored as '?'")
        << "Ann" + kHalf << true << ""
        << "The text in \"Firstname\" holds half of a character";
    // 101 smileys are 202 UTF-16 units; the box keeps 100 of them, which fill the column exactly.
    QTest::newRow("one over the column in four-byte characters: the box keeps what fits")
        << kSmile.repeated(101) << false << kSmile.repeated(100) << "";
    QTest::newRow("exactly the column's length in four-byte characters")
        << kSmile.repeated(100) << false << kSmile.repeated(100) << "";
    QTest::newRow("pasted one over in four-byte characters")
        << kSmile.repeated(101) << true << kSmile.repeated(100) << "";
}

void TestWidgets::customerWindowStoresWholeCharacters()
{
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, stored);
    QFETCH(QString, warning);
    Shop shop;
    bool stayedOpen = false;
    QStringList shown;
    // The script types or pastes into the first name, presses OK, then records whether the window
    // stayed open and what messages were shown; it cancels an open window so newCustomers can
    // return.
    onWindow("customerDialog", [&](QDialog& d) {
        auto* name = child<QLineEdit>(d, "firstNameLineEdit");
        name->setFocus();
        if (pasted)
            name->insert(typed);
        else
            typeCharacters(name, typed);
        click(d, "okPushButton");
        stayedOpen = d.isVisible();
        shown = shop.messages.texts();
        if (stayedOpen)
            reject(d);
    });
    gui::newCustomers(shop.state, nullptr);

    // The seeded customer is CID 1, so with no new row max(CID) is 1, "CID > 1" fails and the
    // result is null; a new row gives its own first name.
    const QVariant first =
        shop.session().scalar(QStringLiteral("select FIRSTNAME from CUSTOMERS where CID = (select max(CID) from "
                                             "CUSTOMERS) and CID > 1"));
    if (warning.isEmpty()) {
        QVERIFY(!stayedOpen);
        QCOMPARE(first.toString(), stored);
        QCOMPARE(characterCount(first.toString()), 100);
    } else {
        QVERIFY(stayedOpen);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(warning), qPrintable(shown.first()));
        QVERIFY(first.isNull());
        // The seeded customer is still the only row.
        QCOMPARE(shop.session().scalar(QStringLiteral("select count(*) from CUSTOMERS")).toInt(), 1);
    }
}

void TestWidgets::choiceGroupChoosesOne()
{
    gui::ChoiceGroup group(QStringLiteral("Drive Axle"),
                           {QStringLiteral("Front"), QStringLiteral("Rear"), QStringLiteral("4 X 4")});
    // Only the first two buttons get names; the third is reached by index alone.
    group.setButtonNames({QStringLiteral("frontRadioButton"), QStringLiteral("rearRadioButton")});
    QCOMPARE(group.count(), 3);
    QCOMPARE(group.currentIndex(), 0);
    QCOMPARE(group.findChild<QRadioButton*>(QStringLiteral("rearRadioButton")), group.button(1));
    group.button(2)->click();
    QCOMPARE(group.currentIndex(), 2);
    QVERIFY(!group.button(0)->isChecked());
    // Reads back the first item rather than keeping the unknown value.
    group.setCurrentIndex(7); // a value the window does not know reads as the first item
    QCOMPARE(group.currentIndex(), 0);
    // After clearing, no button is checked and the index reads -1.
    group.clearChoice();
    QCOMPARE(group.currentIndex(), -1);
    // Clearing must not leave the group able to hold two checked buttons: choosing 1, then
    // clicking 2, unchecks 1.
    group.setCurrentIndex(1); // still one at a time after clearing
    group.button(2)->click();
    QCOMPARE(group.currentIndex(), 2);
    QVERIFY(!group.button(1)->isChecked());
}

void TestWidgets::okCancelRowClosesTheWindow()
{
    QDialog dialog;
    int okPressed = 0;
    auto* print = new QPushButton(QStringLiteral("Print"), &dialog);
    // The callback counts OK presses; the extra Print button is given to the row so it is placed
    // with the row's buttons.
    const gui::OkCancelRow row = gui::okCancelRow(&dialog, [&] { ++okPressed; }, {print});
    dialog.setLayout(row.layout);
    // The extra button sits first, then OK before Cancel.
    QCOMPARE(row.layout->indexOf(print), 0); // the window's own buttons at the left
    QVERIFY(row.layout->indexOf(row.ok) < row.layout->indexOf(row.cancel));
    QVERIFY(row.ok->isDefault());
    // OK is the default button and Print is not auto-default, so giving Print the focus does not
    // take the default away from OK.
    QVERIFY(!print->autoDefault());
    QCOMPARE(row.ok->text(), QStringLiteral("&Ok"));
    QCOMPARE(row.cancel->text(), QStringLiteral("&Cancel"));
    dialog.show();
    QTest::mouseClick(row.ok, Qt::LeftButton);
    QCOMPARE(okPressed, 1);
    QVERIFY(dialog.isVisible()); // OK runs the window's checks, which close it themselves
    QTest::mouseClick(row.cancel, Qt::LeftButton);
    // Cancel alone closes the window, with the Rejected result.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

void TestWidgets::recordWindowsOpenInTheirFirstField_data()
{
    // Each row names a window and the control that must hold the focus when it opens.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("first");
    QTest::newRow("customer") << "customerDialog"
                              << "idLineEdit";
    QTest::newRow("vehicle") << "vehicleDialog"
                             << "regLineEdit";
    QTest::newRow("worker") << "workerDialog"
                            << "codeLineEdit";
    QTest::newRow("work order") << "workOrderDialog"
                                << "idLineEdit";
    QTest::newRow("miscellaneous charge") << "miscChargeDialog"
                                          << "descriptionLineEdit";
    QTest::newRow("customer select dialog") << "selectDialog"
                                            << "idLineEdit";
    QTest::newRow("customer quick search") << "quickSearchDialog"
                                           << "search1LineEdit";
}

void TestWidgets::recordWindowsOpenInTheirFirstField()
{
    QFETCH(QString, window);
    QFETCH(QString, first);
    Shop shop;
    QString focused;
    // Reads the focus the window gives once active, then cancels it so the path that opened it can
    // finish.
    const auto record = [&](QDialog& d) {
        focused = focusedOnceActive(d);
        reject(d);
    };
    const QByteArray name = window.toLatin1();
    if (window == QLatin1String("customerDialog")) {
        onWindow("customerDialog", record);
        gui::newCustomers(shop.state, nullptr);
    } else if (window == QLatin1String("vehicleDialog")) {
        // The select dialog is answered with C000001 so the customer window opens on the seeded
        // customer; from there the vehicle window is opened.
        onWindow("selectDialog", [](QDialog& d) {
            test::retype(child<QLineEdit>(d, "idLineEdit"), QStringLiteral("C000001"));
            click(d, "okPushButton");
        });
        onWindow("customerDialog", [&](QDialog& d) {
            // The handler for an inner window is registered inside the outer script, before the
            // click that opens it; the outer window is cancelled after the inner one returns.
            onWindow("vehicleDialog", record);
            click(d, "newVehiclePushButton");
            reject(d);
        });
        gui::editCustomer(shop.state, nullptr);
    } else if (window == QLatin1String("workerDialog")) {
        onWindow("workerListDialog", [&](QDialog& d) {
            onWindow("workerDialog", record);
            click(d, "newPushButton");
            click(d, "closePushButton");
        });
        gui::openWorkerList(shop.state, nullptr);
    } else if (window == QLatin1String("workOrderDialog")) {
        onWindow("workOrderDialog", record);
        // createWorkOrder is given a callback that runs the window and reports whether it was
        // accepted.
        workorders::createWorkOrder(shop.state, [&shop] { return workOrderWindow(shop) == QDialog::Accepted; });
    } else if (window == QLatin1String("miscChargeDialog")) {
        onWindow("workOrderDialog", [&](QDialog& d) {
            onWindow("miscChargeDialog", record);
            click(d, "miscAddPushButton");
            reject(d);
        });
        // Work order 5 is the one seeded by Shop; the charge window opens from its add button.
        workorders::editWorkOrder(shop.state, 5, [&shop](bool) { return workOrderWindow(shop) == QDialog::Accepted; });
    } else if (window == QLatin1String("selectDialog")) {
        onWindow("selectDialog", record);
        gui::editCustomer(shop.state, nullptr);
    } else if (window == QLatin1String("quickSearchDialog")) {
        onWindow("selectDialog", [&](QDialog& d) {
            onWindow("quickSearchDialog", record);
            click(d, "selectPushButton");
            reject(d);
        });
        gui::editCustomer(shop.state, nullptr);
    }
    // A window name without a branch leaves focused empty, so the row fails here.
    QCOMPARE(focused, first);
}

// Work order 5 has one charge of 1234.5; its row 0, column 1 must show that cost as money text,
// right-aligned.
void TestWidgets::chargesListShowsMoneyRightAligned()
{
    Shop shop;
    QString cost;
    int alignment = -1;
    onWindow("workOrderDialog", [&](QDialog& d) {
        // The charges model is read from the window's own table view while the window is open,
        // before it is cancelled.
        QAbstractItemModel* charges = child<QTableView>(d, "miscTableView")->model();
        cost = charges->data(charges->index(0, 1)).toString();
        alignment = charges->data(charges->index(0, 1), Qt::TextAlignmentRole).toInt();
        reject(d);
    });
    workorders::editWorkOrder(shop.state, 5, [&shop](bool) { return workOrderWindow(shop) == QDialog::Accepted; });
    QCOMPARE(cost, format::money(1234.5));
    // Only the horizontal part of the alignment is compared.
    QCOMPARE(Qt::Alignment(alignment) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
