// The program's start: database choice, settings row, login, datasets, business type question, rights; the
// menus and buttons and the rights that guard them; closing through the feedback window.
#include "TestDatabase.h"
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/MessageFunnel.h"
#include "core/data/DatabaseSetup.h"
#include "core/data/QueryModel.h"
#include "core/data/RecordDataset.h"
#include "core/data/RunningTotals.h"
#include "core/data/SearchIndex.h"
#include "core/data/Session.h"
#include "core/maintenance/StartSettings.h"
#include "core/reports/DateRange.h"
#include "core/app/Rights.h"
#include "core/app/SharedDatasets.h"
#include "gui/reports/DashboardPanel.h"
#include "gui/reports/ReportPreview.h"
#include "gui/reports/ReportsLauncher.h"
#include "gui/shell/ApplicationIdentity.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/MessageDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

using namespace rz;
using gui::MainWindow;

// Stands in for the user's browser: remembers the pages it was asked to open.
class Browser : public QObject
{
    Q_OBJECT
public:
    // The pages handed to open, in the order they were asked for. The browser test expects exactly
    // one entry, ending in info.html, when the handler is installed, and an untouched list
    // otherwise.
    QList<QUrl> pages;
public slots:
    // QDesktopServices::setUrlHandler calls a slot chosen by name and passes it the URL. This slot
    // only records the URL, so no real program starts and the test can read back the page the
    // window asked for.
    void open(const QUrl& url) { pages << url; }
};

namespace {

// Clicks the push button named button in d with the left mouse button, then returns d.result(). A
// dialog handler can end with it, and the runner gets Accepted or Rejected, whichever the click
// left. A missing button calls qFatal, which stops the whole run rather than failing one check,
// because a handler has no QTest failure path of its own.
int click(QDialog& d, const char* button)
{
    auto* b = d.findChild<QPushButton*>(QLatin1String(button));
    if (!b)
        qFatal("no button %s in %s", button, qPrintable(d.objectName()));
    QTest::mouseClick(b, Qt::LeftButton);
    return d.result();
}

// Queues a handler for the next dialog to open, which must be the database choice; any other
// window stops the run. The tests push their handlers in the order the start opens its windows:
// the choice first, then the login, then the business type question.
void chooseDatabase(bool demo)
{
    gui::pushDialogHandler([demo](QDialog& d) {
        if (d.objectName() != QLatin1String("databaseChoiceDialog"))
            qFatal("expected the database choice, got %s", qPrintable(d.objectName()));
        // Checking the radio button directly, rather than clicking it, leaves the
        // remembered-choice box alone. Continue then closes the choice with the answer set.
        d.findChild<QRadioButton*>(demo ? "demoRadioButton" : "dataRadioButton")->setChecked(true);
        return click(d, "continuePushButton");
    });
}

// Scripts the login as the given worker, by default Admin with an empty password.
void logIn(const QString& user = QStringLiteral("Admin"), const QString& password = {})
{
    gui::pushDialogHandler([=](QDialog& d) {
        if (d.objectName() != QLatin1String("loginDialog"))
            qFatal("expected the login, got %s", qPrintable(d.objectName()));
        auto* name = d.findChild<QLineEdit*>("userNameLineEdit");
        // The name box can open already filled (logOffLogsInAnotherWorker shows it starts empty
        // only when there are two workers). Clearing it first makes the typed keys give exactly
        // user instead of adding to a name already there.
        name->clear();
        QTest::keyClicks(name, user);
        QTest::keyClicks(d.findChild<QLineEdit*>("passwordLineEdit"), password);
        return click(d, "loginPushButton");
    });
}

// Answers whatever dialog opens next with its Quit button, without checking which dialog it is. It
// is used where the login is expected, so the start ends with no user.
void quitLogin()
{
    gui::pushDialogHandler([](QDialog& d) { return click(d, "quitPushButton"); });
}

// Scripts the business type question. row is the list row to select (row 1 is the one the tests
// call "Boats"). asked counts how often the question really came, so a test can compare it with
// the number of questions it expected.
void answerBusinessType(int row, int* asked)
{
    // The lambda copies the pointer, not the counter, so the int that asked points to must still
    // exist when the handler runs. The tests keep it as a local next to the window they start.
    gui::pushDialogHandler([=](QDialog& d) {
        if (d.objectName() != QLatin1String("businessTypeDialog"))
            qFatal("expected the business type question, got %s", qPrintable(d.objectName()));
        ++*asked;
        d.findChild<QListWidget*>("businessListWidget")->setCurrentRow(row);
        return click(d, "okPushButton");
    });
}

// The commands guarded by a right, by their control's object name.
struct Guarded
{
    // Object name of the action or push button, as MainWindow::action or findChild looks it up.
    const char* control;
    // The one right the command checks before it does anything.
    Right right;
};
// Used twice. Each entry becomes a data row of guardedCommandsNeedTheirRight, and
// settingsNotOneLeavesAnIdleWindow walks the whole table on an idle window. Several controls share
// a right (both backupAction and restoreAction need Right::Backup), so a worker without one right
// loses every control listed with it.
const Guarded kGuarded[] = {
    {"backupAction", Right::Backup},
    {"restoreAction", Right::Backup},
    {"usersAction", Right::ModifyUsers},
    {"optionsAction", Right::ModifyOptions},
    {"newCustomersAction", Right::ModifyCustomers},
    {"editCustomerAction", Right::ModifyCustomers},
    {"searchByAction", Right::ModifyCustomers},
    {"deleteCustomerAction", Right::ModifyCustomers},
    {"newPartAction", Right::ModifyParts},
    {"editPartAction", Right::ModifyParts},
    {"deletePartAction", Right::ModifyParts},
    {"purchaseOrderAction", Right::CreatePOrder},
    {"suggestedListAction", Right::ViewSuggested},
    {"laborGroupsAction", Right::LaborGroups},
    {"workTypesAction", Right::WorkTypes},
    {"newVendorAction", Right::Vendors},
    {"editVendorAction", Right::Vendors},
    {"deleteVendorAction", Right::Vendors},
    {"newTechnicianAction", Right::Technicians},
    {"editTechnicianAction", Right::Technicians},
    {"deleteTechnicianAction", Right::Technicians},
    {"locationsAction", Right::ModifyParts},
    {"manufacturersAction", Right::ModifyParts},
    {"departmentsAction", Right::Technicians},
    {"partsCategoriesAction", Right::ModifyParts},
    {"viewWorkOrderAction", Right::OpenWorkOrder},
    {"voidWorkOrderAction", Right::VoidWorkOrder},
    {"newEstimateAction", Right::OpenWorkOrder},
    {"newWorkOrderPushButton", Right::OpenWorkOrder},
    {"editWorkOrderPushButton", Right::OpenWorkOrder},
    {"voidWorkOrderPushButton", Right::VoidWorkOrder},
    {"completeWorkOrderPushButton", Right::CompleteWorkOrder},
    {"findWorkOrderPushButton", Right::OpenWorkOrder},
};

// Runs a control the way the window offers it: a named QAction is triggered in code, otherwise a
// push button of that name is clicked with the mouse. An unknown name stops the run with qFatal
// instead of passing quietly.
void trigger(MainWindow& w, const QString& control)
{
    if (QAction* a = w.action(control))
        a->trigger();
    else if (auto* b = w.findChild<QPushButton*>(control))
        QTest::mouseClick(b, Qt::LeftButton);
    else
        qFatal("no control %s", qPrintable(control));
}

} // namespace

// QtTest calls each private slot below as a test function. A name ending in _data supplies the
// rows for the function of the same name without it, and that function runs once per row.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before any test function.
    void initTestCase();
    // Runs before every test function, and before each of its data rows.
    void init();
    // Runs after every test function and data row, even after a failed check.
    void cleanup();
    void startUpOpensTheChosenDatabase_data();
    void startUpOpensTheChosenDatabase();
    void settingsNotOneLeavesAnIdleWindow();
    void quittingTheLoginEndsWithoutFeedback();
    void brokenDatabaseEndsWithItsMessage();
    void damagedOrMissingDataFileNeverLosesAFile_data();
    void damagedOrMissingDataFileNeverLosesAFile();
    void failureInTheLastStartUpStepsEndsWithItsMessage();
    void guardedCommandsNeedTheirRight_data();
    void guardedCommandsNeedTheirRight();
    void commandsWithoutFurtherFunctionShowTheFixedMessage();
    void inventoryCommandsOpenTheirWindows_data();
    void inventoryCommandsOpenTheirWindows();
    void menusAreAsTheShopKnowsThem_data();
    void menusAreAsTheShopKnowsThem();
    void workOrderGridShowsTheList();
    void workOrderGridShowsEveryColumnWhole();
    void commandsNeedAControlAndEveryControlHasACommand();
    void viewInBrowserSaysWhenNoBrowserCanShowThePage_data();
    void viewInBrowserSaysWhenNoBrowserCanShowThePage();
    void titlesReadAsTheWindowsCaptions();
    void searchByCaptionFollowsTheBusinessType();
    void datePanelIsWrittenAfterASecond();
    void logOffLogsInAnotherWorker();
    void logOffReadsTheListAndOptionsAgain();
    void logOffFromAnIdleWindowStartsIt();
    void closingShowsTheFeedbackWindow_data();
    void closingShowsTheFeedbackWindow();
    void theDatabaseChoiceCanBeRemembered_data();
    void theDatabaseChoiceCanBeRemembered();
    void theFirstKeyReachesTheFirstWindow();
    void anOlderDatabaseGetsTheSearchIndexAtItsFirstStart();
    void mainTabFiguresLeadToTheirLists();

private:
    // Message sink handed to every MainWindow the tests build. It records each message shown (its
    // text and style, through texts and shown) and gives the scripted reply to questions (answer).
    // init clears it, so every test sees only its own messages.
    ScriptedMessages m_messages;
    // Temporary folder that takes the place of the user's settings store for the whole run. It
    // stays alive as long as the test object, so the path given to QSettings stays valid.
    QTemporaryDir m_settings;
};

void TestMainWindow::initTestCase()
{
    // This computer's settings (how the program starts and ends) are the test's own, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    // If the temporary folder could not be made, QSettings would fall back to the real user
    // settings. A failed check in initTestCase makes QtTest skip every test function, so nothing
    // is written there.
    QVERIFY(m_settings.isValid());
    // Points user-scope native QSettings at the temporary folder. StartSettings, which the tests
    // save and load, then reads and writes there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void TestMainWindow::init()
{
    // Clearing the messages first keeps one test's messages out of the next test's comparisons of
    // texts and shown.
    m_messages.clear();
    test::startScriptedDialogs();
    // Puts back the start settings as they come out of the box before every test.
    // theDatabaseChoiceCanBeRemembered stores "always open data" and closingShowsTheFeedbackWindow
    // switches the feedback off, and without this reset the next test would start without the
    // database choice or the feedback window.
    startup::StartSettings{}.save(); // as the program comes: asked at each start, feedback at the end
}

void TestMainWindow::cleanup()
{
    // Every dialog that opened must have met a handler; an unscripted one counts here.
    QCOMPARE(gui::unscriptedDialogs(), 0);
    // Every handler a test pushed must have been used. A handler left over means a window the test
    // expected never opened.
    QCOMPARE(gui::pendingDialogHandlers(), 0);
    // Drops any handlers still queued so they cannot answer windows of the next test.
    gui::clearDialogHandlers();
}

void TestMainWindow::startUpOpensTheChosenDatabase_data()
{
    // true opens the demonstration database instead of the shop's data.
    QTest::addColumn<bool>("demo");
    // true puts a row in FIRSTRUN beforehand, which marks the business type question as already
    // answered.
    QTest::addColumn<bool>("firstRunDone");
    // How often the business type question must appear during the start: 0 or 1.
    QTest::addColumn<int>("questions");
    QTest::newRow("data database, first run: the business type is asked") << false << false << 1;
    QTest::newRow("data database, answered before: no question") << false << true << 0;
    QTest::newRow("demonstration database: never asked") << true << false << 0;
}

void TestMainWindow::startUpOpensTheChosenDatabase()
{
    QFETCH(bool, demo);
    QFETCH(bool, firstRunDone);
    QFETCH(int, questions);
    test::TestDataFolder folder;
    // A fresh folder's DATA.FDB has no FIRSTRUN row, so without this insert the start would ask
    // the business type question.
    if (firstRunDone)
        folder.open(folder.dataFile())->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
    int asked = 0;
    // The handlers are queued in the order the start opens its windows. The business type handler
    // is pushed only when a question is expected, so an unexpected question shows up as an
    // unscripted dialog in cleanup.
    chooseDatabase(demo);
    logIn();
    if (questions)
        answerBusinessType(1, &asked); // "Boats"

    MainWindow w(&m_messages);
    // Runs the whole start here and returns when it is done; each dialog it opens is answered by
    // the handlers queued above.
    w.runStartUpSequence();
    QCOMPARE(w.state(), MainWindow::State::Running);
    QCOMPARE(asked, questions);
    QCOMPARE(QFileInfo(w.session()->database()).fileName(),
             demo ? QStringLiteral("DEMO.FDB") : QStringLiteral("DATA.FDB"));
    // Admin is worker 1 (WID 1) in a new database.
    QCOMPARE(w.shell().currentUser, 1);
    QCOMPARE(w.userPanelText(), QStringLiteral("User: Admin"));
    QVERIFY(w.shell().rights.has(Right::Backup));
    QVERIFY(w.pageTimer()->isActive());
    // 1,400,000 ms is 1,400 s, that is 23 minutes 20 seconds between the page timer's ticks.
    QCOMPARE(w.pageTimer()->interval(), 1400000);
    QVERIFY(m_messages.shown().isEmpty());
    if (questions) {
        // The answer is stored; the captions keep the business type loaded before the question.
        QCOMPARE(w.session()->scalar(QStringLiteral("select THEBIZTYPE from OPTIONS")).toString(),
                 QStringLiteral("Boats"));
        // The answer also leaves exactly one FIRSTRUN row, so the next start of this database will
        // not ask again.
        QCOMPARE(w.session()->scalar(QStringLiteral("select count(*) from FIRSTRUN")).toInt(), 1);
        QCOMPARE(w.action(QStringLiteral("searchByAction"))->text(), QStringLiteral("Search by Vehicles..."));
    }
}

void TestMainWindow::settingsNotOneLeavesAnIdleWindow()
{
    test::TestDataFolder folder;
    // With MSET 0 for MCODE 100 the start asks for no login and leaves the window Idle. So only
    // the database choice handler is pushed, and a login window would count as unscripted in
    // cleanup.
    folder.open(folder.dataFile())->execute(QStringLiteral("update SETTINGS set MSET = 0 where MCODE = 100"));
    chooseDatabase(false); // and no login is asked
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    QCOMPARE(w.state(), MainWindow::State::Idle);
    QCOMPARE(w.shell().currentUser, 0);
    // With no worker logged in (currentUser 0), every guarded control must answer with exactly the
    // access-denied text and nothing else. Clearing the messages each time judges each control on
    // its own, and the control's name in QVERIFY2 tells which one failed.
    for (const Guarded& g : kGuarded) {
        m_messages.clear();
        trigger(w, QLatin1String(g.control));
        QVERIFY2(m_messages.texts() == QStringList{catalogue::text(rz::Text::AccessDenied)}, g.control);
    }
    // An idle window may not have built its work order list at all; if it has, the list must be
    // empty.
    QVERIFY(w.workOrderList() == nullptr || w.workOrderList()->rowCount() == 0);
    QVERIFY(!w.pageTimer()->isActive());
}

void TestMainWindow::quittingTheLoginEndsWithoutFeedback()
{
    test::TestDataFolder folder;
    chooseDatabase(false);
    quitLogin();
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    // Quitting the login ends the start: the window reaches Ended without any worker logged in.
    QCOMPARE(w.state(), MainWindow::State::Ended);
    w.close(); // a feedback window would be an unscripted dialog
}

void TestMainWindow::brokenDatabaseEndsWithItsMessage()
{
    test::TestDataFolder folder;
    {
        QFile f(folder.dataFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4,096 bytes of 'x' fill the data file. The database engine cannot open it, so the start
        // must end with exactly one Plain message whose text is not empty.
        f.write(QByteArray(4096, 'x')); // not a database
    }
    chooseDatabase(false);
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    QCOMPARE(w.state(), MainWindow::State::Ended);
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().first().style, int(MessageFunnel::Plain));
    QVERIFY(!m_messages.shown().first().text.isEmpty());
}

void TestMainWindow::damagedOrMissingDataFileNeverLosesAFile_data()
{
    // One of the words the test handles itself ("unfinished first start", "missing", "read-only");
    // any other value goes to test::damageDatabase unchanged.
    QTest::addColumn<QString>("damage");  // what happened to DATA.FDB (see test::damageDatabase)
    // The scripted reply to the question about a missing file: true creates an empty database,
    // false quits.
    QTest::addColumn<bool>("answer");     // to the question about a missing DATA.FDB
    // The single message expected during the start, with %1 later replaced by the full path of
    // DATA.FDB through arg. An empty string means no message at all.
    QTest::addColumn<QString>("message"); // %1: DATA.FDB; empty: none
    // The MessageFunnel style that message must have, compared only when a message is expected.
    QTest::addColumn<int>("style");
    // Whether the start must reach Running (true) or end (false).
    QTest::addColumn<bool>("starts");
    const QString damaged =
        QStringLiteral("The database file \"%1\" is damaged or is not a Rozizoda database. Restore it from a backup.");
    const QString missing = QStringLiteral(
        "The database file \"%1\" is missing. It holds the shop's records; it may have been moved, renamed or "
        "deleted.\n\nCreate a new, empty database in its place? Choose No to quit, so that the file can be put back "
        "(from a backup) first.");
    const int plain = MessageFunnel::Plain;
    const int question = MessageFunnel::Question;
    // The only row where a damaged file leads to no message and a normal start: the unfinished
    // file is dropped and DATA.FDB is built again.
    QTest::newRow("first start stopped while building DATA.FDB: made again")
        << "unfinished first start" << false << QString() << plain << true;
    QTest::newRow("left half made by an earlier version: empty file") << "empty" << false << damaged << plain << false;
    QTest::newRow("left half made by an earlier version: no tables")
        << "no tables" << false << damaged << plain << false;
    QTest::newRow("left half made by an earlier version: no first rows")
        << "no first rows" << false << damaged << plain << false;
    QTest::newRow("cut short") << "first pages only" << false << damaged << plain << false;
    QTest::newRow("random bytes") << "random bytes" << false << damaged << plain << false;
    QTest::newRow("read-only")
        << "read-only" << false
        << QStringLiteral("The database file \"%1\" cannot be written: the program needs permission to change it. Ask "
                          "whoever looks after this computer to give your user write access to the file, or restore "
                          "it from a backup.")
        << plain << false;
    // The same question text in both rows; only the scripted answer decides whether the start ends
    // or goes on with a new, empty file.
    QTest::newRow("missing from a folder used before: the user quits")
        << "missing" << false << missing << question << false;
    QTest::newRow("missing from a folder used before: the user wants an empty one")
        << "missing" << true << missing << question << true;
}

void TestMainWindow::damagedOrMissingDataFileNeverLosesAFile()
{
    QFETCH(QString, damage);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(int, style);
    QFETCH(bool, starts);
    test::TestDataFolder folder;
    const QString data = folder.dataFile();
    // Held in a unique_ptr so the file stays read-only until the test function ends, across the
    // start and the checks after it.
    std::unique_ptr<test::ReadOnlyFile> readOnly;
    if (damage == QLatin1String("unfinished first start")) {
        // Stopped while it built DATA.FDB: the folder holds nothing but the unfinished file.
        QFile::remove(folder.demoFile());
        // The renamed file is also cut short with "first pages only", so it is both unfinished by
        // name and unreadable as a database.
        QVERIFY(QFile::rename(data, setup::unfinishedName(data)));
        test::damageDatabase(setup::unfinishedName(data), QStringLiteral("first pages only"));
    } else if (damage == QLatin1String("missing")) {
        QVERIFY(QFile::remove(data));
    } else if (damage == QLatin1String("read-only")) {
        readOnly = std::make_unique<test::ReadOnlyFile>(data);
        // When the file system lets the current user write the file anyway, the read-only case
        // cannot be built, and the row is skipped rather than failed.
        if (!readOnly->ok())
            QSKIP("this file system cannot keep root from writing a file");
    } else {
        test::damageDatabase(data, damage);
    }
    // Every file that is there under its own name stays as it is (the engine may note in a file it could open
    // that it was opened: those are compared by what they hold).
    const bool opens = damage == QLatin1String("no tables") || damage == QLatin1String("no first rows");
    const bool dataWasThere = QFileInfo::exists(data);
    const bool demoWasThere = QFileInfo::exists(folder.demoFile());
    // Copies of both files as they were before the start, for the byte comparisons at the end.
    const QByteArray dataBefore = test::fileBytes(data);
    const QByteArray demoBefore = test::fileBytes(folder.demoFile());

    chooseDatabase(false);
    // The reply to the missing-file question. Rows that ask no question simply leave it unused.
    m_messages.answer(answer);
    int asked = 0;
    // Login and business type handlers are pushed only for rows that must start. A start that ends
    // early never opens those windows, and cleanup would then find the handlers still pending.
    if (starts) {
        logIn();
        answerBusinessType(0, &asked); // a new data database asks for the business type
    }
    {
        MainWindow w(&m_messages);
        w.runStartUpSequence();
        QCOMPARE(w.state(), starts ? MainWindow::State::Running : MainWindow::State::Ended);
        QCOMPARE(asked, starts ? 1 : 0);
        // For the "random bytes" row, message.arg(data) turns the damaged text into the one
        // sentence with the full path of DATA.FDB inside the quotes. That single text must be all
        // the messages shown.
        QCOMPARE(m_messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message.arg(data)});
        if (!message.isEmpty())
            QCOMPARE(m_messages.shown().first().style, style);
    }

    // Whatever the damage, no file under the unfinished name may be left behind.
    QVERIFY(!QFileInfo::exists(setup::unfinishedName(data)));
    QVERIFY(QFileInfo::exists(folder.demoFile()));
    if (demoWasThere)
        QVERIFY(test::fileBytes(folder.demoFile()) == demoBefore);
    // A file that was missing exists afterwards only if the start went on, which here means the
    // user chose an empty database.
    if (!dataWasThere) {
        QCOMPARE(QFileInfo::exists(data), starts);
    } else if (opens) {
        auto s = folder.open(data);
        // A database with no tables must still have no SETTINGS relation, and one with no first
        // rows must keep the table but stay empty. In both cases the file was opened but not
        // rebuilt.
        QCOMPARE(s->scalar(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'SETTINGS'"))
                     .toInt(),
                 damage == QLatin1String("no tables") ? 0 : 1);
        if (damage == QLatin1String("no first rows"))
            QCOMPARE(s->scalar(QStringLiteral("select count(*) from SETTINGS")).toInt(), 0);
    } else {
        // Every other file that was there must be byte for byte as it was before the start.
        QVERIFY(test::fileBytes(data) == dataBefore);
    }
}

void TestMainWindow::failureInTheLastStartUpStepsEndsWithItsMessage()
{
    test::TestDataFolder folder;
    {
        // The parts key generator, brought in line with the parts at the end of the start, is gone.
        auto s = folder.open(folder.dataFile());
        // Marks the first run done, so the start goes to its last steps without asking the
        // business type question.
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        // The sequence is dropped inside its own transaction and committed, so the change is in
        // the file before the window opens it.
        s->startTransaction();
        s->execute(QStringLiteral("drop sequence GEN_PARTS_ID"));
        s->commit();
    }
    chooseDatabase(false);
    logIn();
    MainWindow w(&m_messages);
    w.runStartUpSequence(); // an error that escaped here would end the program without its error display
    QCOMPARE(w.state(), MainWindow::State::Ended);
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().first().style, int(MessageFunnel::Plain));
    // The one Plain message must name the missing sequence; QVERIFY2 prints the text it got when
    // it doesn't.
    QVERIFY2(m_messages.texts().first().contains(QLatin1String("GEN_PARTS_ID")),
             qPrintable(m_messages.texts().first()));
    // An ended start must not leave the page timer running.
    QVERIFY(!w.pageTimer()->isActive());
    w.close(); // ended: no feedback window
}

void TestMainWindow::guardedCommandsNeedTheirRight_data()
{
    QTest::addColumn<QString>("control");
    // The right is stored as an int so it can go through a QtTest data column, and is turned back
    // with Right(right).
    QTest::addColumn<int>("right");
    // Each row is named after its control, so a failure report names the command that failed.
    for (const Guarded& g : kGuarded)
        QTest::newRow(g.control) << QString::fromLatin1(g.control) << int(g.right);
}

void TestMainWindow::guardedCommandsNeedTheirRight()
{
    QFETCH(QString, control);
    QFETCH(int, right);
    test::TestDataFolder folder;
    {
        // A worker who has every right but this one.
        auto s = folder.open(folder.dataFile());
        // rightColumn gives the WORKER column that holds this right. Setting it to 0 for worker 1,
        // the Admin who logs in below, takes away only this right.
        s->execute(QStringLiteral("update WORKER set %1 = 0 where WID = 1").arg(rightColumn(Right(right))));
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
    }
    chooseDatabase(false);
    logIn();
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    QCOMPARE(w.state(), MainWindow::State::Running);

    trigger(w, control);
    // The command must refuse with the access-denied text and nothing else, shown in the
    // Information style.
    QCOMPARE(m_messages.texts(), QStringList{catalogue::text(rz::Text::AccessDenied)});
    QCOMPARE(m_messages.shown().first().style, int(MessageFunnel::Information));

    // Granted, the command passes the check (commands without a window yet do nothing further; those that
    // open a window are answered by closing it).
    m_messages.clear();
    // Grants the right in the window's rights in memory only, indexed by the right's value; the
    // database row stays as it was.
    w.shell().rights.granted[size_t(right)] = true;
    // Rejects whatever window the command opens, so commands that open dialogs return at once.
    gui::pushDialogHandler([](QDialog& d) {
        d.reject();
        return int(QDialog::Rejected);
    });
    trigger(w, control);
    QVERIFY(!m_messages.texts().contains(catalogue::text(rz::Text::AccessDenied)));
    // Without this, cleanup would find the handler still pending for commands that opened no
    // window.
    gui::clearDialogHandlers(); // commands that opened no window left the handler unused
}

void TestMainWindow::commandsWithoutFurtherFunctionShowTheFixedMessage()
{
    test::TestDataFolder folder;
    folder.open(folder.dataFile())->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
    chooseDatabase(false);
    logIn();
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    // The commands that have no function of their own and only show the fixed not-available
    // message.
    const QStringList controls = MainWindow::notAvailableCommands();
    // Every command has its function now: none is left to the not-available message.
    QCOMPARE(controls, QStringList{});
    // Commands that must have their own function: none of them may be in the not-available list,
    // and each must have a registered command.
    for (const char* control : {"purchaseOrderAction", "suggestedListAction", "backupAction", "restoreAction",
                                "optionsAction", "printWorkOrderPushButton"}) {
        QVERIFY(!controls.contains(QLatin1String(control)));
        QVERIFY(w.hasCommand(QLatin1String(control)));
    }
    // The list is empty for now, so this loop does not run. For any name added to it, the loop
    // checks that the message window shows exactly the not-available text in its messageLabel.
    for (const QString& control : controls) {
        QString shown;
        // The handler reads the label before closing the window with OK, so shown holds what the
        // user would have seen.
        gui::pushDialogHandler([&shown](QDialog& d) {
            shown = d.findChild<QLabel*>("messageLabel")->text();
            return click(d, "okPushButton");
        });
        trigger(w, control);
        QVERIFY2(shown == catalogue::text(rz::Text::NotAvailable), qPrintable(control));
    }
}

void TestMainWindow::inventoryCommandsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("control");
    // The object name the opened dialog must have.
    QTest::addColumn<QString>("window");
    // The window title the opened dialog must show.
    QTest::addColumn<QString>("caption");
    QTest::newRow("New Part") << "newPartAction"
                              << "partDialog"
                              << "Parts Form";
    QTest::newRow("Edit Part") << "editPartAction"
                               << "selectDialog"
                               << "Select Parts";
    QTest::newRow("Delete Part") << "deletePartAction"
                                 << "selectDialog"
                                 << "Select Parts";
    QTest::newRow("Labor Groups") << "laborGroupsAction"
                                  << "catalogueListDialog"
                                  << "Labor Groups";
    QTest::newRow("Work Types") << "workTypesAction"
                                << "catalogueListDialog"
                                << "Work Types";
    QTest::newRow("Locations") << "locationsAction"
                               << "catalogueListDialog"
                               << "Locations";
    QTest::newRow("Manufacturers") << "manufacturersAction"
                                   << "catalogueListDialog"
                                   << "Manufacturers";
    QTest::newRow("Departments") << "departmentsAction"
                                 << "catalogueListDialog"
                                 << "Departments";
    QTest::newRow("Parts Categories") << "partsCategoriesAction"
                                      << "catalogueListDialog"
                                      << "Parts Category";
}

void TestMainWindow::inventoryCommandsOpenTheirWindows()
{
    QFETCH(QString, control);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    test::TestDataFolder folder;
    folder.open(folder.dataFile())->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
    chooseDatabase(false);
    logIn();
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    QCOMPARE(w.state(), MainWindow::State::Running);
    QString opened, title;
    // Records which dialog the command opened and its title, then rejects it, so the command
    // returns before the checks.
    gui::pushDialogHandler([&](QDialog& d) {
        opened = d.objectName();
        title = d.windowTitle();
        d.reject();
        return int(QDialog::Rejected);
    });
    trigger(w, control);
    QCOMPARE(opened, window);
    QCOMPARE(title, caption);
    // Opening the window must not show any message as well.
    QCOMPARE(m_messages.texts(), QStringList());
}

void TestMainWindow::menusAreAsTheShopKnowsThem_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items"); // "-" for a separator
    // Each text keeps its & mnemonic marker, since a QAction's text() keeps it as written.
    QTest::newRow("File") << "&File" << QStringList{"&Backup...",  "Restore...", "-", "&Users...",
                                                    "&Options...", "Log Off...", "-", "&Exit"};
    QTest::newRow("Customers") << "&Customers"
                               << QStringList{"&New Customers...", "&Edit Customer...", "&Search by Vehicles...",
                                              "&Delete customer..."};
    QTest::newRow("Inventory") << "&Inventory" << QStringList{"&New Part...",
                                                              "&Edit Part...",
                                                              "&Delete Part...",
                                                              "-",
                                                              "&Purchase Order...",
                                                              "Suggested &List...",
                                                              "-",
                                                              "&Labor Groups ...",
                                                              "&Work Types..."};
    QTest::newRow("Setup") << "&Setup" << QStringList{"&Vendors",          "&Technician",     "&Locations...",
                                                      "&Manufacturers...", "&Departments...", "&Parts Categories..."};
    QTest::newRow("Work Orders") << "&Work Orders"
                                 << QStringList{"&View Work Order...", "Void &Work Order...", "New &Estimate...",
                                                "&Convert Estimate to Work Order...", "&Modify Work Order..."};
    QTest::newRow("Help") << "&Help" << QStringList{"&Contents...", "-", "&Blog...", "Forum...", "-", "&About..."};
}

void TestMainWindow::menusAreAsTheShopKnowsThem()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    // No start sequence runs here: the menus, shortcuts, title and tabs must already be in place
    // once the window is constructed.
    MainWindow w(&m_messages);
    QMenu* found = nullptr;
    // Top menus are found by their full text, & included. If two menus had the same text, the last
    // one would be taken.
    for (QAction* a : w.menuBar()->actions())
        if (a->text() == menu)
            found = a->menu();
    QVERIFY(found);
    QStringList got;
    for (QAction* a : found->actions())
        got << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(got, items);
    QCOMPARE(w.action(QStringLiteral("usersAction"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
    QCOMPARE(w.action(QStringLiteral("optionsAction"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(w.action(QStringLiteral("newCustomersAction"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    QCOMPARE(w.action(QStringLiteral("exitAction"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // The action is in the Work Orders menu but hidden, so a user never sees it.
    QVERIFY(!w.action(QStringLiteral("modifyWorkOrderAction"))->isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("Vozavorav Rozizoda 2016"));
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("pagesTabWidget"));
    // Three tabs with Main first and current; the Work Orders page is tab 2.
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Main"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Work Orders"));
    QCOMPARE(tabs->currentIndex(), 0);
}

void TestMainWindow::workOrderGridShowsTheList()
{
    test::TestDataFolder folder;
    {
        auto s = folder.open(folder.dataFile());
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        s->execute(
            QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME) values (1, 'C000001', 'Ann', 'Lee')"));
        s->execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, MAKE) values (1, 1, 'AB 1', 'Opel')"));
        // Three work orders with the same customer and vehicle, all with STATUS 2 and a balance of
        // 1234.5. They differ only in key and ID, so the order of the rows is what tells them
        // apart.
        for (int i = 1; i <= 3; ++i)
            s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, CUSTBALANCE) "
                                      "values (?, ?, 1, 1, 2, 1234.5)"),
                       {i, QStringLiteral("WO%1").arg(i)});
    }
    chooseDatabase(false);
    logIn();
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    QueryModel* list = w.workOrderList();
    QCOMPARE(list->rowCount(), 3);
    QCOMPARE(list->columnCount(), 14);
    QStringList titles;
    // The 14 column titles in the order the grid shows them.
    for (int c = 0; c < 14; ++c)
        titles << list->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"STATUS", "WO#", "CUSTOMER#", "COMPANY", "FIRSTNAME", "LASTNAME", "BALANCE", "ISSUED",
                                  "REG#", "MAKE", "MODEL", "YEAR", "VIN", "COMPLETED"}));
    // Column 1 is the WO#. WO3, the largest WORKID, is first, so the list runs newest first.
    QCOMPARE(list->data(list->index(0, 1)).toString(), QStringLiteral("WO3")); // newest first
    // STATUS 2 is shown by its name, not its number.
    QCOMPARE(list->data(list->index(0, 0)).toString(), QStringLiteral("In Progress"));
    // The balance in column 6 uses the current locale with two decimals; in a C locale 1234.5
    // becomes "1234.50".
    QCOMPARE(list->data(list->index(0, 6)).toString(), QLocale().toString(1234.5, 'f', 2));
    // At least the widths the shop's grid always had.
    QVERIFY(w.workOrderGrid()->columnWidth(0) >= 100);
    QVERIFY(w.workOrderGrid()->columnWidth(1) >= 70);
}

void TestMainWindow::workOrderGridShowsEveryColumnWhole()
{
    test::TestDataFolder folder;
    {
        auto s = folder.open(folder.dataFile());
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        // A row with every column filled, and with long values (a six-figure negative balance, two
        // full dates), so each column's width can be checked against real text.
        s->execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, COMPANYNAME) "
                                  "values (1, 'C000001', 'Ann', 'Lee', 'Harbour')"));
        s->execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, MAKE, MODEL, TYEAR, VIN) "
                                  "values (1, 1, 'AB 1', 'Opel', 'Astra', 2015, 'WF0XXX')"));
        s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, CUSTBALANCE, THEDATE, "
                                  "DATECOMP) values (1, 'WO000001', 1, 1, 5, -123456.78, '2026-12-30', '2026-12-31')"));
    }
    chooseDatabase(false);
    logIn();
    MainWindow w(&m_messages);
    // The window is given its size before the start fills the grid.
    w.resize(1400, 700);
    w.runStartUpSequence();
    QTableView* grid = w.workOrderGrid();
    QueryModel* list = w.workOrderList();
    QCOMPARE(list->rowCount(), 1);
    // Titles are measured with the header's font and values with the grid's, since the two may
    // differ.
    const QFontMetrics titles = grid->horizontalHeader()->fontMetrics();
    const QFontMetrics values = grid->fontMetrics();
    for (int c = 0; c < list->columnCount(); ++c) {
        const QString title = list->headerData(c, Qt::Horizontal).toString();
        const QString value = list->data(list->index(0, c)).toString();
        const int width = grid->columnWidth(c);
        // Each column must be at least as wide as both its title and its value, so neither is cut
        // off.
        QVERIFY2(width >= titles.horizontalAdvance(title), qPrintable(title));
        QVERIFY2(width >= values.horizontalAdvance(value), qPrintable(title + QStringLiteral(": ") + value));
    }
    // The values that used to be cut, written out whole.
    QCOMPARE(list->data(list->index(0, 1)).toString(), QStringLiteral("WO000001"));
    QCOMPARE(list->data(list->index(0, 13)).toString(), QStringLiteral("2026-12-31"));
    // STATUS 5 is shown as "Waiting For Labor".
    QCOMPARE(list->data(list->index(0, 0)).toString(), QStringLiteral("Waiting For Labor"));
    // Money to the right; the last column takes what is left of the window's width.
    QCOMPARE(Qt::Alignment(list->data(list->index(0, 6), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QVERIFY(grid->horizontalHeader()->stretchLastSection());
}

void TestMainWindow::commandsNeedAControlAndEveryControlHasACommand()
{
    MainWindow w(&m_messages);
    // Binding a command to a name that is not a control throws rz::Error.
    QVERIFY_THROWS_EXCEPTION(rz::Error, w.setCommand(QStringLiteral("noSuchAction"), [] {}));
    // A name close to a real control is refused just the same: the button is
    // newWorkOrderPushButton, so names must match exactly.
    QVERIFY_THROWS_EXCEPTION(rz::Error, w.setCommand(QStringLiteral("newWorkOrderButton"), [] {}));
    // A refused binding leaves no command behind.
    QVERIFY(!w.hasCommand(QStringLiteral("noSuchAction")));

    // Every item a user can see in the menus, and every button of the Work Orders page, does something: its
    // command, or the fixed message that it has no further function.
    const QStringList fixed = MainWindow::notAvailableCommands();
    QStringList silent;
    QList<QMenu*> menus;
    for (QAction* a : w.menuBar()->actions())
        menus << a->menu();
    // Goes through the menus breadth-first, adding each submenu to the end of the queue as it is
    // met, so nested menus are checked too.
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        for (QAction* a : menu->actions()) {
            if (a->menu())
                menus << a->menu();
            else if (!a->isSeparator() && a->isVisible() && !w.hasCommand(a->objectName()) &&
                     !fixed.contains(a->objectName()))
                silent << a->text();
        }
    }
    // The Work Orders page is taken to be the grid's parent, and every push button under it is
    // checked.
    QWidget* page = w.workOrderGrid()->parentWidget();
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (!w.hasCommand(b->objectName()) && !fixed.contains(b->objectName()))
            silent << b->text();
    // An empty list means every visible control does something.
    QCOMPARE(silent, QStringList());
    // The commands the subsystems plug in count as well.
    QVERIFY(w.hasCommand(QStringLiteral("newCustomersAction")));
    QVERIFY(w.hasCommand(QStringLiteral("aboutAction")));
}

void TestMainWindow::viewInBrowserSaysWhenNoBrowserCanShowThePage_data()
{
    QTest::addColumn<bool>("browser");
    QTest::newRow("a browser opens the page") << true;
    QTest::newRow("nothing on this computer opens web pages") << false;
}

void TestMainWindow::viewInBrowserSaysWhenNoBrowserCanShowThePage()
{
    QFETCH(bool, browser);
    Browser opened;
    // Only with the handler installed do "file" URLs go to the Browser object instead of the
    // system.
    if (browser)
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    MainWindow w(&m_messages);
    // The click comes straight after construction: viewing in the browser needs no start sequence.
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("viewInBrowserPushButton")), Qt::LeftButton);
    // The handler is removed before any check. A failed check returns early, and a handler left
    // behind would point at the local Browser after this function ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (browser) {
        QCOMPARE(opened.pages.size(), 1);
        // The page asked for is a local file whose name ends in info.html.
        QVERIFY(opened.pages.first().toString().endsWith(QLatin1String("info.html")));
        QVERIFY(m_messages.shown().isEmpty());
    } else {
        QCOMPARE(m_messages.shown().size(), 1);
        // Without a browser, the failure is reported as one Warning message.
        QCOMPARE(m_messages.shown().first().style, int(MessageFunnel::Warning));
        QVERIFY2(m_messages.shown().first().text.contains(QLatin1String("could not be shown in a browser")),
                 qPrintable(m_messages.shown().first().text));
    }
}

void TestMainWindow::titlesReadAsTheWindowsCaptions()
{
    // The desktop adds the application's display name to every window title unless it is empty.
    const QString before = QGuiApplication::applicationName();
    gui::setApplicationIdentity();
    // setApplicationIdentity sets the name and leaves the display name empty.
    QCOMPARE(QGuiApplication::applicationName(), QStringLiteral("Vozavorav Rozizoda"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString());
    MainWindow w(&m_messages);
    // With an empty display name, the title is just the window's own caption.
    QCOMPARE(w.windowTitle(), QStringLiteral("Vozavorav Rozizoda 2016"));
    QGuiApplication::setApplicationName(before);
}

void TestMainWindow::searchByCaptionFollowsTheBusinessType()
{
    test::TestDataFolder folder;
    // The change goes into DEMO.FDB, because this test picks the demonstration database below.
    folder.open(folder.demoFile())->execute(QStringLiteral("update OPTIONS set THEBIZTYPE = 'Boats'"));
    chooseDatabase(true);
    logIn();
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    QCOMPARE(w.action(QStringLiteral("searchByAction"))->text(), QStringLiteral("Search by Boats..."));
    QCOMPARE(w.shell().options.businessType, QStringLiteral("Boats"));
    // The options change through the window's own session, as the options window would.
    w.session()->execute(QStringLiteral("update OPTIONS set THEBIZTYPE = 'Ships', TAX1VALUE = 7.5, TAX1NAME = 'VAT'"));
    // The caption and the tax values change only once loadOptionCache reads the options again.
    w.loadOptionCache(); // as after the options window
    QCOMPARE(w.action(QStringLiteral("searchByAction"))->text(), QStringLiteral("Search by Ships..."));
    QCOMPARE(w.shell().options.tax1Rate, 7.5);
    QCOMPARE(w.shell().options.tax1Name, QStringLiteral("VAT"));
}

void TestMainWindow::datePanelIsWrittenAfterASecond()
{
    // The panel shows the program's clock, not the machine's: the clock is set, and the timer's ticks are
    // given to it at once instead of waited for.
    clock::setFixed(QDateTime(QDate(2026, 2, 28), QTime(23, 59, 30)));
    // Puts the clock back on real time when the function ends, even after a failed check, so later
    // tests do not run at this fixed time.
    const auto runningClock = qScopeGuard([] { clock::setFixed({}); });
    MainWindow w(&m_messages);
    // Straight after construction the panel is empty until the first tick.
    QVERIFY(w.datePanelText().isEmpty());
    QVERIFY(w.dateTimer()->isActive());
    QCOMPARE(w.dateTimer()->interval(), 1000);
    // Emits the timer's timeout at once through the meta-object system, so the test needn't wait a
    // second.
    QMetaObject::invokeMethod(w.dateTimer(), "timeout");
    QCOMPARE(w.datePanelText(), QLocale().toString(QDate(2026, 2, 28), QLocale::LongFormat));
    // After the first tick the timer runs once a minute.
    QCOMPARE(w.dateTimer()->interval(), 60000);
    // A minute later it is past midnight: the next tick turns the panel over.
    clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(0, 0, 30)));
    QMetaObject::invokeMethod(w.dateTimer(), "timeout");
    QCOMPARE(w.datePanelText(), QLocale().toString(QDate(2026, 3, 1), QLocale::LongFormat));
}

void TestMainWindow::logOffLogsInAnotherWorker()
{
    test::TestDataFolder folder;
    {
        auto s = folder.open(folder.dataFile());
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        s->execute(
            QStringLiteral("insert into WORKER (WID, USERNAME, PASS, CODE, BACKUP) values (2, 'clerk', '', '2', 0)"));
    }
    chooseDatabase(false);
    // The start's login, scripted by hand to check first that the name box is empty when there are
    // two workers.
    gui::pushDialogHandler([](QDialog& d) {
        // Two workers: the user name box starts empty.
        if (!d.findChild<QLineEdit*>("userNameLineEdit")->text().isEmpty())
            qFatal("the user name box should start empty");
        QTest::keyClicks(d.findChild<QLineEdit*>("userNameLineEdit"), QStringLiteral("Admin"));
        return click(d, "loginPushButton");
    });
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    QVERIFY(w.shell().rights.has(Right::Backup));

    // Queued before the log off, because logging off opens the login window again.
    logIn(QStringLiteral("clerk"));
    w.action(QStringLiteral("logOffAction"))->trigger();
    // The clerk is worker 2. The user, the panel and the rights all change, and the window stays
    // Running.
    QCOMPARE(w.shell().currentUser, 2);
    QCOMPARE(w.userPanelText(), QStringLiteral("User: clerk"));
    QVERIFY(!w.shell().rights.has(Right::Backup));
    QCOMPARE(w.state(), MainWindow::State::Running);
}

void TestMainWindow::logOffReadsTheListAndOptionsAgain()
{
    test::TestDataFolder folder;
    {
        auto s = folder.open(folder.dataFile());
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, STATUS) values (1, 'WO000001', 1)"));
    }
    chooseDatabase(false);
    logIn();
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    QCOMPARE(w.workOrderList()->rowCount(), 1);

    // Another workstation adds a work order and changes the options meanwhile.
    {
        // A second connection to the same file plays the other workstation. It is closed at the
        // end of the block, before the log off.
        auto other = folder.open(folder.dataFile());
        other->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, STATUS) values (2, 'WO000002', 1)"));
        other->execute(QStringLiteral("update OPTIONS set THEBIZTYPE = 'Boats', TAX1VALUE = 8"));
    }
    // Queued before the log off, which asks for the login again.
    logIn();
    w.action(QStringLiteral("logOffAction"))->trigger();
    QCOMPARE(w.state(), MainWindow::State::Running);
    // The log off reads the list again: both work orders, with the new one first.
    QCOMPARE(w.workOrderList()->rowCount(), 2);
    QCOMPARE(w.workOrderList()->value(0, QStringLiteral("ID")).toString(), QStringLiteral("WO000002"));
    QCOMPARE(w.shell().options.businessType, QStringLiteral("Boats"));
    // The options are read again as well: business type, tax rate and the caption that depends on
    // them.
    QCOMPARE(w.shell().options.tax1Rate, 8.0);
    QCOMPARE(w.action(QStringLiteral("searchByAction"))->text(), QStringLiteral("Search by Boats..."));
    QVERIFY(m_messages.shown().isEmpty());
}

void TestMainWindow::logOffFromAnIdleWindowStartsIt()
{
    test::TestDataFolder folder;
    {
        auto s = folder.open(folder.dataFile());
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, STATUS) values (1, 'WO000001', 1)"));
        // The same settings row that settingsNotOneLeavesAnIdleWindow uses to make the start leave
        // an idle window.
        s->execute(QStringLiteral("update SETTINGS set MSET = 0 where MCODE = 100"));
    }
    chooseDatabase(false);
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    QCOMPARE(w.state(), MainWindow::State::Idle);
    QVERIFY(!w.pageTimer()->isActive());

    // Still not allowed: nobody is asked to log in and the window stays idle.
    w.action(QStringLiteral("logOffAction"))->trigger();
    QCOMPARE(w.state(), MainWindow::State::Idle);
    QCOMPARE(w.shell().currentUser, 0);

    // Allowed now: the login makes it a running window, as if it had started so.
    w.session()->execute(QStringLiteral("update SETTINGS set MSET = 1 where MCODE = 100"));
    logIn();
    w.action(QStringLiteral("logOffAction"))->trigger();
    QCOMPARE(w.state(), MainWindow::State::Running);
    QCOMPARE(w.shell().currentUser, 1);
    QCOMPARE(w.userPanelText(), QStringLiteral("User: Admin"));
    // Once running, the window does what a normal start does: the page timer runs, the list and
    // the grid hold the work order, and the workers dataset is on worker 1.
    QVERIFY(w.pageTimer()->isActive());
    QCOMPARE(w.workOrderList()->rowCount(), 1);
    QCOMPARE(w.workOrderGrid()->model()->rowCount(), 1);
    QCOMPARE(w.data()->workers->key().toInt(), 1);
    QVERIFY(m_messages.shown().isEmpty());
}

void TestMainWindow::closingShowsTheFeedbackWindow_data()
{
    // When true, the test switches the feedback box off in the options window before closing.
    QTest::addColumn<bool>("switchedOff"); // in the options window before closing
    QTest::newRow("as the program comes") << false;
    QTest::newRow("switched off in the options") << true;
}

void TestMainWindow::closingShowsTheFeedbackWindow()
{
    QFETCH(bool, switchedOff);
    test::TestDataFolder folder;
    folder.open(folder.dataFile())->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
    chooseDatabase(false);
    logIn();
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    bool offered = false;
    // Handles the options window: records whether the feedback box was ticked and clicks it off
    // when the row asks, then confirms with OK.
    gui::pushDialogHandler([&](QDialog& d) {
        if (d.objectName() != QLatin1String("optionsDialog"))
            qFatal("expected the options window, got %s", qPrintable(d.objectName()));
        offered = test::child<QCheckBox>(d, "feedbackAtExitCheckBox")->isChecked();
        if (switchedOff)
            QTest::mouseClick(test::child<QCheckBox>(d, "feedbackAtExitCheckBox"), Qt::LeftButton);
        return click(d, "okPushButton");
    });
    w.action(QStringLiteral("optionsAction"))->trigger();
    QVERIFY(offered); // shown out of the box
    QString shown;
    // The feedback handler is pushed only when the window is expected. If it opened while switched
    // off, it would be an unscripted dialog in cleanup, and shown would stay empty.
    if (!switchedOff)
        gui::pushDialogHandler([&shown](QDialog& d) {
            shown = d.objectName();
            d.reject();
            return int(QDialog::Rejected);
        });
    w.action(QStringLiteral("exitAction"))->trigger();
    QCOMPARE(shown, switchedOff ? QString() : QStringLiteral("feedbackDialog"));
    // The choice is saved in the start settings, where the next start will read it.
    QCOMPARE(startup::StartSettings::load().feedbackAtExit, !switchedOff);
}

void TestMainWindow::theDatabaseChoiceCanBeRemembered_data()
{
    QTest::addColumn<bool>("demo");
    // Whether the test clicks "Always open the outlet's data" in the choice. For the demonstration
    // the click lands on a disabled box.
    QTest::addColumn<bool>("ticked");     // "Always open the outlet's data", when it can be ticked
    // Whether the second start still shows the database choice.
    QTest::addColumn<bool>("askedAgain"); // at the next start
    QTest::newRow("the outlet's data, always") << false << true << false;
    QTest::newRow("the outlet's data, this time") << false << false << true;
    // For the demonstration the box is disabled, so the click does nothing and the choice is not
    // remembered.
    QTest::newRow("the demonstration: never remembered") << true << true << true;
}

// A shop that always works on its own data ticks the box once and is not asked again; the next start opens its
// data at once. The demonstration is chosen each time.
void TestMainWindow::theDatabaseChoiceCanBeRemembered()
{
    QFETCH(bool, demo);
    QFETCH(bool, ticked);
    QFETCH(bool, askedAgain);
    test::TestDataFolder folder;
    folder.open(folder.dataFile())->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
    bool tickable = false;
    gui::pushDialogHandler([&](QDialog& d) {
        // The radio button is clicked with the mouse, as a user would, before the box is read;
        // tickable then records whether the box could be ticked for that choice.
        QTest::mouseClick(d.findChild<QRadioButton*>(demo ? "demoRadioButton" : "dataRadioButton"), Qt::LeftButton);
        auto* always = test::child<QCheckBox>(d, "alwaysDataCheckBox");
        tickable = always->isEnabled();
        if (ticked)
            QTest::mouseClick(always, Qt::LeftButton);
        return click(d, "continuePushButton");
    });
    logIn();
    {
        MainWindow first(&m_messages);
        first.runStartUpSequence();
        QCOMPARE(QFileInfo(first.session()->database()).fileName(),
                 demo ? QStringLiteral("DEMO.FDB") : QStringLiteral("DATA.FDB"));
    }
    QCOMPARE(tickable, !demo);
    // Only a ticked, enabled box with the shop's data stores "always open data".
    QCOMPARE(startup::StartSettings::load().alwaysOpenData, !askedAgain);

    // The choice handler is queued only when the question must come back. When the choice was
    // remembered, a choice window would count as unscripted.
    if (askedAgain)
        chooseDatabase(false);
    // The second start always opens DATA.FDB: either remembered, or chosen again through the
    // handler above.
    logIn();
    MainWindow next(&m_messages);
    next.runStartUpSequence();
    QCOMPARE(next.state(), MainWindow::State::Running);
    QCOMPARE(QFileInfo(next.session()->database()).fileName(), QStringLiteral("DATA.FDB"));
    QCOMPARE(gui::pendingDialogHandlers(), 0);
    QCOMPARE(gui::unscriptedDialogs(), 0); // no database choice came unasked for

    // The options bring the question back.
    gui::pushDialogHandler([&](QDialog& d) {
        auto* ask = test::child<QCheckBox>(d, "askDatabaseCheckBox");
        if (!ask->isChecked())
            QTest::mouseClick(ask, Qt::LeftButton);
        return click(d, "okPushButton");
    });
    next.action(QStringLiteral("optionsAction"))->trigger();
    // Asking again at start means the data is no longer opened by itself.
    QVERIFY(!startup::StartSettings::load().alwaysOpenData);
    QVERIFY(m_messages.shown().isEmpty());
}

// The window manager may hand the focus to the main window a moment after the database choice opened over it:
// the first key the user presses still goes to the choice.
void TestMainWindow::theFirstKeyReachesTheFirstWindow()
{
    test::TestDataFolder folder;
    folder.open(folder.dataFile())->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
    MainWindow w(&m_messages);
    bool taken = false;
    QString focusWindow;
    // The choice handler plays the window manager. It waits until the dialog is active, then
    // activates the main window behind it, as a late focus change would.
    gui::pushDialogHandler([&](QDialog& d) {
        if (!QTest::qWaitForWindowActive(&d))
            qFatal("the database choice never became active");
        // Counts how often the main window is activated from here on, so the test knows the late
        // focus really happened.
        const test::ActivationWatch mainWindow(w);
        w.activateWindow(); // the window manager's late focus
        // The main window has it for a moment; then the choice, if the program gives it back.
        if (!QTest::qWaitFor([&] { return mainWindow.activations() > 0; }, 10000))
            qFatal("the main window never became active");
        // No failure here if the dialog never becomes active again: the window that has the focus
        // is recorded and checked once the start is over.
        QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }, 10000);
        focusWindow = QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QString();
        // The key goes where the keyboard sends it: to the window that has the focus.
        if (QWindow* target = QGuiApplication::focusWindow())
            QTest::keyClick(target, Qt::Key_Return);
        // The key counts only if it accepted and closed the choice.
        taken = d.result() == QDialog::Accepted && !d.isVisible();
        // Otherwise the test clicks Continue itself, so the start can still finish and the checks
        // below can report what went wrong.
        if (!taken)
            click(d, "continuePushButton");
        return d.result();
    });
    logIn();
    // runStartUpSequence is not called directly: once the window is shown, QTRY_COMPARE waits, up
    // to its default five seconds, for it to reach Running.
    w.show();
    QTRY_COMPARE(w.state(), MainWindow::State::Running);
    QCOMPARE(focusWindow, QStringLiteral("databaseChoiceDialog"));
    QVERIFY(taken);
}

void TestMainWindow::anOlderDatabaseGetsTheSearchIndexAtItsFirstStart()
{
    test::TestDataFolder folder;
    {
        // DATA.FDB as the program made it before the search index, with a customer in it.
        auto s = folder.open(folder.dataFile());
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        // Removes the search triggers, procedure and table, then the running totals triggers and
        // table, so the file looks like one made before both existed.
        s->execute(QStringLiteral("drop trigger SG_CUSTOMERS"));
        s->execute(QStringLiteral("drop trigger SG_PARTS"));
        s->execute(QStringLiteral("drop procedure RZ_SEARCHGRAMS"));
        s->execute(QStringLiteral("drop table SEARCHGRAMS"));
        s->execute(QStringLiteral("drop trigger ST_CUSTOMERS"));
        s->execute(QStringLiteral("drop trigger ST_PARTS"));
        s->execute(QStringLiteral("drop table SHOPTOTALS"));
        s->execute(
            QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME, ACCBAL) values (7, 'C7', 'Smithers', -8.25)"));
    }
    chooseDatabase(false);
    logIn();
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    QCOMPARE(w.shell().currentUser, 1); // started as ever
    // The first start builds the search index for the rows already there.
    QVERIFY(searchindex::isComplete(*w.shell().session));
    QCOMPARE(w.shell()
                 .session->scalar(QStringLiteral("select count(*) from SEARCHGRAMS where SRC = 4 and ROWID = 7"))
                 .toInt(),
             6); // SMI MIT ITH THE HER ERS
    // And the Main tab's running totals, counted from the rows it holds.
    const auto totals = runningtotals::read(*w.shell().session);
    QVERIFY(totals);
    QCOMPARE(totals->customersInDebt, 1);
    // A balance of -8.25 counts as 8.25 owed by one customer.
    QCOMPARE(totals->owedByCustomers.toString(), QStringLiteral("8.25"));
    QCOMPARE(m_messages.texts(), QStringList{});
}

void TestMainWindow::mainTabFiguresLeadToTheirLists()
{
    test::TestDataFolder folder;
    {
        auto s = folder.open(folder.dataFile());
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        s->execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME, ACCBAL) values (1, 'C1', 'Owes', -12.5)"));
        for (int k = 1; k <= 5; ++k)
            s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, STATUS) values (?, ?, 1, ?)"),
                       {k, QStringLiteral("WO%1").arg(k), k <= 3 ? 3 : 2}); // three waiting for parts
    }
    chooseDatabase(false);
    logIn();
    MainWindow w(&m_messages);
    w.runStartUpSequence();
    // The spy is set up right after the start, to catch the dashboard's signal that it has read
    // its figures.
    QSignalSpy read(w.dashboard(), &gui::DashboardPanel::refreshed);
    // Waits up to 10 s for that signal.
    QVERIFY(read.wait(10000));
    // Then waits until no read is still going, so the tiles hold final figures.
    QTRY_VERIFY(!w.dashboard()->isReading());
    QCOMPARE(test::child<QPushButton>(w, "dashboardStatus3")->text(), QStringLiteral("Waiting For Parts\n3"));
    QCOMPARE(test::child<QPushButton>(w, "dashboardStatus2")->text(), QStringLiteral("In Progress\n2"));
    QCOMPARE(test::child<QPushButton>(w, "dashboardDebt")->text(),
             QStringLiteral("Customers owe\n12.50 (1 customers)"));
    // The backup label carries a "warning" property, since no backup is known for this new file.
    QVERIFY(test::child<QLabel>(w, "dashboardBackup")->property("warning").toBool()); // no backup known

    // A click on a state shows the Work Orders page with only those work orders; Show All brings back the rest.
    QTest::mouseClick(test::child<QPushButton>(w, "dashboardStatus3"), Qt::LeftButton);
    // Tab 2 is the Work Orders page.
    QCOMPARE(w.pages()->currentIndex(), 2);
    QCOMPARE(w.workOrderList()->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(w.workOrderList()->value(r, QStringLiteral("wonamex")).toString(),
                 QStringLiteral("Waiting For Parts"));
    // Newest first, in either list.
    const auto workids = [&w] {
        QList<int> keys;
        for (int r = 0; r < w.workOrderList()->rowCount(); ++r)
            keys << w.workOrderList()->value(r, QStringLiteral("workid")).toInt();
        return keys;
    };
    QCOMPARE(workids(), (QList<int>{3, 2, 1}));
    // The filter bar shows while a filter is on and hides again after Show All.
    QVERIFY(test::child<QWidget>(w, "workOrderFilterBar")->isVisibleTo(&w));
    QTest::mouseClick(test::child<QPushButton>(w, "showAllWorkOrdersPushButton"), Qt::LeftButton);
    QCOMPARE(w.workOrderList()->rowCount(), 5);
    QCOMPARE(workids(), (QList<int>{5, 4, 3, 2, 1}));
    QVERIFY(!test::child<QWidget>(w, "workOrderFilterBar")->isVisibleTo(&w));
    // Waits for the dashboard to finish any read in progress before the report part starts.
    w.dashboard()->waitUntilRead();

    // The takings lead to the revenue sheet, for today and for the month so far.
    auto* launcher = w.findChild<gui::ReportsLauncher*>();
    QVERIFY(launcher);
    // Each takings tile with the date range its click must choose.
    const struct
    {
        const char* tile;
        reports::RangeChoice range;
    } takings[] = {{"dashboardToday", reports::RangeChoice::Today},
                   {"dashboardMonth", reports::RangeChoice::MonthToDate}};
    for (const auto& t : takings) {
        // The launcher is set to Custom first, so a matching choice afterwards must come from the
        // click and not from the previous pass.
        launcher->setChoice(reports::RangeChoice::Custom);
        QString title, range;
        gui::pushDialogHandler([&](QDialog& d) {
            // The opened dialog is taken to be the report preview, and its title and date range
            // parameter are read before it is rejected.
            const auto& shown = static_cast<gui::ReportPreview&>(d).report();
            title = shown.layout.title;
            range = shown.data.parameters.value(QStringLiteral("daterange")).toString();
            d.reject();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(test::child<QPushButton>(w, t.tile), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Workorder Revenue"));
        QCOMPARE(launcher->choice(), t.range);
        // The report's date range is the same text the date range function gives for that choice.
        QCOMPARE(range, reports::dateRange(t.range).text);
    }
}

// Builds the application object and runs every test slot of TestMainWindow.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
