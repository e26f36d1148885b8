// Labor booked on a work order through the Labor Used page, the labor line window and the time window, inside
// the work order command's transaction: hours times rate to the cent, hours and minutes, the technician and
// work type pickers, the list with its joins, the status the lines decide and what completion makes of it.
#include "TestShop.h"
#include "Texts.h"
#include "WindowDriver.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Formats.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/workorders/Completion.h"
#include "core/workorders/LaborLines.h"
#include "core/workorders/WorkOrderRecords.h"
#include "core/workorders/WorkOrderTotals.h"
#include "gui/shell/DialogRunner.h"
#include "gui/workorders/TimeEntryWindow.h"
#include "gui/workorders/WorkOrderWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace rz;
using gui::WorkOrderWindow;
using test::child;
using test::click;
using test::typeInto;

namespace {

// Drives the labor screens through scripted dialogs: a handler is pushed for each expected dialog
// before the press that opens it, and the handler's script fills boxes and returns the result the
// dialog closes with. A Shop fixture seeds a customer, vehicle, technician, one labor type with
// two work types, and work order 5. Most tests open that work order through the edit command;
// others call the time window or the labor commands directly. Results are read back from window
// boxes, list cells and the USEDLABOR and WORKORDERS tables. The clock is fixed for each test so
// stored start dates and times are known.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30, 15));
const QString kMinutesNotWhole = QStringLiteral("Enter only whole numbers in the minutes field!");
const QString kMinutesTooMany = QStringLiteral("The minutes entered must be less than 60");
const QString kHoursNotWhole = QStringLiteral("Enter only whole numbers");
const QString kMinutesBelowZero = QStringLiteral("The minutes entered cannot be below 0");
const QString kHoursBelowZero = QStringLiteral("The hours entered cannot be below 0");
const QString kWorkedBelowZero = QStringLiteral("The hours worked cannot be below 0.");
const QString kNotFilled = QStringLiteral("One or more fields not filled!");

// Test database seeded for work order 5; s is declared after the base, so the base's db exists by
// the time s is bound to its session.
struct Shop : test::TestShop
{
    Session& s = db.session();

    Shop()
    {
        // Acting user for the commands run on this shop.
        state.currentUser = 3;
        // No taxes: the grand total is the labor's own.
        run("update OPTIONS set TAX1VALUE = 0, TAX2VALUE = 0");
        // The option cache is reloaded after the update, because the options held in state were
        // read before the taxes were zeroed.
        state.options = loadOptionCache(s);
        run("insert into CUSTOMERS (CID, ID, LASTNAME, ACCBAL) values (1, 'C-1', 'Smith', 0)");
        run("insert into VEHICLES (VID, CID, REG) values (11, 1, 'AB 11')");
        run("insert into TECH (TID, ID, FIRSTNAME, LASTNAME, TITLE) values (4, 'T-4', 'Sam', 'Fixit', 'Mechanic')");
        run("insert into LABORTYPES (TYPENAME) values ('Brakes')");
        // Both work types hang off the labor type inserted just above, through max(LTID), so
        // LABORTYPES must be filled first; these rates and default hours drive the cost rows, e.g.
        // Brake pads gives 1.5 h at 40.
        addWorkType(QStringLiteral("Brake pads"), 40, 1.5);
        addWorkType(QStringLiteral("Bleeding"), 33.33, 1);
        run("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, PAYMENTMETHOD, DISCOUNT, PAID, ACCDEDUCTION, "
            "ACCDEDUCTED, ADDBALANCE, TAX1, TAX2) values (5, 'WO-5', 1, 11, 1, 1, 0, 0, 0, 0, 0, 0, 0)");
    }
    // Adds a work type under the newest labor type with its rate and default hours.
    void addWorkType(const QString& name, double rate, double hours)
    {
        run("insert into LABORCATS (LTID, NAME, RATE, HOURS) values ((select max(LTID) from LABORTYPES), ?, ?, ?)",
            {name, rate, hours});
    }
    // Reads one column of work order 5; the text is pasted into the SQL as a column name, so pass
    // a bare column name only.
    QVariant wo(const char* column)
    {
        return s.scalar(QStringLiteral("select %1 from WORKORDERS where WORKID = 5").arg(QLatin1String(column)));
    }
    // All labor lines of work order 5 in key order, so row 0 is the lowest ULID and rows added
    // later come last.
    db::QueryResult lines()
    {
        return s.query(
            QStringLiteral("select ULID, WORKID, TECHID, WORKTYPE, DESCRIPTIONX, RATE, HOURS, TOTALCOST, "
                           "STATUS, STARTDATE, STARTTIME, MEMO from USEDLABOR where WORKID = 5 order by ULID"));
    }
};

// Text of the named line edit inside a window; child fails if no such box exists.
QString shown(QWidget& w, const char* box)
{
    return child<QLineEdit>(w, box)->text();
}

// The work order window of work order 5 as "&Edit Workorder" shows it, run by the script.
bool editWorkOrder(Shop& shop, const std::function<void(WorkOrderWindow&)>& steps)
{
    // The script is registered first, because the command opens the window only from inside its
    // callback.
    test::onDialogOf<WorkOrderWindow>(steps);
    // Runs the command for work order 5 inside its transaction; the callback's bool is ignored,
    // and it builds the window and reports whether OK closed it.
    return workorders::editWorkOrder(shop.state, 5, [&shop](bool) {
        WorkOrderWindow w(shop.state);
        return gui::execDialog(w) == QDialog::Accepted;
    });
}

// The labor line window, run by the script, which ends by pressing a button (none: the script closed it).
void onLaborLine(const std::function<void(QDialog&)>& steps, const char* closeWith = "okPushButton")
{
    // The handler checks both the object name and the title, so any other dialog opening at this
    // point aborts the run through qFatal instead of being driven by the wrong script.
    gui::pushDialogHandler([steps, closeWith](QDialog& d) {
        if (d.objectName() != QLatin1String("laborLineDialog") || d.windowTitle() != QLatin1String("Labor Line"))
            qFatal("expected the labor line window, got %s", qPrintable(d.objectName()));
        steps(d);
        // With a null closeWith, the dialog's own result is returned, which is how lineIsRefused
        // reports a window its script already closed.
        return closeWith ? click(d, closeWith) : d.result();
    });
}

// "Labor...": the work types list in select mode, left on the named work type with "Select".
void chooseWorkType(QDialog& line, const QString& name)
{
    // Pushed before the press below, so the handler is waiting when the work types list opens.
    gui::pushDialogHandler([name](QDialog& d) {
        if (d.objectName() != QLatin1String("catalogueListDialog"))
            qFatal("expected the work types list, got %s", qPrintable(d.objectName()));
        // Selects the row whose NAME column equals the work type, e.g. Brake pads.
        test::selectRowWhere(child<QTableView>(d, "catalogueTableView"), QStringLiteral("NAME"), name);
        return click(d, "selectPushButton");
    });
    click(line, "laborPushButton");
}

// "Technician...": the technician select dialog, answered with a number.
void chooseTechnician(QDialog& line, const QString& number)
{
    // The technician is picked by typing its ID# (e.g. T-4) rather than by choosing from a list.
    gui::pushDialogHandler([number](QDialog& d) {
        typeInto(child<QLineEdit>(d, "idLineEdit"), number);
        return click(d, "okPushButton");
    });
    click(line, "technicianPushButton");
}

// "Time": the time window, what it showed, then hours and minutes typed and OK.
void enterTime(QDialog& line, int hours, int minutes, QStringList* showed = nullptr)
{
    // Captures by value, since the handler runs after this function has returned; showed must
    // outlive that run.
    gui::pushDialogHandler([=](QDialog& d) {
        // Records what the window opened with before anything is typed over it.
        if (showed)
            *showed << shown(d, "hoursLineEdit") << shown(d, "minutesLineEdit");
        typeInto(child<QLineEdit>(d, "hoursLineEdit"), QString::number(hours));
        typeInto(child<QLineEdit>(d, "minutesLineEdit"), QString::number(minutes));
        return click(d, "okPushButton");
    });
    click(line, "timePushButton");
}

// Status codes start at 1 and map to combo index code - 1, so code 1 is the first entry.
void chooseStatus(QDialog& line, int code)
{
    child<QComboBox>(line, "statusComboBox")->setCurrentIndex(code - 1);
}

} // namespace

// Each slot with a _data twin runs once per row that twin adds; init and cleanup wrap every run.
class TestLaborLines : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hoursAreSplitIntoHoursAndMinutes_data();
    void hoursAreSplitIntoHoursAndMinutes();
    void timeWindowTakesWholeHoursAndMinutes_data();
    void timeWindowTakesWholeHoursAndMinutes();
    void costIsHoursTimesRateToTheCent_data();
    void costIsHoursTimesRateToTheCent();
    void technicianIsNamedOrLeftEmpty_data();
    void technicianIsNamedOrLeftEmpty();
    void lineIsRefused_data();
    void lineIsRefused();
    void negativeHoursAreNeverSaved_data();
    void negativeHoursAreNeverSaved();
    void waitingLineHoldsTheWorkOrderUntilDone();
    void deletingRunsTheLaborRuleOnly();
    void linesFollowTheWorkOrdersOkOrCancel_data();
    void linesFollowTheWorkOrdersOkOrCancel();
};

// The fixed clock makes STARTDATE and STARTTIME equal kNow; scripted dialogs are switched on so no
// real window waits for input.
void TestLaborLines::init()
{
    clock::setFixed(kNow);
    test::startScriptedDialogs();
}

// An empty QDateTime releases the fixed clock; then any dialog that opened without a script, or a
// handler never used, fails the test.
void TestLaborLines::cleanup()
{
    clock::setFixed({});
    QCOMPARE(gui::unscriptedDialogs(), 0);
    QCOMPARE(gui::pendingDialogHandlers(), 0);
    gui::clearDialogHandlers();
}

// Rows give stored hours and the whole hours and minutes the time window should show for them.
void TestLaborLines::hoursAreSplitIntoHoursAndMinutes_data()
{
    QTest::addColumn<double>("hours");
    QTest::addColumn<int>("wholeHours");
    QTest::addColumn<int>("minutes");
    // 0.25 h times 60 gives 15 minutes.
    QTest::newRow("2.25 h") << 2.25 << 2 << 15;
    QTest::newRow("1.5 h") << 1.5 << 1 << 30;
    // 0.999 h is 59.94 minutes, shown as 59, so accepting unchanged returns 1 + 59/60, about
    // 1.983, not 1.999.
    QTest::newRow("1.999 h: the minutes are cut, not rounded") << 1.999 << 1 << 59;
    // 9/60 added to 1 may sit just under 1.15 in binary, yet 9 must be shown, so a plain cut of
    // the product would lose a minute here.
    QTest::newRow("1 h 9 typed: 1.15 is a hair below") << 1 + 9 / 60.0 << 1 << 9;
    QTest::newRow("1 h 20 typed: a third of an hour") << 1 + 20 / 60.0 << 1 << 20;
    QTest::newRow("no hours") << 0.0 << 0 << 0;
    // Whole hours come from rounding down, giving -1, and the minutes are the rest: -0.5 - (-1) =
    // 0.5 h, which is 30 minutes.
    QTest::newRow("a negative half hour: rounded down, and refused") << -0.5 << -1 << 30;
}

void TestLaborLines::hoursAreSplitIntoHoursAndMinutes()
{
    QFETCH(double, hours);
    QFETCH(int, wholeHours);
    QFETCH(int, minutes);
    // What the time window shows when it opens on those hours.
    ScriptedMessages messages;
    // The window starts from the given hours and reports refusals through messages instead of a
    // real message box.
    gui::TimeEntryWindow window(messages, hours);
    QCOMPARE(window.windowTitle(), QStringLiteral("Time"));
    QCOMPARE(shown(window, "hoursLineEdit"), QString::number(wholeHours));
    QCOMPARE(shown(window, "minutesLineEdit"), QString::number(minutes));
    // For negative hours, OK is refused with only the hours message, so nothing further is
    // checked.
    if (hours < 0) {
        // Hours an older program stored below 0 are shown as they are, but not taken back.
        QVERIFY(click(window, "okPushButton") != QDialog::Accepted);
        QCOMPARE(messages.texts(), QStringList{kHoursBelowZero});
        return;
    }
    // Accepted unchanged, whole hours and whole minutes give back the hours they show.
    QCOMPARE(click(window, "okPushButton"), int(QDialog::Accepted));
    // Holds only for whole minutes, so the 1.999 row returns 1 + 59/60, the value shown.
    QCOMPARE(window.hours(), wholeHours + minutes / 60.0);
}

// Rows type hours and minutes into a window opened on 1 hour; an empty message means OK is
// accepted and result is the hours returned.
void TestLaborLines::timeWindowTakesWholeHoursAndMinutes_data()
{
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<double>("result"); // when accepted
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    // Not-a-number messages use the plain style, while range messages use the information style.
    const int plain = MessageFunnel::Plain;
    QTest::newRow("2 h 15") << "2"
                            << "15" << 2.25 << "" << 0;
    QTest::newRow("59 minutes") << "0"
                                << "59" << 59 / 60.0 << "" << 0;
    QTest::newRow("negative minutes") << "2"
                                      << "-15" << 0.0 << kMinutesBelowZero << int(MessageFunnel::Information);
    // 1 hour less 600 minutes would be -9 hours; the minutes alone are refused for being below 0,
    // before any sum is formed.
    QTest::newRow("an hour less 600 minutes") << "1"
                                              << "-600" << 0.0 << kMinutesBelowZero << int(MessageFunnel::Information);
    QTest::newRow("negative hours") << "-1"
                                    << "30" << 0.0 << kHoursBelowZero << int(MessageFunnel::Information);
    QTest::newRow("no hours and no minutes") << "0"
                                             << "0" << 0.0 << "" << 0;
    QTest::newRow("60 minutes") << "2"
                                << "60" << 0.0 << kMinutesTooMany << int(MessageFunnel::Information);
    QTest::newRow("minutes that are no number") << "2"
                                                << "ten" << 0.0 << kMinutesNotWhole << plain;
    QTest::newRow("minutes nan") << "2"
                                 << "nan" << 0.0 << kMinutesNotWhole << plain;
    QTest::newRow("minutes inf") << "2"
                                 << "inf" << 0.0 << kMinutesNotWhole << plain;
    QTest::newRow("minutes with decimals") << "2"
                                           << "1.5" << 0.0 << kMinutesNotWhole << plain;
    // An empty minutes box counts as no whole number, not as 0.
    QTest::newRow("no minutes") << "2"
                                << "" << 0.0 << kMinutesNotWhole << plain;
    // Hours of x are invalid too, but only the minutes message appears, so the minutes are checked
    // first.
    QTest::newRow("the minutes are checked before the hours")
        << "x"
        << "75" << 0.0 << kMinutesTooMany << int(MessageFunnel::Information);
    QTest::newRow("hours nan") << "nan"
                               << "10" << 0.0 << kHoursNotWhole << plain;
    QTest::newRow("hours inf") << "inf"
                               << "10" << 0.0 << kHoursNotWhole << plain;
    QTest::newRow("hours with decimals") << "1.5"
                                         << "10" << 0.0 << kHoursNotWhole << plain;
    // 99999999999 is larger than a 32-bit int can hold, and it is refused as no whole number.
    QTest::newRow("hours beyond any whole number") << "99999999999"
                                                   << "0" << 0.0 << kHoursNotWhole << plain;
}

void TestLaborLines::timeWindowTakesWholeHoursAndMinutes()
{
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(double, result);
    QFETCH(QString, message);
    QFETCH(int, style);
    ScriptedMessages messages;
    gui::TimeEntryWindow window(messages, 1.0);
    // Shown so the test can check below that a refused OK leaves the window open.
    window.show();
    typeInto(child<QLineEdit>(window, "hoursLineEdit"), hours);
    typeInto(child<QLineEdit>(window, "minutesLineEdit"), minutes);
    const int closed = click(window, "okPushButton");
    // Accepted rows must raise no message at all.
    if (message.isEmpty()) {
        QCOMPARE(closed, int(QDialog::Accepted));
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(window.hours(), result);
        return;
    }
    QVERIFY(closed != QDialog::Accepted);
    QVERIFY(window.isVisible());
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown()[0].text, message);
    QCOMPARE(messages.shown()[0].style, style);
    // A refused OK leaves the hours the window opened with, 1.0, untouched.
    QCOMPARE(window.hours(), 1.0);
}

void TestLaborLines::costIsHoursTimesRateToTheCent_data()
{
    // The work type chosen, then (when given) hours and minutes through "Time", hours typed, a rate typed; what
    // the window shows as the total before OK, and what OK stores.
    QTest::addColumn<QString>("workType");
    // With -1 the time window is not opened, and the work type's default hours stand.
    QTest::addColumn<int>("timeHours"); // -1: "Time" not used
    QTest::addColumn<int>("timeMinutes");
    QTest::addColumn<QString>("typedHours");
    QTest::addColumn<QString>("typedRate");
    QTest::addColumn<QString>("shownTotal");
    QTest::addColumn<double>("hours");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("total");
    // Default hours and rate of Brake pads: 1.5 times 40 gives 60.00.
    QTest::newRow("work type at 40 for 1.5 h") << "Brake pads" << -1 << 0 << ""
                                               << ""
                                               << "60.00" << 1.5 << 40.0 << 60.0;
    // 2 h 15 is 2.25 h, and 2.25 times 40 gives 90.00.
    QTest::newRow("2 h 15 through Time") << "Brake pads" << 2 << 15 << ""
                                         << ""
                                         << "90.00" << 2.25 << 40.0 << 90.0;
    // 1.5 times 45.5 gives 68.25.
    QTest::newRow("a typed rate recomputes the total") << "Brake pads" << -1 << 0 << ""
                                                       << "45.5"
                                                       << "68.25" << 1.5 << 45.5 << 68.25;
    QTest::newRow("typed hours") << "Brake pads" << -1 << 0 << "0.75"
                                 << ""
                                 << "30.00" << 0.75 << 40.0 << 30.0;
    // 3 times 12.5 gives 37.50.
    QTest::newRow("typed hours and rate") << "Brake pads" << -1 << 0 << "3"
                                          << "12.5"
                                          << "37.50" << 3.0 << 12.5 << 37.5;
    // 1 h 20 is 4/3 h, and 33.33 times 4/3 gives exactly 44.44.
    QTest::newRow("1 h 20 at 33.33: 44.44, to the cent") << "Bleeding" << 1 << 20 << ""
                                                         << ""
                                                         << "44.44" << 1 + 20 / 60.0 << 33.33 << 44.44;
    // 0.01 times 33.33 gives 0.3333, kept as 0.33.
    QTest::newRow("a third of a cent is no cent") << "Bleeding" << -1 << 0 << "0.01"
                                                  << ""
                                                  << "0.33" << 0.01 << 33.33 << 0.33;
}

void TestLaborLines::costIsHoursTimesRateToTheCent()
{
    QFETCH(QString, workType);
    QFETCH(int, timeHours);
    QFETCH(int, timeMinutes);
    QFETCH(QString, typedHours);
    QFETCH(QString, typedRate);
    QFETCH(QString, shownTotal);
    QFETCH(double, hours);
    QFETCH(double, rate);
    QFETCH(double, total);
    Shop shop;
    // Filled inside the scripts and compared only after the work order window has closed.
    QString totalShown, laborTotal, listedTotal;
    QStringList boxes;
    editWorkOrder(shop, [&](WorkOrderWindow& w) {
        onLaborLine([&](QDialog& line) {
            chooseWorkType(line, workType);
            // Read right after the work type is chosen, to prove the choice fills the description
            // and the rate.
            boxes << shown(line, "descriptionLineEdit") << shown(line, "rateLineEdit");
            if (timeHours >= 0)
                enterTime(line, timeHours, timeMinutes);
            if (!typedHours.isEmpty())
                typeInto(child<QLineEdit>(line, "hoursLineEdit"), typedHours);
            if (!typedRate.isEmpty())
                typeInto(child<QLineEdit>(line, "rateLineEdit"), typedRate);
            // The total is taken before OK, so it shows the live recomputation after each typed
            // box.
            totalShown = shown(line, "totalCostLineEdit");
        });
        // No answer is set, so the add-another question gets No and only one line is added.
        click(w, "laborAddPushButton"); // "another one?" answered No
        laborTotal = shown(w, "laborTotalLineEdit");
        listedTotal = test::cellText(child<QTableView>(w, "laborTableView"), 0, QStringLiteral("TOTAL COST"));
        click(w, "okPushButton");
    });
    // Choosing a work type copies its name and rate, shown with two decimals.
    QCOMPARE(boxes, (QStringList{workType, workType == QLatin1String("Bleeding") ? "33.33" : "40.00"}));
    QCOMPARE(totalShown, shownTotal);
    QCOMPARE(laborTotal, format::money(total));
    QCOMPARE(listedTotal, format::money(total));
    const db::QueryResult stored = shop.lines();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.value(0, QStringLiteral("DESCRIPTIONX")).toString(), workType);
    QCOMPARE(stored.value(0, QStringLiteral("HOURS")).toDouble(), hours);
    QCOMPARE(stored.value(0, QStringLiteral("RATE")).toDouble(), rate);
    QCOMPARE(stored.value(0, QStringLiteral("TOTALCOST")).toDouble(), total);
    // Taxes are zero in Shop, so the grand total must equal the labor total.
    QCOMPARE(shop.wo("LABORTOTAL").toDouble(), total);
    QCOMPARE(shop.wo("GRANDTOTAL").toDouble(), total);
}

void TestLaborLines::technicianIsNamedOrLeftEmpty_data()
{
    QTest::addColumn<QString>("technician"); // the number picked; empty: none
    QTest::addColumn<QStringList>("boxes");  // ID#, Name, Role in the window
    QTest::addColumn<QStringList>("listed"); // TECHNICIAN, TECH ID, STATUS in the list
    QTest::newRow("a technician") << "T-4" << QStringList{"T-4", "Sam Fixit", "Mechanic"}
                                  << QStringList{"Sam Fixit", "T-4", "OK"};
    QTest::newRow("no technician") << "" << QStringList{"", "", ""} << QStringList{"", "", "OK"};
}

void TestLaborLines::technicianIsNamedOrLeftEmpty()
{
    QFETCH(QString, technician);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, listed);
    Shop shop;
    // A line of work order 6 with a higher key than any other; it must stay out of this order's
    // list and push the new key above 30.
    shop.run("insert into USEDLABOR (ULID, WORKID, DESCRIPTIONX, STATUS) values (30, 6, 'Other order', 1)");
    QStringList inWindow, inList;
    editWorkOrder(shop, [&](WorkOrderWindow& w) {
        onLaborLine([&](QDialog& line) {
            chooseWorkType(line, QStringLiteral("Brake pads"));
            if (!technician.isEmpty())
                chooseTechnician(line, technician);
            // Read after the optional technician pick; with no pick, all three boxes stay empty.
            for (const char* box : {"techIdLineEdit", "techNameLineEdit", "techRoleLineEdit"})
                inWindow << shown(line, box);
            // keyClicks is used here because the memo is a plain text edit, not a line edit.
            QTest::keyClicks(child<QPlainTextEdit>(line, "memoPlainTextEdit"), QStringLiteral("Front axle"));
        });
        click(w, "laborAddPushButton");
        auto* list = child<QTableView>(w, "laborTableView");
        QCOMPARE(list->model()->rowCount(), 1);
        for (const char* title : {"TECHNICIAN", "TECH ID", "STATUS"})
            inList << test::cellText(list, 0, QLatin1String(title));
        // Brake pads brings its default 1.5 h, listed with three decimals.
        QCOMPARE(test::cellText(list, 0, QStringLiteral("HOURS")), QStringLiteral("1.500"));
        click(w, "okPushButton");
    });
    QCOMPARE(inWindow, boxes);
    QCOMPARE(inList, listed);
    const db::QueryResult stored = shop.lines();
    QCOMPARE(stored.size(), 1);
    // With no technician picked, TECHID is stored as null, not 0.
    if (technician.isEmpty())
        QVERIFY(stored.value(0, QStringLiteral("TECHID")).isNull());
    else
        QCOMPARE(stored.value(0, QStringLiteral("TECHID")).toInt(), 4);
    QVERIFY(stored.value(0, QStringLiteral("ULID")).toInt() > 30); // drawn after the highest key
    QCOMPARE(stored.value(0, QStringLiteral("STATUS")).toInt(), int(workorders::kLaborOk));
    QCOMPARE(stored.value(0, QStringLiteral("STARTDATE")).toDate(), kNow.date());
    QCOMPARE(stored.value(0, QStringLiteral("STARTTIME")).toTime(), kNow.time());
    QCOMPARE(stored.value(0, QStringLiteral("MEMO")).toString(), QStringLiteral("Front axle"));
    // The work type is stored by key, which must be a positive number.
    QVERIFY(stored.value(0, QStringLiteral("WORKTYPE")).toInt() > 0);
}

// Each row leaves one gap or types one bad value; the window must refuse OK with a single warning
// and save nothing.
void TestLaborLines::lineIsRefused_data()
{
    QTest::addColumn<bool>("workType");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Without a work type, the required-fields check fires before any number is read.
    QTest::newRow("no work type chosen") << false << ""
                                         << "" << kNotFilled;
    QTest::newRow("hours that are no number") << true << "hoursLineEdit"
                                              << "two"
                                              << "\"Hours\" takes a number: please type digits only, with a full "
                                                 "stop before any decimals.";
    QTest::newRow("hours nan") << true << "hoursLineEdit"
                               << "nan"
                               << "\"Hours\" takes a number: please type digits only, with a full stop before any "
                                  "decimals.";
    // 1e400 is beyond the double range and is refused like text.
    QTest::newRow("hours 1e400") << true << "hoursLineEdit"
                                 << "1e400"
                                 << "\"Hours\" takes a number: please type digits only, with a full stop before any "
                                    "decimals.";
    // A negative hour count is a number but is refused with its own message.
    QTest::newRow("hours below 0") << true << "hoursLineEdit"
                                   << "-9" << kWorkedBelowZero;
    QTest::newRow("rate inf") << true << "rateLineEdit"
                              << "inf"
                              << "\"Rate\" takes a number: please type digits only, with a full stop before any "
                                 "decimals.";
}

void TestLaborLines::lineIsRefused()
{
    QFETCH(bool, workType);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Shop shop;
    bool stayed = false;
    editWorkOrder(shop, [&](WorkOrderWindow& w) {
        // The script presses OK itself and notes whether the window stayed open; Cancel is then
        // pressed to close it.
        onLaborLine(
            [&](QDialog& line) {
                if (workType)
                    chooseWorkType(line, QStringLiteral("Brake pads"));
                if (!box.isEmpty())
                    typeInto(child<QLineEdit>(line, qPrintable(box)), typed);
                // Stayed means OK did not accept and the window is still visible, i.e. the refusal
                // kept it open.
                stayed = click(line, "okPushButton") != QDialog::Accepted && line.isVisible();
            },
            "cancelPushButton");
        click(w, "laborAddPushButton"); // cancelled: no question follows
        click(w, "okPushButton");
    });
    QVERIFY(stayed);
    // Exactly one message, so no later check adds a second warning.
    QCOMPARE(shop.messages.texts(), QStringList{message});
    QCOMPARE(shop.messages.shown()[0].style, int(MessageFunnel::Warning));
    QCOMPARE(shop.lines().size(), 0);
}

void TestLaborLines::negativeHoursAreNeverSaved_data()
{
    // Rows run the labor commands with no window; edit changes the stored line, otherwise a new
    // line is added.
    QTest::addColumn<bool>("edit"); // false: a new line
    QTest::addColumn<double>("hours");
    QTest::addColumn<bool>("saved");
    QTest::newRow("a new line of -9 hours") << false << -9.0 << false;
    QTest::newRow("a line edited to minus half an hour") << true << -0.5 << false;
    QTest::newRow("a new line of no hours") << false << 0.0 << true;
    QTest::newRow("a line edited to no hours") << true << 0.0 << true;
}

void TestLaborLines::negativeHoursAreNeverSaved()
{
    // Whatever a window lets through, the labor commands themselves do not save negative hours: a line of
    // -9 hours at 16.67 would take 150.03 off the work order as labor.
    QFETCH(bool, edit);
    QFETCH(double, hours);
    QFETCH(bool, saved);
    Shop shop;
    // One stored line of 2 h at 40, total 80, which the refused rows must leave unchanged.
    shop.run("insert into USEDLABOR (ULID, WORKID, WORKTYPE, DESCRIPTIONX, RATE, HOURS, TOTALCOST, STATUS) "
             "values (1, 5, 1, 'Brake pads', 40, 2, 80, 1)");
    // Refreshed so the dataset sees the row inserted through plain SQL.
    shop.data.laborLines->refresh();
    // Fills the labor dataset's current row with the given hours at 16.67, settles it, and reports
    // the window as accepted, so only the commands' own check decides.
    const auto window = [&shop, hours] {
        RecordDataset& line = *shop.data.laborLines;
        line.setValue(QStringLiteral("WORKTYPE"), 1);
        line.setValue(QStringLiteral("DESCRIPTIONX"), QStringLiteral("Brake pads"));
        line.setValue(QStringLiteral("RATE"), 16.67);
        workorders::setLaborHours(line, hours);
        workorders::settleLaborLine(line, 0);
        return true;
    };
    if (edit) {
        workorders::editLaborLine(shop.state, 5, 1, window);
    } else {
        shop.messages.answer(false); // no other record
        workorders::addLaborLines(shop.state, 5, window);
    }
    const db::QueryResult lines = shop.lines();
    if (saved) {
        // A new line is added after the stored one, so it is the last row; an edit keeps the
        // single row.
        QCOMPARE(lines.size(), edit ? 1 : 2);
        QCOMPARE(lines.value(lines.size() - 1, QStringLiteral("HOURS")).toDouble(), hours);
        QVERIFY(!shop.messages.texts().contains(kWorkedBelowZero));
        return;
    }
    // The refusal message comes first, before any other text.
    QCOMPARE(shop.messages.texts().value(0), kWorkedBelowZero);
    QCOMPARE(lines.size(), 1); // none added
    QCOMPARE(lines.value(0, QStringLiteral("HOURS")).toDouble(), 2.0);
    QCOMPARE(lines.value(0, QStringLiteral("TOTALCOST")).toDouble(), 80.0);
}

// A line marked waiting must set the work order to Waiting For Labor, block completion, and
// release it once the line is done.
void TestLaborLines::waitingLineHoldsTheWorkOrderUntilDone()
{
    Shop shop;
    QString statusShown;
    editWorkOrder(shop, [&](WorkOrderWindow& w) {
        onLaborLine([](QDialog& line) {
            chooseWorkType(line, QStringLiteral("Brake pads"));
            // Set after choosing the work type, so the status picked is what gets saved.
            chooseStatus(line, workorders::kLaborWaiting);
        });
        click(w, "laborAddPushButton");
        statusShown = child<QComboBox>(w, "statusComboBox")->currentText();
        QCOMPARE(test::cellText(child<QTableView>(w, "laborTableView"), 0, QStringLiteral("STATUS")),
                 QStringLiteral("waiting"));
        // Adding writes the status at once.
        QCOMPARE(shop.data.workOrders->value(QStringLiteral("STATUS")).toInt(), int(workorders::kWaitingForLabor));
        click(w, "okPushButton");
    });
    QCOMPARE(statusShown, QStringLiteral("Waiting For Labor"));
    QCOMPARE(shop.wo("STATUS").toInt(), int(workorders::kWaitingForLabor));

    // Completion is refused while the labor waits.
    ScriptedMessages box;
    box.answer(true);
    // The command finds the status is not In Progress and leaves it as it was.
    QCOMPARE(workorders::completeWorkOrder(shop.s, box, 5, 3), workorders::CompleteOutcome::NotInProgress);
    QCOMPARE(shop.wo("STATUS").toInt(), int(workorders::kWaitingForLabor));

    // The line edited to done frees the work order.
    int statusBefore = 0;
    editWorkOrder(shop, [&](WorkOrderWindow& w) {
        // The window's combo index plus 1 gives the status it opened with.
        statusBefore = child<QComboBox>(w, "statusComboBox")->currentIndex() + 1;
        onLaborLine([](QDialog& line) {
            // The line window opens on the stored waiting status.
            QCOMPARE(child<QComboBox>(line, "statusComboBox")->currentText(), QStringLiteral("Labor Waiting"));
            chooseStatus(line, workorders::kLaborOk);
        });
        // Edit acts on the selected row, so the only line is selected first.
        child<QTableView>(w, "laborTableView")->selectRow(0);
        click(w, "laborEditPushButton");
        statusShown = child<QComboBox>(w, "statusComboBox")->currentText();
        click(w, "okPushButton");
    });
    QCOMPARE(statusBefore, int(workorders::kWaitingForLabor));
    // Setting the line to done puts the work order back In Progress, not straight to completed.
    QCOMPARE(statusShown, QStringLiteral("In Progress"));
    QCOMPARE(shop.wo("STATUS").toInt(), int(workorders::kInProgress));
    QCOMPARE(shop.lines().value(0, QStringLiteral("STATUS")).toInt(), int(workorders::kLaborOk));
    ScriptedMessages sure;
    sure.answer(true);
    // With no waiting line left, the same completion call now succeeds.
    QCOMPARE(workorders::completeWorkOrder(shop.s, sure, 5, 3), workorders::CompleteOutcome::Completed);
    QCOMPARE(shop.wo("STATUS").toInt(), int(workorders::kCompleted));
}

// Deleting recomputes the labor total and the shown status from the remaining lines, but the
// stored work order status waits for OK.
void TestLaborLines::deletingRunsTheLaborRuleOnly()
{
    Shop shop;
    // Shown as Waiting For Labor below, matching the waiting line inserted next.
    shop.run("update WORKORDERS set STATUS = 5 where WORKID = 5");
    shop.run("insert into USEDLABOR (ULID, WORKID, RATE, HOURS, TOTALCOST, DESCRIPTIONX, STATUS) "
             "values (40, 5, 20, 1, 20, 'Waiting job', 2)");
    shop.run("insert into USEDLABOR (ULID, WORKID, RATE, HOURS, TOTALCOST, DESCRIPTIONX, STATUS) "
             "values (41, 5, 20, 0.5, 10, 'Done job', 1)");
    editWorkOrder(shop, [&](WorkOrderWindow& w) {
        auto* list = child<QTableView>(w, "laborTableView");
        QCOMPARE(child<QComboBox>(w, "statusComboBox")->currentText(), QStringLiteral("Waiting For Labor"));
        list->selectRow(0);
        // No answer is set, so the confirmation gets No and both rows stay.
        click(w, "laborDeletePushButton"); // answered No
        QCOMPARE(list->model()->rowCount(), 2);
        shop.messages.answer(true);
        click(w, "laborDeletePushButton");
        QCOMPARE(list->model()->rowCount(), 1);
        // Only the done line's 10 remains in the total.
        QCOMPARE(shown(w, "laborTotalLineEdit"), format::money(10));
        QCOMPARE(child<QComboBox>(w, "statusComboBox")->currentText(), QStringLiteral("In Progress"));
        // Deleting leaves the stored status to the next change or OK.
        QCOMPARE(shop.data.workOrders->value(QStringLiteral("STATUS")).toInt(), int(workorders::kWaitingForLabor));
        click(w, "okPushButton");
    });
    const QString question = QStringLiteral("Delete labor line Waiting job?");
    // Both confirmations name the selected waiting line, once for the No and once for the Yes.
    QCOMPARE(shop.messages.texts(), (QStringList{question, question}));
    QCOMPARE(shop.wo("STATUS").toInt(), int(workorders::kInProgress));
    QCOMPARE(shop.wo("LABORTOTAL").toDouble(), 10.0);
    QCOMPARE(shop.lines().size(), 1);
    // The done line, ULID 41, is the one kept.
    QCOMPARE(shop.lines().value(0, QStringLiteral("ULID")).toInt(), 41);
}

void TestLaborLines::linesFollowTheWorkOrdersOkOrCancel_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("the work order is accepted: the lines stay") << true;
    QTest::newRow("the work order is cancelled: the lines are undone") << false;
}

// Lines added and edited inside the work order window are kept only if the window is accepted;
// Cancel rolls them back.
void TestLaborLines::linesFollowTheWorkOrdersOkOrCancel()
{
    QFETCH(bool, accept);
    Shop shop;
    // A stored line at 20 per hour for 1 h, total 20, which the cancel row must find intact.
    shop.run("insert into USEDLABOR (ULID, WORKID, RATE, HOURS, TOTALCOST, DESCRIPTIONX, STATUS) "
             "values (40, 5, 20, 1, 20, 'Stored job', 1)");
    editWorkOrder(shop, [&](WorkOrderWindow& w) {
        auto* list = child<QTableView>(w, "laborTableView");
        onLaborLine([](QDialog& line) {
            chooseWorkType(line, QStringLiteral("Brake pads"));
            // The next window opens once this one is closed and "another one?" answered Yes.
            onLaborLine([](QDialog& next) {
                chooseWorkType(next, QStringLiteral("Bleeding"));
                enterTime(next, 2, 0);
            });
        });
        // Yes to the first add-another question; the second gets No, as no further answer is set.
        shop.messages.answer(true);
        click(w, "laborAddPushButton"); // the second question is answered No
        QCOMPARE(list->model()->rowCount(), 3);
        // 20 stored, plus 1.5 h at 40 = 60, plus 2 h at 33.33 = 66.66, gives 146.66.
        QCOMPARE(shown(w, "laborTotalLineEdit"), format::money(20 + 60 + 66.66));
        // The stored line edited, with its hours and rate typed.
        list->selectRow(0);
        onLaborLine([](QDialog& line) {
            QCOMPARE(shown(line, "hoursLineEdit"), QStringLiteral("1.000"));
            typeInto(child<QLineEdit>(line, "hoursLineEdit"), QStringLiteral("2"));
        });
        click(w, "laborEditPushButton");
        // The stored line now counts 2 h at 20 = 40, so 40 + 60 + 66.66 = 166.66.
        QCOMPARE(shown(w, "laborTotalLineEdit"), format::money(40 + 60 + 66.66));
        click(w, accept ? "okPushButton" : "cancelPushButton");
    });
    // One add-another question after each of the two added lines.
    QCOMPARE(shop.messages.texts(), (QStringList{test::kAddAnother, test::kAddAnother}));
    const db::QueryResult stored = shop.lines();
    if (accept) {
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.value(0, QStringLiteral("TOTALCOST")).toDouble(), 40.0);
        // Row 2 is the last line added, which is Bleeding.
        QCOMPARE(stored.value(2, QStringLiteral("DESCRIPTIONX")).toString(), QStringLiteral("Bleeding"));
        QCOMPARE(stored.value(2, QStringLiteral("TOTALCOST")).toDouble(), 66.66);
        QCOMPARE(shop.wo("LABORTOTAL").toDouble(), 166.66);
        QCOMPARE(shop.wo("STATUS").toInt(), int(workorders::kInProgress));
    } else {
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.value(0, QStringLiteral("TOTALCOST")).toDouble(), 20.0);
        // LABORTOTAL was never written before this edit, so the rollback leaves it null.
        QVERIFY(shop.wo("LABORTOTAL").isNull());
        QCOMPARE(shop.wo("STATUS").toInt(), int(workorders::kOpen));
    }
    // Either way, the command's transaction is closed once the window returns.
    QVERIFY(!shop.s.inTransaction());
}

// Builds the application object and runs every slot of the class, feeding each _data row to its
// test.
QTEST_MAIN(TestLaborLines)
#include "tst_laborlines.moc"
