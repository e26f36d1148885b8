// The two questions of the start: which database to open, and - once, for the shop's own data - which kind of
// business the shop is.
#include "TestDatabase.h"
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/base/MessageFunnel.h"
#include "core/data/DataFolder.h"
#include "core/data/DatabaseSetup.h"
#include "core/demo/DemoDatabase.h"
#include "core/maintenance/FirstRun.h"
#include "gui/maintenance/BusinessTypeWindow.h"
#include "gui/maintenance/DatabaseChoiceWindow.h"
#include "gui/shell/DialogRunner.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace rz;
using rz::gui::BusinessTypeWindow;
using rz::gui::DatabaseChoiceWindow;

namespace {

// Reads the shop's business type as text from OPTIONS, so that a test can compare the stored
// answer with what it expects.
QString businessType(Session& session)
{
    return session.scalar(QStringLiteral("select THEBIZTYPE from OPTIONS")).toString();
}

// The rows of FIRSTRUN as their DONE values.
QList<int> firstRunRows(Session& session)
{
    // Holds one entry per FIRSTRUN row, in the order the query returns them. An empty list means
    // the question was never answered, and {1} means it was answered once. A second DONE row would
    // show as {1, 1} and fail the comparisons that expect {1}.
    QList<int> done;
    const db::QueryResult rows = session.query(QStringLiteral("select DONE from FIRSTRUN"));
    for (int i = 0; i < rows.size(); ++i)
        done << rows.value(i, "DONE").toInt();
    return done;
}

// Files of a data folder as a test lays them out: "DATA.FDB" a new database, "DATA.FDB=junk" bytes that are no
// database (an unfinished or damaged file).
void layOut(const QString& folder, const QStringList& files)
{
    // The folder and any missing parents are made first, because opening a file for writing does
    // not create its directory.
    QDir().mkpath(folder);
    for (const QString& entry : files) {
        // The file name is the part before the first '='. "DATA.FDB=junk" gives "DATA.FDB", and an
        // entry with no '=' is taken whole, so "DEMO.FDB.new=junk" gives "DEMO.FDB.new".
        const QString path = QDir(folder).filePath(entry.section(QLatin1Char('='), 0, 0));
        if (entry.endsWith(QLatin1String("=junk"))) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Writes 50000 copies of one byte. dataKeptAsideByARestoreIsNotReplaced compares
            // against this exact content to prove the file was left untouched.
            f.write(QByteArray(50000, '\x5a'));
        } else {
            // Every entry without "=junk" becomes a copy of a fresh database, whatever its name
            // ends with.
            test::copyFreshDatabase(path);
        }
    }
}

QStringList filesIn(const QString& folder)
{
    // Lists files only, hidden ones included, sorted by name. Subfolders such as the kept folder
    // of a restore never appear in the lists the tests compare.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Small counts for any demonstration database that setup::prepareDataFolder builds in these tests.
DemoSize smallDemo()
{
    DemoSize size;
    size.customers = 3;
    size.workOrders = 5;
    size.parts = 5;
    size.vendors = 1;
    size.technicians = 1;
    size.workers = 1;
    return size;
}

} // namespace

// init and cleanup run around every test function, so each one starts with an empty message record
// and scripted dialogs. Each must also leave no dialog unhandled and no handler unused.
class TestFirstRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void businessTypeRule_data();
    void businessTypeRule();
    void questionOnlyForAnUnansweredDataDatabase_data();
    void questionOnlyForAnUnansweredDataDatabase();
    void businessWindowAsShown();
    void businessWindowAnswers_data();
    void businessWindowAnswers();
    void databaseChoiceWindowAsShown();
    void databaseChoiceCountsHoweverClosed_data();
    void databaseChoiceCountsHoweverClosed();
    void dataFolderIsMadeOnlyWhereItIsNew_data();
    void dataFolderIsMadeOnlyWhereItIsNew();
    void newDatabaseNeverTakesTheNameOfAFileThatIsThere();
    void dataKeptAsideByARestoreIsNotReplaced();

private:
    // Takes the place of the real message boxes. Answers are queued with answer() before the code
    // asks, and what was shown is read back with shown() and texts().
    ScriptedMessages m_messages;
};

void TestFirstRun::initTestCase()
{
    // Runs once, before the first test function.
    test::prepareEngine();
}

void TestFirstRun::init()
{
    // Clearing comes before installing, so answers and records from the previous test cannot reach
    // this one.
    m_messages.clear();
    installMessageFunnel(&m_messages);
    test::startScriptedDialogs();
}

void TestFirstRun::cleanup()
{
    // Each dialog a test opens must have met a handler pushed with gui::pushDialogHandler, and
    // each pushed handler must have been used. The funnel is then removed so that no later code
    // reaches m_messages.
    QCOMPARE(gui::unscriptedDialogs(), 0);
    QCOMPARE(gui::pendingDialogHandlers(), 0);
    installMessageFunnel(nullptr);
}

void TestFirstRun::businessTypeRule_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("typed");
    // In the rows of businessTypeRule_data, the list rows are 0 Vehicles, 1 Boats, 2 Ships, 5
    // Machines and 6 It's below, as businessWindowAsShown checks.
    QTest::addColumn<QString>("stored"); // null: left as it was
    QTest::newRow("Boats, nothing typed") << 1 << ""
                                          << "Boats";
    QTest::newRow("Machines, nothing typed") << 5 << ""
                                             << "Machines";
    // Blanks alone count as nothing typed, so the selected row decides. Row 0 gives "Vehicles".
    QTest::newRow("first item, blanks typed") << 0 << "   "
                                              << "Vehicles";
    // Typed text is trimmed and beats any selection: "  Bicycles " with Ships selected stores
    // "Bicycles".
    QTest::newRow("typed text wins over Ships") << 2 << "  Bicycles "
                                                << "Bicycles";
    QTest::newRow("typed text with It's below") << 6 << "\tTractors\t"
                                                << "Tractors";
    // With no row selected (-1), the typed text alone decides.
    QTest::newRow("typed text with no selection") << -1 << "Lawn mowers"
                                                  << "Lawn mowers";
    // "It's below" with nothing typed, or only blanks, stores no type; OPTIONS keeps its earlier
    // value.
    QTest::newRow("It's below, nothing typed") << 6 << "" << QString();
    QTest::newRow("It's below, blanks typed") << 6 << "    " << QString();
}

void TestFirstRun::businessTypeRule()
{
    QFETCH(int, selected);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    test::TestDatabase db;
    Session& s = db.session();
    // A type that none of the rows stores, so that "left as it was" is told apart from every answer.
    QVERIFY_DB(s.execute(QStringLiteral("update OPTIONS set THEBIZTYPE = ?"), {QStringLiteral("Cranes")}));
    QVERIFY(firstRunRows(s).isEmpty());

    // Selection and typed text go straight to applyBusinessType, without the window.
    QVERIFY_DB(applyBusinessType(s, selected, typed));

    // A null expected value means the "Cranes" set above must still be there.
    QCOMPARE(businessType(s), stored.isNull() ? QStringLiteral("Cranes") : stored);
    // However it was answered, the question has been answered.
    QCOMPARE(firstRunRows(s), QList<int>{1});
    // With a FIRSTRUN row present, the question is not needed again, even for a data database.
    QVERIFY(!businessQuestionNeeded(s, true));
    // applyBusinessType must not leave a transaction open behind it.
    QVERIFY(!s.inTransaction());
}

void TestFirstRun::questionOnlyForAnUnansweredDataDatabase_data()
{
    QTest::addColumn<bool>("dataDatabase");
    QTest::addColumn<bool>("answeredBefore");
    QTest::addColumn<bool>("asked");
    // Only a data database with no FIRSTRUN row gets the question. A demonstration database is
    // never asked, answered or not.
    QTest::newRow("new data database") << true << false << true;
    QTest::newRow("data database answered") << true << true << false;
    QTest::newRow("demonstration, never answered") << false << false << false;
    QTest::newRow("demonstration, answered") << false << true << false;
}

void TestFirstRun::questionOnlyForAnUnansweredDataDatabase()
{
    QFETCH(bool, dataDatabase);
    QFETCH(bool, answeredBefore);
    QFETCH(bool, asked);
    test::TestDatabase db;
    if (answeredBefore)
        QVERIFY_DB(db.session().execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)")));
    // Starts as the opposite of the expected answer, so the comparison below can pass only if the
    // call's result was really assigned.
    bool needed = !asked;
    QVERIFY_DB(needed = businessQuestionNeeded(db.session(), dataDatabase));
    QCOMPARE(needed, asked);
}

void TestFirstRun::businessWindowAsShown()
{
    BusinessTypeWindow window;
    // The exact title the window is expected to carry.
    QCOMPARE(window.windowTitle(), QStringLiteral("Vozavorav"));
    auto* list = window.findChild<QListWidget*>(QStringLiteral("businessListWidget"));
    auto* another = window.findChild<QLineEdit*>(QStringLiteral("anotherLineEdit"));
    auto* ok = window.findChild<QPushButton*>(QStringLiteral("okPushButton"));
    QVERIFY(list && another && ok);

    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    // The order matters: the row numbers in businessTypeRule_data and businessWindowAnswers_data
    // index this list.
    QCOMPARE(items, (QStringList{"Vehicles", "Boats", "Ships", "Computers", "Airplanes", "Machines", "It's below"}));
    // The first row is selected from the start, so pressing Ok at once answers "Vehicles".
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(another->text().isEmpty());
    QCOMPARE(ok->text(), QStringLiteral("&Ok"));
    QVERIFY(ok->isDefault());

    QStringList labels;
    for (const QLabel* label : window.findChildren<QLabel*>())
        labels << label->text();
    // The label is compared character for character, including the doubled blank before "or".
    QVERIFY(labels.contains(
        QStringLiteral("Select Your Business: The type of repair, maintenance  or manufacturing outlet")));
    QVERIFY(labels.contains(QStringLiteral("Another")));
}

void TestFirstRun::businessWindowAnswers_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<QString>("stored"); // null: left as it was
    QTest::addColumn<bool>("answered");
    QTest::newRow("Boats with Ok") << 1 << "" << true << "Boats" << true;
    QTest::newRow("typed with Ok") << 3 << "  Forklifts  " << true << "Forklifts" << true;
    // Ok with "It's below" and nothing typed counts as an answer: FIRSTRUN gets its row, but the
    // type stays as it was.
    QTest::newRow("It's below with Ok") << 6 << "" << true << QString() << true;
    // Closing without Ok leaves no answer: the type is unchanged, FIRSTRUN stays empty and the
    // question is needed again.
    QTest::newRow("Ships, closed") << 2 << "" << false << QString() << false;
    QTest::newRow("typed, closed") << 0 << "Forklifts" << false << QString() << false;
}

void TestFirstRun::businessWindowAnswers()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(bool, pressOk);
    QFETCH(QString, stored);
    QFETCH(bool, answered);
    test::TestDatabase db;
    Session& s = db.session();
    // Kept to check the rows whose stored value is null, where the type must not change.
    const QString before = businessType(s);

    // The handler runs in place of the user when ask shows the dialog. Its return value stands for
    // the dialog's result, and -1 means the expected widgets were not found.
    gui::pushDialogHandler([&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("businessListWidget"));
        auto* another = dialog.findChild<QLineEdit*>(QStringLiteral("anotherLineEdit"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("okPushButton"));
        if (!list || !another || !ok)
            return -1;
        list->setCurrentRow(row);
        // Key clicks append to the line edit, which starts empty, so the text typed is exactly
        // "typed".
        QTest::keyClicks(another, typed);
        if (pressOk)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            dialog.close();
        // After Ok or close, result() holds accepted or rejected, and that is handed back as the
        // dialog's outcome.
        return dialog.result();
    });
    // Same pattern as in questionOnlyForAnUnansweredDataDatabase: the opposite value, so that only
    // the call can make the comparison pass.
    bool result = !answered;
    QVERIFY_DB(result = BusinessTypeWindow::ask(s, nullptr));

    QCOMPARE(result, answered);
    QCOMPARE(businessType(s), stored.isNull() ? before : stored);
    // A FIRSTRUN row is written only when the window was answered, never on close.
    QCOMPARE(firstRunRows(s), answered ? QList<int>{1} : QList<int>{});
    QCOMPARE(businessQuestionNeeded(s, true), !answered);
    // Neither answering nor closing may show a message.
    QVERIFY(m_messages.shown().isEmpty());
}

void TestFirstRun::databaseChoiceWindowAsShown()
{
    DatabaseChoiceWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Database"));
    auto* demo = window.findChild<QRadioButton*>(QStringLiteral("demoRadioButton"));
    auto* data = window.findChild<QRadioButton*>(QStringLiteral("dataRadioButton"));
    auto* proceed = window.findChild<QPushButton*>(QStringLiteral("continuePushButton"));
    QVERIFY(demo && data && proceed);
    QCOMPARE(demo->text(), QStringLiteral("Use the demonstration database"));
    QCOMPARE(data->text(), QStringLiteral("Use the database for the new software."));
    // The data database is the preselected choice, and demoChosen agrees before anything is
    // clicked.
    QVERIFY(data->isChecked());
    QVERIFY(!demo->isChecked());
    QCOMPARE(proceed->text(), QStringLiteral("&Continue"));
    QVERIFY(proceed->isDefault());
    QVERIFY(!window.demoChosen());
}

void TestFirstRun::databaseChoiceCountsHoweverClosed_data()
{
    QTest::addColumn<bool>("pickDemo");
    QTest::addColumn<QString>("closedBy");
    // Two choices times four ways of closing gives eight rows, named for example "demonstration,
    // escape".
    for (const bool demo : {true, false}) {
        const char* which = demo ? "demonstration" : "data";
        for (const char* how : {"continue", "enter", "close button", "escape"})
            QTest::addRow("%s, %s", which, how) << demo << QString::fromLatin1(how);
    }
}

void TestFirstRun::databaseChoiceCountsHoweverClosed()
{
    QFETCH(bool, pickDemo);
    QFETCH(QString, closedBy);
    bool wasVisibleAfter = true;
    gui::pushDialogHandler([&](QDialog& dialog) {
        auto* demo = dialog.findChild<QRadioButton*>(QStringLiteral("demoRadioButton"));
        auto* data = dialog.findChild<QRadioButton*>(QStringLiteral("dataRadioButton"));
        auto* proceed = dialog.findChild<QPushButton*>(QStringLiteral("continuePushButton"));
        if (!demo || !data || !proceed)
            return -1;
        // Changing one's mind before closing: the last selection counts.
        QTest::mouseClick(pickDemo ? data : demo, Qt::LeftButton);
        // The second click sets the selection that should count. The first click picks the other
        // button, so a window that remembered its first click would fail.
        QTest::mouseClick(pickDemo ? demo : data, Qt::LeftButton);
        if (closedBy == QLatin1String("continue"))
            QTest::mouseClick(proceed, Qt::LeftButton);
        else if (closedBy == QLatin1String("enter"))
            QTest::keyClick(&dialog, Qt::Key_Return);
        else if (closedBy == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        // Read before the handler returns, to prove every way of closing actually closes the
        // window.
        wasVisibleAfter = dialog.isVisible();
        return dialog.result();
    });
    // The choice is reported from the radio buttons even when the window is rejected by Escape or
    // its close button.
    QCOMPARE(DatabaseChoiceWindow::ask(nullptr).demo, pickDemo);
    QVERIFY(!wasVisibleAfter);
}

void TestFirstRun::dataFolderIsMadeOnlyWhereItIsNew_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("dataChosen");
    QTest::addColumn<bool>("answer"); // to the question about a missing DATA.FDB, when it is asked
    QTest::addColumn<bool>("asked");  // whether it is asked
    QTest::addColumn<bool>("goesOn"); // false: the program ends
    QTest::addColumn<QStringList>("after");
    const QStringList both{"DATA.FDB", "DEMO.FDB"};
    // An empty folder gets both databases without any question.
    QTest::newRow("new folder: both made silently") << QStringList{} << true << false << false << true << both;
    // Files ending in ".new" are leftovers of a build that stopped. They are built again, and none
    // remains under its ".new" name.
    QTest::newRow("first start stopped while building: the unfinished files made again")
        << QStringList{"DATA.FDB.new=junk", "DEMO.FDB.new=junk"} << true << false << false << true << both;
    QTest::newRow("first start stopped after DATA.FDB: the demonstration made again")
        << QStringList{"DATA.FDB", "DEMO.FDB.new=junk"} << true << false << false << true << both;
    // A missing DATA.FDB next to an existing DEMO.FDB raises the question. Answering No ends the
    // program and creates nothing.
    QTest::newRow("DATA.FDB missing, the user quits")
        << QStringList{"DEMO.FDB"} << true << false << true << false << QStringList{"DEMO.FDB"};
    QTest::newRow("DATA.FDB missing, the user wants an empty one")
        << QStringList{"DEMO.FDB"} << true << true << true << true << both;
    // When the demonstration is chosen, the missing DATA.FDB is neither asked about nor made.
    QTest::newRow("DATA.FDB missing, the demonstration chosen: left missing")
        << QStringList{"DEMO.FDB"} << false << false << false << true << QStringList{"DEMO.FDB"};
    QTest::newRow("DEMO.FDB missing: made again") << QStringList{"DATA.FDB"} << true << false << false << true << both;
    // A DATA.FDB that is no database keeps its bytes, because it is in the kept list checked
    // further down.
    QTest::newRow("damaged DATA.FDB: kept as it is")
        << QStringList{"DATA.FDB=junk", "DEMO.FDB"} << true << false << false << true << both;
}

void TestFirstRun::dataFolderIsMadeOnlyWhereItIsNew()
{
    QFETCH(QStringList, before);
    QFETCH(bool, dataChosen);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, goesOn);
    QFETCH(QStringList, after);
    QTemporaryDir documents;
    // The data folder sits under the temporary documents folder, which is removed when the test
    // ends.
    const QString folder = datafolder::dataFolderUnder(documents.path());
    layOut(folder, before);
    // Each file laid out under its own name, meaning not a ".new" leftover, is recorded with its
    // bytes. It must come out byte for byte the same.
    QHash<QString, QByteArray> kept; // the files that were there under their own names
    for (const QString& entry : before)
        if (!entry.section(QLatin1Char('='), 0, 0).endsWith(QLatin1String(".new")))
            kept[entry.section(QLatin1Char('='), 0, 0)] =
                test::fileBytes(QDir(folder).filePath(entry.section('=', 0, 0)));
    // Queued in every row, but used only where the question is actually asked.
    m_messages.answer(answer);

    bool result = !goesOn;
    QVERIFY_DB(result = setup::prepareDataFolder(folder, dataChosen, smallDemo(), m_messages));

    QCOMPARE(result, goesOn);
    const QString data = datafolder::dataDatabase(folder);
    // The question must name the full path of DATA.FDB, and it must be the only message shown.
    // Rows without the question expect no message at all.
    QCOMPARE(m_messages.texts(),
             asked ? QStringList{QStringLiteral("The database file \"%1\" is missing. It holds the shop's records; it "
                                                "may have been moved, renamed or deleted.\n\nCreate a new, empty "
                                                "database in its place? Choose No to quit, so that the file can be put "
                                                "back (from a backup) first.")
                                     .arg(data)}
                   : QStringList{});
    if (asked)
        QCOMPARE(m_messages.shown().first().style, int(MessageFunnel::Question));
    // The folder must hold exactly the expected files, so no ".new" leftover or extra file may
    // remain.
    QCOMPARE(filesIn(folder), after);
    for (auto it = kept.begin(); it != kept.end(); ++it)
        QVERIFY2(test::fileBytes(QDir(folder).filePath(it.key())) == it.value(), qPrintable(it.key()));
    // What was made is complete.
    for (const QString& name : after)
        if (!kept.contains(name)) {
            // Each database that was built, rather than kept, is opened and must pass the schema
            // check with nothing reported.
            Session made(db::Connection::attach({QDir(folder).filePath(name), {}}));
            QCOMPARE(setup::checkSchema(made), QStringList{});
        }
}

void TestFirstRun::newDatabaseNeverTakesTheNameOfAFileThatIsThere()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("DATA.FDB"));
    layOut(folder.path(), {QStringLiteral("DATA.FDB=junk")});
    const QByteArray before = test::fileBytes(path);
    try {
        // Creating over an existing file must throw rather than return. Reaching the next line
        // fails the test.
        setup::createDatabaseFile(path);
        QFAIL("a new database was made over a file that was there");
    } catch (const rz::Error& e) {
        // The error shown to the user must name the file that stood in the way.
        QVERIFY2(e.userMessage().contains(path), qPrintable(e.userMessage()));
    }
    // The existing file keeps its bytes, and the folder holds that one file and nothing else.
    QCOMPARE(test::fileBytes(path), before);
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("DATA.FDB")});
}

// DATA.FDB missing while a restore that did not finish kept it aside: the user is told where it is, and no empty
// database is offered or made in its place.
void TestFirstRun::dataKeptAsideByARestoreIsNotReplaced()
{
    QTemporaryDir documents;
    const QString folder = datafolder::dataFolderUnder(documents.path());
    layOut(folder, {QStringLiteral("DEMO.FDB")});
    // A folder inside the data folder, whose name stands for where a restore set DATA.FDB aside.
    const QString kept = QDir(folder).filePath(QStringLiteral(".rozizoda-kept-Ab12Cd"));
    layOut(kept, {QStringLiteral("DATA.FDB=junk")}); // the shop's data, as far as this test cares
    m_messages.answer(true);                         // were the empty database offered, it would be taken

    // Starts true, so the check below passes only if prepareDataFolder returned false.
    bool result = true;
    QVERIFY_DB(result = setup::prepareDataFolder(folder, true, smallDemo(), m_messages));

    QVERIFY(!result);
    // Exactly one message, a warning, and no question. The queued answer is therefore never used
    // and no empty DATA.FDB is made.
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().first().style, int(MessageFunnel::Warning));
    // The warning names the full path of the file kept aside.
    QVERIFY2(m_messages.texts().first().contains(QDir(kept).filePath(QStringLiteral("DATA.FDB"))),
             qPrintable(m_messages.texts().first()));
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("DEMO.FDB")});
    // The file set aside is left as layOut wrote it.
    QCOMPARE(test::fileBytes(QDir(kept).filePath(QStringLiteral("DATA.FDB"))), QByteArray(50000, '\x5a'));
}

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
