// The Reports page of the running program: the range panel, the report list with its rights check and refused
// ranges, the previews its entries open, and "Print Work Order".
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/base/Catalogue.h"
#include "core/base/CatalogueText.h"
#include "core/base/Clock.h"
#include "core/data/QueryModel.h"
#include "core/reports/DateRange.h"
#include "gui/reports/ReportPreview.h"
#include "gui/reports/ReportsLauncher.h"
#include "gui/reports/RevenueChartWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"

#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace rz;
using gui::MainWindow;
using gui::ReportPreview;
using gui::ReportsLauncher;
using reports::RangeChoice;
using test::child;
using test::click;

namespace {

// The day every test runs on, since init fixes the clock at 18:00 on it; 2026 is not a leap year,
// so "yesterday" is 28 February, and month-to-date starts on the day itself.
const QDate kToday(2026, 3, 1);

// A started program on a data database with a completed work order of yesterday.
struct Shop
{
    // Holds the data database that the constructor fills before the program is started on it.
    test::TestDataFolder folder;
    // Collects the texts of the messages the program shows; the tests compare them and clear them
    // between steps.
    ScriptedMessages messages;
    // Owns the started main window; launcher points at a child of it and is only valid while w
    // lives.
    std::unique_ptr<MainWindow> w;
    ReportsLauncher* launcher = nullptr;

    // With withWorkOrder false, WORKORDERS stays empty; printWorkOrder uses this for its "no work
    // orders" row.
    explicit Shop(bool withWorkOrder = true)
    {
        {
            // The session lives only in this inner block, so its lifetime ends before startAsAdmin
            // opens the program on the same file.
            auto s = folder.open(folder.dataFile());
            s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
            // Customer 1 is the one both work orders refer to.
            s->execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, ACCBAL) values (1, "
                                      "'C-1', 'John', 'Smith', -30)"));
            if (withWorkOrder) {
                // WO1 has status 6, is dated and completed yesterday and paid 80; it is the only
                // work order the Yesterday chart counts. WO2 has status 2, is three days old and
                // has no completion date; printWorkOrder selects it.
                s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, STATUS, THEDATE, DATECOMP, "
                                          "PARTSTOTAL, PAID, PAYMENTMETHOD) values (1, 'WO1', 1, 6, ?, ?, 80, 80, 1)"),
                           {kToday.addDays(-1), kToday.addDays(-1)});
                s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, STATUS, THEDATE) values (2, "
                                          "'WO2', 1, 2, ?)"),
                           {kToday.addDays(-3)});
            }
            // Enough customers for a list of several pages.
            for (int i = 2; i <= 40; ++i)
                s->execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (?, ?, ?)"),
                           {i, QStringLiteral("C-%1").arg(i), QStringLiteral("Name %1").arg(i)});
        }
        // qFatal stops the whole test run rather than failing one row, since nothing after this
        // line can work without a running window.
        w = test::startAsAdmin(messages);
        if (w->state() != MainWindow::State::Running)
            qFatal("the program did not start");
        // findChild searches the whole tree of the window and returns the first match.
        launcher = w->findChild<ReportsLauncher*>();
        if (!launcher)
            qFatal("no report launcher on the Reports page");
    }

    // Index 0 to 4 picks the radio button named range0RadioButton to range4RadioButton; rangePanel
    // casts the same index to RangeChoice.
    void choose(int index)
    {
        QTest::mouseClick(child<QRadioButton>(*w, QStringLiteral("range%1RadioButton").arg(index)), Qt::LeftButton);
    }
    // A press of the mouse on the report list, on an entry or below the last one.
    void pressOn(int entry)
    {
        // Entry -1 gives a point 10 pixels in and 3 above the viewport's bottom; otherwise the
        // centre of that item's rectangle.
        QListWidget* list = launcher->list();
        const QPoint at =
            entry >= 0 ? list->visualItemRect(list->item(entry)).center() : QPoint(10, list->viewport()->height() - 3);
        // Only a press is sent, with no release, so whatever the tests expect must already happen
        // on the press.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    }
};

// The next window must be the report preview: its title and page count are kept, then it is closed.
void expectPreview(QString* title, int* pages, std::function<void(ReportPreview&)> more = {})
{
    // The handler answers the next dialog the program runs; title and pages are written through
    // pointers, so they must outlive that dialog, as the tests' locals do.
    gui::pushDialogHandler([title, pages, more](QDialog& d) {
        auto* preview = qobject_cast<ReportPreview*>(&d);
        if (!preview)
            qFatal("expected the report preview, got %s", qPrintable(d.objectName()));
        *title = preview->windowTitle();
        *pages = preview->pageCount();
        // more runs while the preview is still open, so it can turn pages and save before reject
        // closes it.
        if (more)
            more(*preview);
        preview->reject();
        return preview->result();
    });
}

} // namespace

// Each slot builds its own Shop, so every test starts from a freshly filled database and a newly
// started window.
class TestReportsLauncher : public QObject
{
    Q_OBJECT
private slots:
    // A fixed US English locale keeps captions and date formats the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        // Each test sees 18:00 on kToday; cleanup restores the real clock with an empty QDateTime.
        clock::setFixed(QDateTime(kToday, QTime(18, 0)));
        // Started before each test and checked in cleanup, so the dialog handlers a test pushes
        // belong to that test alone.
        test::startScriptedDialogs();
    }
    void cleanup()
    {
        clock::setFixed({});
        test::checkScriptedDialogs();
    }

    void rangePanel_data();
    void rangePanel();
    void rightsCheckedOnEveryPress();
    void invertedCustomRangeRefused();
    void entriesOpenTheirReports_data();
    void entriesOpenTheirReports();
    void printWorkOrder_data();
    void printWorkOrder();
    void previewTurnsPagesAndSaves();
};

// For example, Yesterday on 1 March gives 28 February at both ends, and Custom keeps the 1 January
// to 1 March that Year-To-Date left in the pickers.
void TestReportsLauncher::rangePanel_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("pickers");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("caption");
    QTest::newRow("today") << 0 << false << kToday << kToday << "Today";
    QTest::newRow("yesterday on 1 March") << 1 << false << QDate(2026, 2, 28) << QDate(2026, 2, 28) << "Yesterday";
    QTest::newRow("month to date on the first") << 2 << false << kToday << kToday << "Month-To-Date";
    QTest::newRow("year to date") << 3 << false << QDate(2026, 1, 1) << kToday << "Year-To-Date";
    QTest::newRow("custom keeps the pickers") << 4 << true << QDate(2026, 1, 1) << kToday << "Custom";
}

void TestReportsLauncher::rangePanel()
{
    QFETCH(int, choice);
    QFETCH(bool, pickers);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, caption);
    Shop shop;
    // Checking the caption first ties each index to the label the user sees.
    QCOMPARE(child<QRadioButton>(*shop.w, QStringLiteral("range%1RadioButton").arg(choice))->text(), caption);
    // At first: Today, both pickers on today and disabled; the report list in its order.
    QCOMPARE(shop.launcher->choice(), RangeChoice::Today);
    QVERIFY(!shop.launcher->fromPicker()->isEnabled());
    QVERIFY(!shop.launcher->toPicker()->isEnabled());
    QStringList entries;
    for (int i = 0; i < shop.launcher->list()->count(); ++i)
        entries << shop.launcher->list()->item(i)->text();
    QCOMPARE(entries,
             (QStringList{"Workorder Revenue", "Inventory Report", "Inventory Performance Report", "Customers List",
                          "Customers In Debt", "Vendors List", "Technician Performance Report", "Technicians List",
                          "Truncated Balance Sheet", "Workorder Revenue Over Time Chart"}));

    shop.choose(3); // year to date first, so that Custom finds its dates in the pickers
    shop.choose(choice);
    // The cast relies on RangeChoice's enumerators following the radio buttons' order, 0 for Today
    // to 4 for Custom.
    QCOMPARE(shop.launcher->choice(), static_cast<RangeChoice>(choice));
    QCOMPARE(shop.launcher->fromPicker()->isEnabled(), pickers);
    QCOMPARE(shop.launcher->toPicker()->isEnabled(), pickers);
    QCOMPARE(shop.launcher->fromPicker()->date(), from);
    QCOMPARE(shop.launcher->toPicker()->date(), to);
}

void TestReportsLauncher::rightsCheckedOnEveryPress()
{
    Shop shop;
    // The right is withdrawn after start-up, so the launcher must read it at each press for all
    // three presses to be refused.
    shop.w->shell().rights.granted[static_cast<size_t>(Right::ViewReports)] = false;
    const QString denied = catalogue::text(Text::AccessDenied);
    // The press beside the entries is refused too, so the rights check comes before any look at
    // which entry was hit.
    shop.pressOn(-1); // beside the entries
    shop.pressOn(0);
    shop.pressOn(8);
    QCOMPARE(shop.messages.texts(), (QStringList{denied, denied, denied}));

    // With the right, a press beside the entries does nothing at all.
    shop.w->shell().rights.granted[static_cast<size_t>(Right::ViewReports)] = true;
    shop.messages.clear();
    shop.pressOn(-1);
    QVERIFY(shop.messages.texts().isEmpty());
}

void TestReportsLauncher::invertedCustomRangeRefused()
{
    Shop shop;
    // The window is shown and made active because focus only moves between widgets of an active
    // window, and the test checks focus below.
    shop.w->show();
    QVERIFY(QTest::qWaitForWindowActive(shop.w.get()));
    shop.choose(4);
    // From 10 May to 9 May is inverted by one day.
    shop.launcher->fromPicker()->setDate(QDate(2026, 5, 10));
    shop.launcher->toPicker()->setDate(QDate(2026, 5, 9));
    // Focus starts on the list so that a move to the To picker can be seen.
    shop.launcher->list()->setFocus();
    for (int entry : {0, 3}) {
        shop.messages.clear();
        shop.pressOn(entry);
        QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("Invalid Date Range Selected")});
        // QTRY_VERIFY keeps processing events until focus reaches the picker or the wait times
        // out.
        QTRY_VERIFY(shop.launcher->toPicker()->hasFocus());
        shop.launcher->list()->setFocus();
    }

    // Equal dates are one day's range: the report runs.
    shop.launcher->toPicker()->setDate(QDate(2026, 5, 10));
    shop.messages.clear();
    QString title;
    int pages = 0;
    expectPreview(&title, &pages);
    shop.pressOn(0);
    QVERIFY(shop.messages.texts().isEmpty());
    QCOMPARE(title, QStringLiteral("Report Preview - Workorder Revenue"));
    QCOMPARE(pages, 1);
}

void TestReportsLauncher::entriesOpenTheirReports_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("shown"); // the preview's title, or the message
    QTest::newRow("revenue") << 0 << QStringLiteral("Report Preview - Workorder Revenue");
    QTest::newRow("inventory") << 1 << QStringLiteral("Report Preview - Inventory Report");
    QTest::newRow("inventory performance") << 2 << QStringLiteral("Report Preview - Inventory Performance Report");
    QTest::newRow("customers") << 3 << QStringLiteral("Report Preview - Customers List");
    QTest::newRow("customers in debt") << 4 << QStringLiteral("Report Preview - Customers In Debt");
    QTest::newRow("vendors") << 5 << QStringLiteral("Report Preview - Vendors List");
    QTest::newRow("technician performance") << 6 << QStringLiteral("Report Preview - Technician Performance Report");
    QTest::newRow("technicians") << 7 << QStringLiteral("Report Preview - Technicians List");
    QTest::newRow("balance sheet") << 8 << QStringLiteral("Report Preview - Truncated Balance Sheet");
    // The chart opens its own window, without the "Report Preview - " prefix that the test uses to
    // tell the two cases apart.
    QTest::newRow("revenue chart") << 9 << QStringLiteral("Workorder Revenue Over Time Chart");
}

void TestReportsLauncher::entriesOpenTheirReports()
{
    QFETCH(int, entry);
    QFETCH(QString, shown);
    Shop shop;
    QString title;
    int pages = 0;
    int charted = 0; // work orders in the chart's periods
    const bool preview = shown.startsWith(QStringLiteral("Report Preview"));
    if (preview) {
        expectPreview(&title, &pages);
    } else {
        // The chart's own window, over yesterday's takings of the shop.
        shop.choose(1);
        // Sums workOrders over all the chart's periods; under Yesterday only WO1 falls inside,
        // because WO2 is dated three days back.
        gui::pushDialogHandler([&title, &charted](QDialog& d) {
            auto* chart = qobject_cast<gui::RevenueChartWindow*>(&d);
            if (!chart)
                qFatal("expected the chart window, got %s", qPrintable(d.objectName()));
            title = chart->windowTitle();
            for (const reports::RevenuePeriod& p : chart->periods())
                charted += p.workOrders;
            chart->reject();
            return chart->result();
        });
    }
    shop.pressOn(entry);
    QCOMPARE(title, shown);
    QVERIFY(shop.messages.texts().isEmpty());
    if (!preview)
        QCOMPARE(charted, 1); // yesterday's completed work order
    // The customers list runs over several pages; every other report of the shop fits on one.
    if (preview)
        QCOMPARE(pages > 1, entry == 3);
}

void TestReportsLauncher::printWorkOrder_data()
{
    QTest::addColumn<bool>("withWorkOrder");
    QTest::newRow("the selected work order") << true;
    QTest::newRow("no work orders") << false;
}

void TestReportsLauncher::printWorkOrder()
{
    QFETCH(bool, withWorkOrder);
    Shop shop(withWorkOrder);
    QString title;
    int pages = 0;
    QString printed;
    if (withWorkOrder) {
        // The one selected in the list, not the first.
        QueryModel* list = shop.w->workOrderList();
        // The model is searched by workid because the order of its rows is not fixed here;
        // selecting WO2 shows the printout follows the selection, not the first row.
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->value(r, QStringLiteral("workid")).toInt() == 2)
                shop.w->workOrderGrid()->selectRow(r);
        expectPreview(&title, &pages, [&printed](ReportPreview& preview) {
            // The ID parameter names the work order the report was built for.
            printed = preview.report().data.parameter(QStringLiteral("ID")).toString();
        });
    }
    // With no work orders, no handler is pushed, and the empty title and zero pages show no
    // preview was opened.
    QTest::mouseClick(child<QPushButton>(*shop.w, "printWorkOrderPushButton"), Qt::LeftButton);
    QCOMPARE(printed, withWorkOrder ? QStringLiteral("WO2") : QString());
    QCOMPARE(title, withWorkOrder ? QStringLiteral("Report Preview - Work Order") : QString());
    QCOMPARE(pages, withWorkOrder ? 1 : 0);
    QVERIFY(shop.messages.texts().isEmpty());
}

void TestReportsLauncher::previewTurnsPagesAndSaves()
{
    Shop shop;
    QTemporaryDir dir;
    QString title;
    int pages = 0;
    QStringList saved;
    QImage first, second;
    expectPreview(&title, &pages, [&](ReportPreview& preview) {
        QCOMPARE(preview.currentPage(), 1);
        first = child<QLabel>(preview, "pageLabel")->pixmap().toImage();
        // Next moves from page 1 to page 2, and the two page images are compared after the preview
        // closes.
        child<QAction>(preview, "nextAction")->trigger();
        QCOMPARE(preview.currentPage(), 2);
        second = child<QLabel>(preview, "pageLabel")->pixmap().toImage();
        child<QAction>(preview, "lastAction")->trigger();
        QCOMPARE(preview.currentPage(), pages);
        // Next on the last page leaves the page unchanged.
        child<QAction>(preview, "nextAction")->trigger();
        QCOMPARE(preview.currentPage(), pages);
        QCOMPARE(child<QLabel>(preview, "pageCountLabel")->text(), QStringLiteral(" of %1 ").arg(pages));
        // A long list is not offered as a text document.
        QVERIFY(!preview.findChild<QAction*>(QStringLiteral("saveOdtAction")));
        // For each format a file-window handler is pushed before the save action is triggered, so
        // the handler answers the file window that action opens.
        for (const char* name : {"list.pdf", "list.html", "list.txt"}) {
            const QString file = dir.filePath(QLatin1String(name));
            gui::pushDialogHandler([file](QDialog& d) {
                auto* files = qobject_cast<QFileDialog*>(&d);
                if (!files)
                    qFatal("expected the file window, got %s", qPrintable(d.objectName()));
                files->selectFile(file);
                static_cast<QDialog*>(files)->accept(); // as the Save button does
                return files->result();
            });
            const QString action = QFileInfo(file).suffix() == QLatin1String("pdf") ? QStringLiteral("savePdfAction")
                                   : QFileInfo(file).suffix() == QLatin1String("html")
                                       ? QStringLiteral("saveHtmlAction")
                                       : QStringLiteral("saveTextAction");
            child<QAction>(preview, action)->trigger();
            // A file counts as saved only if it exists and holds bytes.
            if (QFileInfo(file).size() > 0)
                saved << QLatin1String(name);
        }
    });
    shop.pressOn(3);
    QCOMPARE(title, QStringLiteral("Report Preview - Customers List"));
    QVERIFY(pages >= 2);
    QVERIFY(!first.isNull());
    // Different images show that the label really redrew for page 2.
    QVERIFY(first != second);
    QCOMPARE(saved, (QStringList{"list.pdf", "list.html", "list.txt"}));
    QVERIFY(shop.messages.texts().isEmpty());
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReportsLauncher)
#include "tst_reportslauncher.moc"
