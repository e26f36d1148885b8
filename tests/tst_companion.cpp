// The companion library as the program uses it: found beside the program, every entry point looked up by
// name when it is called, failures inside shown and survived, the work order list read from the database.
#include "TestDatabase.h"
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/base/MessageFunnel.h"
#include "gui/shell/CompanionFunnel.h"
#include "gui/shell/CompanionLibrary.h"
#include "gui/shell/DialogRunner.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

using namespace rz;
using rz::gui::CompanionFunnel;
using rz::gui::CompanionLibrary;

// Stands in for the user's browser: remembers the pages it was asked to open.
class Browser : public QObject
{
    Q_OBJECT
public:
    // Each URL handed to open() is appended in call order, so a test can check both what was
    // opened and that only one page was opened.
    QList<QUrl> opened;
public slots:
    // QDesktopServices::setUrlHandler calls this by name, so it has to stay a slot with exactly
    // this signature.
    void open(const QUrl& url) { opened << url; }
};

// Qt Test runs the private slots as test functions. initTestCase runs once before the first, init
// and cleanup run around each one, and cleanupTestCase runs after the last. m_library is loaded
// once and shared by all of them.
class TestCompanion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void loadsFromTheProgramFolder();
    void aMissingLibraryIsReported();
    void workOrderListColumns();
    // Each *_data function fills a table, and Qt Test runs the test of the same name once for each
    // row, reading the columns with QFETCH.
    void workOrderListStatusNames_data();
    void workOrderListStatusNames();
    void workOrderListConditions_data();
    void workOrderListConditions();
    void workOrderListUpperCased();
    void dataPathFollowsTheDocumentsVariable_data();
    void dataPathFollowsTheDocumentsVariable();
    void pagesComeFromConfiguration_data();
    void pagesComeFromConfiguration();
    void missingEntryPointsAnswerNothing();
    void failuresInsideAreShownAndSurvived();
    void funnelSendsStylesToTheBox_data();
    void funnelSendsStylesToTheBox();
    void funnelPlainMessageIsTheSimpleBox();
    void boxesSitOverTheWindowThatAsked();

private:
    // The base text followed by the rest; the rows of the one statement.
    db::QueryResult list(Session& session, const QString& rest);
    // Builds a fixed shop in a fresh test database. workOrderListColumns and
    // workOrderListConditions depend on its exact ids and values.
    void insertShop(Session& session);

    // Installed as the message funnel in init and cleared there, so shown() holds only what the
    // current test made the code show the user.
    ScriptedMessages m_messages;
    // Loaded once in initTestCase. Tests that need a missing, empty or failing library build their
    // own CompanionLibrary instead of touching this one.
    CompanionLibrary m_library;
    // The value of ROZIZODA_DOCUMENTS when the run started. cleanup writes it back because
    // dataPathFollowsTheDocumentsVariable sets or unsets the variable.
    QByteArray m_documents;
};

void TestCompanion::initTestCase()
{
    // Settings go to a folder of their own, away from the real program's.
    QStandardPaths::setTestModeEnabled(true);
    // Runs only after test mode is on, so it empties the test settings. Stale Pages/ values from
    // an earlier run cannot then change what bsite opens.
    QSettings(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda")).clear();
    m_documents = qgetenv("ROZIZODA_DOCUMENTS");
    test::prepareEngine();
    // The library's own error text is the failure message. If initTestCase fails, Qt Test runs
    // none of the other tests.
    QVERIFY2(m_library.load(), qPrintable(m_library.errorText()));
}

void TestCompanion::init()
{
    // Starts each test with an empty message record, so counts such as shown().size() == 1 refer
    // to this test alone.
    m_messages.clear();
    // From here on, messages shown through the funnel are recorded in m_messages.
    installMessageFunnel(&m_messages);
    test::startScriptedDialogs();
}

void TestCompanion::cleanup()
{
    // Any dialog that appeared during the test without a scripted answer makes the test fail here.
    QCOMPARE(gui::unscriptedDialogs(), 0);
    installMessageFunnel(nullptr);
    // Undoes whatever dataPathFollowsTheDocumentsVariable did to the variable, before the next
    // test reads dataPath().
    qputenv("ROZIZODA_DOCUMENTS", m_documents);
}

void TestCompanion::cleanupTestCase()
{
    // Leaves no test settings under these names once the run ends.
    QSettings(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda")).clear();
}

db::QueryResult TestCompanion::list(Session& session, const QString& rest)
{
    // The base text is asked for on every call, so a changed library answer shows up at once.
    const QString base = m_library.getQuery();
    // qFatal ends the whole test run, not just the current test.
    if (base.isEmpty())
        qFatal("the companion library gave no work order list");
    // rest begins with a space. For example, base + " order by workid desc" is sent as one
    // statement.
    return session.query(base + rest);
}

// Two customers, one vehicle, a second worker and three work orders: a completed one, one in progress without
// a vehicle, and an estimate whose customer has been removed.
void TestCompanion::insertShop(Session& session)
{
    // Customer 10 has a company name. Customer 11 at the next insert has none, so its COMPANYNAME
    // stays NULL.
    session.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, COMPANYNAME) "
                                   "values (?, ?, ?, ?, ?)"),
                    {10, QStringLiteral("C000010"), QStringLiteral("Ann"), QStringLiteral("O'Brien"),
                     QStringLiteral("Harbour Marine")});
    session.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME) values (?, ?, ?, ?)"),
                    {11, QStringLiteral("C000011"), QStringLiteral("Bob"), QStringLiteral("Smith")});
    // Vehicle 20 belongs to customer 10 and is the only vehicle, so only work order 100 has REG,
    // MAKE and the other vehicle columns filled.
    session.execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, MAKE, MODEL, TYEAR, VIN, COLOR) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {20, 10, QStringLiteral("AB 123"), QStringLiteral("Ford"), QStringLiteral("Transit"), 2015,
                     QStringLiteral("WF0XXXTTGXEA12345"), QStringLiteral("White")});
    // WID 2 is the COMPLETEDUSER of work order 100, so that row's USERNAME must read bjones.
    session.execute(QStringLiteral("insert into WORKER (WID, USERNAME) values (?, ?)"), {2, QStringLiteral("bjones")});
    // One insert text with nine placeholders serves all three work orders. Values are bound in the
    // order of the column list.
    const QString workOrder = QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, CUSTBALANCE, "
                                             "THEDATE, DATECOMP, COMPLETEDUSER) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Status 6 lists as Completed (see workOrderListStatusNames_data). The balance is negative and
    // the completion date is filled.
    session.execute(workOrder,
                    {100, QStringLiteral("WO000100"), 10, 20, 6, -12.5, QDate(2024, 3, 1), QDate(2024, 3, 4), 2});
    // Status 2 lists as In Progress. Vehicle, completion date and completing worker are NULL, yet
    // the row must still be listed.
    session.execute(workOrder, {101, QStringLiteral("WO000101"), 11, QVariant(), 2, 0.0, QDate(2024, 3, 5), QVariant(),
                                QVariant()});
    // CID 99 matches no customer, so the list must still return this estimate, with every customer
    // column NULL.
    session.execute(workOrder, {102, QStringLiteral("WO000102"), 99, QVariant(), 8, 40.0, QDate(2024, 3, 6), QVariant(),
                                QVariant()});
}

void TestCompanion::loadsFromTheProgramFolder()
{
    QVERIFY(m_library.isLoaded());
    // Compares folders only: the library's file name, turned absolute, must sit in the program's
    // own folder.
    QCOMPARE(QFileInfo(m_library.fileName()).absolutePath(), QCoreApplication::applicationDirPath());
    // The shared library does have the work order list entry point.
    QVERIFY(!m_library.getQuery().isEmpty());
}

void TestCompanion::aMissingLibraryIsReported()
{
    // No file of this name exists beside the program, so load() fails and errorText() has to name
    // the file it looked for.
    CompanionLibrary absent(QStringLiteral("nosuchcompanion"));
    QVERIFY(!absent.load());
    QVERIFY(!absent.isLoaded());
    QVERIFY(absent.errorText().contains(QLatin1String("nosuchcompanion")));
    // An unloaded library answers like one without entry points.
    QCOMPARE(absent.xBox(nullptr, QStringLiteral("Anyone there?"), MessageFunnel::Question), 0);
    // getQuery on an unloaded library gives an empty string.
    QVERIFY(absent.getQuery().isEmpty());
    // A failed load is reported only through errorText(). Nothing goes to the message funnel.
    QVERIFY(m_messages.shown().isEmpty());
}

void TestCompanion::workOrderListColumns()
{
    test::TestDatabase db;
    insertShop(db.session());
    db::QueryResult rows;
    // Descending order puts the rows at index 0, 1, 2 as work orders 102, 101, 100.
    QVERIFY_DB(rows = list(db.session(), QStringLiteral(" order by workid desc")));

    // The columns must come in exactly this order. ID is the work order number and ID2 the
    // customer number (see the checks for row 2).
    const QStringList expected{"WORKID",   "WONAMEX",     "ID",      "ID2",      "COMPANYNAME", "FIRSTNAME",
                               "LASTNAME", "CUSTBALANCE", "THEDATE", "REG",      "MAKE",        "MODEL",
                               "TYEAR",    "VIN",         "COLOR",   "DATECOMP", "USERNAME"};
    QStringList columns;
    // Upper-casing makes the comparison ignore the letter case the database returns column names
    // in.
    for (const QString& c : rows.columns)
        columns << c.toUpper();
    QCOMPARE(columns, expected);

    // Newest first, and no work order lost to a missing vehicle, customer or completing worker.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.value(0, "WORKID").toInt(), 102);
    QCOMPARE(rows.value(1, "WORKID").toInt(), 101);
    QCOMPARE(rows.value(2, "WORKID").toInt(), 100);

    // Index 2 is work order 100, the oldest. Every one of its columns is filled in insertShop.
    QCOMPARE(rows.value(2, "WONAMEX").toString(), QStringLiteral("Completed"));
    QCOMPARE(rows.value(2, "ID").toString(), QStringLiteral("WO000100"));
    QCOMPARE(rows.value(2, "ID2").toString(), QStringLiteral("C000010"));
    QCOMPARE(rows.value(2, "COMPANYNAME").toString(), QStringLiteral("Harbour Marine"));
    QCOMPARE(rows.value(2, "FIRSTNAME").toString(), QStringLiteral("Ann"));
    QCOMPARE(rows.value(2, "LASTNAME").toString(), QStringLiteral("O'Brien"));
    QCOMPARE(rows.value(2, "CUSTBALANCE").toDouble(), -12.5);
    QCOMPARE(rows.value(2, "THEDATE").toDate(), QDate(2024, 3, 1));
    QCOMPARE(rows.value(2, "REG").toString(), QStringLiteral("AB 123"));
    QCOMPARE(rows.value(2, "MAKE").toString(), QStringLiteral("Ford"));
    QCOMPARE(rows.value(2, "MODEL").toString(), QStringLiteral("Transit"));
    QCOMPARE(rows.value(2, "TYEAR").toInt(), 2015);
    QCOMPARE(rows.value(2, "VIN").toString(), QStringLiteral("WF0XXXTTGXEA12345"));
    QCOMPARE(rows.value(2, "COLOR").toString(), QStringLiteral("White"));
    QCOMPARE(rows.value(2, "DATECOMP").toDate(), QDate(2024, 3, 4));
    QCOMPARE(rows.value(2, "USERNAME").toString(), QStringLiteral("bjones"));

    QCOMPARE(rows.value(1, "WONAMEX").toString(), QStringLiteral("In Progress"));
    QCOMPARE(rows.value(1, "LASTNAME").toString(), QStringLiteral("Smith"));
    // Work order 101 has no vehicle, no completion date and no completing worker, so these columns
    // come back NULL.
    QVERIFY(rows.value(1, "REG").isNull());
    QVERIFY(rows.value(1, "USERNAME").isNull());
    QVERIFY(rows.value(1, "DATECOMP").isNull());

    QCOMPARE(rows.value(0, "ID").toString(), QStringLiteral("WO000102"));
    // Work order 102 keeps its own number (ID) even though its customer 99 is missing (ID2 is
    // NULL).
    QVERIFY(rows.value(0, "ID2").isNull());
}

void TestCompanion::workOrderListStatusNames_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "Open";
    QTest::newRow("2") << 2 << "In Progress";
    QTest::newRow("3") << 3 << "Waiting For Parts";
    QTest::newRow("4") << 4 << "Waiting For Tools";
    QTest::newRow("5") << 5 << "Waiting For Labor";
    QTest::newRow("6") << 6 << "Completed";
    QTest::newRow("7") << 7 << "Voided";
    QTest::newRow("8") << 8 << "Estimate";
    // Status 9 has no name. The null QString here makes the test require a NULL column, not an
    // empty string.
    QTest::newRow("no such status") << 9 << QString();
}

void TestCompanion::workOrderListStatusNames()
{
    QFETCH(int, status);
    QFETCH(QString, name);
    test::TestDatabase db;
    // Only WORKID, ID and STATUS are set. With no customer or vehicle, the row must still appear.
    QVERIFY_DB(db.session().execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, STATUS) values (1, ?, ?)"),
                                    {QStringLiteral("WO1"), status}));
    db::QueryResult rows;
    QVERIFY_DB(rows = list(db.session(), QStringLiteral(" order by workid desc")));
    QCOMPARE(rows.size(), 1);
    // Exactly the name: no padding to the longest one.
    QCOMPARE(rows.value(0, "WONAMEX").toString(), name);
    // Separates NULL from an empty string: known statuses must give a non-NULL name, and status 9
    // must give NULL.
    QCOMPARE(rows.value(0, "WONAMEX").isNull(), name.isNull());
}

void TestCompanion::workOrderListConditions_data()
{
    // Each condition is placed after " where " and uses the base text's aliases: wo for work
    // orders, ws for status names, c for customers.
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QList<int>>("workIds");
    QTest::newRow("work order number") << "wo.id = 'WO000101'" << QList<int>{101};
    QTest::newRow("status name") << "ws.wonamex = 'Completed'" << QList<int>{100};
    QTest::newRow("customer number") << "c.id = 'C000010'" << QList<int>{100};
    QTest::newRow("first name") << "c.firstname like 'B%'" << QList<int>{101};
    // The doubled quote is SQL's escape for one quote character, so this matches O'Brien.
    QTest::newRow("last name with a quote") << "c.lastname = 'O''Brien'" << QList<int>{100};
    // Matches every work order, so all three come back, newest first.
    QTest::newRow("the search's default") << "workid >0" << QList<int>{102, 101, 100};
    // "Completed", "In Progress" and "Estimate" all contain E. Of the last names, only O'BRIEN
    // contains O, and 102 has no customer at all, so only 100 passes.
    QTest::newRow("two conditions") << "upper (ws.wonamex) like '%E%' and  upper (c.lastname) like '%O%'"
                                    << QList<int>{100};
}

void TestCompanion::workOrderListConditions()
{
    QFETCH(QString, condition);
    QFETCH(QList<int>, workIds);
    test::TestDatabase db;
    insertShop(db.session());
    db::QueryResult rows;
    // For example: base + " where wo.id = 'WO000101' order by workid desc".
    QVERIFY_DB(rows =
                   list(db.session(), QStringLiteral(" where ") + condition + QStringLiteral(" order by workid desc")));
    QList<int> found;
    // Collects the ids in row order, so the comparison checks both which rows came back and their
    // order.
    for (int i = 0; i < rows.size(); ++i)
        found << rows.value(i, "WORKID").toInt();
    QCOMPARE(found, workIds);
}

void TestCompanion::workOrderListUpperCased()
{
    // The work order search upper-cases the whole base text before adding its condition; the list must still
    // run and the status names keep their spelling.
    test::TestDatabase db;
    insertShop(db.session());
    const QString upper = m_library.getQuery().toUpper();
    db::QueryResult rows;
    // With the base text upper-cased, the condition compares against upper(ws.wonamex), so the
    // pattern is written in capitals.
    QVERIFY_DB(rows = db.session().query(upper + QStringLiteral(" where  upper (ws.wonamex) like '%IN PROG%'")));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.value(0, "WORKID").toInt(), 101);
    // The status name must still come back in its original mixed case after the text was
    // upper-cased.
    QCOMPARE(rows.value(0, "WONAMEX").toString(), QStringLiteral("In Progress"));
    // The search's default condition on the upper-cased text returns all three work orders.
    QVERIFY_DB(rows = db.session().query(upper + QStringLiteral(" where workid >0")));
    QCOMPARE(rows.size(), 3);
}

void TestCompanion::dataPathFollowsTheDocumentsVariable_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("expected");
    // An absolute folder comes back unchanged.
    QTest::newRow("absolute folder") << "/srv/shop/documents"
                                     << "/srv/shop/documents";
    // A relative folder is resolved against the current directory, not the program's folder.
    QTest::newRow("relative folder") << "shop/documents" << QDir::current().absoluteFilePath("shop/documents");
    // The variable is stored as UTF-8, so these characters survive only if dataPath() decodes it
    // as UTF-8.
    QTest::newRow("letters beyond ASCII")
        << QString::fromUtf8("/srv/Zoë's Garage/Документы") << QString::fromUtf8("/srv/Zoë's Garage/Документы");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With the variable unset, the documents location is expected. If that is empty, the home
    // folder is expected instead.
    QTest::newRow("not set") << QString() << (documents.isEmpty() ? QDir::homePath() : documents);
}

void TestCompanion::dataPathFollowsTheDocumentsVariable()
{
    QFETCH(QString, variable);
    QFETCH(QString, expected);
    // The "not set" row removes the variable entirely instead of setting it to an empty value.
    if (variable.isEmpty())
        qunsetenv("ROZIZODA_DOCUMENTS");
    else
        qputenv("ROZIZODA_DOCUMENTS", variable.toUtf8());
    // m_library was loaded before the variable changed, so dataPath() must read the environment at
    // the time of the call.
    QCOMPARE(m_library.dataPath(), expected);
}

void TestCompanion::pagesComeFromConfiguration_data()
{
    // Page 1 is Help, page 2 Home and page 4 Forum. Pages 3 and 0 have no setting and must open
    // nothing.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("opened");
    QTest::newRow("help contents") << 1 << "https://help.shop.test/contents";
    QTest::newRow("home page") << 2 << "https://home.shop.test/";
    QTest::newRow("forum") << 4 << "https://forum.shop.test/board";
    QTest::newRow("no page 3") << 3 << QString();
    QTest::newRow("no page 0") << 0 << QString();
}

void TestCompanion::pagesComeFromConfiguration()
{
    QFETCH(int, page);
    QFETCH(QString, opened);
    // Same organisation and application names as initTestCase uses, so these values land in the
    // test settings.
    QSettings settings(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda"));
    settings.setValue(QStringLiteral("Pages/Help"), QStringLiteral("https://help.shop.test/contents"));
    settings.setValue(QStringLiteral("Pages/Home"), QStringLiteral("https://home.shop.test/"));
    settings.setValue(QStringLiteral("Pages/Forum"), QStringLiteral("https://forum.shop.test/board"));
    // Writes the values out before bsite runs.
    settings.sync();

    Browser browser;
    // https pages go to browser.open instead of a real browser. The handler is removed before the
    // local browser object goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    m_library.bsite(page);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // Removes the Pages values so they do not outlast this row.
    settings.clear();

    if (opened.isEmpty())
        QVERIFY(browser.opened.isEmpty());
    else
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(opened)});
    // A page with no setting is skipped silently: no message reaches the user.
    QVERIFY(m_messages.shown().isEmpty());
}

void TestCompanion::missingEntryPointsAnswerNothing()
{
    // This library loads but has no entry points, so every call must give the empty answer.
    CompanionLibrary empty(QStringLiteral("emptycompanion"));
    QVERIFY2(empty.load(), qPrintable(empty.errorText()));
    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");

    // Each call gives its empty result: 0, an empty list text, an empty path, and no page opened.
    QCOMPARE(empty.xBox(nullptr, QStringLiteral("Do you want to add another record?"), MessageFunnel::Question), 0);
    QVERIFY(empty.getQuery().isEmpty());
    QVERIFY(empty.dataPath().isEmpty());
    empty.bsite(1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QVERIFY(browser.opened.isEmpty());
    QVERIFY(m_messages.shown().isEmpty());
    // A question nobody could answer counts as No.
    CompanionFunnel funnel(empty);
    // ask() gets 0 from xBox and turns it into No.
    QVERIFY(!funnel.ask(QStringLiteral("Do you want to add another record?")));
}

void TestCompanion::failuresInsideAreShownAndSurvived()
{
    CompanionLibrary failing(QStringLiteral("recordingcompanion"));
    // This library's entry points fail on purpose for certain inputs. CompanionLibrary must turn
    // each failure into one plain message and go on.
    QVERIFY2(failing.load(), qPrintable(failing.errorText()));

    QVERIFY(failing.getQuery().isEmpty());
    // Exactly one message per failing call.
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().at(0).text, QStringLiteral("The work order list is not available."));
    QCOMPARE(m_messages.shown().at(0).style, int(MessageFunnel::Plain));

    // The text "break" makes the library's box fail. The answer becomes 0 and a second message is
    // recorded.
    QCOMPARE(failing.xBox(nullptr, QStringLiteral("break"), MessageFunnel::Question), 0);
    QCOMPARE(m_messages.shown().size(), 2);
    QCOMPARE(m_messages.shown().at(1).text, QStringLiteral("The box broke down."));

    // Something thrown that is not an exception still gets a message of its own.
    QVERIFY(failing.dataPath().isEmpty());
    QCOMPARE(m_messages.shown().size(), 3);
    QCOMPARE(m_messages.shown().at(2).style, int(MessageFunnel::Plain));
    QVERIFY(!m_messages.shown().at(2).text.isEmpty());

    // The library is still usable afterwards.
    QCOMPARE(failing.xBox(nullptr, QStringLiteral("Saved."), MessageFunnel::Information), 1);
}

void TestCompanion::funnelSendsStylesToTheBox_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::newRow("warning") << int(MessageFunnel::Warning) << "Please enter a valid name" << 1;
    QTest::newRow("information") << int(MessageFunnel::Information) << "Feedback sent successfully" << 1;
    // The answers 1 and 6 are those the recording library returns for each style. The test only
    // passes them through.
    QTest::newRow("question") << int(MessageFunnel::Question) << "Do you want to add another record?" << 6;
    // Checks that text outside ASCII reaches the library intact as UTF-16.
    QTest::newRow("letters beyond ASCII") << int(MessageFunnel::Warning) << QString::fromUtf8("Zoë – Документы ✓") << 1;
}

void TestCompanion::funnelSendsStylesToTheBox()
{
    QFETCH(int, style);
    QFETCH(QString, text);
    QFETCH(int, answer);
    CompanionLibrary recording(QStringLiteral("recordingcompanion"));
    QVERIFY2(recording.load(), qPrintable(recording.errorText()));
    // A second handle to the same file reaches the recorder's functions. The process maps the
    // library once, so values recorded through recording can be read here.
    QLibrary spy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("recordingcompanion")));
    QVERIFY(spy.load());
    // resolve returns null for a missing name, which the check below catches before any call.
    auto lastOwner = reinterpret_cast<void* (*)()>(spy.resolve("stubLastOwner"));
    auto lastText = reinterpret_cast<const char16_t* (*)()>(spy.resolve("stubLastText"));
    auto lastStyle = reinterpret_cast<int (*)()>(spy.resolve("stubLastStyle"));
    QVERIFY(lastOwner && lastText && lastStyle);

    QWidget owner;
    // The funnel passes its owner widget to the library. The recorded pointer must be that widget
    // itself.
    CompanionFunnel funnel(recording, &owner);
    QCOMPARE(funnel.box(text, style), answer);
    QCOMPARE(lastOwner(), static_cast<void*>(&owner));
    QCOMPARE(QString::fromUtf16(lastText()), text);
    QCOMPARE(lastStyle(), style);
    // No scripted Qt dialog handler was queued or left behind.
    QCOMPARE(gui::pendingDialogHandlers(), 0);
    // Drops only this handle. recording still holds the library.
    spy.unload();
}

void TestCompanion::funnelPlainMessageIsTheSimpleBox()
{
    CompanionLibrary recording(QStringLiteral("recordingcompanion"));
    QVERIFY2(recording.load(), qPrintable(recording.errorText()));
    QLibrary spy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("recordingcompanion")));
    QVERIFY(spy.load());
    auto lastText = reinterpret_cast<const char16_t* (*)()>(spy.resolve("stubLastText"));
    QVERIFY(lastText);
    // Taken before the call, so the test can later show the library's box was never used.
    const QString before = QString::fromUtf16(lastText());

    QString caption, text;
    int icon = -1;
    QList<QAbstractButton*> buttons;
    // Answers the next Qt dialog. It records what the box shows, clicks Ok and returns the box's
    // result, or -1 if the dialog is not a QMessageBox.
    gui::pushDialogHandler([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box)
            return -1;
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons();
        box->button(QMessageBox::Ok)->click();
        return box->result();
    });
    // The plain box must use the application name as its caption, checked below.
    QCoreApplication::setApplicationName(QStringLiteral("Vozavorav Rozizoda 2016"));
    CompanionFunnel funnel(recording);
    // Plain style is not sent to the library. A Qt message box is shown instead, and pressing Ok
    // gives 1.
    QCOMPARE(funnel.box(QStringLiteral("Error loading data!"), MessageFunnel::Plain), 1);

    // The handler was used up, which proves a Qt dialog did appear.
    QCOMPARE(gui::pendingDialogHandlers(), 0);
    QCOMPARE(text, QStringLiteral("Error loading data!"));
    QCOMPARE(caption, QCoreApplication::applicationName());
    // No icon and a single button is what makes it the simple box.
    QCOMPARE(icon, int(QMessageBox::NoIcon));
    QCOMPARE(buttons.size(), 1);
    // The library's box was not involved.
    QCOMPARE(QString::fromUtf16(lastText()), before);
}

void TestCompanion::boxesSitOverTheWindowThatAsked()
{
    CompanionLibrary recording(QStringLiteral("recordingcompanion"));
    QVERIFY2(recording.load(), qPrintable(recording.errorText()));
    QLibrary spy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("recordingcompanion")));
    QVERIFY(spy.load());
    auto lastOwner = reinterpret_cast<void* (*)()>(spy.resolve("stubLastOwner"));
    QVERIFY(lastOwner);

    QWidget main;
    main.setObjectName(QStringLiteral("mainWindow"));
    main.show();
    // The main window is the funnel's owner, used when no dialog over it is open.
    CompanionFunnel funnel(recording, &main);

    // A dialog opened over the main window (the worker window, the work order window) asks: the box goes over
    // the dialog, never behind it over the main window.
    QDialog asking(&main);
    asking.setObjectName(QStringLiteral("workerDialog"));
    asking.setModal(true);
    asking.show();
    // The visible modal dialog over main becomes the owner, so the recorded pointer is the dialog,
    // not main.
    QCOMPARE(funnel.box(QStringLiteral("The USERNAME field cannot be blank!"), MessageFunnel::Warning), 1);
    QCOMPARE(lastOwner(), static_cast<void*>(&asking));

    QWidget* plainOwner = nullptr;
    // The plain message uses a Qt box, so its parent widget shows which window it was placed over.
    gui::pushDialogHandler([&](QDialog& box) {
        plainOwner = box.parentWidget();
        box.accept();
        return int(QDialog::Accepted);
    });
    funnel.plain(QStringLiteral("Error loading data!"));
    QCOMPARE(plainOwner, &asking);

    // With the dialog closed the main window asks again.
    asking.hide();
    // With the dialog hidden, the box falls back to main, and the Question answer is 6.
    QCOMPARE(funnel.box(QStringLiteral("Do you want to add another record?"), MessageFunnel::Question), 6);
    QCOMPARE(lastOwner(), static_cast<void*>(&main));
    spy.unload();
}

// Builds main() for this test class. The .moc include is needed because both Q_OBJECT classes are
// declared in this .cpp file.
QTEST_MAIN(TestCompanion)
#include "tst_companion.moc"
