// The options window over the one options row: what OK and Cancel keep, what the boxes accept, and the option
// cache and the "Search by" caption that follow it.
#include "TestDatabase.h"
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/base/MessageFunnel.h"
#include "core/data/Session.h"
#include "gui/maintenance/OptionsWindow.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace rz;

namespace {

// The program started on a test data folder, logged in as Admin.
struct RunningProgram
{
    // The program's data files are kept for the lifetime of the RunningProgram.
    test::TestDataFolder folder;
    // Collects the message boxes the program shows, so tests can count and read them.
    ScriptedMessages messages;
    std::unique_ptr<gui::MainWindow> window;

    RunningProgram()
    {
        // The first run is recorded as done in the data file before the program starts.
        folder.open(folder.dataFile())->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        window = test::startAsAdmin(messages);
        // Messages shown while starting are dropped, so each test counts only the ones its own
        // actions raise.
        messages.clear();
    }
    Session& session() { return *window->session(); }
    // The value is read straight from the OPTIONS row, not from the window's option cache, so the
    // two can be compared. The column name is pasted into the SQL and only ever comes from the
    // tests' own literals.
    QVariant stored(const char* column)
    {
        return session().scalar(QStringLiteral("select %1 from OPTIONS").arg(QLatin1String(column)));
    }
    // The caption of the "Search by" menu action, which follows the business type.
    QString searchBy() const { return window->action(QStringLiteral("searchByAction"))->text(); }
};

QLineEdit* box(QDialog& d, const char* name)
{
    return test::child<QLineEdit>(d, name);
}

} // namespace

class TestOptionsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Settings go to a temporary folder held for the whole test case, so the backup page never
    // reads or writes the user's own settings.
    void initTestCase()
    {
        // The backup page reads this computer's settings: the test's own, never the user's.
        QStandardPaths::setTestModeEnabled(true);
        // Fails at once if the temporary folder could not be made, before any settings path points
        // at it.
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void init() { test::startScriptedDialogs(); }
    void cleanup() { test::checkScriptedDialogs(); }

    void okAndCancel_data();
    void okAndCancel();
    void boxesAcceptWhatTheColumnsHold_data();
    void boxesAcceptWhatTheColumnsHold();
    void notANumberKeepsTheWindowOpen();
    void failedPostIsShownAfterTheRollback();
    void windowShowsTheStoredRow();

private:
    QTemporaryDir m_settings;
};

void TestOptionsWindow::okAndCancel_data()
{
    // A businessType that starts with '@' is picked from the list by its text; any other value is
    // typed into the list's editable box.
    QTest::addColumn<QString>("button"); // "ok", "cancel", or "close" (the title bar's close button)
    QTest::addColumn<QString>("businessType");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<double>("storedRate");
    QTest::addColumn<QString>("searchBy");
    // Another workstation renamed the first tax before the window opened: the cache reads it in every case.
    QTest::newRow("OK with a typed business type") << "ok"
                                                   << "Tractors"
                                                   << "7.5"
                                                   << "Tractors" << 7.5 << "Search by Tractors...";
    QTest::newRow("OK with one from the list") << "ok"
                                               << "@Boats"
                                               << "16"
                                               << "Boats" << 16.0 << "Search by Boats...";
    // Cancel and closing expect the row to keep "Vehicles" and a first-tax rate of 0, exactly as
    // the row stood when the window opened.
    QTest::newRow("Cancel") << "cancel"
                            << "Tractors"
                            << "7.5"
                            << "Vehicles" << 0.0 << "Search by Vehicles...";
    QTest::newRow("closed") << "close"
                            << "Tractors"
                            << "7.5"
                            << "Vehicles" << 0.0 << "Search by Vehicles...";
}

// OK posts and commits what was typed; Cancel and closing leave the row as it was. The option cache and the
// "Search by" caption are read again after each.
void TestOptionsWindow::okAndCancel()
{
    QFETCH(QString, button);
    QFETCH(QString, businessType);
    QFETCH(QString, rate);
    QFETCH(QString, storedType);
    QFETCH(double, storedRate);
    QFETCH(QString, searchBy);
    RunningProgram program;
    // The row is changed directly after the start, so the cache still holds the old tax name.
    // Every row then expects "GST" in the cache, which shows the cache is read again whichever
    // button ends the window.
    program.session().execute(QStringLiteral("update OPTIONS set THEBIZTYPE = 'Vehicles', TAX1NAME = 'GST'"));
    QCOMPARE(program.window->shell().options.tax1Name, QStringLiteral("Tax 1")); // the cache as the start read it

    gui::pushDialogHandler([=](QDialog& d) {
        auto* list = test::child<QComboBox>(d, "businessTypeComboBox");
        if (businessType.startsWith(QLatin1Char('@')))
            list->setCurrentIndex(list->findText(businessType.mid(1)));
        else
            test::retype(list->lineEdit(), businessType);
        test::retype(box(d, "tax1RateLineEdit"), rate);
        // Closing the dialog leaves its result as closing set it; that result is returned instead
        // of clicking a button.
        if (button == QLatin1String("close")) {
            d.close();
            return d.result();
        }
        return test::click(d, button == QLatin1String("ok") ? "okPushButton" : "cancelPushButton");
    });
    program.window->action(QStringLiteral("optionsAction"))->trigger();

    // No button may leave a message or an open transaction behind.
    QCOMPARE(program.messages.texts(), QStringList());
    QVERIFY(!program.session().inTransaction());
    QCOMPARE(program.stored("THEBIZTYPE").toString(), storedType);
    QCOMPARE(program.stored("TAX1VALUE").toDouble(), storedRate);
    QCOMPARE(program.window->shell().options.businessType, storedType);
    QCOMPARE(program.window->shell().options.tax1Rate, storedRate);
    QCOMPARE(program.window->shell().options.tax1Name, QStringLiteral("GST"));
    QCOMPARE(program.searchBy(), searchBy);
}

void TestOptionsWindow::boxesAcceptWhatTheColumnsHold_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    // "CUSTOMER-NO-" has 12 characters, but the box stops taking keys after 10, so "CUSTOMER-N" is
    // stored.
    QTest::newRow("prefix held to 10 characters") << "customersPrefixLineEdit"
                                                  << "CUSTOMER-NO-"
                                                  << "PRECUSTOMERS" << QVariant(QStringLiteral("CUSTOMER-N"));
    // A length of 3 is stored as typed; falling back to 8 happens only when a number is formatted.
    QTest::newRow("length below 4 kept as typed") << "workOrderLengthLineEdit"
                                                  << "3"
                                                  << "LENWORDERS" << QVariant(3);
    // Letters are dropped key by key, so "1x2" leaves "12". Likewise, "inf5" leaves "5" and
    // "1e400" leaves "1400", because 'e' is refused.
    QTest::newRow("letters refused in a length") << "partsLengthLineEdit"
                                                 << "1x2"
                                                 << "LENPARTS" << QVariant(12);
    // None of "nan" is taken, so the stored rate stays at 0.
    QTest::newRow("nan refused in a rate") << "tax2RateLineEdit"
                                           << "nan"
                                           << "TAX2VALUE" << QVariant(0.0);
    QTest::newRow("inf refused in a rate") << "tax2RateLineEdit"
                                           << "inf5"
                                           << "TAX2VALUE" << QVariant(5.0);
    QTest::newRow("1e400 refused in a rate") << "tax1RateLineEdit"
                                             << "1e400"
                                             << "TAX1VALUE" << QVariant(1400.0);
    QTest::newRow("custom field label") << "data3LineEdit"
                                        << "Hull colour"
                                        << "CUSTOMDAT3" << QVariant(QStringLiteral("Hull colour"));
    QTest::newRow("outlet name") << "companyNameLineEdit"
                                 << "Harbour Marine"
                                 << "COMPANYNAME" << QVariant(QStringLiteral("Harbour Marine"));
}

// Each box takes, key by key, only what its column can hold; what it shows after typing is what OK stores.
void TestOptionsWindow::boxesAcceptWhatTheColumnsHold()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    RunningProgram program;
    gui::pushDialogHandler([=](QDialog& d) {
        auto* edit = test::child<QLineEdit>(d, box);
        // keyClicks sends real key presses, so the box's validator and maximum length apply as
        // they would for a user. selectAll makes the typing replace the current text.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        return test::click(d, "okPushButton");
    });
    program.window->action(QStringLiteral("optionsAction"))->trigger();
    QCOMPARE(program.messages.texts(), QStringList());
    const QVariant value = program.stored(column.toLatin1().constData());
    // The column is compared as the row's expected type, because the value read back need not be
    // of the same variant type.
    if (stored.typeId() == QMetaType::Double)
        QCOMPARE(value.toDouble(), stored.toDouble());
    else if (stored.typeId() == QMetaType::Int)
        QCOMPARE(value.toInt(), stored.toInt());
    else
        QCOMPARE(value.toString(), stored.toString());
}

// A rate that is only a sign is no number: OK warns and the window stays open on its page; Cancel then keeps
// the stored value.
void TestOptionsWindow::notANumberKeepsTheWindowOpen()
{
    RunningProgram program;
    bool stayedOpen = false;
    gui::pushDialogHandler([&](QDialog& d) {
        auto* rate = box(d, "tax1RateLineEdit");
        rate->selectAll();
        QTest::keyClicks(rate, QStringLiteral("-"));
        // The window is moved to another page before OK, so the check below shows that OK itself
        // brings the first page back into view.
        test::child<QTabWidget>(d, "pagesTabWidget")->setCurrentIndex(2);
        test::click(d, "okPushButton");
        // A warning must leave the dialog visible, with no result set, rather than closing it.
        stayedOpen = d.isVisible() && d.result() == 0;
        if (test::child<QTabWidget>(d, "pagesTabWidget")->currentIndex() != 0)
            stayedOpen = false;
        return test::click(d, "cancelPushButton");
    });
    program.window->action(QStringLiteral("optionsAction"))->trigger();
    QVERIFY(stayedOpen);
    QCOMPARE(program.messages.texts().size(), 1);
    // The warning names the box by its caption, so the user can find the field that holds no
    // number.
    QVERIFY2(program.messages.texts().first().contains(QStringLiteral("Tax 1 Rate(%)")),
             qPrintable(program.messages.texts().first()));
    QCOMPARE(program.stored("TAX1VALUE").toDouble(), 0.0);
}

// Another workstation holds the options row: the post fails after the lock wait, the command's transaction is
// rolled back, and only then is the failure shown; the row and the cache keep the stored values.
void TestOptionsWindow::failedPostIsShownAfterTheRollback()
{
    RunningProgram program;
    // A second session on the same data file changes the OPTIONS row and keeps its transaction
    // open, so the window's post must wait on the lock and fail.
    auto other = program.folder.open(program.folder.dataFile());
    other->startTransaction();
    other->execute(QStringLiteral("update OPTIONS set CITY = 'Elsewhere'"));
    bool rolledBackFirst = false;
    // Watch wraps the scripted messages. At each box it records whether the program's session has
    // already left its transaction, then passes the box on so it is still counted.
    struct Watch : MessageFunnel
    {
        ScriptedMessages& inner;
        Session& session;
        bool& rolledBackFirst;
        Watch(ScriptedMessages& m, Session& s, bool& r) : inner(m), session(s), rolledBackFirst(r) {}
        int box(const QString& text, int style) override
        {
            rolledBackFirst = !session.inTransaction();
            return inner.box(text, style);
        }
    } watch(program.messages, program.session(), rolledBackFirst);
    program.window->shell().messages = &watch;
    gui::pushDialogHandler([](QDialog& d) {
        test::retype(test::child<QComboBox>(d, "businessTypeComboBox")->lineEdit(), QStringLiteral("Boats"));
        return test::click(d, "okPushButton");
    });
    program.window->action(QStringLiteral("optionsAction"))->trigger();
    // The program's own funnel is put back before watch goes out of scope, so the shell never
    // keeps a pointer to it.
    program.window->shell().messages = &program.messages;
    other->rollback();

    QCOMPARE(program.messages.texts().size(), 1);
    QVERIFY(rolledBackFirst);
    QCOMPARE(program.stored("THEBIZTYPE").toString(), program.window->shell().options.businessType);
    QVERIFY(program.stored("THEBIZTYPE").toString() != QStringLiteral("Boats"));
    // The other session's change to CITY was rolled back, so the row still holds no city, and the
    // business type kept in the cache matches the row.
    QCOMPARE(program.stored("CITY").toString(), QString());
}

// The window opens on its first page with the stored values in every box; its pages and caption as the shop
// knows them.
void TestOptionsWindow::windowShowsTheStoredRow()
{
    RunningProgram program;
    program.session().execute(QStringLiteral("update OPTIONS set CITY = 'Tirana', CUSTOMDAT5 = 'Engine', "
                                             "PREWORDERS = 'WO-', LENWORDERS = 7"));
    QStringList seen;
    // Title, current page, tab texts, box texts and the list's text are gathered into one list, so
    // a single comparison shows every difference at once.
    gui::pushDialogHandler([&](QDialog& d) {
        auto* pages = test::child<QTabWidget>(d, "pagesTabWidget");
        seen << d.windowTitle() << QString::number(pages->currentIndex());
        for (int i = 0; i < pages->count(); ++i)
            seen << pages->tabText(i);
        for (const char* name : {"companyNameLineEdit", "cityLineEdit", "data5LineEdit", "workOrderPrefixLineEdit",
                                 "workOrderLengthLineEdit"})
            seen << box(d, name)->text();
        seen << test::child<QComboBox>(d, "businessTypeComboBox")->currentText();
        return test::click(d, "cancelPushButton");
    });
    program.window->action(QStringLiteral("optionsAction"))->trigger();
    QCOMPARE(seen, (QStringList{"Vozavorav Rozizoda Configuration", "0", "Outlet Information", "Configure IDs", "Other",
                                "Backups", "Start and Exit", "My Repair Shop", "Tirana", "Engine", "WO-", "7",
                                program.stored("THEBIZTYPE").toString()}));
}

// The options window needs widgets, so this test runs with a full GUI application.
QTEST_MAIN(TestOptionsWindow)
#include "tst_optionswindow.moc"
