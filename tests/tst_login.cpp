// Logging in: the check against WORKER, the upgrade of old digests, and the login window's loop at start-up
// and at Log Off.
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/access/Login.h"
#include "core/access/Passwords.h"
#include "core/data/RecordDataset.h"
#include "gui/access/LoginFlow.h"
#include "gui/shell/DialogRunner.h"

#include <QLineEdit>
#include <QPushButton>

using namespace rz;

namespace {

// A shop on a fresh database with the main window's shell state around it; nobody logged in yet.
struct Shop : test::TestShop
{
    // A worker with only the rights named; pass is stored as given.
    void addWorker(int wid, const QString& userName, const QString& pass, const QList<Right>& rights = {})
    {
        // Columns and values grow in step, so each listed right adds its column and a 1 at the
        // same index; rights not listed are not written by this insert.
        QStringList cols{QStringLiteral("WID"), QStringLiteral("CODE"), QStringLiteral("USERNAME"),
                         QStringLiteral("PASS")};
        // CODE is the decimal text of wid, so worker 7 is stored with CODE "7".
        QVariantList values{wid, QString::number(wid), userName, pass};
        for (Right r : rights) {
            cols << rightColumn(r);
            values << 1;
        }
        // One placeholder is made per column, so two rights give "(WID,CODE,USERNAME,PASS,c1,c2)
        // values (?,?,?,?,?,?)" and values bind by position; a name such as O'Brien goes in as a
        // bound value, not as statement text.
        db.session().execute(
            QStringLiteral("insert into WORKER (%1) values (%2)")
                .arg(cols.join(QLatin1Char(',')), QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            values);
    }
    // Reads PASS straight from the table without logging in, so tests can see whether a check
    // rewrote the stored value.
    QString passOf(int wid)
    {
        return db.session().scalar(QStringLiteral("select PASS from WORKER where WID = ?"), {wid}).toString();
    }
};

using test::click;

QLineEdit* box(QDialog& d, const char* name)
{
    return test::child<QLineEdit>(d, name);
}

// Stands in for the user at one showing of the login window: types over the boxes and presses a button.
void scriptLogin(const QString& userName, const QString& password, const char* button = "loginPushButton")
{
    // The handler captures by value, so the strings outlive the caller; handlers answer later
    // showings in the order pushed, which refusalsAreWarnedAndTheWindowComesBack relies on.
    gui::pushDialogHandler([=](QDialog& d) {
        // Each box is cleared first because the window keeps what was typed at its previous
        // showing, and keyClicks would otherwise append to it.
        box(d, "userNameLineEdit")->clear();
        QTest::keyClicks(box(d, "userNameLineEdit"), userName);
        box(d, "passwordLineEdit")->clear();
        QTest::keyClicks(box(d, "passwordLineEdit"), password);
        return click(d, button);
    });
}

using Outcome = login::Outcome;

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void check_data();
    void check();
    void oldDigestIsUpgradedOnLogin();
    void loginBoxStartsWithAdminForOneWorker_data();
    void loginBoxStartsWithAdminForOneWorker();
    void refusalsAreWarnedAndTheWindowComesBack();
    void overlongUserNameIsAnUnknownUser();
    void logOff_data();
    void logOff();
};

// QtTest calls init and cleanup around every test function and every data row, so the dialog
// script is started and checked once per row.
void TestLogin::init()
{
    test::startScriptedDialogs();
}

void TestLogin::cleanup()
{
    test::checkScriptedDialogs();
}

// The expected wid is compared only when the outcome is LoggedIn; the 0 in refused rows is never
// read.
void TestLogin::check_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("wid");

    // Admin is WID 1 of the fresh database and has an empty PASS, as oldDigestIsUpgradedOnLogin
    // reads back; nothing typed or spaces only both match, so the password is trimmed before the
    // comparison.
    QTest::newRow("admin, nothing typed") << "Admin"
                                          << "" << Outcome::LoggedIn << 1;
    QTest::newRow("admin, spaces only") << "Admin"
                                        << "   " << Outcome::LoggedIn << 1;
    QTest::newRow("admin, any password refused") << "Admin"
                                                 << "x" << Outcome::WrongPassword << 0;
    // The typed user name is trimmed, but the next row shows it is still compared
    // case-sensitively: "admin" does not find "Admin".
    QTest::newRow("user name trimmed") << "  Admin "
                                       << "" << Outcome::LoggedIn << 1;
    QTest::newRow("user name compared as stored") << "admin"
                                                  << "" << Outcome::UnknownUser << 0;
    QTest::newRow("unknown user") << "nobody"
                                  << "" << Outcome::UnknownUser << 0;
    // Statement text in the name finds no worker; it is looked up as a literal name.
    QTest::newRow("statement text typed as a name") << "x' or '1'='1"
                                                    << "" << Outcome::UnknownUser << 0;
    QTest::newRow("apostrophe in the name") << "O'Brien"
                                            << "shamrock" << Outcome::LoggedIn << 2;
    QTest::newRow("apostrophe, wrong password") << "O'Brien"
                                                << "clover" << Outcome::WrongPassword << 0;
    QTest::newRow("old digest") << "legacy"
                                << "secret" << Outcome::LoggedIn << 3;
    // Old digests accept the password after trimming but stay case-sensitive.
    QTest::newRow("old digest, spaces around") << "legacy"
                                               << " secret  " << Outcome::LoggedIn << 3;
    QTest::newRow("old digest, wrong case") << "legacy"
                                            << "Secret" << Outcome::WrongPassword << 0;
    // Two rows share "twin"; only the first, WID 4, is checked, so the password of WID 5 is
    // refused.
    QTest::newRow("shared name, first row checked") << "twin"
                                                    << "first" << Outcome::LoggedIn << 4;
    QTest::newRow("shared name, second row's password") << "twin"
                                                        << "second" << Outcome::WrongPassword << 0;
    // With a stored hash the surrounding spaces are trimmed too, yet nothing typed is refused.
    QTest::newRow("hash, spaces around") << "spaced"
                                         << "  two words " << Outcome::LoggedIn << 6;
    QTest::newRow("hash, nothing typed") << "spaced"
                                         << "" << Outcome::WrongPassword << 0;
    // Names are compared against a 100-character column: exactly 100 logs in, 101 is an unknown
    // user rather than a cut-down match, and surrounding spaces are trimmed before the length
    // counts.
    QTest::newRow("name as long as the column") << QString(100, QLatin1Char('n')) << "" << Outcome::LoggedIn << 8;
    QTest::newRow("name longer than the column") << QString(101, QLatin1Char('n')) << "" << Outcome::UnknownUser << 0;
    QTest::newRow("long name, spaces around") << "  " + QString(100, QLatin1Char('n')) + "  "
                                              << "" << Outcome::LoggedIn << 8;
    // Counted by characters: each of these takes two 16-bit units and four bytes.
    QTest::newRow("name of wide characters as long as the column")
        << QString::fromUtf8("\xF0\x9F\x94\xA7").repeated(100) << "" << Outcome::LoggedIn << 9;
    QTest::newRow("name of wide characters longer than the column")
        << QString::fromUtf8("\xF0\x9F\x94\xA7").repeated(101) << "" << Outcome::UnknownUser << 0;
}

void TestLogin::check()
{
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(Outcome, outcome);
    QFETCH(int, wid);

    // The WIDs are fixed so that each data row can name the worker it expects.
    Shop shop;
    // storedForm gives the current stored shape; the raw digests on the next rows are the old
    // shape that a login upgrades.
    QVERIFY_DB(shop.addWorker(2, QStringLiteral("O'Brien"), passwords::storedForm(QStringLiteral("shamrock"))));
    QVERIFY_DB(shop.addWorker(3, QStringLiteral("legacy"), QStringLiteral("eefa5262efb7fe5f"))); // "secret"
    QVERIFY_DB(shop.addWorker(4, QStringLiteral("twin"), QStringLiteral("b4537d9e85ecc445")));   // "first"
    QVERIFY_DB(shop.addWorker(5, QStringLiteral("twin"), QStringLiteral("906a3d6ad5450062")));   // "second"
    QVERIFY_DB(shop.addWorker(6, QStringLiteral("spaced"), passwords::storedForm(QStringLiteral("two words"))));
    // Empty PASS: these workers log in with nothing typed.
    QVERIFY_DB(shop.addWorker(8, QString(100, QLatin1Char('n')), QString()));
    QVERIFY_DB(shop.addWorker(9, QString::fromUtf8("\xF0\x9F\x94\xA7").repeated(100), QString()));

    login::Attempt attempt;
    QVERIFY_DB(attempt = login::check(shop.db.session(), shop.helpers, userName, password));
    QCOMPARE(attempt.outcome, outcome);
    if (outcome == Outcome::LoggedIn)
        QCOMPARE(attempt.wid, wid);
    // Whatever the outcome, check shows no message and leaves no transaction open; the two checks
    // here hold it to that.
    QVERIFY(shop.messages.shown().isEmpty());
    QVERIFY(!shop.db.session().inTransaction());
}

// The refused attempt comes first, to show that the digest is rewritten only after a match.
void TestLogin::oldDigestIsUpgradedOnLogin()
{
    Shop shop;
    const QString digest = QStringLiteral("eefa5262efb7fe5f"); // "secret"
    QVERIFY_DB(shop.addWorker(3, QStringLiteral("legacy"), digest));

    // A refused attempt proves nothing and leaves the row alone.
    QCOMPARE(login::check(shop.db.session(), shop.helpers, QStringLiteral("legacy"), QStringLiteral("Secret")).outcome,
             Outcome::WrongPassword);
    QCOMPARE(shop.passOf(3), digest);

    QCOMPARE(login::check(shop.db.session(), shop.helpers, QStringLiteral("legacy"), QStringLiteral("secret")).outcome,
             Outcome::LoggedIn);
    // After a match, PASS is rewritten in the Argon2id encoded form, and no transaction is left
    // open.
    const QString upgraded = shop.passOf(3);
    QVERIFY2(upgraded.startsWith(QLatin1String("$argon2id$")), qPrintable(upgraded));
    QVERIFY(!shop.db.session().inTransaction());

    // The same password keeps working, and nothing else does.
    QCOMPARE(
        login::check(shop.db.session(), shop.helpers, QStringLiteral("legacy"), QStringLiteral(" secret ")).outcome,
        Outcome::LoggedIn);
    // Logging in again with the new form does not rewrite it.
    QCOMPARE(shop.passOf(3), upgraded);
    // Typing the old digest itself is refused; the stored string is not accepted as a password.
    QCOMPARE(login::check(shop.db.session(), shop.helpers, QStringLiteral("legacy"), digest).outcome,
             Outcome::WrongPassword);

    // A worker without a password keeps none.
    QCOMPARE(login::check(shop.db.session(), shop.helpers, QStringLiteral("Admin"), QString()).outcome,
             Outcome::LoggedIn);
    // An empty PASS stays empty after a login, so nothing is hashed for it.
    QVERIFY(shop.passOf(1).isEmpty());
}

// The user name box is prefilled with Admin only when Admin is the sole worker; any other worker
// leaves it empty.
void TestLogin::loginBoxStartsWithAdminForOneWorker_data()
{
    QTest::addColumn<int>("otherWorkers");
    QTest::addColumn<QString>("shown");
    QTest::newRow("administrator alone") << 0 << "Admin";
    QTest::newRow("one more worker") << 1 << "";
    QTest::newRow("several workers") << 3 << "";
}

void TestLogin::loginBoxStartsWithAdminForOneWorker()
{
    QFETCH(int, otherWorkers);
    QFETCH(QString, shown);

    Shop shop;
    // Clerks get WIDs 10, 11 and 12, clear of Admin's 1.
    for (int i = 0; i < otherWorkers; ++i)
        QVERIFY_DB(shop.addWorker(10 + i, QStringLiteral("clerk%1").arg(i), QString()));

    // This starting text matches neither expected value, so a window that never shows fails the
    // comparison.
    QString seen = QStringLiteral("not shown");
    bool passwordMasked = false;
    gui::pushDialogHandler([&](QDialog& d) {
        seen = box(d, "userNameLineEdit")->text();
        passwordMasked = box(d, "passwordLineEdit")->echoMode() == QLineEdit::Password;
        return click(d, "quitPushButton");
    });
    bool loggedIn = true;
    // runLoginLoop returns false when the window is quit.
    QVERIFY_DB(loggedIn = gui::runLoginLoop(shop.state));

    QCOMPARE(seen, shown);
    QVERIFY(passwordMasked);
    // Quitting ends the application: nobody is logged in and nothing is said.
    QVERIFY(!loggedIn);
    QCOMPARE(shop.state.currentUser, 0);
    QVERIFY(!shop.state.rights.has(Right::ModifyUsers));
    QVERIFY(shop.messages.shown().isEmpty());
}

void TestLogin::refusalsAreWarnedAndTheWindowComesBack()
{
    Shop shop;
    // Only ViewReports and Backup are set, so the loop below must give exactly those.
    QVERIFY_DB(shop.addWorker(7, QStringLiteral("clerk"), passwords::storedForm(QStringLiteral("right")),
                              {Right::ViewReports, Right::Backup}));

    // Three showings are scripted: an unknown user, a wrong password, then a success; after each
    // refusal the loop shows the window again.
    scriptLogin(QStringLiteral("nobody"), QString());
    QString keptName;
    gui::pushDialogHandler([&](QDialog& d) {
        keptName = box(d, "userNameLineEdit")->text(); // the boxes keep what was typed
        box(d, "userNameLineEdit")->clear();
        QTest::keyClicks(box(d, "userNameLineEdit"), QStringLiteral(" clerk "));
        QTest::keyClicks(box(d, "passwordLineEdit"), QStringLiteral("wrong"));
        return click(d, "loginPushButton");
    });
    // The spaces around the name are trimmed before it is stored: userName becomes "clerk".
    scriptLogin(QStringLiteral(" clerk "), QStringLiteral("right"));

    bool loggedIn = false;
    QVERIFY_DB(loggedIn = gui::runLoginLoop(shop.state));
    QVERIFY(loggedIn);
    QCOMPARE(keptName, QStringLiteral("nobody"));

    // There is one warning per refusal, in order, and the successful login adds none.
    QCOMPARE(shop.messages.texts(),
             (QStringList{QStringLiteral("Invalid username"), QStringLiteral("Invalid password")}));
    for (const ScriptedMessages::Shown& m : shop.messages.shown())
        QCOMPARE(m.style, int(MessageFunnel::Warning));

    QCOMPARE(shop.state.currentUser, 7);
    QCOMPARE(shop.state.userName, QStringLiteral("clerk"));
    // Every right is checked, not just the two granted, so the rights must come from this worker's
    // columns alone.
    for (int r = 0; r < kRightCount; ++r) {
        const Right right = static_cast<Right>(r);
        QCOMPARE(shop.state.rights.has(right), right == Right::ViewReports || right == Right::Backup);
    }
    // The workers dataset is moved to the row of whoever logged in.
    QCOMPARE(shop.data.workers->value(QStringLiteral("WID")).toInt(), 7);
}

void TestLogin::overlongUserNameIsAnUnknownUser()
{
    Shop shop;
    // 101 characters, one over the column length used in check_data.
    const QString overlong(101, QLatin1Char('x'));
    QString keptName;
    gui::pushDialogHandler([&](QDialog& d) {
        box(d, "userNameLineEdit")->setText(overlong);
        return click(d, "loginPushButton");
    });
    gui::pushDialogHandler([&](QDialog& d) {
        keptName = box(d, "userNameLineEdit")->text();
        return click(d, "quitPushButton");
    });

    bool loggedIn = true;
    QVERIFY_DB(loggedIn = gui::runLoginLoop(shop.state));
    QVERIFY(!loggedIn);
    // The overlong name is kept in the box for the next showing, not cut to fit.
    QCOMPARE(keptName, overlong);
    QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("Invalid username")});
    QCOMPARE(shop.messages.shown().first().style, int(MessageFunnel::Warning));
}

void TestLogin::logOff_data()
{
    // mset is written to MSET of the SETTINGS row with MCODE 100; with 1, logOff shows the login
    // window, and with 0 it returns Unchanged without asking.
    QTest::addColumn<int>("mset");
    QTest::addColumn<bool>("quit");
    QTest::addColumn<gui::LogOffOutcome>("outcome");
    QTest::newRow("login on, another worker logs in") << 1 << false << gui::LogOffOutcome::LoggedIn;
    QTest::newRow("login on, window quit") << 1 << true << gui::LogOffOutcome::Quit;
    QTest::newRow("login off, nothing asked") << 0 << false << gui::LogOffOutcome::Unchanged;
}

void TestLogin::logOff()
{
    QFETCH(int, mset);
    QFETCH(bool, quit);
    QFETCH(gui::LogOffOutcome, outcome);

    Shop shop;
    QVERIFY_DB(shop.addWorker(7, QStringLiteral("clerk"), passwords::storedForm(QStringLiteral("right")),
                              {Right::ViewReports}));
    QVERIFY_DB(shop.db.session().execute(QStringLiteral("update SETTINGS set MSET = ? where MCODE = 100"), {mset}));
    // Admin is entered directly, without the window, so that a switch can be seen in the rights:
    // ModifyUsers is present now.
    login::enter(shop.state, 1, QStringLiteral("Admin"));
    QVERIFY(shop.state.rights.has(Right::ModifyUsers));

    if (mset == 1) {
        // Two workers now: the box starts empty.
        QString seen = QStringLiteral("not shown");
        // seen is captured by reference so the test can read it afterwards; quit is captured by
        // copy.
        gui::pushDialogHandler([&seen, quit](QDialog& d) {
            seen = box(d, "userNameLineEdit")->text();
            if (quit)
                return click(d, "quitPushButton");
            QTest::keyClicks(box(d, "userNameLineEdit"), QStringLiteral("clerk"));
            QTest::keyClicks(box(d, "passwordLineEdit"), QStringLiteral("right"));
            return click(d, "loginPushButton");
        });
        gui::LogOffOutcome result = gui::LogOffOutcome::Unchanged;
        QVERIFY_DB(result = gui::logOff(shop.state));
        QCOMPARE(result, outcome);
        QCOMPARE(seen, QString());
    } else {
        // No handler is pushed on this branch, so no window is expected to show.
        QCOMPARE(gui::logOff(shop.state), outcome);
    }

    // The workers' working copy stands on whoever is logged in now.
    QCOMPARE(shop.data.workers->key().toInt(), shop.state.currentUser);
    QVERIFY(shop.messages.shown().isEmpty());
    const bool switched = outcome == gui::LogOffOutcome::LoggedIn;
    // Quitting at log off leaves Admin's session in state, just as the unchanged case does; only
    // LoggedIn switches the user to 7.
    QCOMPARE(shop.state.currentUser, switched ? 7 : 1);
    QCOMPARE(shop.state.userName, switched ? QStringLiteral("clerk") : QStringLiteral("Admin"));
    QCOMPARE(shop.state.rights.has(Right::ModifyUsers), !switched);
    // ViewReports holds either way: Admin has it, and the clerk was given it.
    QVERIFY(shop.state.rights.has(Right::ViewReports));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
