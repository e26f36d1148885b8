// The record command that every add, edit and delete of a record window runs through: what is stored, what is
// asked and shown, and where the dataset stands afterwards, on its own and inside another command's
// transaction. The window is a function that plays the user; the departments list is the record.
#include "TestShop.h"
#include "Texts.h"

#include "core/base/Catalogue.h"
#include "core/data/RecordDataset.h"
#include "core/db/DbError.h"
#include "core/app/RecordCommand.h"

#include <optional>

using namespace rz;

namespace {

// The message of the BROKEN exception the Shop creates; a record the database refuses shows this
// text.
const QString kBroken = QStringLiteral("The disk said no");
// Shown when the record to edit or delete was removed on another workstation.
const QString kGone = QStringLiteral("This record no longer exists: it was deleted on another workstation.");
constexpr int kExisting = 1; // the department every test starts with
// The "clash" step sets the key to this one, which is already stored, so the save breaks the
// unique key.
constexpr int kOther = 2;

enum class Outer { None, Commit, RollBack }; // the transaction of a command around the record command
using Styles = QList<int>;

// Builds a shop with two departments, keys 1 and 2, sets the department generator to 2, and opens
// the departments dataset only after both rows exist.
struct Shop : test::TestShop
{
    Shop()
    {
        run("create exception BROKEN 'The disk said no'");
        // One trigger serves both refusals: the "Broken" window step sets a new NAME of 'Broken',
        // and the remove row "locked" sets an old NOTES of 'Locked' before a delete.
        run("create trigger BROKEN_DEPT for DEPT before insert or update or delete as begin "
            "if (new.NAME = 'Broken' or old.NOTES = 'Locked') then exception BROKEN; end");
        run("insert into DEPT (DID, NAME) values (1, 'Existing')");
        run("insert into DEPT (DID, NAME) values (2, 'Other')");
        run("set generator GEN_DEPT_ID to 2");
        data.departments->open();
    }

    RecordDataset& depts() { return *data.departments; }

    // The names stored, in key order, as another workstation sees them.
    QStringList stored(const char* table = "DEPT")
    {
        QStringList names;
        // The second session has its own transaction, so rows the main session has not committed
        // don't appear; add relies on that to prove nothing was committed early.
        auto other = db.secondSession();
        for (const db::Row& r :
             other->query(QStringLiteral("select NAME from %1 order by 1").arg(QLatin1String(table))).rows)
            names << r[0].toString();
        return names;
    }

    // An empty dataset gives a null string, which matches the "" the rows expect.
    QString currentName() { return depts().isEmpty() ? QString() : depts().value(QStringLiteral("NAME")).toString(); }

    // The style of each message shown, in the order shown, for comparing with the rows' Styles.
    Styles styles()
    {
        Styles s;
        for (const ScriptedMessages::Shown& m : messages.shown())
            s << m.style;
        return s;
    }

    // Plays the user at each window in turn. "Name": typed and OK. "cancel": Cancel. "clash": OK on the key of
    // another department. "Broken": OK on a name the database refuses. "side": runs a statement of its own (as
    // a window that adds lines does), then Cancel.
    std::function<bool()> user(const QStringList& script, int& opened)
    {
        // opened is taken by reference and advanced on each call, so successive windows play
        // successive steps; a call past the script's end gets an empty step and stores an empty
        // name with OK.
        return [this, script, &opened] {
            const QString step = script.value(opened++);
            RecordDataset& row = depts();
            if (step == QLatin1String("cancel")) {
                // The name is changed before Cancel, so a command that kept a cancelled edit would
                // show "Dropped" in the stored names or the current row.
                row.setValue(QStringLiteral("NAME"), QStringLiteral("Dropped"));
                return false;
            }
            if (step == QLatin1String("side")) {
                // The insert runs on the shop's session, inside whatever transaction the command
                // holds; the rows then check whether it survives.
                run("insert into LOCATIONS (NAME) values ('Side')");
                return false;
            }
            if (step == QLatin1String("clash")) {
                row.setValue(QStringLiteral("DID"), kOther);
                row.setValue(QStringLiteral("NAME"), QStringLiteral("Clash"));
                return true;
            }
            row.setValue(QStringLiteral("NAME"), step);
            return true;
        };
    }
};

} // namespace

class TestRecordCommand : public QObject
{
    Q_OBJECT
private slots:
    void add_data();
    void add();
    void edit_data();
    void edit();
    void remove_data();
    void remove();
    void failureIsToldByItsKind_data();
    void failureIsToldByItsKind();
    void theQuestionNamesTheRecord_data();
    void theQuestionNamesTheRecord();
    void theOneRowOfATableWithoutAKey();
};

// windows is the script for the user function, answers are queued for the questions in order, and
// returned names the department whose key add returns, empty meaning a null key.
void TestRecordCommand::add_data()
{
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<bool>("askForAnother");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("outer");
    QTest::addColumn<QStringList>("stored");   // after the outer command, if any, ended
    QTest::addColumn<QStringList>("messages"); // every message, questions included
    QTest::addColumn<Styles>("styles");
    QTest::addColumn<QString>("endsOn"); // the dataset's current row afterwards
    QTest::addColumn<QString>("returned");

    const QStringList before{"Existing", "Other"};
    const int none = int(Outer::None);
    const int info = MessageFunnel::Information, warn = MessageFunnel::Warning, ask = MessageFunnel::Question;

    // One window, no question: Tyres is stored and current, and the key returned is its key.
    QTest::newRow("OK commits") << QStringList{"Tyres"} << false << QList<bool>{} << none
                                << QStringList{"Existing", "Other", "Tyres"} << QStringList{} << Styles{} << "Tyres"
                                << "Tyres";
    QTest::newRow("Cancel rolls back") << QStringList{"cancel"} << false << QList<bool>{} << none << before
                                       << QStringList{} << Styles{} << "Existing"
                                       << "";
    // Even when asked to repeat, Cancel ends the command without asking for another.
    QTest::newRow("Cancel asks nothing more")
        << QStringList{"cancel"} << true << QList<bool>{} << none << before << QStringList{} << Styles{} << "Existing"
        << "";
    // The key clash is shown as information and rolled back, and the dataset is back on Existing.
    QTest::newRow("key taken: entry 122, dataset reopened")
        << QStringList{"clash"} << false << QList<bool>{} << none << before << QStringList{test::kKeyTaken}
        << Styles{info} << "Existing"
        << "";
    // A refusal from the trigger is shown as a warning in the exception's own text.
    QTest::newRow("other error: rolled back, its own words")
        << QStringList{"Broken"} << false << QList<bool>{} << none << before << QStringList{kBroken} << Styles{warn}
        << "Existing"
        << "";
    // Stored names are sorted, so Paint comes before Tyres; the key returned is that of the last
    // record saved.
    QTest::newRow("another: Yes, then No")
        << QStringList{"Tyres", "Paint"} << true << QList<bool>{true, false} << none
        << QStringList{"Existing", "Other", "Paint", "Tyres"} << QStringList{test::kAddAnother, test::kAddAnother}
        << Styles{ask, ask} << "Paint"
        << "Paint";
    // Cancel on the second window still returns the key of Tyres, saved by the first.
    QTest::newRow("another: Yes, then Cancel")
        << QStringList{"Tyres", "cancel"} << true << QList<bool>{true} << none
        << QStringList{"Existing", "Other", "Tyres"} << QStringList{test::kAddAnother} << Styles{ask} << "Tyres"
        << "Tyres";
    QTest::newRow("another is asked after a failure too")
        << QStringList{"clash", "Paint"} << true << QList<bool>{true, false} << none
        << QStringList{"Existing", "Other", "Paint"}
        << QStringList{test::kKeyTaken, test::kAddAnother, test::kAddAnother} << Styles{info, ask, ask} << "Paint"
        << "Paint";
    // Outer and Tyres are stored only when the outer command commits.
    QTest::newRow("inside a command that commits")
        << QStringList{"Tyres"} << false << QList<bool>{} << int(Outer::Commit)
        << QStringList{"Existing", "Other", "Outer", "Tyres"} << QStringList{} << Styles{} << "Tyres"
        << "Tyres";
    // The outer rollback loses Tyres, yet the dataset still shows it and its key is returned,
    // because both are checked before the outer command ends.
    QTest::newRow("inside a command that rolls back: nothing committed by itself")
        << QStringList{"Tyres"} << false << QList<bool>{} << int(Outer::RollBack) << before << QStringList{} << Styles{}
        << "Tyres"
        << "Tyres";
    // The clash undoes only its own record; Outer, Tyres and Paint all remain in the outer
    // transaction.
    QTest::newRow("inside a command: a failure undoes its own record only")
        << QStringList{"Tyres", "clash", "Paint"} << true << QList<bool>{true, true, false} << int(Outer::Commit)
        << QStringList{"Existing", "Other", "Outer", "Paint", "Tyres"}
        << QStringList{test::kAddAnother, test::kKeyTaken, test::kAddAnother, test::kAddAnother}
        << Styles{ask, info, ask, ask} << "Paint"
        << "Paint";
    // The LOCATIONS row the cancelled window inserted is undone even though the outer command then
    // commits.
    QTest::newRow("inside a command: Cancel undoes what its window ran")
        << QStringList{"Tyres", "side"} << true << QList<bool>{true} << int(Outer::Commit)
        << QStringList{"Existing", "Other", "Outer", "Tyres"} << QStringList{test::kAddAnother} << Styles{ask}
        << "Tyres"
        << "Tyres";
}

void TestRecordCommand::add()
{
    QFETCH(QStringList, windows);
    QFETCH(bool, askForAnother);
    QFETCH(QList<bool>, answers);
    QFETCH(int, outer);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, messages);
    QFETCH(Styles, styles);
    QFETCH(QString, endsOn);
    QFETCH(QString, returned);

    Shop shop;
    // Answers are queued before the command runs; each question takes the next one.
    for (bool a : answers)
        shop.messages.answer(a);
    // When the row has an outer command, the guard opens the transaction on the shop's session and
    // Outer is inserted inside it before add runs.
    std::optional<TransactionGuard> command;
    if (outer != int(Outer::None)) {
        command.emplace(shop.session());
        shop.run("insert into DEPT (NAME) values ('Outer')");
    }
    int opened = 0;
    int outsideTransaction = 0;
    const auto user = shop.user(windows, opened);
    // The window counts each call made with no transaction open; the row then requires zero, so
    // every window runs inside a transaction.
    const QVariant key = RecordCommand{
        .session = shop.session(), .messages = shop.messages, .dataset = shop.depts(), .window = [&] {
            outsideTransaction += shop.session().inTransaction() ? 0 : 1;
            return user();
        }}.add(askForAnother ? RecordCommand::Repeat::AskForAnother : RecordCommand::Repeat::Once);

    // Every step of the script was played and no window opened beyond it.
    QCOMPARE(opened, windows.size());
    QCOMPARE(outsideTransaction, 0);
    QCOMPARE(shop.messages.texts(), messages);
    QCOMPARE(shop.styles(), styles);
    QCOMPARE(shop.depts().state(), RecordDataset::State::Browse);
    QCOMPARE(shop.currentName(), endsOn);
    // The main session reads its own uncommitted rows, so the returned key can be checked before
    // any outer command ends.
    if (returned.isEmpty())
        QVERIFY(key.isNull());
    else
        QCOMPARE(shop.session().scalar(QStringLiteral("select NAME from DEPT where DID = ?"), {key}).toString(),
                 returned);
    if (command) {
        // Nothing is committed before the command that holds the transaction decides.
        QVERIFY(shop.session().inTransaction());
        QCOMPARE(shop.stored(), (QStringList{"Existing", "Other"}));
        // The outer command decides only after all checks of what add left.
        if (outer == int(Outer::Commit))
            command->commit();
        else
            command->rollback();
    }
    QVERIFY(!shop.session().inTransaction());
    QCOMPARE(shop.stored(), stored);
    // No add row keeps a LOCATIONS row: the only insert there comes from a cancelled window.
    QCOMPARE(shop.stored("LOCATIONS"), QStringList{});
}

// goneMeanwhile deletes department 1 through the second session before the edit; outcome holds a
// RecordCommand::Outcome as int; locations lists what LOCATIONS holds afterwards.
void TestRecordCommand::edit_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("cancelKeeps"); // OnCancel::Commit
    QTest::addColumn<bool>("goneMeanwhile");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("locations"); // what a window's own statements left
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<QString>("endsOn");

    const QStringList before{"Existing", "Other"};
    const int saved = int(RecordCommand::Outcome::Saved), cancelled = int(RecordCommand::Outcome::Cancelled),
              failed = int(RecordCommand::Outcome::Failed);
    // Renamed sorts after Other in the stored names.
    QTest::newRow("OK commits") << "Renamed" << false << false << saved << QStringList{"Other", "Renamed"}
                                << QStringList{} << QStringList{} << true << "Renamed";
    QTest::newRow("Cancel rolls back") << "cancel" << false << false << cancelled << before << QStringList{}
                                       << QStringList{} << true << "Existing";
    QTest::newRow("key taken") << "clash" << false << false << failed << before << QStringList{}
                               << QStringList{test::kKeyTaken} << true << "Existing";
    QTest::newRow("other error") << "Broken" << false << false << failed << before << QStringList{}
                                 << QStringList{kBroken} << true << "Existing";
    // The window is never opened: the command finds the row gone, reports Failed with kGone, and
    // leaves the dataset on Other, the row that remains.
    QTest::newRow("row deleted meanwhile") << "Renamed" << false << true << failed << QStringList{"Other"}
                                           << QStringList{} << QStringList{kGone} << false << "Other";
    QTest::newRow("Cancel undoes what the window ran")
        << "side" << false << false << cancelled << before << QStringList{} << QStringList{} << true << "Existing";
    // With OnCancel::Commit the window's LOCATIONS insert is kept, while the department itself is
    // unchanged.
    QTest::newRow("Cancel that keeps what the window ran")
        << "side" << true << false << cancelled << before << QStringList{"Side"} << QStringList{} << true << "Existing";
}

void TestRecordCommand::edit()
{
    QFETCH(QString, window);
    QFETCH(bool, cancelKeeps);
    QFETCH(bool, goneMeanwhile);
    QFETCH(int, outcome);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, locations);
    QFETCH(QStringList, messages);
    QFETCH(bool, windowShown);
    QFETCH(QString, endsOn);

    Shop shop;
    // QVERIFY_DB fails the row if the second session's delete does not succeed.
    if (goneMeanwhile)
        QVERIFY_DB(shop.db.secondSession()->execute(QStringLiteral("delete from DEPT where DID = 1")));
    int opened = 0;
    const auto result =
        RecordCommand{.session = shop.session(),
                      .messages = shop.messages,
                      .dataset = shop.depts(),
                      .window = shop.user({window}, opened),
                      .onCancel = cancelKeeps ? RecordCommand::OnCancel::Commit : RecordCommand::OnCancel::RollBack}
            .edit(kExisting);

    QCOMPARE(int(result), outcome);
    // A window opens only when the record was found.
    QCOMPARE(opened, windowShown ? 1 : 0);
    QCOMPARE(shop.messages.texts(), messages);
    QVERIFY(!shop.session().inTransaction());
    QCOMPARE(shop.depts().state(), RecordDataset::State::Browse);
    QCOMPARE(shop.currentName(), endsOn);
    QCOMPARE(shop.stored(), stored);
    QCOMPARE(shop.stored("LOCATIONS"), locations);
}

void TestRecordCommand::remove_data()
{
    // yes answers the delete question; refusal is the text remove receives, and a non-empty one is
    // shown after the question and stops the delete.
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("trouble"); // "gone": deleted meanwhile; "locked": the database refuses
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("locations"); // what the step before the delete left
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<Styles>("styles");

    const int info = MessageFunnel::Information, warn = MessageFunnel::Warning, ask = MessageFunnel::Question;
    const QStringList before{"Existing", "Other"};
    // The question names the record by its kind and name.
    const QString kAskExisting = QStringLiteral("Delete department Existing?");
    QTest::newRow("No deletes nothing") << false << ""
                                        << "" << false << before << QStringList{} << QStringList{kAskExisting}
                                        << Styles{ask};
    // The step given to remove inserts Side before the delete, and both are committed together.
    QTest::newRow("Yes deletes, what belongs to it first")
        << true << ""
        << "" << true << QStringList{"Other"} << QStringList{"Side"} << QStringList{kAskExisting} << Styles{ask};
    // A refusal is shown as information after the question; nothing is deleted and Side does not
    // remain.
    QTest::newRow("refused after the question")
        << true << "Not this one."
        << "" << false << before << QStringList{} << QStringList{kAskExisting, "Not this one."} << Styles{ask, info};
    // Gone before the question: nothing to name it by, the catalogue's question, then what was found.
    QTest::newRow("row deleted meanwhile") << true << ""
                                           << "gone" << false << QStringList{"Other"} << QStringList{}
                                           << QStringList{test::kConfirmDelete, kGone} << Styles{ask, warn};
    // The trigger refuses the delete because NOTES is 'Locked', and the Side insert made just
    // before is undone with it.
    QTest::newRow("database refuses: the step before is undone too")
        << true << ""
        << "locked" << false << before << QStringList{} << QStringList{kAskExisting, kBroken} << Styles{ask, warn};
}

void TestRecordCommand::remove()
{
    QFETCH(bool, yes);
    QFETCH(QString, refusal);
    QFETCH(QString, trouble);
    QFETCH(bool, deleted);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, locations);
    QFETCH(QStringList, messages);
    QFETCH(Styles, styles);

    Shop shop;
    if (trouble == QLatin1String("gone"))
        QVERIFY_DB(shop.db.secondSession()->execute(QStringLiteral("delete from DEPT where DID = 1")));
    if (trouble == QLatin1String("locked"))
        shop.run("update DEPT set NOTES = 'Locked' where DID = 1");
    // One answer is queued, for the single question remove asks.
    shop.messages.answer(yes);
    const bool result =
        RecordCommand{.session = shop.session(), .messages = shop.messages, .dataset = shop.depts()}.remove(
            kExisting, rz::Text::ConfirmDeleteSelected, refusal,
            [&shop](RecordDataset&) { shop.run("insert into LOCATIONS (NAME) values ('Side')"); });

    QCOMPARE(result, deleted);
    QCOMPARE(shop.messages.texts(), messages);
    QCOMPARE(shop.styles(), styles);
    QVERIFY(!shop.session().inTransaction());
    QCOMPARE(shop.depts().state(), RecordDataset::State::Browse);
    QCOMPARE(shop.stored(), stored);
    QCOMPARE(shop.stored("LOCATIONS"), locations);
}

// Rows pair an error with the table it came from and the one message expected, with its style.
void TestRecordCommand::failureIsToldByItsKind_data()
{
    using Kind = db::DbError::Kind;
    QTest::addColumn<int>("kind"); // -1: not a database error
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("userMessage");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("style");
    // A unique key violation shows kKeyTaken as information, whatever the error's own message
    // says.
    QTest::newRow("key violation") << int(Kind::UniqueKey) << "CUSTOMERS"
                                   << "Taken"
                                   << "violation of PRIMARY or UNIQUE KEY constraint" << test::kKeyTaken
                                   << int(MessageFunnel::Information);
    // With no table, an update conflict shows the error's own message as a warning.
    QTest::newRow("update conflict, table unknown") << int(Kind::UpdateConflict) << ""
                                                    << "Changed elsewhere"
                                                    << "deadlock"
                                                    << "Changed elsewhere" << int(MessageFunnel::Warning);
    // The other workstation's window holds the row: the user is told whose row it is.
    QTest::newRow("update conflict on a customer")
        << int(Kind::UpdateConflict) << "CUSTOMERS"
        << "Changed elsewhere"
        << "lock time-out"
        << "This customer is being changed on another workstation; nothing was saved. Try again in a moment."
        << int(MessageFunnel::Warning);
    // Matching the table name ignores case.
    QTest::newRow("update conflict on a vehicle (lower-case table name)")
        << int(Kind::UpdateConflict) << "vehicles"
        << "Changed elsewhere"
        << "deadlock"
        << "This vehicle is being changed on another workstation; nothing was saved. Try again in a moment."
        << int(MessageFunnel::Warning);
    QTest::newRow("update conflict on a table without a name for it")
        << int(Kind::UpdateConflict) << "PORDERLOG"
        << "Changed elsewhere"
        << "deadlock"
        << "Changed elsewhere" << int(MessageFunnel::Warning);
    // A plain error whose words mention a unique key is shown in its own words as a warning: the
    // kind decides, not the text.
    QTest::newRow("a text that only names a key") << -1 << "CUSTOMERS"
                                                  << "The UNIQUE KEY of the form"
                                                  << "x UNIQUE KEY"
                                                  << "The UNIQUE KEY of the form" << int(MessageFunnel::Warning);
}

// Builds an rz::Error when kind is negative, otherwise a db::DbError of that kind, and expects
// exactly one message in the given style.
void TestRecordCommand::failureIsToldByItsKind()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, userMessage);
    QFETCH(QString, detail);
    QFETCH(QString, shown);
    QFETCH(int, style);
    ScriptedMessages messages;
    if (kind < 0)
        showRecordFailure(messages, rz::Error(userMessage, detail), table);
    else
        showRecordFailure(messages, db::DbError(db::DbError::Kind(kind), userMessage, detail, {}), table);
    QCOMPARE(messages.texts(), QStringList{shown});
    QCOMPARE(messages.shown().first().style, style);
}

void TestRecordCommand::theQuestionNamesTheRecord_data()
{
    // The table, the record (key 7) as stored, the catalogue's question the command asks with; then
    // the question the user reads.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<rz::Text>("catalogueQuestion");
    QTest::addColumn<QString>("question");
    const rz::Text plain = rz::Text::ConfirmDeleteSelected;
    // clang-format off
    QTest::newRow("a part") << "PARTS"
        << "insert into PARTS (PID, ID, DESCRIPTION, LEADTIME) values (7, 'P000123', 'Brake disc', 0)"
        << rz::Text::ConfirmDeleteRecord << "Delete part P000123 Brake disc?";
    // The last name ' Smith ' is trimmed, and the company is left out when the customer has names.
    QTest::newRow("a customer") << "CUSTOMERS"
        << "insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, COMPANYNAME) values (7, 'C-001', 'John', "
           "' Smith ', 'Acme')"
        << plain << "Delete customer C-001 John Smith?";
    QTest::newRow("a customer known by the company") << "CUSTOMERS"
        << "insert into CUSTOMERS (CID, ID, COMPANYNAME) values (7, 'C-002', 'Acme Ltd')"
        << plain << "Delete customer C-002 Acme Ltd?";
    QTest::newRow("a vehicle") << "VEHICLES"
        << "insert into VEHICLES (VID, CID, REG, MAKE, MODEL) values (7, 1, 'AB 12 CD', 'Opel', 'Astra')"
        << plain << "Delete vehicle AB 12 CD Opel Astra?";
    QTest::newRow("a technician") << "TECH"
        << "insert into TECH (TID, ID, FIRSTNAME, LASTNAME) values (7, 'T-1', 'Ann', 'Lee')"
        << plain << "Delete technician T-1 Ann Lee?";
    QTest::newRow("a vendor") << "VENDORS"
        << "insert into VENDORS (VENID, ID, NAME) values (7, 'V-1', 'Parts Wholesale Ltd')"
        << plain << "Delete vendor V-1 Parts Wholesale Ltd?";
    QTest::newRow("a user") << "WORKER"
        << "insert into WORKER (WID, USERNAME, FIRSTNAME, LASTNAME) values (7, 'ann', 'Ann', 'Lee')"
        << plain << "Delete user ann Ann Lee?";
    // Parts lines and charges are named only by their description.
    QTest::newRow("a parts line") << "USEDPARTS"
        << "insert into USEDPARTS (UPID, WORKID, QTY, DESCRIPTION) values (7, 1, 2, 'Brake pads')"
        << plain << "Delete parts line Brake pads?";
    QTest::newRow("a charge") << "VOZAVORAV"
        << "insert into VOZAVORAV (MISID, WORKID, DESCRIPTION, COST) values (7, 1, 'Towing', 40)"
        << plain << "Delete charge Towing?";
    // The record's question is followed by a space and the catalogue's group text.
    QTest::newRow("a labor group keeps its warning") << "LABORTYPES"
        << "insert into LABORTYPES (LTID, TYPENAME) values (7, 'Engine')"
        << rz::Text::ConfirmDeleteGroup
        << "Delete labor group Engine? " + catalogue::text(rz::Text::ConfirmDeleteGroup);
    // A name of only spaces gives nothing to name the record by, so the catalogue's plain question
    // is asked.
    QTest::newRow("nothing to name it by: the catalogue's question") << "DEPT"
        << "insert into DEPT (DID, NAME) values (7, '  ')"
        << plain << catalogue::text(rz::Text::ConfirmDeleteSelected);
    // clang-format on
}

// Stores a record with key 7, opens a dataset over its table and answers No, so remove returns
// false after asking just once.
void TestRecordCommand::theQuestionNamesTheRecord()
{
    QFETCH(QString, table);
    QFETCH(QString, insert);
    QFETCH(rz::Text, catalogueQuestion);
    QFETCH(QString, question);
    Shop shop;
    shop.run(insert.toUtf8().constData());
    RecordDataset records(shop.session(), table);
    records.open();
    shop.messages.answer(false);
    // The command has no window, since remove does not open one.
    const RecordCommand command{.session = shop.session(), .messages = shop.messages, .dataset = records};
    QVERIFY(!command.remove(7, catalogueQuestion));
    QCOMPARE(shop.messages.texts(), QStringList{question});
    QCOMPARE(shop.messages.shown().first().style, int(MessageFunnel::Question));
    QVERIFY(!shop.session().inTransaction());
}

// The options: one row, no key. The command edits that row as it is stored when the window opens, although the
// dataset was read before another workstation changed it, and stores what the window changed.
void TestRecordCommand::theOneRowOfATableWithoutAKey()
{
    Shop shop;
    // The dataset reads the options row before the second session renames the company, so its copy
    // is out of date when the edit starts.
    RecordDataset& options = *shop.data.optionsRow;
    options.open();
    QVERIFY_DB(shop.db.secondSession()->execute(QStringLiteral("update OPTIONS set COMPANYNAME = 'Renamed'")));
    QString shown;
    // The window keeps the company name it is shown and changes only CITY.
    const auto window = [&] {
        shown = options.value(QStringLiteral("COMPANYNAME")).toString();
        options.setValue(QStringLiteral("CITY"), QStringLiteral("Tirana"));
        return true;
    };
    // The table has no key, so edit receives an empty one.
    const RecordCommand::Outcome outcome =
        RecordCommand{.session = shop.session(), .messages = shop.messages, .dataset = options, .window = window}.edit(
            {});

    QCOMPARE(int(outcome), int(RecordCommand::Outcome::Saved));
    QCOMPARE(shop.messages.texts(), QStringList());
    // The window saw Renamed, so the command read the row again before opening it.
    QCOMPARE(shown, QStringLiteral("Renamed"));
    const db::QueryResult stored = shop.session().query(QStringLiteral("select COMPANYNAME, CITY from OPTIONS"));
    QCOMPARE(stored.size(), 1);
    // The company name stays Renamed: only the field the window changed was written over the
    // stored row.
    QCOMPARE(stored.value(0, QStringLiteral("COMPANYNAME")).toString(), QStringLiteral("Renamed"));
    QCOMPARE(stored.value(0, QStringLiteral("CITY")).toString(), QStringLiteral("Tirana"));
    QVERIFY(!shop.session().inTransaction());
}

QTEST_GUILESS_MAIN(TestRecordCommand)
#include "tst_recordcommand.moc"
