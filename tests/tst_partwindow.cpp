// The part window driven as a user would: the Inventory commands with their select dialogs, the proposed
// number, the prices that follow each other, the checks in their order, the related entries chosen from their
// lists, the picture page, and what ends up in the database.
#include "TestShop.h"
#include "Texts.h"
#include "WindowDriver.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/purchasing/PurchaseOrders.h"
#include "gui/inventory/InventoryCommands.h"
#include "gui/inventory/LookupBox.h"
#include "gui/inventory/PartWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/widgets/ChoiceGroup.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace rz;
using gui::ChoiceGroup;
using gui::LookupBox;
using test::activate;
using test::child;
using test::click;
using test::onDialog;
using test::typeInto;

namespace {

// The fixed date that init sets the clock to, at 9:30. A new part's bought date is compared
// against it, and the purchase order in markupFollowsTheCostOfTheLastReceipt is dated with it.
const QDate kToday(2024, 3, 15);
// Used in two places: inside kOddNumber, and ten times in the long name of
// oddNumbersAndLongNamesAreKeptWhole. There it counts as one character toward the column but adds
// two to QString::size().
const QString kWide = QString::fromUtf8("\xF0\x9D\x84\x9E"); // one character, two 16-bit units
// A part number with an apostrophe, double quotes, a blank and a wide character. It is typed,
// stored, read back, picked again and deleted, so each of those steps has to carry it through
// unchanged.
const QString kOddNumber = QStringLiteral("O'Neil \"7\" ") + kWide;

// A test shop with two helpers: one seeds a part with known figures, the other reads one stored
// column of a part back by its number.
struct Shop : test::AdminShop
{
    // Every seeded part has 5 in stock, cost 40, markup 25, selling price 50 and lead time 0, with
    // ISNEW 1. Later tests rely on these figures. For example, 40 plus 25% gives the 50 that a
    // receipt leaves in place, and goods received starts from 5 in stock at 40.00.
    void addPart(int pid, const QString& id, const QString& name = QStringLiteral("Brake pad"))
    {
        session().execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, ISNEW, LEADTIME, QTY, COST, MARKUP, "
                                         "SELL) values (?, ?, ?, 1, 0, 5, 40, 25, 50)"),
                          {pid, id, name});
    }
    // The column name is placed into the SQL text and only the part number is bound, so callers
    // pass fixed column names. Callers test isNull on the result to tell a stored NULL from a
    // stored 0.
    QVariant partColumn(const QString& id, const QString& column)
    {
        return session().scalar(QStringLiteral("select %1 from PARTS where ID = ?").arg(column), {id});
    }
};

// Types into a box and leaves it for the part's name, which prices nothing.
void enter(QDialog& d, const char* box, const QString& text)
{
    // Typing alone does not leave the box. The focus move on the next line is what ends the edit,
    // and that is when the window reprices.
    typeInto(d, box, text);
    // MouseFocusReason makes the move look like a click elsewhere. That gives the box being left
    // the same focus-out a user would give it.
    child<QLineEdit>(d, "descriptionLineEdit")->setFocus(Qt::MouseFocusReason);
}

QString textOf(QDialog& d, const char* box)
{
    // Returns the text as the window formatted it, for example "0.00" for an empty cost or "12.35"
    // for a stored 12.3456, not the stored value.
    return child<QLineEdit>(d, box)->text();
}

// The part window run by the script, which ends by pressing a button (none: the script closed it itself).
void onPartWindow(std::function<void(QDialog&)> script, const char* closeWith = "okPushButton")
{
    // The script is set up before the command that opens the window, as every test here does. It
    // then runs when the command shows "partDialog".
    onDialog("partDialog", std::move(script), closeWith);
}

// The part select dialog: the number typed, then "&Ok".
void pick(const QString& id)
{
    // The dialog name "selectDialog" is shared by the part select and the vendor select.
    // relatedEntriesAreChosenFromTheirLists therefore uses pick for the vendor button as well.
    onDialog(
        "selectDialog", [id](QDialog& d) { typeInto(d, "idLineEdit", id); }, "okPushButton");
}

void selectName(QDialog& list, const QString& name)
{
    // Column 1 of the list holds the name. A missing name stops the whole run with qFatal instead
    // of failing one comparison.
    if (!test::selectRowWith(child<QTableView>(list, "catalogueTableView"), 1, name))
        qFatal("the list does not show %s", qPrintable(name));
}

// A picture file of a few pixels, in a temporary folder.
QString writePicture(const QTemporaryDir& dir, const QString& name)
{
    // 40 by 20 pixels filled red. QImage::save picks the format from the file's suffix, so
    // "pad.png" is written as PNG.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(name);
    // A picture that cannot be written ends the run, because every later check on the picture page
    // would be meaningless.
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies the rows for the slot of
// the same name. init and cleanup run around each test.
class TestPartWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newPartWindowProposesANumberAndZeros();
    void cancellingANewPartAsksNothing();
    void pricesFollowEachOtherWhenABoxIsLeft_data();
    void pricesFollowEachOtherWhenABoxIsLeft();
    void badNumbersAreRefusedAtTheirBox_data();
    void badNumbersAreRefusedAtTheirBox();
    void partNumbersAreCheckedInOrder_data();
    void partNumbersAreCheckedInOrder();
    void emptiedFiguresAreRefusedOrTakenAsNone_data();
    void emptiedFiguresAreRefusedOrTakenAsNone();
    void oddNumbersAndLongNamesAreKeptWhole();
    void editShowsThePartAndKeepsWhatWasNotTouched();
    void editPartShowsEveryPartAgainAfterAFailure();
    void goodsReceivedWhileThePartIsOpen_data();
    void goodsReceivedWhileThePartIsOpen();
    void markupFollowsTheCostOfTheLastReceipt_data();
    void markupFollowsTheCostOfTheLastReceipt();
    void relatedEntriesAreChosenFromTheirLists();
    void aCategoryAddedFromThePartGoesWithThePart_data();
    void aCategoryAddedFromThePartGoesWithThePart();
    void listsOfRelatedEntriesAreReadOnlyWhenOpened();
    void aPictureThatCannotBeShownLeavesANote_data();
    void aPictureThatCannotBeShownLeavesANote();
    void aChosenPictureIsKeptAsItsPath();
    void aNewPartInsideAnotherCommand_data();
    void aNewPartInsideAnotherCommand();
    void deletePartByItsNumber();
};

void TestPartWindow::init()
{
    // Dialogs opened by the commands are driven by queued scripts from here on, not shown to a
    // user.
    test::startScriptedDialogs();
    // A fixed clock makes the proposed bought date exactly kToday, so it can be compared.
    clock::setFixed(QDateTime(kToday, QTime(9, 30)));
}

void TestPartWindow::cleanup()
{
    // Runs the scripted-dialog check after each test. The fixed clock is then reset with an empty
    // date-time so it does not carry into the next test.
    test::checkScriptedDialogs();
    clock::setFixed({});
}

void TestPartWindow::newPartWindowProposesANumberAndZeros()
{
    Shop shop;
    // The existing part P000041 (PID 41) decides the number proposed for the new one.
    shop.addPart(41, QStringLiteral("P000041"));
    QString title, proposed, cost, markup, sell, inStock, leadTime;
    QStringList pages, labels;
    QList<bool> labelsShown;
    bool isNew = false, taxEnabled = true, onOrderReadOnly = false, onHoldReadOnly = false;
    QDate bought;
    onPartWindow([&](QDialog& d) {
        title = d.windowTitle();
        auto* tabs = child<QTabWidget>(d, "pagesTabWidget");
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        // label160 to label179 are twenty labels, and leadTimeLabel makes twenty-one. In that
        // order, index 7 is "Last used" and index 19 is "Total Sold".
        for (int entry = 160; entry <= 179; ++entry) {
            auto* label = child<QLabel>(d, QStringLiteral("label%1").arg(entry));
            labels << label->text();
            labelsShown << !label->isHidden();
        }
        labels << child<QLabel>(d, "leadTimeLabel")->text();
        proposed = textOf(d, "idLineEdit");
        cost = textOf(d, "costLineEdit");
        markup = textOf(d, "markupLineEdit");
        sell = textOf(d, "sellLineEdit");
        inStock = textOf(d, "inStockLineEdit");
        leadTime = textOf(d, "leadTimeLineEdit");
        // Status button i matches ISNEW i+1. Button 0 is the new status and is stored as 1, just
        // as editShowsThePartAndKeepsWhatWasNotTouched reads ISNEW 3 on button 2 and stores 4 from
        // button 3.
        isNew = child<ChoiceGroup>(d, "statusGroupBox")->button(0)->isChecked();
        taxEnabled = child<QLineEdit>(d, "taxLineEdit")->isEnabled();
        onOrderReadOnly = child<QLineEdit>(d, "onOrderLineEdit")->isReadOnly();
        onHoldReadOnly = child<QLineEdit>(d, "onHoldLineEdit")->isReadOnly();
        bought = child<QDateEdit>(d, "boughtDateEdit")->date();
        // Only a name is typed, so every figure the window proposed is stored as it was.
        typeInto(d, "descriptionLineEdit", QStringLiteral("Oil filter"));
    });
    // "No" to the add-another question ends newParts after one part. The question is the only
    // message expected.
    shop.messages.answer(false);
    gui::newParts(shop.state, nullptr);

    QCOMPARE(title, QStringLiteral("Parts Form"));
    QCOMPARE(pages, (QStringList{"Main", "Picture", "Memo"}));
    QCOMPARE(labels, (QStringList{"ID",
                                  "Name",
                                  "Vendor",
                                  "Category",
                                  "Manufacturer",
                                  "Location",
                                  "Bought on",
                                  "Last used",
                                  "In Stock",
                                  "Cost Price",
                                  "Markup (%)",
                                  "Selling Price",
                                  "Wholesale Price",
                                  "Tax (Special %)",
                                  "Stock Minimum",
                                  "Stock Maximum",
                                  "Re-Order Point ",
                                  "On Order",
                                  "Onhold",
                                  "Total Sold",
                                  "Lead Time(days)"}));
    // "Last used" and "Total Sold" are hidden.
    for (int i = 0; i < labelsShown.size(); ++i)
        QCOMPARE(labelsShown[i], i != 7 && i != 19);
    // One past the existing P000041, in the same seven-character form with leading zeros. The
    // stored PID is 42 as well.
    QCOMPARE(proposed, QStringLiteral("P000042"));
    QCOMPARE(cost, QStringLiteral("0.00"));
    QCOMPARE(markup, QStringLiteral("0"));
    QCOMPARE(sell, QStringLiteral("0.00"));
    QCOMPARE(inStock, QStringLiteral("0"));
    QCOMPARE(leadTime, QStringLiteral("0"));
    QVERIFY(isNew);
    QVERIFY(!taxEnabled);
    QVERIFY(onOrderReadOnly && onHoldReadOnly);
    QCOMPARE(bought, kToday);
    // Saving a new part raises no message except the add-another question.
    QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});

    const QString id = QStringLiteral("P000042");
    QCOMPARE(shop.partColumn(id, QStringLiteral("PID")).toInt(), 42);
    QCOMPARE(shop.partColumn(id, QStringLiteral("DESCRIPTION")).toString(), QStringLiteral("Oil filter"));
    QCOMPARE(shop.partColumn(id, QStringLiteral("ISNEW")).toInt(), 1);
    // The bought date is stored as today, while the last-used date stays NULL.
    QCOMPARE(shop.partColumn(id, QStringLiteral("DATEBOUGHT")).toDate(), kToday);
    QVERIFY(shop.partColumn(id, QStringLiteral("DATELAST")).isNull());
    // Every figure column is stored as a real 0, never as NULL.
    for (const char* column : {"QTY", "COST", "MARKUP", "SELL", "WHOLESALE", "TAX", "MINIMUM", "MAXIMUM", "REORDER",
                               "LEADTIME", "ONORDER", "ONHOLD", "SOLD"}) {
        const QVariant v = shop.partColumn(id, QLatin1String(column));
        QVERIFY2(!v.isNull() && v.toDouble() == 0.0, column);
    }
}

void TestPartWindow::cancellingANewPartAsksNothing()
{
    Shop shop;
    // Something is typed before Cancel, so the window holds a change when it is cancelled.
    onPartWindow([](QDialog& d) { typeInto(d, "descriptionLineEdit", QStringLiteral("Oil filter")); },
                 "cancelPushButton");
    gui::newParts(shop.state, nullptr);
    // No question is asked even though the name was changed.
    QCOMPARE(shop.messages.texts(), QStringList());
    QCOMPARE(shop.count(QStringLiteral("PARTS")), 0);
    // Cancelling leaves no transaction open behind it.
    QVERIFY(!shop.session().inTransaction());
}

void TestPartWindow::pricesFollowEachOtherWhenABoxIsLeft_data()
{
    // Each step types into a box and leaves it ("box=text"); "ok=box" types without leaving and presses Enter.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("sell");
    QTest::addColumn<double>("storedMarkup");
    QTest::addColumn<double>("storedSell");
    QTest::newRow("cost 40, markup 25") << QStringList{"cost=40", "markup=25"} << "25"
                                        << "50.00" << 25.0 << 50.0;
    QTest::newRow("then selling 60") << QStringList{"cost=40", "markup=25", "sell=60"} << "50"
                                     << "60.00" << 50.0 << 60.0;
    QTest::newRow("markup 0 sells at cost") << QStringList{"cost=40", "markup=0"} << "0"
                                            << "40.00" << 0.0 << 40.0;
    QTest::newRow("selling below cost") << QStringList{"cost=40", "sell=30"} << "-25"
                                        << "30.00" << -25.0 << 30.0;
    // With cost 0 no markup can be worked out, so the markup and the selling price each keep what
    // was typed into them.
    QTest::newRow("cost 0 keeps the selling price") << QStringList{"sell=12.5", "markup=25"} << "25"
                                                    << "12.50" << 25.0 << 12.5;
    QTest::newRow("cost 0 keeps the markup") << QStringList{"markup=30", "sell=12.5"} << "30"
                                             << "12.50" << 30.0 << 12.5;
    // Only leaving the markup or the selling price reprices. A new cost of 80 leaves 50 in place
    // until the markup box is passed through again, which gives 80 × 1.25 = 100.
    QTest::newRow("a cost changed afterwards prices nothing") << QStringList{"cost=40", "markup=25", "cost=80"} << "25"
                                                              << "50.00" << 25.0 << 50.0;
    QTest::newRow("passing through the markup after a new cost prices again")
        << QStringList{"cost=40", "markup=25", "cost=80", "markup=25"} << "25"
        << "100.00" << 25.0 << 100.0;
    QTest::newRow("passing through the selling price keeps a markup that gives it")
        << QStringList{"cost=19.99", "markup=12.345", "sell=22.46"} << "12.345"
        << "22.46" << 12.345 << 22.46;
    QTest::newRow("to the cent") << QStringList{"cost=19.99", "markup=12.345"} << "12.345"
                                 << "22.46" << 12.345 << 22.46;
    // The markup is worked out from the price as typed: (3.999 − 3) / 3 = 33.3%. The price itself
    // is shown and stored rounded to 4.00.
    QTest::newRow("a price typed to the tenth of a cent") << QStringList{"cost=3", "sell=3.999"} << "33.3"
                                                          << "4.00" << 33.3 << 4.0;
    QTest::newRow("Enter in the markup box") << QStringList{"cost=40", "ok=markup=25"} << "25"
                                             << "50.00" << 25.0 << 50.0;
    // "nan" is taken as no number and prices nothing. Typing 25 again reprices to 50, and the
    // window can then be saved.
    QTest::newRow("a markup that is no number prices nothing")
        << QStringList{"cost=40", "markup=25", "markup=nan", "markup=25"} << "25"
        << "50.00" << 25.0 << 50.0;
}

void TestPartWindow::pricesFollowEachOtherWhenABoxIsLeft()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, markup);
    QFETCH(QString, sell);
    QFETCH(double, storedMarkup);
    QFETCH(double, storedSell);
    Shop shop;
    QString shownMarkup, shownSell;
    int result = -1;
    // The test pushes its own handler instead of using onPartWindow, because pressing Enter may
    // already have accepted the window. The handler clicks OK only when Enter has not done so, and
    // returns the result itself.
    gui::pushDialogHandler([&](QDialog& d) {
        activate(d);
        for (const QString& step : steps) {
            // "cost=40" splits into a box and a text. "ok=markup=25" splits into three parts, and
            // the middle one names the box.
            const QStringList parts = step.split(QLatin1Char('='));
            if (parts[0] == QLatin1String("ok")) {
                const QByteArray box = (parts[1] + QStringLiteral("LineEdit")).toLatin1();
                typeInto(d, box.constData(), parts[2]);
                QTest::keyClick(child<QLineEdit>(d, box.constData()), Qt::Key_Return);
                // Enter ends the steps. Any further step would type into a window that has already
                // been accepted.
                break;
            }
            const QByteArray box = (parts[0] + QStringLiteral("LineEdit")).toLatin1();
            enter(d, box.constData(), parts[1]);
        }
        shownMarkup = textOf(d, "markupLineEdit");
        shownSell = textOf(d, "sellLineEdit");
        if (d.result() != QDialog::Accepted)
            click(d, "okPushButton");
        result = d.result();
        return result;
    });
    shop.messages.answer(false);
    gui::newParts(shop.state, nullptr);
    QCOMPARE(result, int(QDialog::Accepted));
    // For steps ending in Enter, the shown boxes are not compared. The stored figures show that
    // the window priced before saving.
    if (!steps.last().startsWith(QLatin1String("ok="))) {
        QCOMPARE(shownMarkup, markup);
        QCOMPARE(shownSell, sell);
    }
    QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});
    // The parts table starts empty, so the new part is numbered P000001.
    QCOMPARE(shop.partColumn(QStringLiteral("P000001"), QStringLiteral("MARKUP")).toDouble(), storedMarkup);
    QCOMPARE(shop.partColumn(QStringLiteral("P000001"), QStringLiteral("SELL")).toDouble(), storedSell);
}

void TestPartWindow::badNumbersAreRefusedAtTheirBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    // Boxes for money and percentages use the first refusal text, and boxes for counts and days
    // use the second. The label's name is quoted in each.
    const QString decimals = QStringLiteral("\"%1\" takes a number: please type digits only, with a full stop "
                                            "before any decimals.");
    const QString whole = QStringLiteral("\"%1\" takes a whole number: please type digits only.");
    QTest::newRow("cost nan") << "costLineEdit"
                              << "nan" << decimals.arg("Cost Price");
    QTest::newRow("markup inf") << "markupLineEdit"
                                << "inf" << decimals.arg("Markup (%)");
    QTest::newRow("selling price in words") << "sellLineEdit"
                                            << "fifty" << decimals.arg("Selling Price");
    // Exponent notation is refused even though it describes a number; only digits and a full stop
    // are taken.
    QTest::newRow("wholesale 1e5") << "wholesaleLineEdit"
                                   << "1e5" << decimals.arg("Wholesale Price");
    // Four hundred nines is digits only, yet it is still refused as a number.
    QTest::newRow("wholesale beyond any amount")
        << "wholesaleLineEdit" << QString(400, QLatin1Char('9')) << decimals.arg("Wholesale Price");
    QTest::newRow("in stock nan") << "inStockLineEdit"
                                  << "nan" << whole.arg("In Stock");
    QTest::newRow("in stock a fraction") << "inStockLineEdit"
                                         << "1.5" << whole.arg("In Stock");
    QTest::newRow("stock minimum inf") << "minimumLineEdit"
                                       << "-inf" << whole.arg("Stock Minimum");
    // The refusal names "Re-Order Point" without the trailing blank that the label shows.
    QTest::newRow("re-order point in words") << "reorderLineEdit"
                                             << "ten" << whole.arg("Re-Order Point");
    QTest::newRow("lead time nan") << "leadTimeLineEdit"
                                   << "NaN" << whole.arg("Lead Time(days)");
}

void TestPartWindow::badNumbersAreRefusedAtTheirBox()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    Shop shop;
    QString focused, sellAfter;
    int result = -1;
    onPartWindow(
        [&](QDialog& d) {
            // Cost and price are set first, so the test can show that the bad text in a third box
            // leaves the 50.00 as it was.
            enter(d, "costLineEdit", QStringLiteral("40"));
            enter(d, "sellLineEdit", QStringLiteral("50"));
            enter(d, box.toLatin1().constData(), typed);
            sellAfter = textOf(d, "sellLineEdit");
            // click returns 0 here: the refusal keeps the window open, and the test then closes it
            // with Cancel.
            result = click(d, "okPushButton");
            // Read after the refusal, so it shows where the window put the cursor back.
            focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        },
        "cancelPushButton");
    gui::newParts(shop.state, nullptr);
    QCOMPARE(result, 0); // the window stayed open
    QCOMPARE(shop.messages.texts(), QStringList{refusal});
    QCOMPARE(focused, box);
    // What is no number prices nothing.
    QCOMPARE(sellAfter, box == QLatin1String("sellLineEdit") ? typed : QStringLiteral("50.00"));
    QCOMPARE(shop.count(QStringLiteral("PARTS")), 0);
}

void TestPartWindow::partNumbersAreCheckedInOrder_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("leadTime");
    QTest::addColumn<QString>("refusal");
    const QString notWhole = QStringLiteral("\"Lead Time(days)\" takes a whole number: please type digits only.");
    // Blanks alone count as an empty number.
    QTest::newRow("blank") << "   "
                           << "0" << test::kIdBlank;
    // The number is checked before the lead time, so an empty number is reported even when the
    // lead time is also wrong.
    QTest::newRow("blank before a bad number") << ""
                                               << "x" << test::kIdBlank;
    QTest::newRow("taken") << "BR-7"
                           << "0" << test::kIdTaken;
    // The number is trimmed before the taken check, so "  BR-7  " clashes with BR-7.
    QTest::newRow("taken, with blanks around") << "  BR-7  "
                                               << "0" << test::kIdTaken;
    QTest::newRow("taken before a bad number") << "BR-7"
                                               << "x" << test::kIdTaken;
    QTest::newRow("free, then the bad number") << "BR-8"
                                               << "x" << notWhole;
}

void TestPartWindow::partNumbersAreCheckedInOrder()
{
    QFETCH(QString, number);
    QFETCH(QString, leadTime);
    QFETCH(QString, refusal);
    Shop shop;
    shop.addPart(7, QStringLiteral("BR-7"));
    int refusedResult = -1;
    onPartWindow([&](QDialog& d) {
        typeInto(d, "idLineEdit", number);
        typeInto(d, "leadTimeLineEdit", leadTime);
        // Only the first failed check is reported for each press of OK, so the messages hold just
        // one refusal before the add-another question.
        refusedResult = click(d, "okPushButton");
        // What the user typed is still there; put right, the part is saved.
        QCOMPARE(textOf(d, "idLineEdit"), number);
        // Corrected in place, the same window saves the part on the next OK, which the default
        // close button presses.
        typeInto(d, "idLineEdit", QStringLiteral("BR-9"));
        typeInto(d, "leadTimeLineEdit", QStringLiteral("3"));
    });
    shop.messages.answer(false);
    gui::newParts(shop.state, nullptr);
    QCOMPARE(refusedResult, 0);
    QCOMPARE(shop.messages.texts(), (QStringList{refusal, test::kAddAnother}));
    QCOMPARE(shop.partColumn(QStringLiteral("BR-9"), QStringLiteral("LEADTIME")).toInt(), 3);
    QCOMPARE(shop.count(QStringLiteral("PARTS")), 2);
}

void TestPartWindow::emptiedFiguresAreRefusedOrTakenAsNone_data()
{
    // For a refused lead time, "stored" is the 3 typed once the refusal was shown. For the stock
    // figures it is the 0 that an emptied box is saved as.
    QTest::addColumn<bool>("existing"); // a part edited, rather than a new one
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("stored"); // after the refusal, once the box holds 3 again
    QTest::newRow("new part: lead time") << false << "leadTimeLineEdit"
                                         << "LEADTIME" << true << 3;
    QTest::newRow("new part: in stock") << false << "inStockLineEdit"
                                        << "QTY" << false << 0;
    QTest::newRow("new part: re-order point") << false << "reorderLineEdit"
                                              << "REORDER" << false << 0;
    QTest::newRow("part edited: lead time") << true << "leadTimeLineEdit"
                                            << "LEADTIME" << true << 3;
    QTest::newRow("part edited: in stock") << true << "inStockLineEdit"
                                           << "QTY" << false << 0;
    QTest::newRow("part edited: re-order point") << true << "reorderLineEdit"
                                                 << "REORDER" << false << 0;
    QTest::newRow("part edited: stock minimum") << true << "minimumLineEdit"
                                                << "MINIMUM" << false << 0;
    QTest::newRow("part edited: stock maximum") << true << "maximumLineEdit"
                                                << "MAXIMUM" << false << 0;
}

// A figure emptied: the lead time, which a part cannot be without, is asked for at its box with the part still
// in the window; an emptied stock figure is none, never an empty value that the suggested order list would
// pass over.
void TestPartWindow::emptiedFiguresAreRefusedOrTakenAsNone()
{
    QFETCH(bool, existing);
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(bool, refused);
    QFETCH(int, stored);
    Shop shop;
    const QString id = existing ? QStringLiteral("A1") : QStringLiteral("P000001");
    if (existing) {
        shop.addPart(1, id);
        // These earlier figures all differ from 0. A stored 0 therefore shows the emptied box was
        // taken as none, not the old figure kept.
        shop.run("update PARTS set REORDER = 2, MINIMUM = 1, MAXIMUM = 9, LEADTIME = 4 where PID = 1");
    }
    const QByteArray boxName = box.toLatin1();
    int firstResult = -1;
    QString focused;
    if (existing)
        pick(id);
    onPartWindow(
        [&](QDialog& d) {
            enter(d, "descriptionLineEdit", QStringLiteral("Belt"));
            // An empty string empties the box and leaves it.
            enter(d, boxName.constData(), QString());
            firstResult = click(d, "okPushButton");
            focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
            // After a refusal the box gets the expected figure again and OK is pressed once more.
            // Because the script closes the window itself, closeWith is nullptr.
            if (firstResult != QDialog::Accepted) {
                typeInto(d, boxName.constData(), QString::number(stored));
                click(d, "okPushButton");
            }
        },
        nullptr);
    // Only adding new parts asks whether to add another.
    if (!existing)
        shop.messages.answer(false);
    if (existing)
        gui::editPart(shop.state, nullptr);
    else
        gui::newParts(shop.state, nullptr);
    QCOMPARE(firstResult == QDialog::Accepted, !refused);
    QStringList said;
    if (refused) {
        said << QStringLiteral("\"Lead Time(days)\" cannot be left empty: please type the days the vendor needs to "
                               "deliver, 0 when they are not known.");
        QCOMPARE(focused, box);
    }
    if (!existing)
        said << test::kAddAnother;
    QCOMPARE(shop.messages.texts(), said);
    QCOMPARE(shop.count(QStringLiteral("PARTS")), 1);
    const QVariant value = shop.partColumn(id, column);
    // An emptied stock figure is stored as 0, never as NULL.
    QVERIFY2(!value.isNull(), qPrintable(column));
    QCOMPARE(value.toInt(), stored);
    QCOMPARE(shop.partColumn(id, QStringLiteral("DESCRIPTION")).toString(), QStringLiteral("Belt"));
}

void TestPartWindow::oddNumbersAndLongNamesAreKeptWhole()
{
    Shop shop;
    // As long as the column, in characters the database counts: wide characters count once.
    const QString name = QString(190, QLatin1Char('n')) + QString(10, QChar()).replace(QChar(), kWide);
    QCOMPARE(name.size(), 210);
    QString shownName;
    onPartWindow([&](QDialog& d) {
        typeInto(d, "idLineEdit", kOddNumber);
        // Three letters past the column's length are typed, and the box does not take them.
        typeInto(d, "descriptionLineEdit", name + QStringLiteral("xyz"));
        shownName = textOf(d, "descriptionLineEdit");
    });
    shop.messages.answer(false);
    gui::newParts(shop.state, nullptr);
    // The box stops at 200 characters, with wide characters counted once, so all ten wide
    // characters fit.
    QCOMPARE(shownName, name);
    QCOMPARE(shop.partColumn(kOddNumber, QStringLiteral("DESCRIPTION")).toString(), name);

    // Picked again by that number, the part opens and keeps it.
    shop.messages.clear();
    QString shownNumber;
    // Picking by the odd number finds the part again, so the number is matched as stored, quotes
    // and wide character included.
    pick(kOddNumber);
    onPartWindow([&](QDialog& d) {
        shownNumber = textOf(d, "idLineEdit");
        typeInto(d, "inStockLineEdit", QStringLiteral("12"));
    });
    gui::editPart(shop.state, nullptr);
    QCOMPARE(shownNumber, kOddNumber);
    // Changing only the stock of a part that already exists raises no message.
    QCOMPARE(shop.messages.texts(), QStringList());
    QCOMPARE(shop.partColumn(kOddNumber, QStringLiteral("QTY")).toInt(), 12);
}

void TestPartWindow::editShowsThePartAndKeepsWhatWasNotTouched()
{
    Shop shop;
    shop.addPart(1, QStringLiteral("A1"));
    shop.addPart(2, QStringLiteral("B2"), QStringLiteral("Rotor"));
    shop.run("insert into VENDORS (VENID, ID, NAME) values (3, 'V3', 'Acme')");
    shop.run("insert into PARTSCATS (PCID, NAME) values (4, 'Brakes')");
    // ISNEW 3 should show as status button 2. The cost has more than two decimals, so the window's
    // rounding can be told apart from the stored value.
    shop.run("update PARTS set VENID = 3, CATID = 4, ISNEW = 3, DATELAST = '2023-11-02', DATEBOUGHT = '2022-01-05', "
             "COST = 12.3456 where PID = 2");
    QString name, vendor, category, cost;
    bool oem = false;
    QDate bought;
    // The number is picked with blanks around it, and it still finds B2.
    pick(QStringLiteral(" B2 "));
    onPartWindow([&](QDialog& d) {
        name = textOf(d, "descriptionLineEdit");
        vendor = child<LookupBox>(d, "vendorComboBox")->shownName();
        category = child<LookupBox>(d, "categoryComboBox")->shownName();
        cost = textOf(d, "costLineEdit");
        oem = child<ChoiceGroup>(d, "statusGroupBox")->button(2)->isChecked();
        bought = child<QDateEdit>(d, "boughtDateEdit")->date();
        // Button 3 stores ISNEW 4, checked below.
        child<ChoiceGroup>(d, "statusGroupBox")->button(3)->click();
    });
    gui::editPart(shop.state, nullptr);
    QCOMPARE(name, QStringLiteral("Rotor"));
    QCOMPARE(vendor, QStringLiteral("Acme"));
    QCOMPARE(category, QStringLiteral("Brakes"));
    // The shown cost is rounded to cents: 12.3456 shows as 12.35.
    QCOMPARE(cost, QStringLiteral("12.35"));
    QVERIFY(oem);
    QCOMPARE(bought, QDate(2022, 1, 5));
    QCOMPARE(shop.messages.texts(), QStringList());
    QCOMPARE(shop.partColumn(QStringLiteral("B2"), QStringLiteral("ISNEW")).toInt(), 4);
    // Untouched: the last-used date (kept by the work orders) and a cost stored before money was whole cents.
    QCOMPARE(shop.partColumn(QStringLiteral("B2"), QStringLiteral("DATELAST")).toDate(), QDate(2023, 11, 2));
    // The cost box was not touched, so the stored 12.3456 is kept instead of being rewritten as
    // the rounded 12.35 that was shown.
    QCOMPARE(shop.partColumn(QStringLiteral("B2"), QStringLiteral("COST")).toDouble(), 12.3456);
    // The parts dataset is left unfiltered after the edit.
    QCOMPARE(shop.data.parts->filter(), QString());
}

void TestPartWindow::markupFollowsTheCostOfTheLastReceipt_data()
{
    QTest::addColumn<qint64>("receivedCents"); // the unit cost on the vendor's invoice
    QTest::addColumn<QString>("markup");       // shown, and kept by "&Ok"
    // The markup is worked out from the selling price of 50: 50 / 40 − 1 = 25%, 50 / 42 − 1 =
    // 19.0476…% shown as 19.05, 50 / 25 − 1 = 100%, and 50 / 50 − 1 = 0%.
    QTest::newRow("at the cost the part had") << qint64(4000) << "25";
    QTest::newRow("at a higher cost") << qint64(4200) << "19.05";
    QTest::newRow("at a lower cost") << qint64(2500) << "100";
    QTest::newRow("at the selling price") << qint64(5000) << "0";
}

// A receipt brings the vendor's new cost and leaves the selling price: the part window shows how far the
// selling price now lies above the cost, not the markup typed when the part was priced at the old cost.
void TestPartWindow::markupFollowsTheCostOfTheLastReceipt()
{
    QFETCH(qint64, receivedCents);
    QFETCH(QString, markup);
    Shop shop;
    shop.addPart(1, QStringLiteral("A1")); // cost 40, markup 25, selling at 50
    shop.run("insert into VENDORS (VENID, ID, NAME) values (3, 'V3', 'Acme')");
    purchasing::OrderFields order;
    order.id = QStringLiteral("PO1");
    order.venid = 3;
    order.orderDate = kToday;
    order.dateExpected = kToday;
    // The order is created, one item is added, the order is issued and then received, each through
    // the purchasing functions, as a real receipt would be.
    const int oid = purchasing::createOrder(shop.session(), order, 1);
    purchasing::ItemFields item;
    item.pid = 1;
    item.ordered = 4;
    item.cost = Money::fromCents(receivedCents);
    item.retail = Money::fromCents(5000);
    QVERIFY(purchasing::addItem(shop.session(), oid, item, 1) > 0);
    QCOMPARE(purchasing::issueOrder(shop.session(), oid, 1), purchasing::OrderOutcome::Done);
    QCOMPARE(purchasing::receiveOrder(shop.session(), oid, {QStringLiteral("INV-7"), {}, kToday, kToday}, 1),
             purchasing::OrderOutcome::Done);
    // The receipt writes the invoice's unit cost into the part, and the selling price of 50 stays.
    QCOMPARE(shop.partColumn(QStringLiteral("A1"), QStringLiteral("COST")).toDouble(), receivedCents / 100.0);

    QString shownMarkup, shownSell;
    pick(QStringLiteral("A1"));
    onPartWindow([&](QDialog& d) {
        shownMarkup = textOf(d, "markupLineEdit");
        shownSell = textOf(d, "sellLineEdit");
    });
    gui::editPart(shop.state, nullptr);
    QCOMPARE(shownMarkup, markup);
    QCOMPARE(shownSell, QStringLiteral("50.00"));
    // Pressing OK keeps the markup worked out from the new cost, not the 25 stored before the
    // receipt.
    QCOMPARE(shop.partColumn(QStringLiteral("A1"), QStringLiteral("MARKUP")).toDouble(), markup.toDouble());
    QCOMPARE(shop.partColumn(QStringLiteral("A1"), QStringLiteral("SELL")).toDouble(), 50.0);
}

void TestPartWindow::editPartShowsEveryPartAgainAfterAFailure()
{
    Shop shop;
    shop.addPart(1, QStringLiteral("A1"));
    shop.addPart(2, QStringLiteral("B2"));
    shop.addPart(3, QStringLiteral("C3"));
    // Another workstation deletes the part while its window is open: the post finds no row.
    pick(QStringLiteral("B2"));
    onPartWindow([&](QDialog& d) {
        typeInto(d, "descriptionLineEdit", QStringLiteral("Rotor"));
        // A second session deletes B2 while the first still has it open, so the save finds no row
        // to update.
        shop.db.secondSession()->execute(QStringLiteral("delete from PARTS where PID = 2"));
    });
    gui::editPart(shop.state, nullptr);
    // Exactly one message is shown, explaining that the part is gone.
    QCOMPARE(shop.messages.texts().size(), 1);
    QVERIFY2(shop.messages.texts().first().contains(QStringLiteral("deleted on another workstation")),
             qPrintable(shop.messages.texts().first()));
    RecordDataset& parts = *shop.data.parts;
    QCOMPARE(parts.filter(), QString());
    QStringList shown;
    // Reads the whole dataset after the failure: no filter, and only the two parts still in the
    // table.
    for (bool more = parts.first(); more; more = parts.next())
        shown << parts.value(QStringLiteral("ID")).toString();
    QCOMPARE(shown, (QStringList{"A1", "C3"}));
}

void TestPartWindow::goodsReceivedWhileThePartIsOpen_data()
{
    // The window is open on part B2 (5 in stock, 5 on order at 40.00) when another workstation receives the 5
    // ordered at 9.25; then the user presses OK after typing into one box.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stock");
    QTest::addColumn<double>("cost");
    QTest::addColumn<QString>("told");
    QTest::newRow("name changed: the receipt stands") << "descriptionLineEdit"
                                                      << "Rotor"
                                                      << "Rotor" << 10 << 9.25 << "";
    // Only the difference counted is carried over: 5 opened, 3 typed, −2 applied to the 10 now
    // stored gives 8.
    QTest::newRow("stock counted: the count's difference on top of the receipt")
        << "inStockLineEdit"
        << "3"
        << "Brake pad" << 8 << 9.25
        << "The stock of this part changed on another workstation while you edited it: 5 when you opened it, 10 "
           "when you saved. Your change from 5 to 3 was made on the 10, so it is now 8.";
    // A typed cost meets a cost that changed meanwhile, so the whole edit is refused. Stock, name
    // and cost all stay as the receipt left them.
    QTest::newRow("cost typed: refused, the receipt's cost stands")
        << "costLineEdit"
        << "45"
        << "Brake pad" << 10 << 9.25
        << "The cost of this part changed on another workstation while you edited it: 9.25 is stored now (40.00 "
           "when you opened it), and you typed 45.00. Nothing was saved: open it again and type your figure once "
           "more if it still holds.";
}

void TestPartWindow::goodsReceivedWhileThePartIsOpen()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(int, stock);
    QFETCH(double, cost);
    QFETCH(QString, told);
    Shop shop;
    shop.addPart(1, QStringLiteral("A1"));
    shop.addPart(2, QStringLiteral("B2"));
    // Every part gets 5 on order. The receipt that follows clears B2's order, and A1 shows that
    // other parts are left alone.
    shop.run("update PARTS set ONORDER = 5");
    pick(QStringLiteral("B2"));
    onPartWindow([&](QDialog& d) {
        enter(d, qPrintable(box), typed);
        // Runs after the box is left and before OK, so the receipt lands between opening and
        // saving.
        shop.db.secondSession()->execute(
            QStringLiteral("update PARTS set QTY = QTY + 5, ONORDER = ONORDER - 5, COST = 9.25 where PID = 2"));
    });
    gui::editPart(shop.state, nullptr);
    QCOMPARE(shop.partColumn(QStringLiteral("B2"), QStringLiteral("QTY")).toInt(), stock);
    // ONORDER stays 0 in every row, including the refused one.
    QCOMPARE(shop.partColumn(QStringLiteral("B2"), QStringLiteral("ONORDER")).toInt(), 0);
    QCOMPARE(shop.partColumn(QStringLiteral("B2"), QStringLiteral("COST")).toDouble(), cost);
    QCOMPARE(shop.partColumn(QStringLiteral("B2"), QStringLiteral("DESCRIPTION")).toString(), name);
    QCOMPARE(shop.messages.texts(), told.isEmpty() ? QStringList() : QStringList{told});
    // The other part was not touched by any of it.
    QCOMPARE(shop.partColumn(QStringLiteral("A1"), QStringLiteral("QTY")).toInt(), 5);
}

void TestPartWindow::relatedEntriesAreChosenFromTheirLists()
{
    Shop shop;
    shop.addPart(1, QStringLiteral("A1"));
    shop.run("insert into VENDORS (VENID, ID, NAME) values (3, 'V3', 'Acme')");
    shop.run("insert into VENDORS (VENID, ID, NAME) values (5, 'V5', 'Bolt & Co')");
    // A1 starts with vendor Acme, so cancelling the vendor dialog has a value it should keep.
    shop.run("update PARTS set VENID = 3 where PID = 1");
    shop.run("insert into LOCATIONS (LOCID, NAME) values (7, 'Shelf A')");
    shop.run("insert into LOCATIONS (LOCID, NAME) values (8, 'Shelf B')");
    shop.run("insert into MANUFACTURERS (MID, NAME) values (9, 'Bosch')");
    QString vendorAfterCancel, location, manufacturer, vendor;
    pick(QStringLiteral("A1"));
    onPartWindow([&](QDialog& d) {
        // The vendor dialog cancelled: the vendor stays.
        onDialog(
            "selectDialog", [](QDialog&) {}, "cancelPushButton");
        click(d, "vendorPushButton");
        vendorAfterCancel = child<LookupBox>(d, "vendorComboBox")->shownName();
        // The location list: "&Close" on the second row chooses it.
        onDialog(
            "catalogueListDialog", [](QDialog& list) { selectName(list, QStringLiteral("Shelf B")); },
            "closePushButton");
        click(d, "locationPushButton");
        location = child<LookupBox>(d, "locationComboBox")->shownName();
        // The manufacturer list filtered to nothing: "Select" chooses nothing.
        onDialog(
            "catalogueListDialog",
            [](QDialog& list) { QTest::keyClicks(child<QLineEdit>(list, "filterLineEdit"), QStringLiteral("zz")); },
            "selectPushButton");
        click(d, "manufacturerPushButton");
        manufacturer = child<LookupBox>(d, "manufacturerComboBox")->shownName();
        // The vendor dialog with a number: the vendor changes.
        pick(QStringLiteral("V5"));
        click(d, "vendorPushButton");
        vendor = child<LookupBox>(d, "vendorComboBox")->shownName();
    });
    gui::editPart(shop.state, nullptr);
    QCOMPARE(vendorAfterCancel, QStringLiteral("Acme"));
    QCOMPARE(location, QStringLiteral("Shelf B"));
    QCOMPARE(manufacturer, QString());
    QCOMPARE(vendor, QStringLiteral("Bolt & Co"));
    QCOMPARE(shop.partColumn(QStringLiteral("A1"), QStringLiteral("VENID")).toInt(), 5);
    QCOMPARE(shop.partColumn(QStringLiteral("A1"), QStringLiteral("LOCID")).toInt(), 8);
    QVERIFY(shop.partColumn(QStringLiteral("A1"), QStringLiteral("MANID")).isNull());
}

void TestPartWindow::aCategoryAddedFromThePartGoesWithThePart_data()
{
    QTest::addColumn<bool>("partSaved");
    QTest::newRow("the part is saved: so is the category") << true;
    QTest::newRow("the part is cancelled: so is the category") << false;
}

void TestPartWindow::aCategoryAddedFromThePartGoesWithThePart()
{
    QFETCH(bool, partSaved);
    Shop shop;
    // Brakes takes PCID 1, so the category added from the part is expected as CATID 2.
    shop.run("insert into PARTSCATS (PCID, NAME) values (1, 'Brakes')");
    QString category;
    onPartWindow(
        [&](QDialog& d) {
            onDialog(
                "catalogueListDialog",
                [](QDialog& list) {
                    // The dialogs are nested: part window, then category list, then its New
                    // button, then the entry dialog. Each script is queued before the click that
                    // opens its dialog.
                    onDialog(
                        "catalogueEntryDialog",
                        [](QDialog& entry) { typeInto(entry, "nameLineEdit", QStringLiteral("Filters")); },
                        "okPushButton");
                    click(list, "newPushButton");
                },
                "selectPushButton");
            click(d, "categoryPushButton");
            category = child<LookupBox>(d, "categoryComboBox")->shownName();
        },
        partSaved ? "okPushButton" : "cancelPushButton");
    if (partSaved)
        shop.messages.answer(false);
    gui::newParts(shop.state, nullptr);
    QCOMPARE(category, QStringLiteral("Filters"));
    // The new category is saved or discarded together with the part, so a cancelled part leaves no
    // category row behind.
    QCOMPARE(shop.count(QStringLiteral("PARTSCATS"), QStringLiteral("NAME = 'Filters'")), partSaved ? 1 : 0);
    QCOMPARE(shop.count(QStringLiteral("PARTS"), QStringLiteral("CATID = 2")), partSaved ? 1 : 0);
    // Neither ending leaves a transaction open.
    QVERIFY(!shop.session().inTransaction());
}

void TestPartWindow::listsOfRelatedEntriesAreReadOnlyWhenOpened()
{
    Shop shop;
    for (int i = 1; i <= 300; ++i)
        shop.session().execute(
            QStringLiteral("insert into VENDORS (VENID, ID, NAME) values (?, ?, ?)"),
            {i, QStringLiteral("V%1").arg(i), QStringLiteral("Vendor %1").arg(i, 3, 10, QLatin1Char('0'))});
    shop.addPart(1, QStringLiteral("A1"));
    // The part's vendor is 7, the one whose name should show when the window opens.
    shop.run("update PARTS set VENID = 7 where PID = 1");
    bool loadedAtOpening = true;
    int rowsRead = -1;
    QString shown;
    pick(QStringLiteral("A1"));
    onPartWindow([&](QDialog& d) {
        auto* vendors = child<LookupBox>(d, "vendorComboBox");
        // Read before load(), to show that the list was not filled when the window opened.
        loadedAtOpening = vendors->isLoaded();
        vendors->load();
        // Loading reads only part of the 300 vendors, yet still at least one.
        rowsRead = vendors->listModel()->rowCount();
        shown = vendors->currentText();
        // Stepping down the list chooses the next vendor.
        vendors->setFocus();
        // Down in the vendor box moves from vendor 7 to the next one, and VENID 8 is stored.
        QTest::keyClick(vendors, Qt::Key_Down);
    });
    gui::editPart(shop.state, nullptr);
    QVERIFY(!loadedAtOpening);
    QVERIFY2(rowsRead > 0 && rowsRead < 300, qPrintable(QString::number(rowsRead)));
    QCOMPARE(shown, QStringLiteral("Vendor 007"));
    QCOMPARE(shop.partColumn(QStringLiteral("A1"), QStringLiteral("VENID")).toInt(), 8);
}

void TestPartWindow::aPictureThatCannotBeShownLeavesANote_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("picture");
    QTest::newRow("a picture") << "a picture"
                               << "" << true;
    // For files that cannot be shown, the note is a format with the path at %1. For an unreadable
    // picture only the start is compared, because a reason follows it.
    QTest::newRow("a deleted file") << "a deleted file"
                                    << "The picture file %1 cannot be found." << false;
    QTest::newRow("not a picture") << "not a picture"
                                   << "The picture file %1 cannot be shown: " << false;
}

void TestPartWindow::aPictureThatCannotBeShownLeavesANote()
{
    QFETCH(QString, file);
    QFETCH(QString, note);
    QFETCH(bool, picture);
    Shop shop;
    QTemporaryDir dir;
    QString path = writePicture(dir, QStringLiteral("pad.png"));
    // The picture is written and then deleted, so the stored path points at nothing.
    if (file == QLatin1String("a deleted file"))
        QFile::remove(path);
    if (file == QLatin1String("not a picture")) {
        path = dir.filePath(QStringLiteral("pad.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file exists with a picture's suffix but holds text, so it cannot be read as a
        // picture.
        f.write("this is a shopping list, not a picture");
    }
    shop.addPart(1, QStringLiteral("A1"));
    // The path is bound as a parameter into the stored picture column.
    shop.session().execute(QStringLiteral("update PARTS set PICTURE = ? where PID = 1"), {path});
    QString shownNote;
    bool noteShown = false, hasPicture = false;
    pick(QStringLiteral("A1"));
    onPartWindow([&](QDialog& d) {
        auto* w = static_cast<gui::PartWindow*>(&d);
        // Page 1 is "Picture". The note's visibility is read while that page is shown, then the
        // test goes back to the main page to type a name.
        w->pages()->setCurrentIndex(1);
        auto* noteLabel = child<QLabel>(d, "pictureNoteLabel");
        shownNote = noteLabel->text();
        noteShown = noteLabel->isVisible();
        // A picture counts as shown only when the window reports one and its pixmap is not null.
        hasPicture = w->picture()->hasPicture() && !w->picture()->pixmap().isNull();
        w->pages()->setCurrentIndex(0);
        typeInto(d, "descriptionLineEdit", QStringLiteral("Rotor"));
    });
    gui::editPart(shop.state, nullptr);
    QCOMPARE(hasPicture, picture);
    // The note is visible only when the picture could not be shown.
    QCOMPARE(noteShown, !note.isEmpty());
    if (!note.isEmpty())
        QVERIFY2(shownNote.startsWith(note.arg(path)), qPrintable(shownNote));
    // The edit is saved whatever became of the picture, and the path is kept.
    QCOMPARE(shop.messages.texts(), QStringList());
    QCOMPARE(shop.partColumn(QStringLiteral("A1"), QStringLiteral("DESCRIPTION")).toString(), QStringLiteral("Rotor"));
    // The stored path is kept as it was, even for a missing or unreadable file.
    QCOMPARE(shop.partColumn(QStringLiteral("A1"), QStringLiteral("PICTURE")).toString(), path);
}

void TestPartWindow::aChosenPictureIsKeptAsItsPath()
{
    Shop shop;
    QTemporaryDir dir;
    const QString path = writePicture(dir, QStringLiteral("filter.png"));
    QString title;
    QStringList filters;
    bool shown = false;
    onPartWindow([&](QDialog& d) {
        // A handler is pushed for the file chooser opened by the button. It selects the written
        // picture and accepts the chooser.
        gui::pushDialogHandler([&](QDialog& chooser) {
            auto& files = static_cast<QFileDialog&>(chooser);
            title = files.windowTitle();
            filters = files.nameFilters();
            files.selectFile(path);
            // accept is called through QDialog so the chooser closes as accepted with the selected
            // file.
            static_cast<QDialog&>(files).accept();
            return files.result();
        });
        click(d, "choosePicturePushButton");
        shown = static_cast<gui::PartWindow&>(d).picture()->hasPicture();
    });
    shop.messages.answer(false);
    gui::newParts(shop.state, nullptr);
    QCOMPARE(title, QStringLiteral("Select Picture"));
    // The filter list is compared in order, and "All Files" comes last.
    QCOMPARE(filters,
             (QStringList{"jpeg Files (*.jpg)", "Bitmap Files (*.bmp)", "PNG Files (*.png)", "All Files (*.*)"}));
    QVERIFY(shown);
    // The stored path uses the platform's native separators, which is what
    // QDir::toNativeSeparators gives.
    QCOMPARE(shop.partColumn(QStringLiteral("P000001"), QStringLiteral("PICTURE")).toString(),
             QDir::toNativeSeparators(path));
}

void TestPartWindow::aNewPartInsideAnotherCommand_data()
{
    QTest::addColumn<bool>("callerKeeps");
    QTest::newRow("the work order is saved") << true;
    QTest::newRow("the work order is cancelled") << false;
}

void TestPartWindow::aNewPartInsideAnotherCommand()
{
    QFETCH(bool, callerKeeps);
    Shop shop;
    // No right is needed.
    shop.state.rights.granted[size_t(Right::ModifyParts)] = false;
    std::optional<int> pid;
    {
        // The caller's own transaction. Leaving this block without commit discards everything done
        // inside it, the new part included.
        TransactionGuard workOrder(shop.session());
        onPartWindow([](QDialog& d) { typeInto(d, "descriptionLineEdit", QStringLiteral("Spark plug")); });
        shop.messages.answer(false);
        // Returns the new PID. The part's insert stays inside the caller's transaction, which is
        // still open when the call returns.
        pid = gui::newPartInCommand(shop.state, nullptr);
        QVERIFY(shop.session().inTransaction());
        if (callerKeeps)
            workOrder.commit();
    }
    QCOMPARE(pid, std::optional<int>(1));
    QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});
    // The part is in the table only when the caller committed.
    QCOMPARE(shop.count(QStringLiteral("PARTS"), QStringLiteral("DESCRIPTION = 'Spark plug'")), callerKeeps ? 1 : 0);

    // Cancelled, it gives nothing back.
    shop.messages.clear();
    onPartWindow([](QDialog&) {}, "cancelPushButton");
    // Cancelling the window returns no PID and asks nothing.
    QCOMPARE(gui::newPartInCommand(shop.state, nullptr), std::nullopt);
    QCOMPARE(shop.messages.texts(), QStringList());
}

void TestPartWindow::deletePartByItsNumber()
{
    Shop shop;
    shop.addPart(1, QStringLiteral("A1"));
    // Part 2 is given the odd number, so deleting it shows that the select dialog and the question
    // both keep that number whole.
    shop.addPart(2, kOddNumber);
    pick(kOddNumber);
    // "Yes" to the delete question.
    shop.messages.answer(true);
    gui::deletePart(shop.state, nullptr);
    // The question names the part by its number and name, and the second message confirms the
    // delete.
    QCOMPARE(shop.messages.texts(), (QStringList{"Delete part " + kOddNumber + " Brake pad?",
                                                 QStringLiteral("Record deleted successfully!")}));
    QCOMPARE(shop.count(QStringLiteral("PARTS")), 1);
    // Only the picked part is deleted; A1 stays.
    QCOMPARE(shop.count(QStringLiteral("PARTS"), QStringLiteral("ID = 'A1'")), 1);
    // The select dialog cancelled: nothing is asked.
    shop.messages.clear();
    onDialog(
        "selectDialog", [](QDialog&) {}, "cancelPushButton");
    // With the select dialog cancelled there is no part, so neither the question nor the delete
    // happens.
    gui::deletePart(shop.state, nullptr);
    QCOMPARE(shop.messages.texts(), QStringList());
    QCOMPARE(shop.count(QStringLiteral("PARTS")), 1);
}

// Builds main for the test class and runs each slot, with its data rows, in turn.
QTEST_MAIN(TestPartWindow)
#include "tst_partwindow.moc"
