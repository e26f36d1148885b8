// The work order commands of the main window, run through its buttons and menu on a started program: the new
// work order in two steps, editing (view only once closed), finding, completing and voiding with their effect
// on the customer's account, and a failing database that leaves the main window in working order.
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/app/SharedDatasets.h"
#include "core/workorders/WorkOrderTotals.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"
#include "gui/workorders/WorkOrderWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace rz;
using gui::MainWindow;
using gui::WorkOrderWindow;

namespace {

// The clock is fixed at this date by init, so completion is expected to write it both as the work
// order's DATECOMP and as vehicle 11's LASTSERVICE, and the dates compare exactly.
const QDate kToday(2026, 3, 10);
// Vehicle 11's stored service date. A refused completion must leave it as it is, and a void must
// bring it back after completion moved it to kToday.
const QDate kEarlierService(2025, 11, 2);

using test::child;
using test::click;

// A number typed into the select dialog that the pickers open.
void pick(const QString& number)
{
    // Queues a handler for the next "selectDialog": it types the number into its idLineEdit and
    // presses OK. It must be called before the click that opens the picker, and cleanup fails if
    // the handler is never used.
    test::onDialog(
        "selectDialog", [number](QDialog& d) { QTest::keyClicks(child<QLineEdit>(d, "idLineEdit"), number); },
        "okPushButton");
}

using Script = std::function<void(WorkOrderWindow&)>;

// Queues the script for the next WorkOrderWindow. The script has to close the window itself with
// one of its buttons; a script may queue a further one for the window that opens after it.
void workOrderWindow(const Script& steps)
{
    test::onDialogOf<WorkOrderWindow>(steps);
}

// A started program on a data database with one customer (account 100), two vehicles, a part with 10 in stock
// and the given work orders.
struct Shop
{
    // One seeded work order. Its workid is also reused as the misc line's MISID and the used
    // part's UPID, and gives the number "WO<workid>", so work order 1 is "WO1".
    struct Order
    {
        int workid;
        // The default is in progress, with zero totals and no deduction, so Order{3} is a plain
        // open job that brings no account movement.
        int status = workorders::kInProgress;
        double grandTotal = 0;
        double paid = 0;
        double deduction = 0;
    };

    // Holds the data database file that the constructor fills before the program opens it.
    test::TestDataFolder folder;
    // Answers questions from a queue filled by the tests and records every message shown, in
    // order, with its style.
    ScriptedMessages messages;
    // Only set after seeding, by startAsAdmin.
    std::unique_ptr<MainWindow> w;

    explicit Shop(const QList<Order>& orders)
    {
        {
            auto s = folder.open(folder.dataFile());
            s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
            // Customer CID 1 starts with ACCBAL 100, which is the baseline behind every accbal()
            // expectation.
            s->execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, ACCBAL) "
                                      "values (1, 'C-001', 'John', 'Smith', 100)"));
            // Every seeded work order uses VID 11, so only this vehicle's service date is moved by
            // completion and voiding.
            s->execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, LASTSERVICE) values (11, 1, 'AB 11', ?)"),
                       {kEarlierService});
            s->execute(QStringLiteral("insert into VEHICLES (VID, CID, REG) values (12, 1, 'AB 12')"));
            // Part P1 starts with 10 in stock. Each seeded order holds a line of 3 of it that was
            // never taken from this stock, so voiding one order is expected to give 10 + 3 = 13.
            s->execute(QStringLiteral("insert into PARTS (PID, ID, QTY, LEADTIME) values (1, 'P1', 10, 0)"));
            for (const Order& o : orders) {
                // CUSTBALANCE and CHANGE are stored as the core's applyBalanceRule works them out
                // from total, paid and deduction, so the stored row agrees with what the window
                // recomputes.
                workorders::Totals t;
                t.grandTotal = Money::fromDouble(o.grandTotal);
                t.paid = Money::fromDouble(o.paid);
                t.accDeduction = Money::fromDouble(o.deduction);
                workorders::applyBalanceRule(t);
                // SUBTOTAL and GRANDTOTAL are both the given total, and ACCDEDUCTED is 1 only when
                // a deduction is given. ADDBALANCE, discount and both taxes start at 0, so
                // completion is the first step that books anything to the account.
                s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, PAYMENTMETHOD, "
                                          "SUBTOTAL, GRANDTOTAL, PAID, ACCDEDUCTION, ACCDEDUCTED, CUSTBALANCE, CHANGE, "
                                          "ADDBALANCE, DISCOUNT, TAX1, TAX2) "
                                          "values (?, ?, 1, 11, ?, 1, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"),
                           {o.workid, QStringLiteral("WO%1").arg(o.workid), o.status, o.grandTotal, o.grandTotal,
                            o.paid, o.deduction, o.deduction != 0 ? 1 : 0, t.custBalance.toVariant(),
                            t.change.toVariant()});
                // The grand total comes from one miscellaneous charge, so the window works out the same figures.
                if (o.grandTotal != 0)
                    s->execute(QStringLiteral("insert into VOZAVORAV (MISID, WORKID, DESCRIPTION, COST) "
                                              "values (?, ?, 'Work', ?)"),
                               {o.workid, o.workid, o.grandTotal});
                // One line of 3 × part 1 at no cost, with STATUS 1, for every order. Its UPID is
                // the workid, so keys stay distinct across orders.
                s->execute(QStringLiteral("insert into USEDPARTS (UPID, WORKID, PID, QTY, COST, TOTALCOST, STATUS) "
                                          "values (?, ?, 1, 3, 0, 0, 1)"),
                           {o.workid, o.workid});
            }
        }
        // Starts the program logged in as admin; a program that is not running makes every later
        // check meaningless, so the run stops at once.
        w = test::startAsAdmin(messages);
        if (w->state() != MainWindow::State::Running)
            qFatal("the program did not start");
    }

    // The program's own session, so the helpers below read the same data, committed or not, that
    // the main window works on.
    Session& s() { return *w->session(); }
    // The column name is spliced into the SQL text and the work order key is bound as a parameter.
    QVariant wo(int workid, const char* column)
    {
        return s().scalar(QStringLiteral("select %1 from WORKORDERS where WORKID = ?").arg(QLatin1String(column)),
                          {workid});
    }
    // The three stored figures that completion and voiding move: the customer's account, the
    // part's stock and vehicle 11's service date.
    double accbal() { return s().scalar(QStringLiteral("select ACCBAL from CUSTOMERS where CID = 1")).toDouble(); }
    int stock() { return s().scalar(QStringLiteral("select QTY from PARTS where PID = 1")).toInt(); }
    QDate lastService()
    {
        return s().scalar(QStringLiteral("select LASTSERVICE from VEHICLES where VID = 11")).toDate();
    }

    // Clicks a main window button by object name. Any dialog the command opens must already be
    // scripted, because the click returns only after the command has finished.
    void press(const char* button) { QTest::mouseClick(child<QPushButton>(*w, button), Qt::LeftButton); }
    // The work order of the grid's current row, and that row's status text.
    int selected()
    {
        const QModelIndex current = w->workOrderGrid()->currentIndex();
        // Returns 0 when the grid has no current index, which is how findViewAndVoidByNumber sees
        // that nothing is chosen yet.
        return current.isValid() ? w->workOrderList()->value(current.row(), QStringLiteral("workid")).toInt() : 0;
    }
    QString selectedStatus()
    {
        return w->workOrderList()
            ->value(w->workOrderGrid()->currentIndex().row(), QStringLiteral("wonamex"))
            .toString();
    }
    // Makes the grid row whose workid column equals the number the current one.
    void select(int workid)
    {
        test::selectRowWhere(w->workOrderGrid(), QStringLiteral("workid"), QString::number(workid));
    }
    // The program is still fit for work: no transaction left open, the work order dataset at rest.
    bool usable()
    {
        // All three must hold. A failed command must not leave a transaction open, keep the
        // dataset in insert or edit state, or empty the list.
        return !s().inTransaction() && w->data()->workOrders->state() == RecordDataset::State::Browse &&
               w->workOrderList()->rowCount() > 0;
    }
};

} // namespace

class TestWorkOrderCommands : public QObject
{
    Q_OBJECT
private slots:
    // Fixes the clock at kToday 9:30 and turns on scripted dialogs, so that any window opening
    // without a script is counted.
    void init();
    void cleanup();
    void newWorkOrderInTwoSteps_data();
    void newWorkOrderInTwoSteps();
    void editOpensTheSelectedWorkOrder_data();
    void editOpensTheSelectedWorkOrder();
    void completeThenVoidMoveTheAccount_data();
    void completeThenVoidMoveTheAccount();
    void completeIsRefusedUnlessInProgress_data();
    void completeIsRefusedUnlessInProgress();
    void findViewAndVoidByNumber();
    void voidingAPartStillShortOrGoneShowsNothingMore();
    void databaseErrorLeavesTheMainWindowUsable_data();
    void databaseErrorLeavesTheMainWindowUsable();
    void convertEstimate_data();
    void convertEstimate();
    void anEstimateFromTheMenuToAWorkOrder();
};

void TestWorkOrderCommands::init()
{
    clock::setFixed(QDateTime(kToday, QTime(9, 30)));
    test::startScriptedDialogs();
}

void TestWorkOrderCommands::cleanup()
{
    // Releases the fixed clock. The test fails if a dialog came up with no script or a queued
    // handler was never used, and the handlers are cleared so that one test's leftovers cannot
    // reach the next.
    clock::setFixed({});
    QCOMPARE(gui::unscriptedDialogs(), 0);
    QCOMPARE(gui::pendingDialogHandlers(), 0);
    gui::clearDialogHandlers();
}

void TestWorkOrderCommands::newWorkOrderInTwoSteps_data()
{
    QTest::addColumn<bool>("next");
    QTest::newRow("Next saves, then the whole work order opens") << true;
    QTest::newRow("cancelled at the first step: nothing saved") << false;
}

// With work order 3 seeded, the new work order is expected as key 4 with the number WO000004.
void TestWorkOrderCommands::newWorkOrderInTwoSteps()
{
    QFETCH(bool, next);
    Shop shop({Shop::Order{3}});
    int windows = 0;
    // Counts the windows: 1 when the first step is cancelled, 2 when Next leads on to the full
    // work order.
    workOrderWindow([&](WorkOrderWindow& w) {
        ++windows;
        QVERIFY(w.isNewWorkOrder());
        QCOMPARE(child<QPushButton>(w, "okPushButton")->text(), QStringLiteral("Next"));
        QCOMPARE(child<QLineEdit>(w, "idLineEdit")->text(), QStringLiteral("WO000004"));
        if (!next) {
            click(w, "cancelPushButton");
            return;
        }
        // The customer picker is scripted before the button that opens it is clicked.
        pick(QStringLiteral("C-001"));
        click(w, "customerPushButton");
        // The quick search is accepted as it stands, which takes the customer's first vehicle; VID
        // 11 is checked afterwards.
        test::onDialog(
            "quickSearchDialog", [](QDialog&) {}, "okPushButton"); // the customer's first vehicle
        click(w, "vehiclePushButton");
        QTest::keyClicks(child<QPlainTextEdit>(w, "problemTextEdit"), QStringLiteral("Rattles"));
        // OK, labelled "Next", saves the first step, and only then does the full window open,
        // handled by the nested script.
        click(w, "okPushButton");
        // The second step is queued only now, so a second window after Cancel would find no script.
        workOrderWindow([&](WorkOrderWindow& full) {
            ++windows;
            QVERIFY(!full.isNewWorkOrder());
            auto* pages = child<QTabWidget>(full, "workOrderTabWidget");
            // Unlike the first step, every page of the work order is shown here.
            for (int p : {WorkOrderWindow::PartsPage, WorkOrderWindow::LaborPage, WorkOrderWindow::MiscPage,
                          WorkOrderWindow::PaymentPage})
                QVERIFY(pages->isTabVisible(p));
            QCOMPARE(child<QLineEdit>(full, "idLineEdit")->text(), QStringLiteral("WO000004"));
            QCOMPARE(child<QLineEdit>(full, "customerIdLineEdit")->text(), QStringLiteral("C-001"));
            QCOMPARE(child<QPushButton>(full, "okPushButton")->text(), QStringLiteral("&Ok"));
            // The first step is committed already: the grid lists the new work order.
            QCOMPARE(shop.selected(), 4);
            click(full, "cancelPushButton");
        });
    });
    shop.press("newWorkOrderPushButton");
    QCOMPARE(windows, next ? 2 : 1);
    QVERIFY(shop.messages.shown().isEmpty());
    QVERIFY(shop.usable());
    if (next) {
        QCOMPARE(shop.wo(4, "ID").toString(), QStringLiteral("WO000004"));
        QCOMPARE(shop.wo(4, "VID").toInt(), 11);
        // The first step stores status kOpen and user 1, the admin the program was started as.
        QCOMPARE(shop.wo(4, "STATUS").toInt(), int(workorders::kOpen));
        QCOMPARE(shop.wo(4, "CREATEDUSER").toInt(), 1);
        QCOMPARE(shop.wo(4, "DESCRIBEDPROBLEM").toString(), QStringLiteral("Rattles"));
        QCOMPARE(shop.selected(), 4);
        QCOMPARE(shop.w->workOrderList()->rowCount(), 2);
    } else {
        // After Cancel only the seeded work order exists, in the database and in the list.
        QCOMPARE(shop.s().scalar(QStringLiteral("select count(*) from WORKORDERS")).toInt(), 1);
        QCOMPARE(shop.w->workOrderList()->rowCount(), 1);
    }
}

// Work orders still in work are opened for editing; completed and voided ones only for viewing.
void TestWorkOrderCommands::editOpensTheSelectedWorkOrder_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("viewOnly");
    QTest::newRow("in progress: edited") << int(workorders::kInProgress) << false;
    QTest::newRow("waiting for labor: edited") << int(workorders::kWaitingForLabor) << false;
    QTest::newRow("completed: view only") << int(workorders::kCompleted) << true;
    QTest::newRow("voided: view only") << int(workorders::kVoided) << true;
}

void TestWorkOrderCommands::editOpensTheSelectedWorkOrder()
{
    QFETCH(int, status);
    QFETCH(bool, viewOnly);
    // A second work order makes the test depend on select(1) rather than on the first row
    // happening to be current.
    Shop shop({{1, status}, {2}});
    shop.select(1);
    QString printed;
    workOrderWindow([&](WorkOrderWindow& w) {
        QCOMPARE(w.isViewOnly(), viewOnly);
        QCOMPARE(child<QLineEdit>(w, "idLineEdit")->text(), QStringLiteral("WO1"));
        // "Print Work Order" runs the main window's print command: the work order in the report preview.
        gui::pushDialogHandler([&printed](QDialog& preview) {
            printed = preview.windowTitle();
            preview.reject();
            return preview.result();
        });
        click(w, "printPushButton");
        if (viewOnly) {
            click(w, "cancelPushButton");
            return;
        }
        QTest::keyClicks(child<QPlainTextEdit>(w, "problemTextEdit"), QStringLiteral("Checked"));
        click(w, "okPushButton");
    });
    shop.press("editWorkOrderPushButton");
    QCOMPARE(printed, QStringLiteral("Report Preview - Work Order"));
    // View only is announced by exactly one message; editing shows none.
    QCOMPARE(shop.messages.texts(),
             viewOnly ? QStringList{catalogue::text(rz::Text::CompletedOrVoidedViewOnly)} : QStringList());
    // The seeded DESCRIBEDPROBLEM is null, so in view only the typed text must not reach the
    // database.
    QCOMPARE(shop.wo(1, "DESCRIBEDPROBLEM").toString(), viewOnly ? QString() : QStringLiteral("Checked"));
    // Saving a waiting-for-labor work order brings it to in progress, while view only keeps the
    // seeded status.
    QCOMPARE(shop.wo(1, "STATUS").toInt(), viewOnly ? status : int(workorders::kInProgress)); // no waiting lines
    QCOMPARE(shop.selected(), 1);
    QVERIFY(shop.usable());
}

// Worked rows: 103.50 due with 110 paid leaves 6.50 change, which either goes to the account
// (106.50) or is handed out. 20 unpaid is debited (80) or left alone. A 50 deduction gives
// ADDBALANCE -50 with ACCBAL staying 100.
void TestWorkOrderCommands::completeThenVoidMoveTheAccount_data()
{
    QTest::addColumn<double>("grandTotal");
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("deduction");
    QTest::addColumn<bool>("answer");      // to the credit or debit question, when one is asked
    QTest::addColumn<double>("completed"); // ACCBAL after completion
    QTest::addColumn<double>("addBalance");
    QTest::newRow("change credited") << 103.5 << 110.0 << 0.0 << true << 106.5 << 6.5;
    QTest::newRow("change paid out in cash") << 103.5 << 110.0 << 0.0 << false << 100.0 << 0.0;
    QTest::newRow("unpaid balance debited") << 20.0 << 0.0 << 0.0 << true << 80.0 << -20.0;
    QTest::newRow("unpaid balance left") << 20.0 << 0.0 << 0.0 << false << 100.0 << 0.0;
    QTest::newRow("paid from the account") << 50.0 << 0.0 << 50.0 << true << 100.0 << -50.0;
}

void TestWorkOrderCommands::completeThenVoidMoveTheAccount()
{
    QFETCH(double, grandTotal);
    QFETCH(double, paid);
    QFETCH(double, deduction);
    QFETCH(bool, answer);
    QFETCH(double, completed);
    QFETCH(double, addBalance);
    // Work order 2 is there to show that voiding 1 leaves it in progress.
    Shop shop({{1, workorders::kInProgress, grandTotal, paid, deduction}, {2}});
    shop.select(1);
    // The answers are used in queue order: first the confirmation, then the credit or debit
    // question.
    shop.messages.answer(true); // "Are you sure ...?"
    shop.messages.answer(answer);
    shop.press("completeWorkOrderPushButton");
    QCOMPARE(shop.wo(1, "STATUS").toInt(), int(workorders::kCompleted));
    QCOMPARE(shop.accbal(), completed);
    QCOMPARE(shop.wo(1, "ADDBALANCE").toDouble(), addBalance);
    QCOMPARE(shop.wo(1, "DATECOMP").toDate(), kToday);
    QCOMPARE(shop.lastService(), kToday);
    QCOMPARE(shop.selected(), 1);
    QCOMPARE(shop.selectedStatus(), QStringLiteral("Completed"));
    QVERIFY(shop.usable());

    // Voiding gives back what completion booked, the parts' quantities return to stock and the vehicle's
    // service date goes back.
    shop.messages.clear();
    // Only the void confirmation is answered, and exactly one message is expected.
    shop.messages.answer(true);
    shop.press("voidWorkOrderPushButton");
    QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("Void work order WO1 for John Smith?")});
    QCOMPARE(shop.wo(1, "STATUS").toInt(), int(workorders::kVoided));
    // The void takes back ADDBALANCE: 106.5 - 6.5 = 100, 80 - (-20) = 100, and for the deduction
    // row 100 - (-50) = 150.
    QCOMPARE(shop.accbal(), completed - addBalance);
    // 10 in stock plus the 3 of the voided order's line.
    QCOMPARE(shop.stock(), 13);
    QCOMPARE(shop.lastService(), kEarlierService);
    QCOMPARE(shop.selectedStatus(), QStringLiteral("Voided"));
    QCOMPARE(shop.wo(2, "STATUS").toInt(), int(workorders::kInProgress));
    QVERIFY(shop.usable());
}

// Every status other than in progress, including one that is already completed.
void TestWorkOrderCommands::completeIsRefusedUnlessInProgress_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("open") << int(workorders::kOpen);
    QTest::newRow("waiting for parts") << int(workorders::kWaitingForParts);
    QTest::newRow("waiting for labor") << int(workorders::kWaitingForLabor);
    QTest::newRow("already completed") << int(workorders::kCompleted);
}

void TestWorkOrderCommands::completeIsRefusedUnlessInProgress()
{
    QFETCH(int, status);
    // A 20.00 total, so a wrongly accepted completion would show in ACCBAL as well as in the
    // status.
    Shop shop({{1, status, 20.0}});
    shop.messages.answer(true);
    shop.press("completeWorkOrderPushButton");
    // The confirmation is asked first and the refusal follows it, so the yes answer is used up.
    QCOMPARE(shop.messages.texts(),
             (QStringList{catalogue::text(rz::Text::ConfirmComplete), catalogue::text(rz::Text::MustBeInProgress)}));
    QCOMPARE(shop.wo(1, "STATUS").toInt(), status);
    QCOMPARE(shop.accbal(), 100.0);
    QCOMPARE(shop.lastService(), kEarlierService);
    QVERIFY(shop.usable());
}

// Three orders, each with 3 of part 1, so stock shows how many voids gave parts back.
void TestWorkOrderCommands::findViewAndVoidByNumber()
{
    Shop shop({{1}, {2}, {3}});
    QCOMPARE(shop.selected(), 0); // nothing chosen yet: the commands take the first row

    // The number is queued before the Find button opens its picker.
    pick(QStringLiteral("WO1"));
    shop.press("findWorkOrderPushButton");
    QCOMPARE(shop.selected(), 1);

    pick(QStringLiteral("WO2"));
    QString opened;
    workOrderWindow([&](WorkOrderWindow& w) {
        opened = child<QLineEdit>(w, "idLineEdit")->text();
        click(w, "cancelPushButton");
    });
    // The menu action opens the picked work order, WO2, and makes it the grid's current row.
    shop.w->action(QStringLiteral("viewWorkOrderAction"))->trigger();
    QCOMPARE(opened, QStringLiteral("WO2"));
    QCOMPARE(shop.selected(), 2);

    pick(QStringLiteral("WO3"));
    shop.messages.answer(true);
    // The void action also asks for a number first, then for confirmation.
    shop.w->action(QStringLiteral("voidWorkOrderAction"))->trigger();
    QCOMPARE(shop.wo(3, "STATUS").toInt(), int(workorders::kVoided));
    QCOMPARE(shop.wo(2, "STATUS").toInt(), int(workorders::kInProgress));
    QCOMPARE(shop.selected(), 3);
    // Only WO3's 3 parts went back: 10 + 3.
    QCOMPARE(shop.stock(), 13);

    // A voided work order is voided once: no question, nothing given back again.
    shop.messages.clear();
    // The second void is expected to show only the one confirmation line, and stock staying at 13
    // shows nothing was returned twice.
    shop.messages.answer(true);
    shop.press("voidWorkOrderPushButton");
    QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("Void work order WO3 for John Smith?")});
    QCOMPARE(shop.stock(), 13);
    QVERIFY(shop.usable());
}

void TestWorkOrderCommands::voidingAPartStillShortOrGoneShowsNothingMore()
{
    Shop shop({{1}, {2}});
    // At -10, giving back 3 leaves the part at -7, still short.
    shop.s().execute(QStringLiteral("update PARTS set QTY = -10 where PID = 1"));
    // Work order 2's line now points at PID 99, which has no PARTS row.
    shop.s().execute(QStringLiteral("update USEDPARTS set PID = 99 where WORKID = 2")); // its part was deleted since
    // A part still short after the return opens the suggested order list, but only once the void has
    // committed, never in the middle of it; a line whose part is gone gives nothing back and the void goes
    // through.
    bool listedDuringVoid = true;
    for (const int workid : {1, 2}) {
        shop.select(workid);
        shop.messages.clear();
        shop.messages.answer(true);
        // Only work order 1 expects the list. A dialog during work order 2's void would be counted
        // as unscripted by cleanup.
        if (workid == 1)
            gui::pushDialogHandler([&shop, &listedDuringVoid](QDialog& d) {
                if (d.objectName() != QLatin1String("suggestedListDialog"))
                    qFatal("expected the suggested order list, got %s", qPrintable(d.objectName()));
                // Records whether the session was still inside the void's transaction when the
                // list appeared.
                listedDuringVoid = shop.s().inTransaction();
                d.reject();
                return int(QDialog::Rejected);
            });
        shop.press("voidWorkOrderPushButton");
        QCOMPARE(shop.messages.texts(),
                 QStringList{QStringLiteral("Void work order WO%1 for John Smith?").arg(workid)});
        QCOMPARE(shop.wo(workid, "STATUS").toInt(), int(workorders::kVoided));
        QVERIFY(shop.usable());
    }
    // -10 + 3 from work order 1; work order 2's line added nothing.
    QCOMPARE(shop.stock(), -7);
    QVERIFY(!listedDuringVoid);
}

// Each row adds a trigger that raises BROKEN at a different point: updating the vehicle during
// completion, inserting a work order, or updating one whose problem text is 'Boom'.
void TestWorkOrderCommands::databaseErrorLeavesTheMainWindowUsable_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("command");
    QTest::newRow("completion: the vehicle refuses its new service date")
        << "create trigger BROKEN for VEHICLES before update as begin exception BROKEN; end"
        << "completeWorkOrderPushButton";
    QTest::newRow("a new work order cannot be stored")
        << "create trigger BROKEN for WORKORDERS before insert as begin exception BROKEN; end"
        << "newWorkOrderPushButton";
    QTest::newRow("an edited work order cannot be stored")
        << "create trigger BROKEN for WORKORDERS before update as begin "
           "if (new.DESCRIBEDPROBLEM = 'Boom') then exception BROKEN; end"
        << "editWorkOrderPushButton";
}

void TestWorkOrderCommands::databaseErrorLeavesTheMainWindowUsable()
{
    QFETCH(QString, trigger);
    QFETCH(QString, command);
    // 103.50 due with 110 paid, so a completion that was kept would credit 6.50 and ACCBAL 100
    // proves the rollback.
    Shop shop({{1, workorders::kInProgress, 103.5, 110.0}});
    // The exception's own text, compared later with the last message shown.
    shop.s().execute(QStringLiteral("create exception BROKEN 'The disk said no'"));
    shop.s().execute(trigger);
    if (command == QLatin1String("completeWorkOrderPushButton")) {
        // Yes to the confirmation and yes to the credit question, so completion gets as far as
        // updating the vehicle.
        shop.messages.answer(true);
        shop.messages.answer(true);
    } else {
        // A new work order also needs a customer and a vehicle. 'Boom' matches the edit trigger;
        // the insert trigger refuses whatever is typed.
        workOrderWindow([&](WorkOrderWindow& w) {
            if (w.isNewWorkOrder()) {
                pick(QStringLiteral("C-001"));
                click(w, "customerPushButton");
                // The vehicle picker is accepted with OK, taking the first vehicle.
                gui::pushDialogHandler([](QDialog& d) { return click(d, "okPushButton"); });
                click(w, "vehiclePushButton");
            }
            QTest::keyClicks(child<QPlainTextEdit>(w, "problemTextEdit"), QStringLiteral("Boom"));
            click(w, "okPushButton");
        });
    }
    shop.press(qPrintable(command));
    // The failure is told (after the questions that led to it).
    QVERIFY(!shop.messages.shown().isEmpty());
    QVERIFY(shop.messages.shown().last().style != MessageFunnel::Question);
    QCOMPARE(shop.messages.shown().last().text, QStringLiteral("The disk said no")); // the database rule's own words
    // Everything of the command is undone.
    QCOMPARE(shop.accbal(), 100.0);
    QCOMPARE(shop.wo(1, "STATUS").toInt(), int(workorders::kInProgress));
    QCOMPARE(shop.wo(1, "DESCRIBEDPROBLEM").toString(), QString());
    QCOMPARE(shop.s().scalar(QStringLiteral("select count(*) from WORKORDERS")).toInt(), 1);
    QVERIFY(shop.usable());

    // And the next command works.
    shop.messages.clear();
    // The test expects this edit to pass in every row, since the only update trigger refuses
    // 'Boom' alone.
    workOrderWindow([](WorkOrderWindow& w) {
        QTest::keyClicks(child<QPlainTextEdit>(w, "problemTextEdit"), QStringLiteral("Fine"));
        click(w, "okPushButton");
    });
    shop.press("editWorkOrderPushButton");
    QVERIFY(shop.messages.shown().isEmpty());
    QCOMPARE(shop.wo(1, "DESCRIBEDPROBLEM").toString(), QStringLiteral("Fine"));
    QCOMPARE(shop.selected(), 1);
    QVERIFY(shop.usable());
}

// said is matched as the start of the last message shown.
void TestWorkOrderCommands::convertEstimate_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("statusAfter");
    QTest::addColumn<QString>("said"); // the last message shown
    const QString question = QStringLiteral("Convert the estimate");
    // Yes converts an estimate to in progress and No keeps it an estimate; a work order that is
    // not an estimate is refused whatever the answer.
    QTest::newRow("an estimate, Yes") << int(workorders::kEstimate) << true << int(workorders::kInProgress) << question;
    QTest::newRow("an estimate, No") << int(workorders::kEstimate) << false << int(workorders::kEstimate) << question;
    QTest::newRow("not an estimate") << int(workorders::kInProgress) << true << int(workorders::kInProgress)
                                     << QStringLiteral("Only an estimate");
}

void TestWorkOrderCommands::convertEstimate()
{
    QFETCH(int, status);
    QFETCH(bool, answer);
    QFETCH(int, statusAfter);
    QFETCH(QString, said);
    Shop shop({{1, status, 20.0}});
    // Kept to show that converting moves no stock.
    const int stock = shop.stock();
    shop.select(1);
    shop.messages.answer(answer);
    shop.w->action(QStringLiteral("convertEstimateAction"))->trigger();
    // On failure, every message shown is printed, joined by '|'.
    QVERIFY2(shop.messages.texts().last().startsWith(said), qPrintable(shop.messages.texts().join('|')));
    QCOMPARE(shop.wo(1, "STATUS").toInt(), statusAfter);
    QCOMPARE(shop.stock(), stock); // the lines and the stock they took stay as they are
    QCOMPARE(shop.accbal(), 100.0);
    QCOMPARE(shop.selected(), 1);
    QVERIFY(shop.usable());
}

void TestWorkOrderCommands::anEstimateFromTheMenuToAWorkOrder()
{
    // With work order 3 seeded, the estimate is expected as key 4.
    Shop shop({Shop::Order{3}});
    QStringList statuses; // what the window's status showed, step by step
    workOrderWindow([&](WorkOrderWindow& w) {
        QVERIFY(w.isNewWorkOrder());
        statuses << child<QComboBox>(w, "statusComboBox")->currentText();
        pick(QStringLiteral("C-001"));
        click(w, "customerPushButton");
        test::onDialog(
            "quickSearchDialog", [](QDialog&) {}, "okPushButton");
        click(w, "vehiclePushButton");
        // OK saves the estimate, and the full window opens straight away.
        click(w, "okPushButton");
        // Saved, the estimate opens at once with all its pages, to be worked on: not view only.
        workOrderWindow([&](WorkOrderWindow& full) {
            QVERIFY(!full.isViewOnly());
            QVERIFY(child<QPushButton>(full, "okPushButton")->isVisible());
            statuses << child<QComboBox>(full, "statusComboBox")->currentText();
            // A part to be ordered: the line waits for it, the estimate stays an estimate.
            test::onDialog(
                "partsLineDialog",
                [](QDialog& line) {
                    pick(QStringLiteral("P1"));
                    click(line, "selectPartPushButton");
                    child<QComboBox>(line, "statusComboBox")->setCurrentIndex(1); // "Inv. Waiting"
                },
                "okPushButton");
            shop.messages.answer(false); // no other line
            click(full, "partsAddPushButton");
            statuses << child<QComboBox>(full, "statusComboBox")->currentText();
            click(full, "okPushButton");
        });
    });
    shop.w->action(QStringLiteral("newEstimateAction"))->trigger();
    // The combo's text carries a trailing space and is compared exactly; all three readings are an
    // estimate.
    QCOMPARE(statuses, (QStringList{"Estimate ", "Estimate ", "Estimate "}));
    QVERIFY(shop.usable());
    const int estimate = shop.selected();
    QCOMPARE(estimate, 4);
    QCOMPARE(shop.wo(estimate, "STATUS").toInt(), int(workorders::kEstimate));
    // The line stored with STATUS 2, unlike the seeded lines' 1, which is what makes the converted
    // order wait for parts.
    QCOMPARE(shop.s().scalar(QStringLiteral("select STATUS from USEDPARTS where WORKID = ?"), {estimate}).toInt(), 2);

    // Converted, it waits for the part as any work order would: it cannot be completed yet.
    shop.messages.clear();
    shop.messages.answer(true);
    // A single yes answers the conversion question, which is the only message expected.
    shop.w->action(QStringLiteral("convertEstimateAction"))->trigger();
    QCOMPARE(shop.messages.texts().size(), 1);
    // Converted with a line still waiting, it goes to waiting for parts rather than in progress.
    QCOMPARE(shop.wo(estimate, "STATUS").toInt(), int(workorders::kWaitingForParts));
    QCOMPARE(shop.selected(), estimate);
    QVERIFY(shop.usable());
}

QTEST_MAIN(TestWorkOrderCommands)
#include "tst_workordercommands.moc"
