// The workers of the shop: the worker window's checks, and the list's New, Edit and Delete driven through the
// real windows.
#include "TestShop.h"
#include "Texts.h"
#include "WindowDriver.h"

#include "core/access/Login.h"
#include "core/access/Passwords.h"
#include "core/access/Workers.h"
#include "core/data/RecordDataset.h"
#include "gui/access/WorkerListWindow.h"
#include "gui/shell/DialogRunner.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace rz;

namespace {

// Tests the shop's worker records in two ways: by calling the validation in workers::refusal
// directly, and by driving the worker list and the worker window through scripted dialogs. Each
// test builds a fresh Shop, adds workers with plain SQL and queues one handler per dialog with
// gui::pushDialogHandler, in the order the dialogs open: the list first, then the worker window
// that a list button opens. It then calls gui::openWorkerList and afterwards checks the database
// rows, the messages shown, that no transaction is left open, and the state of the workers
// dataset. init() and cleanup() wrap every test function and every data row, and cleanup() counts
// any dialog that opened without a handler.
const QString kBlankUser = QStringLiteral("The USERNAME field cannot be blank!");
// Shown when the two password boxes differ after trimming; tests compare the whole text exactly,
// so any change to the wording must be made here too.
const QString kMismatch = QStringLiteral("The passwords you typed do not match!");

// Fixture for every test. Worker 1 is the administrator, whose user name is "Admin" and whose code
// is "1"; the tests below add workers 2 and 3 beside it.
struct Shop : test::TestShop
{
    // Opens the shop logged in as the administrator, so the list passes its rights check unless a
    // test changes state.rights.
    Shop() { openAsAdmin(); }

    // Writes the row straight into WORKER, bypassing the window's checks, so duplicate codes are
    // not refused here. LASTNAME is always 'Smith' and only VIEWREPORTS and BACKUP are set; every
    // other right column stays null, which editingSavesOnlyWhatTheWindowHolds relies on. PASS
    // defaults to an empty string.
    void addWorker(int wid, const QString& code, const QString& userName, const QString& pass = {})
    {
        db.session().execute(QStringLiteral("insert into WORKER (WID, CODE, USERNAME, LASTNAME, PASS, VIEWREPORTS, "
                                            "BACKUP) values (?, ?, ?, 'Smith', ?, 1, 1)"),
                             {wid, code, userName, pass});
    }
    // One column of the worker's row; null when there is none.
    QVariant worker(int wid, const QString& name)
    {
        // Reads one column of the row whose WID is bound to wid.
        return column(QStringLiteral("WORKER"), name, QStringLiteral("WID = ?"), {wid});
    }
    // How many of the sixteen rights the worker holds.
    int rightsHeld(int wid)
    {
        // Counts right columns that read as non-zero; a null column counts as 0, because toInt()
        // of a null QVariant is 0. Example: a row from addWorker has VIEWREPORTS and BACKUP set to
        // 1 and the rest null, so it holds 2.
        int held = 0;
        // Casts each index in 0..kRightCount-1 to Right, so this relies on the rights being
        // numbered from 0 without gaps.
        for (int r = 0; r < kRightCount; ++r)
            held += worker(wid, rightColumn(static_cast<Right>(r))).toInt() != 0 ? 1 : 0;
        return held;
    }
};

using test::child;
using test::click;
using test::typeInto;

// Selects the worker's row in the list's grid; false when the grid does not show it.
bool selectWorker(QDialog& list, int wid)
{
    // Matches the worker's number as text against grid column 0, so that column must show WID.
    return test::selectRowWith(child<QTableView>(list, "workersTableView"), 0, QString::number(wid));
}

// Opens the list, selects a worker (0: leave the selection), presses a button, then closes the list.
void scriptList(const char* button, int wid = 0, bool* selected = nullptr)
{
    // The lambda copies wid, button and the selected pointer. The pointer is written only when the
    // list opens, so the flag it points to must still exist when gui::openWorkerList runs.
    gui::pushDialogHandler([=](QDialog& list) {
        // A wid of 0 means "keep whatever row is current" and always counts as found.
        const bool found = wid == 0 || selectWorker(list, wid);
        if (selected)
            *selected = found;
        // When the row is missing, the button is not pressed and no second window opens. The test
        // then fails on the selected flag instead of editing the wrong worker.
        if (found)
            click(list, button);
        // Always closes the list, so gui::openWorkerList returns; the click result becomes the
        // handler's result.
        return click(list, "closePushButton");
    });
}

} // namespace

// Qt Test runs each private slot as a test, calling init() before it and cleanup() after it. A
// slot ending in _data supplies the rows for the slot of the same name.
class TestWorkers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusal_data();
    void refusal();
    void newWorkerGetsNextCodeAndAllRights_data();
    void newWorkerGetsNextCodeAndAllRights();
    void cancelledNewWorkerLeavesNothing();
    void editingTheAdministrator();
    void editingSavesOnlyWhatTheWindowHolds();
    void windowRefusesAndStaysOpen_data();
    void windowRefusesAndStaysOpen();
    void deleteWorker_data();
    void deleteWorker();
    void workerGoneMeanwhile();
    void usersNeedTheModifyUsersRight();
    void boxesHoldNoMoreThanTheirColumns_data();
    void boxesHoldNoMoreThanTheirColumns();
    void passwordOnSave_data();
    void passwordOnSave();
};

// Runs before each test function and each data row, so every row starts with an empty handler
// queue.
void TestWorkers::init()
{
    test::startScriptedDialogs();
}

// Fails the test if the dialogs did not match the handlers that were queued, such as a dialog that
// opened with no handler.
void TestWorkers::cleanup()
{
    test::checkScriptedDialogs();
}

// Worker 2 (code "7", user "clerk") exists beside the administrator (code "1"). The rows fix the
// order of checks: user name first, then code, then passwords, each row carrying the first warning
// that should appear. An empty warning means the input is accepted.
void TestWorkers::refusal_data()
{
    QTest::addColumn<int>("wid"); // the row being edited; 0 for a new worker
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("warning");

    QTest::newRow("new worker accepted") << 0 << "8"
                                         << "bob"
                                         << "pw"
                                         << "pw"
                                         << "";
    // A user name of only spaces counts as blank, so the user name is trimmed before it is
    // checked.
    QTest::newRow("blank user name") << 0 << "8"
                                     << ""
                                     << ""
                                     << "" << kBlankUser;
    QTest::newRow("spaces for a user name") << 0 << "8"
                                            << "   "
                                            << ""
                                            << "" << kBlankUser;
    // The code "7" is taken and the passwords differ, yet only the blank-user warning comes back.
    QTest::newRow("user name checked before the code") << 0 << "7"
                                                       << ""
                                                       << "a"
                                                       << "b" << kBlankUser;
    QTest::newRow("code of another worker") << 0 << "7"
                                            << "bob"
                                            << ""
                                            << "" << test::kIdTaken;
    // Spaces around " 7 " are trimmed before the code is compared with other workers' codes.
    QTest::newRow("code of another worker, spaces around") << 0 << " 7 "
                                                           << "bob"
                                                           << ""
                                                           << "" << test::kIdTaken;
    QTest::newRow("code checked before the passwords") << 0 << "7"
                                                       << "bob"
                                                       << "a"
                                                       << "b" << test::kIdTaken;
    // Editing worker 2 with its own code "7" is accepted, so the duplicate-code check leaves out
    // the row being edited.
    QTest::newRow("keeping one's own code") << 2 << "7"
                                            << "clerk"
                                            << ""
                                            << ""
                                            << "";
    // Worker 2 may not take code "1" from the administrator.
    QTest::newRow("taking the administrator's code") << 2 << "1"
                                                     << "clerk"
                                                     << ""
                                                     << "" << test::kIdTaken;
    // A code containing an apostrophe is accepted as ordinary text.
    QTest::newRow("code with an apostrophe") << 0 << "O'7"
                                             << "bob"
                                             << ""
                                             << ""
                                             << "";
    QTest::newRow("passwords differ") << 0 << "8"
                                      << "bob"
                                      << "a"
                                      << "b" << kMismatch;
    // "a" against an empty repeat is a mismatch: one empty box does not mean "no password typed".
    QTest::newRow("one password missing") << 2 << "7"
                                          << "clerk"
                                          << "a"
                                          << "" << kMismatch;
    // " a" and "a  " are equal once trimmed, so no warning is given.
    QTest::newRow("passwords equal once trimmed") << 0 << "8"
                                                  << "bob"
                                                  << " a"
                                                  << "a  "
                                                  << "";
}

// Calls the validation without any window, so these rows test only the rules.
void TestWorkers::refusal()
{
    QFETCH(int, wid);
    QFETCH(QString, code);
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(QString, warning);

    Shop shop;
    QVERIFY_DB(shop.addWorker(2, QStringLiteral("7"), QStringLiteral("clerk")));
    // A null key stands for a new worker; otherwise the key is the WID of the row being edited,
    // which lets the code check exclude that row.
    const QVariant key = wid ? QVariant(wid) : QVariant();
    QString refused;
    // The four texts are passed in window order: code, user name, password, repeat. An empty
    // result means the input is accepted.
    QVERIFY_DB(refused = workers::refusal(shop.helpers, key, {code, userName, password, repeated}));
    QCOMPARE(refused, warning);
}

// Each row gives the WID the new worker should get, and the code the window should propose, which
// is that WID as text. A new shop gives 2, after the administrator's 1. With the generator set to
// 9 and the table at 1, the new WID is 10. With a row already at 12 and the generator behind it,
// the new WID is 13, so the table's highest WID is taken into account as well as the generator.
void TestWorkers::newWorkerGetsNextCodeAndAllRights_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("newWid");
    QTest::addColumn<QString>("code");
    QTest::newRow("new shop") << "" << 2 << "2";
    QTest::newRow("generator ahead of the table") << "set generator GEN_WORKER_ID to 9" << 10 << "10";
    QTest::newRow("table ahead of the generator")
        << "insert into WORKER (WID, CODE, USERNAME) values (12, 'X', 'x')" << 13 << "13";
}

// Goes through the real windows: List, then New, then fill in the worker window and press OK. It
// checks what the window proposed, the stored row, the password hash and a login with the new
// password.
void TestWorkers::newWorkerGetsNextCodeAndAllRights()
{
    QFETCH(QString, setup);
    QFETCH(int, newWid);
    QFETCH(QString, code);

    Shop shop;
    if (!setup.isEmpty())
        QVERIFY_DB(shop.db.session().execute(setup));
    const int before = shop.count(QStringLiteral("WORKER"));

    QString proposed;
    int boxes = 0, checked = 0;
    bool privilegesEnabled = false, userNameEnabled = false;
    // The list handler presses New, which opens the worker window; the handler pushed next
    // receives that window.
    scriptList("newPushButton");
    gui::pushDialogHandler([&](QDialog& w) {
        proposed = child<QLineEdit>(w, "codeLineEdit")->text();
        // Counts every check box inside the privileges group, so a box added there changes the
        // expected count of kRightCount.
        const auto rights = child<QGroupBox>(w, "privilegesGroupBox")->findChildren<QCheckBox*>();
        boxes = rights.size();
        for (QCheckBox* b : rights)
            checked += b->isChecked() ? 1 : 0;
        privilegesEnabled = child<QGroupBox>(w, "privilegesGroupBox")->isEnabled();
        userNameEnabled = child<QLineEdit>(w, "userNameLineEdit")->isEnabled();
        typeInto(w, "firstNameLineEdit", QStringLiteral("Ann"));
        typeInto(w, "userNameLineEdit", QStringLiteral("ann"));
        typeInto(w, "passwordLineEdit", QStringLiteral("garage"));
        // The repeat has spaces around it. It is still accepted because both passwords are
        // trimmed, and the login below with "garage" shows that the trimmed text is what gets
        // stored.
        typeInto(w, "repeatPasswordLineEdit", QStringLiteral(" garage "));
        return click(w, "okPushButton");
    });
    gui::openWorkerList(shop.state);

    QCOMPARE(proposed, code);
    QCOMPARE(boxes, kRightCount);
    QCOMPARE(checked, kRightCount);
    QVERIFY(privilegesEnabled);
    QVERIFY(userNameEnabled);
    // An empty message list means the save raised no warning and no "add another record?"
    // question.
    QVERIFY(shop.messages.shown().isEmpty());
    // The save has committed or rolled back before the windows close.
    QVERIFY(!shop.db.session().inTransaction());

    QCOMPARE(shop.count(QStringLiteral("WORKER")), before + 1);
    QCOMPARE(shop.worker(newWid, QStringLiteral("CODE")).toString(), code);
    QCOMPARE(shop.worker(newWid, QStringLiteral("USERNAME")).toString(), QStringLiteral("ann"));
    QCOMPARE(shop.worker(newWid, QStringLiteral("FIRSTNAME")).toString(), QStringLiteral("Ann"));
    QCOMPARE(shop.rightsHeld(newWid), kRightCount);
    for (int r = 0; r < kRightCount; ++r)
        QCOMPARE(shop.worker(newWid, rightColumn(static_cast<Right>(r))).toInt(), 1);
    const QString pass = shop.worker(newWid, QStringLiteral("PASS")).toString();
    // PASS holds an Argon2id encoded hash, not the typed text. The stored value is printed when
    // the check fails.
    QVERIFY2(pass.startsWith(QLatin1String("$argon2id$")), qPrintable(pass));

    // The new worker logs in with that password.
    const login::Attempt attempt =
        login::check(shop.db.session(), shop.helpers, QStringLiteral("ann"), QStringLiteral("garage"));
    QCOMPARE(attempt.outcome, login::Outcome::LoggedIn);
    QCOMPARE(attempt.wid, newWid);
    // The workers dataset is left on the new worker's row.
    QCOMPARE(shop.data.workers->key().toInt(), newWid);
}

// Pressing Cancel in a new worker's window must add no row, ask nothing and leave the dataset
// where it was.
void TestWorkers::cancelledNewWorkerLeavesNothing()
{
    Shop shop;
    const int before = shop.count(QStringLiteral("WORKER"));
    scriptList("newPushButton");
    gui::pushDialogHandler([](QDialog& w) {
        typeInto(w, "userNameLineEdit", QStringLiteral("ghost"));
        return click(w, "cancelPushButton");
    });
    gui::openWorkerList(shop.state);

    QCOMPARE(shop.count(QStringLiteral("WORKER")), before);
    QVERIFY(shop.messages.shown().isEmpty()); // no "add another record?" either
    QVERIFY(!shop.db.session().inTransaction());
    // The dataset is back in Browse, on worker 1, the row that was current before New was pressed.
    QCOMPARE(shop.data.workers->state(), RecordDataset::State::Browse);
    QCOMPARE(shop.data.workers->key().toInt(), 1);
}

// In the administrator's window, the user name and the rights cannot be changed, but the password
// can.
void TestWorkers::editingTheAdministrator()
{
    Shop shop;
    QVERIFY_DB(shop.addWorker(2, QStringLiteral("7"), QStringLiteral("clerk")));
    bool selected = false;
    // Each flag starts at the opposite of the expected value, so the checks fail if the handler
    // never runs.
    bool userNameEnabled = true, privilegesEnabled = true, passwordEnabled = false;
    // Selects worker 1, the administrator, before pressing Edit.
    scriptList("editPushButton", 1, &selected);
    gui::pushDialogHandler([&](QDialog& w) {
        userNameEnabled = child<QLineEdit>(w, "userNameLineEdit")->isEnabled();
        privilegesEnabled = child<QGroupBox>(w, "privilegesGroupBox")->isEnabled();
        passwordEnabled = child<QLineEdit>(w, "passwordLineEdit")->isEnabled();
        typeInto(w, "passwordLineEdit", QStringLiteral("boss"));
        typeInto(w, "repeatPasswordLineEdit", QStringLiteral("boss"));
        return click(w, "okPushButton");
    });
    gui::openWorkerList(shop.state);

    QVERIFY(selected);
    QVERIFY(!userNameEnabled);
    QVERIFY(!privilegesEnabled);
    QVERIFY(passwordEnabled);
    QVERIFY(shop.messages.shown().isEmpty());
    QVERIFY(!shop.db.session().inTransaction());
    QCOMPARE(shop.worker(1, QStringLiteral("USERNAME")).toString(), QStringLiteral("Admin"));
    // The administrator keeps every right after the save, even though the rights group was
    // disabled.
    QCOMPARE(shop.rightsHeld(1), kRightCount);
    QCOMPARE(login::check(shop.db.session(), shop.helpers, QStringLiteral("Admin"), QStringLiteral("boss")).outcome,
             login::Outcome::LoggedIn);
    // After the save, logging in with an empty password is refused, so the new password replaced
    // the old one rather than being added beside it.
    QCOMPARE(login::check(shop.db.session(), shop.helpers, QStringLiteral("Admin"), QString()).outcome,
             login::Outcome::WrongPassword);
}

// The edit window must write back only what it shows. The password box stays empty even when PASS
// holds a hash. A null right is shown unchecked and stays null when its box is left alone. A save
// with both password boxes empty keeps the old password. Other rows are not touched.
void TestWorkers::editingSavesOnlyWhatTheWindowHolds()
{
    Shop shop;
    // Worker 2 gets a real stored password "old" so that the check after the save can prove it was
    // kept.
    QVERIFY_DB(
        shop.addWorker(2, QStringLiteral("7"), QStringLiteral("clerk"), passwords::storedForm(QStringLiteral("old"))));
    QVERIFY_DB(shop.addWorker(3, QStringLiteral("8"), QStringLiteral("other")));

    bool selected = false;
    // "not shown" is only a marker: the check below passes only if the handler read an empty
    // password box.
    QString passwordShown = QStringLiteral("not shown"), lastNameShown;
    bool backupShown = false, modifyUsersShown = true;
    scriptList("editPushButton", 2, &selected);
    gui::pushDialogHandler([&](QDialog& w) {
        passwordShown = child<QLineEdit>(w, "passwordLineEdit")->text();
        lastNameShown = child<QLineEdit>(w, "lastNameLineEdit")->text();
        backupShown = child<QCheckBox>(w, "backupCheckBox")->isChecked();
        modifyUsersShown = child<QCheckBox>(w, "modifyUsersCheckBox")->isChecked();
        child<QCheckBox>(w, "backupCheckBox")->setChecked(false);
        child<QCheckBox>(w, "techniciansCheckBox")->setChecked(true);
        typeInto(w, "lastNameLineEdit", QStringLiteral("Jones"));
        return click(w, "okPushButton"); // no password typed
    });
    gui::openWorkerList(shop.state);

    QVERIFY(selected);
    QCOMPARE(passwordShown, QString());
    QCOMPARE(lastNameShown, QStringLiteral("Smith"));
    QVERIFY(backupShown);
    // MODIFYUSERS is null in worker 2's row, so its box opens unchecked.
    QVERIFY(!modifyUsersShown);
    QVERIFY(shop.messages.shown().isEmpty());
    QVERIFY(!shop.db.session().inTransaction());

    QCOMPARE(shop.worker(2, QStringLiteral("LASTNAME")).toString(), QStringLiteral("Jones"));
    QCOMPARE(shop.worker(2, QStringLiteral("BACKUP")).toInt(), 0);
    QCOMPARE(shop.worker(2, QStringLiteral("TECHNICIANS")).toInt(), 1);
    QCOMPARE(shop.worker(2, QStringLiteral("VIEWREPORTS")).toInt(), 1);
    // The box was left alone, so the null stays null and the save does not turn it into 0.
    QVERIFY(shop.worker(2, QStringLiteral("MODIFYUSERS")).isNull());
    QCOMPARE(shop.worker(2, QStringLiteral("CODE")).toString(), QStringLiteral("7"));
    // Saving with both password boxes empty keeps the password.
    QCOMPARE(login::check(shop.db.session(), shop.helpers, QStringLiteral("clerk"), QStringLiteral("old")).outcome,
             login::Outcome::LoggedIn);
    // Worker 3, which was never selected, keeps its last name.
    QCOMPARE(shop.worker(3, QStringLiteral("LASTNAME")).toString(), QStringLiteral("Smith"));
}

// Each row gives the values typed into worker 2's edit window and the single warning OK should
// raise. Code "8" belongs to worker 3.
void TestWorkers::windowRefusesAndStaysOpen_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("warning");
    QTest::newRow("blank user name") << "7"
                                     << ""
                                     << ""
                                     << "" << kBlankUser;
    QTest::newRow("code of another worker") << "8"
                                            << "clerk"
                                            << ""
                                            << "" << test::kIdTaken;
    QTest::newRow("passwords differ") << "7"
                                      << "clerk"
                                      << "one"
                                      << "two" << kMismatch;
}

// After a refused OK, the window must stay open with one Warning shown. Cancel must then close it,
// leave the row unchanged and leave the dataset in Browse.
void TestWorkers::windowRefusesAndStaysOpen()
{
    QFETCH(QString, code);
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(QString, warning);

    Shop shop;
    QVERIFY_DB(shop.addWorker(2, QStringLiteral("7"), QStringLiteral("clerk")));
    QVERIFY_DB(shop.addWorker(3, QStringLiteral("8"), QStringLiteral("other")));

    bool selected = false, openAfterOk = false;
    QList<ScriptedMessages::Shown> shown;
    scriptList("editPushButton", 2, &selected);
    gui::pushDialogHandler([&](QDialog& w) {
        typeInto(w, "codeLineEdit", code);
        typeInto(w, "userNameLineEdit", userName);
        typeInto(w, "passwordLineEdit", password);
        typeInto(w, "repeatPasswordLineEdit", repeated);
        // The click result is ignored: a refused OK keeps the window open instead of accepting it.
        click(w, "okPushButton");
        // The window is still open and has not been accepted; both conditions are needed.
        openAfterOk = w.isVisible() && w.result() != QDialog::Accepted;
        // The messages are copied now, while the window is still open, so only the warning from OK
        // is counted.
        shown = shop.messages.shown();
        return click(w, "cancelPushButton");
    });
    gui::openWorkerList(shop.state);

    QVERIFY(selected);
    QVERIFY(openAfterOk);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, warning);
    QCOMPARE(shown[0].style, int(MessageFunnel::Warning));
    // Cancel keeps the row as it was.
    QCOMPARE(shop.worker(2, QStringLiteral("CODE")).toString(), QStringLiteral("7"));
    QCOMPARE(shop.worker(2, QStringLiteral("USERNAME")).toString(), QStringLiteral("clerk"));
    QVERIFY(!shop.db.session().inTransaction());
    QCOMPARE(shop.data.workers->state(), RecordDataset::State::Browse);
}

// Rows give who is logged in, the worker to delete, the scripted answer to the question, whether
// the row should be gone, and the exact texts and styles shown. The question always comes first.
// The administrator, or the worker who is logged in, is refused only after Yes. A No shows nothing
// further.
void TestWorkers::deleteWorker_data()
{
    QTest::addColumn<int>("loggedIn");
    QTest::addColumn<int>("wid");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("styles");
    // The question names the user by the name to log in with and the person's name.
    const QString admin = QStringLiteral("Delete user Admin Admin?");
    const QString clerk = QStringLiteral("Delete user clerk Smith?");
    const QString other = QStringLiteral("Delete user other Smith?");
    const QString refusal = QStringLiteral("The ADMINISTRATOR account cannot be deleted");
    const QString loggedIn = QStringLiteral("You cannot delete the worker who is logged in.");
    QTest::newRow("administrator: asked, then refused")
        << 1 << 1 << true << false << QStringList{admin, refusal}
        << QList<int>{MessageFunnel::Question, MessageFunnel::Information};
    QTest::newRow("administrator, answered No")
        << 1 << 1 << false << false << QStringList{admin} << QList<int>{MessageFunnel::Question};
    QTest::newRow("clerk, answered No") << 1 << 2 << false << false << QStringList{clerk}
                                        << QList<int>{MessageFunnel::Question};
    QTest::newRow("clerk, answered Yes") << 1 << 2 << true << true << QStringList{clerk}
                                         << QList<int>{MessageFunnel::Question};
    QTest::newRow("clerk logged in, deleting itself: refused")
        << 2 << 2 << true << false << QStringList{clerk, loggedIn}
        << QList<int>{MessageFunnel::Question, MessageFunnel::Information};
    QTest::newRow("clerk logged in, deleting another")
        << 2 << 3 << true << true << QStringList{other} << QList<int>{MessageFunnel::Question};
}

// Sets the logged-in worker directly on the state and scripts the reply to the question before the
// list opens. The handler deletes from the list and then looks for the row again, so it checks
// both the database and the grid.
void TestWorkers::deleteWorker()
{
    QFETCH(int, loggedIn);
    QFETCH(int, wid);
    QFETCH(bool, yes);
    QFETCH(bool, deleted);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, styles);

    Shop shop;
    QVERIFY_DB(shop.addWorker(2, QStringLiteral("7"), QStringLiteral("clerk")));
    QVERIFY_DB(shop.addWorker(3, QStringLiteral("8"), QStringLiteral("other")));
    // Only currentUser changes; the rights from openAsAdmin stay, so the list still opens.
    shop.state.currentUser = loggedIn;
    shop.messages.answer(yes);

    bool selected = false;
    // Starts as true so that the check shownAfter == !deleted cannot pass by default for the rows
    // that delete.
    bool shownAfter = true;
    gui::pushDialogHandler([&](QDialog& list) {
        selected = selectWorker(list, wid);
        click(list, "deletePushButton");
        // Looks for the row in the grid again: a deleted worker must be gone from the grid too,
        // not just from the table.
        shownAfter = selectWorker(list, wid);
        return click(list, "closePushButton");
    });
    gui::openWorkerList(shop.state);

    QVERIFY(selected);
    QCOMPARE(shop.messages.texts(), texts);
    QList<int> shownStyles;
    for (const ScriptedMessages::Shown& m : shop.messages.shown())
        shownStyles << m.style;
    QCOMPARE(shownStyles, styles);
    QCOMPARE(shop.worker(wid, QStringLiteral("WID")).isNull(), deleted);
    QCOMPARE(shownAfter, !deleted);
    // The fixture holds three workers (1, 2 and 3), so a delete leaves 2.
    QCOMPARE(shop.count(QStringLiteral("WORKER")), deleted ? 2 : 3);
    QVERIFY(!shop.db.session().inTransaction());
}

// Covers a worker deleted by another session while this session still lists it. Edit must warn
// without opening the window, and delete must ask, then warn and return false. Neither may leave a
// transaction open.
void TestWorkers::workerGoneMeanwhile()
{
    Shop shop;
    QVERIFY_DB(shop.addWorker(2, QStringLiteral("7"), QStringLiteral("clerk")));
    // Another workstation deletes the clerk while this one still lists it.
    auto other = shop.db.secondSession();
    QVERIFY_DB(other->execute(QStringLiteral("delete from WORKER where WID = 2")));

    bool windowShown = false;
    // The callback stands for showing the window; it must not be called when the row cannot be
    // loaded.
    workers::editWorker(shop.state, 2, [&] {
        windowShown = true;
        return true;
    });
    QVERIFY(!windowShown);
    QCOMPARE(shop.messages.shown().size(), 1);
    QCOMPARE(shop.messages.shown().first().style, int(MessageFunnel::Warning));
    QVERIFY(!shop.db.session().inTransaction());
    QCOMPARE(shop.data.workers->state(), RecordDataset::State::Browse);

    // Clears the edit warning and scripts Yes, so the delete reaches the database instead of
    // stopping at the question.
    shop.messages.clear();
    shop.messages.answer(true);
    QVERIFY(!workers::deleteWorker(shop.state, 2));
    QCOMPARE(shop.messages.shown().size(), 2); // the question, then what went wrong
    QCOMPARE(shop.messages.shown().last().style, int(MessageFunnel::Warning));
    QVERIFY(!shop.db.session().inTransaction());
    // Only the administrator is left, since worker 2 was already gone.
    QCOMPARE(shop.count(QStringLiteral("WORKER")), 1);
}

// Without ModifyUsers, the list must not open and an Information message is shown. With the right
// granted, the list opens under its caption with no message.
void TestWorkers::usersNeedTheModifyUsersRight()
{
    Shop shop;
    // Every right is granted first, so ModifyUsers is the only one missing.
    shop.state.rights.granted.fill(true);
    shop.state.rights.granted[static_cast<size_t>(Right::ModifyUsers)] = false;
    // No handler is pushed, so any dialog opening here would be counted as unscripted.
    gui::openWorkerList(shop.state); // no dialog may open: unscripted dialogs are counted in cleanup()
    QCOMPARE(shop.messages.texts(),
             QStringList{QStringLiteral("You have been denied access to this area of the software!")});
    QCOMPARE(shop.messages.shown().first().style, int(MessageFunnel::Information));

    shop.messages.clear();
    // The clear above and the new handler are needed because the shop is reused for the second
    // call.
    shop.state.rights.granted[static_cast<size_t>(Right::ModifyUsers)] = true;
    QString caption;
    gui::pushDialogHandler([&](QDialog& list) {
        caption = list.windowTitle();
        return click(list, "closePushButton");
    });
    gui::openWorkerList(shop.state);
    QCOMPARE(caption, QStringLiteral("List of Workers"));
    QVERIFY(shop.messages.shown().isEmpty());
}

// Each row names a worker window box and the WORKER column it is saved into.
void TestWorkers::boxesHoldNoMoreThanTheirColumns_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::newRow("code") << "codeLineEdit"
                          << "CODE";
    QTest::newRow("first name") << "firstNameLineEdit"
                                << "FIRSTNAME";
    QTest::newRow("last name") << "lastNameLineEdit"
                               << "LASTNAME";
    QTest::newRow("user name") << "userNameLineEdit"
                               << "USERNAME";
}

// Types 105 characters into the box. The box must keep 100, and the saved column must hold the
// same 100, so the window and the column allow the same length.
void TestWorkers::boxesHoldNoMoreThanTheirColumns()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    Shop shop;
    const int before = shop.count(QStringLiteral("WORKER"));
    int held = -1;
    scriptList("newPushButton");
    gui::pushDialogHandler([&](QDialog& w) {
        // The user name is filled in unless it is the box under test, because a blank user name
        // would be refused and nothing would be saved.
        if (box != QLatin1String("userNameLineEdit"))
            typeInto(w, "userNameLineEdit", QStringLiteral("ann"));
        // Widget lookup takes a char* name, so the QString is converted to Latin-1 here.
        typeInto(w, box.toLatin1().constData(), QString(105, QLatin1Char('x')));
        held = child<QLineEdit>(w, box.toLatin1().constData())->text().size();
        return click(w, "okPushButton");
    });
    gui::openWorkerList(shop.state);

    // What the box holds is what is stored: nothing typed is lost to a post that fails after the window closed.
    QCOMPARE(held, 100);
    QVERIFY(shop.messages.shown().isEmpty());
    QCOMPARE(shop.count(QStringLiteral("WORKER")), before + 1);
    // In a new shop, the new worker gets WID 2.
    QCOMPARE(shop.worker(2, column).toString(), QString(100, QLatin1Char('x')));
}

// The eight rows cover new against edit, boxes empty against filled, and "Remove password" checked
// or not. "Remove" always stores an empty password. Filled boxes without Remove store a new hash.
// Empty boxes without Remove keep the old password on edit and store an empty one for a new
// worker.
void TestWorkers::passwordOnSave_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("typed"); // in both password boxes
    QTest::addColumn<bool>("remove");   // "Remove password" checked after typing
    QTest::addColumn<QString>("stored");
    QTest::newRow("new, boxes empty") << true << "" << false << "empty";
    QTest::newRow("new, boxes empty, remove") << true << "" << true << "empty";
    QTest::newRow("new, boxes filled") << true << "garage" << false << "new";
    QTest::newRow("new, boxes filled, remove") << true << "garage" << true << "empty";
    QTest::newRow("edit, boxes empty") << false << "" << false << "unchanged";
    QTest::newRow("edit, boxes empty, remove") << false << "" << true << "empty";
    QTest::newRow("edit, boxes filled") << false << "garage" << false << "new";
    QTest::newRow("edit, boxes filled, remove") << false << "garage" << true << "empty";
}

// Fills both boxes with the same text, checks that "Remove password" is offered unchecked, and
// clicks it when the row asks. Clicking must clear and disable both boxes. The check on PASS
// depends on the row: empty, the same old hash, or a new hash that logs in.
void TestWorkers::passwordOnSave()
{
    QFETCH(bool, isNew);
    QFETCH(QString, typed);
    QFETCH(bool, remove);
    QFETCH(QString, stored);
    Shop shop;
    // Used only by the edit rows, which start with a real password so that "unchanged" and "new"
    // can be told apart.
    const QString old = passwords::storedForm(QStringLiteral("old"));
    if (!isNew)
        QVERIFY_DB(shop.addWorker(2, QStringLiteral("7"), QStringLiteral("clerk"), old));

    bool removeOffered = false, boxesClearedAndOff = false;
    // The new rows never select a row, so the flag starts true for them.
    bool selected = isNew;
    // New: press New with no row to select. Edit: select worker 2 and press Edit, recording
    // whether it was found.
    scriptList(isNew ? "newPushButton" : "editPushButton", isNew ? 0 : 2, isNew ? nullptr : &selected);
    gui::pushDialogHandler([&](QDialog& w) {
        if (isNew)
            typeInto(w, "userNameLineEdit", QStringLiteral("clerk"));
        typeInto(w, "passwordLineEdit", typed);
        typeInto(w, "repeatPasswordLineEdit", typed);
        auto* removeBox = w.findChild<QCheckBox*>(QStringLiteral("removePasswordCheckBox"));
        // Offered means the box exists, is enabled and starts unchecked, even after passwords were
        // typed.
        removeOffered = removeBox && removeBox->isEnabled() && !removeBox->isChecked();
        if (remove && removeBox) {
            removeBox->click();
            auto* password = child<QLineEdit>(w, "passwordLineEdit");
            auto* repeated = child<QLineEdit>(w, "repeatPasswordLineEdit");
            boxesClearedAndOff = password->text().isEmpty() && repeated->text().isEmpty() && !password->isEnabled() &&
                                 !repeated->isEnabled();
        }
        return click(w, "okPushButton");
    });
    gui::openWorkerList(shop.state);

    QVERIFY(selected);
    QVERIFY(removeOffered);
    if (remove)
        QVERIFY(boxesClearedAndOff);
    QVERIFY(shop.messages.shown().isEmpty());
    // Worker 2 is either the row added above or, in a new shop, the worker created by the save.
    const QString pass = shop.worker(2, QStringLiteral("PASS")).toString();
    if (stored == QLatin1String("empty")) {
        QVERIFY2(pass.isEmpty(), qPrintable(pass));
        // An empty stored password lets the worker log in with an empty password.
        QCOMPARE(login::check(shop.db.session(), shop.helpers, QStringLiteral("clerk"), QString()).outcome,
                 login::Outcome::LoggedIn);
    } else if (stored == QLatin1String("unchanged")) {
        QCOMPARE(pass, old);
    } else {
        // The hash must differ from the old one, which proves a new one was written.
        QVERIFY2(pass.startsWith(QLatin1String("$argon2id$")) && pass != old, qPrintable(pass));
        QCOMPARE(login::check(shop.db.session(), shop.helpers, QStringLiteral("clerk"), typed).outcome,
                 login::Outcome::LoggedIn);
    }
}

// Generates main() for the test class. The .moc include is needed because TestWorkers, which uses
// Q_OBJECT, is declared in this .cpp file.
QTEST_MAIN(TestWorkers)
#include "tst_workers.moc"
