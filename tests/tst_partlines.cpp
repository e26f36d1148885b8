// Parts booked on a work order against a real database: the stock taken when a line is saved, "+" and "-" by
// one, a deleted line giving back, the suggested order list asked for when a part runs out, everything undone
// with the work order command's transaction, and voiding that gives every line back, also when a line's part
// was deleted since.
#include "TestShop.h"
#include "Texts.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/RecordDataset.h"
#include "core/data/Session.h"
#include "core/workorders/Completion.h"
#include "core/workorders/PartsLines.h"
#include "core/workorders/WorkOrderTotals.h"

using namespace rz;
using namespace rz::workorders;

namespace {

const QString kPartGone = QStringLiteral("The part of this line no longer exists in the inventory.");
const QString kDeleteLine = QStringLiteral("Delete parts line Part?");

// A shop with one work order in progress (WORKID 5). The suggested order list only counts how often it is
// asked for.
struct Shop : test::TestShop
{
    int requests = 0;

    Shop()
    {
        state.suggestedOrderList = [this] { ++requests; };
        run("insert into CUSTOMERS (CID, ID, ACCBAL) values (1, 'C1', 0)");
        run("insert into VEHICLES (VID, CID, REG) values (1, 1, 'R1')");
        run("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, ADDBALANCE, ACCDEDUCTION) "
            "values (5, 'WO-5', 1, 1, 2, 0, 0)");
    }
    // A part selling at 12.50 a piece.
    void addPart(int pid, int stock)
    {
        run("insert into PARTS (PID, ID, DESCRIPTION, QTY, SELL, COST, LEADTIME) values (?, ?, ?, ?, 12.5, 10, 0)",
            {pid, QStringLiteral("P%1").arg(pid), QStringLiteral("Part %1").arg(pid), stock});
    }
    // A line already saved on the work order (its stock already taken).
    void addLine(int upid, int pid, int qty, int status = kInvAdded)
    {
        run("insert into USEDPARTS (UPID, WORKID, PID, QTY, COST, TOTALCOST, DESCRIPTION, FROMINVENTORY, STATUS) "
            "values (?, 5, ?, ?, 12.5, ?, 'Part', 1, ?)",
            {upid, pid, qty, qty * 12.5, status});
    }
    QVariant stock(int pid)
    {
        return column(QStringLiteral("PARTS"), QStringLiteral("QTY"), QStringLiteral("PID = ?"), {pid});
    }
    // QTY, STATUS and TOTALCOST of a line; empty when it is gone.
    QVariantList line(int upid)
    {
        const db::QueryResult r =
            session().query(QStringLiteral("select QTY, STATUS, TOTALCOST from USEDPARTS where UPID = ?"), {upid});
        return r.isEmpty() ? QVariantList() : QVariantList{r.rows[0][0], r.rows[0][1], r.rows[0][2]};
    }
    int lines() { return count(QStringLiteral("USEDPARTS")); }
};

// The line window as a user fills it: the part chosen, the quantity typed, a status picked, OK. Notes what the
// window showed when the part was chosen and how often the list had been asked for by then.
struct LineWindow
{
    int pid;
    int quantity;
    int status;
    int shownOnChoosing = 0;
    int requestsOnChoosing = -1;

    PartsLineWindow run(Shop& shop)
    {
        return [this, &shop](PartsLineEditor& editor) {
            shownOnChoosing = editor.choosePart(pid);
            requestsOnChoosing = shop.requests;
            editor.line().setValue(QStringLiteral("QTY"), quantity);
            return editor.accept(status);
        };
    }
};

QVariantList expectedLine(int qty, int status, double total)
{
    return {qty, status, total};
}

} // namespace

class TestPartsLines : public QObject
{
    Q_OBJECT
private slots:
    void stock_data();
    void stock();
    void workOrderCommandDecides_data();
    void workOrderCommandDecides();
    void lineWindowRules();
    void aPartThatIsGone();
    void aListThatCannotBeShownIsTold_data();
    void aListThatCannotBeShownIsTold();
    void voidGivesEveryLineBack_data();
    void voidGivesEveryLineBack();
};

void TestPartsLines::stock_data()
{
    // The part's stock before, the line already on the work order (quantity, status; empty for none), what is
    // done ("use" a new line with a quantity and status, "+", "-", "delete"), then the stock after, the line
    // after (empty when gone) and how often the suggested order list was asked for. For "use": the status the
    // window showed when the part was chosen, and the requests by then.
    QTest::addColumn<int>("stockBefore");
    QTest::addColumn<QVariantList>("lineBefore");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("stockAfter");
    QTest::addColumn<QVariantList>("lineAfter");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("shownOnChoosing");
    QTest::addColumn<int>("requestsOnChoosing");
    const QVariantList none;
    // clang-format off
    QTest::newRow("5 in stock, 5 used: 0 left, the list asked for once")
        << 5 << none << "use" << 5 << 1 << 0 << expectedLine(5, kInvAdded, 62.5) << 1 << 1 << 0;
    QTest::newRow("5 in stock, 5 used as waiting: the line keeps the status chosen")
        << 5 << none << "use" << 5 << 2 << 0 << expectedLine(5, kInvWaiting, 62.5) << 1 << 1 << 0;
    QTest::newRow("0 in stock chosen: Inv. Waiting, the list once the line is saved, not while it is chosen")
        << 0 << none << "use" << 1 << 2 << -1 << expectedLine(1, kInvWaiting, 12.5) << 1 << 2 << 0;
    QTest::newRow("3 in stock, 2 used: no list")
        << 3 << none << "use" << 2 << 1 << 1 << expectedLine(2, kInvAdded, 25.0) << 0 << 1 << 0;
    QTest::newRow("1 in stock, 3 used: the stock goes below zero")
        << 1 << none << "use" << 3 << 1 << -2 << expectedLine(3, kInvAdded, 37.5) << 1 << 1 << 0;
    QTest::newRow("a quantity of 0 is 1")
        << 4 << none << "use" << 0 << 1 << 3 << expectedLine(1, kInvAdded, 12.5) << 0 << 1 << 0;
    QTest::newRow("a negative quantity is 1")
        << 4 << none << "use" << -6 << 1 << 3 << expectedLine(1, kInvAdded, 12.5) << 0 << 1 << 0;
    QTest::newRow("+ at stock 5")
        << 5 << QVariantList{2, 1} << "+" << 0 << 0 << 4 << expectedLine(3, kInvAdded, 37.5) << 0 << 0 << -1;
    QTest::newRow("+ at stock 1 marks the line waiting")
        << 1 << QVariantList{2, 1} << "+" << 0 << 0 << 0 << expectedLine(3, kInvWaiting, 37.5) << 1 << 0 << -1;
    QTest::newRow("- on quantity 1 does nothing")
        << 4 << QVariantList{1, 1} << "-" << 0 << 0 << 4 << expectedLine(1, kInvAdded, 12.5) << 0 << 0 << -1;
    QTest::newRow("- on quantity 3 gives one back")
        << 0 << QVariantList{3, 1} << "-" << 0 << 0 << 1 << expectedLine(2, kInvAdded, 25.0) << 0 << 0 << -1;
    QTest::newRow("- while the stock stays short: the line keeps its status, the list is asked for")
        << -2 << QVariantList{3, 1} << "-" << 0 << 0 << -1 << expectedLine(2, kInvAdded, 25.0) << 1 << 0 << -1;
    QTest::newRow("- bringing the stock to exactly 0: the line keeps its status")
        << -1 << QVariantList{3, 1} << "-" << 0 << 0 << 0 << expectedLine(2, kInvAdded, 25.0) << 1 << 0 << -1;
    QTest::newRow("- on a waiting line: it still waits")
        << 0 << QVariantList{3, 2} << "-" << 0 << 0 << 1 << expectedLine(2, kInvWaiting, 25.0) << 0 << 0 << -1;
    QTest::newRow("delete of quantity 3 gives 3 back")
        << 2 << QVariantList{3, 1} << "delete" << 0 << 0 << 5 << none << 0 << 0 << -1;
    QTest::newRow("delete while the stock stays short asks for the list")
        << -5 << QVariantList{3, 2} << "delete" << 0 << 0 << -2 << none << 1 << 0 << -1;
    // clang-format on
}

void TestPartsLines::stock()
{
    QFETCH(int, stockBefore);
    QFETCH(QVariantList, lineBefore);
    QFETCH(QString, action);
    QFETCH(int, quantity);
    QFETCH(int, status);
    QFETCH(int, stockAfter);
    QFETCH(QVariantList, lineAfter);
    QFETCH(int, requests);
    QFETCH(int, shownOnChoosing);
    QFETCH(int, requestsOnChoosing);
    Shop shop;
    shop.addPart(1, stockBefore);
    shop.addPart(2, 50); // another part, which nothing touches
    if (!lineBefore.isEmpty())
        shop.addLine(40, 1, lineBefore[0].toInt(), lineBefore[1].toInt());
    RecordDataset& parts = *shop.data.parts;
    QVERIFY(parts.locateKey(1));

    int upid = 40;
    LineWindow window{1, quantity, status};
    if (action == QLatin1String("use")) {
        shop.messages.answer(false); // no other line
        addPartsLines(shop.state, 5, window.run(shop));
        QCOMPARE(shop.messages.texts(), QStringList{test::kAddAnother});
        upid = shop.session().scalar(QStringLiteral("select max(UPID) from USEDPARTS")).toInt();
        QCOMPARE(
            shop.session().scalar(QStringLiteral("select FROMINVENTORY from USEDPARTS where UPID = ?"), {upid}).toInt(),
            1);
    } else if (action == QLatin1String("delete")) {
        shop.messages.answer(true);
        QVERIFY(deletePartsLine(shop.state, upid));
        QCOMPARE(shop.messages.texts(), QStringList{kDeleteLine});
    } else {
        const bool changed = stepPartsLine(shop.state, upid, action == QLatin1String("+") ? 1 : -1);
        QCOMPARE(changed, lineAfter[0] != lineBefore[0]);
        QVERIFY(shop.messages.shown().isEmpty());
    }
    QCOMPARE(window.shownOnChoosing, shownOnChoosing);
    QCOMPARE(window.requestsOnChoosing, requestsOnChoosing);
    QCOMPARE(shop.stock(1).toInt(), stockAfter);
    QCOMPARE(shop.line(upid), lineAfter);
    QCOMPARE(shop.requests, requests);
    QCOMPARE(shop.stock(2).toInt(), 50);
    QVERIFY(!shop.session().inTransaction());
    // The shared parts dataset shows the stock as it now stands.
    QCOMPARE(parts.value(QStringLiteral("QTY")).toInt(), stockAfter);
}

void TestPartsLines::workOrderCommandDecides_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the work order is accepted: lines and stock stay") << true;
    QTest::newRow("the work order is cancelled: every quantity is back") << false;
}

void TestPartsLines::workOrderCommandDecides()
{
    QFETCH(bool, accepted);
    Shop shop;
    shop.addPart(1, 5);
    shop.addPart(2, 1);
    shop.addLine(40, 1, 3);
    // The work order command's transaction, as "&Edit Workorder" holds it while its window is open.
    TransactionGuard command(shop.session());
    LineWindow first{1, 2, kInvAdded};
    LineWindow second{2, 1, kInvAdded};
    shop.messages.answer(true);  // another line
    shop.messages.answer(false); // no more
    int window = 0;
    addPartsLines(shop.state, 5,
                  [&](PartsLineEditor& editor) { return (window++ == 0 ? first : second).run(shop)(editor); });
    QVERIFY(stepPartsLine(shop.state, 40, 1));
    QVERIFY(stepPartsLine(shop.state, 40, -1));
    QVERIFY(stepPartsLine(shop.state, 40, -1));
    const int secondLine = shop.session().scalar(QStringLiteral("select UPID from USEDPARTS where PID = 2")).toInt();
    QVERIFY(stepPartsLine(shop.state, secondLine, 1)); // 0 left before: waits
    shop.messages.answer(true);
    QVERIFY(deletePartsLine(shop.state, 40));
    QVERIFY(shop.session().inTransaction());
    QCOMPARE(shop.stock(1).toInt(), 6); // 2 taken, one more taken and given back, one given back, 2 given back
    QCOMPARE(shop.stock(2).toInt(), -1);
    QCOMPARE(shop.line(secondLine), expectedLine(2, kInvWaiting, 25.0));
    // The second part ran out twice, but nothing is shown while the work order's transaction holds its rows.
    QCOMPARE(shop.requests, 0);
    QVERIFY(shop.state.suggestedListPending);
    if (accepted)
        command.commit();
    else
        command.rollback();
    offerSuggestedList(shop.state);
    QCOMPARE(shop.requests, 1); // once, now that nothing is held
    QCOMPARE(shop.stock(1).toInt(), accepted ? 6 : 5);
    QCOMPARE(shop.stock(2).toInt(), accepted ? -1 : 1);
    QCOMPARE(shop.lines(), accepted ? 2 : 1);
    QCOMPARE(shop.line(40), accepted ? QVariantList() : expectedLine(3, kInvAdded, 37.5));
}

void TestPartsLines::lineWindowRules()
{
    // A quantity is at least 1.
    for (const auto& [typed, kept] : {std::pair{0, 1}, std::pair{-3, 1}, std::pair{1, 1}, std::pair{7, 7}})
        QCOMPARE(lineQuantity(typed), kept);
    QCOMPARE(partsLineStatusList(), (QStringList{QStringLiteral("Inv. Added"), QStringLiteral("Inv. Waiting")}));

    Shop shop;
    shop.addPart(1, 5);
    shop.addLine(40, 1, 2, kInvWaiting);
    // OK without a part does nothing and the window stays; Cancel then adds nothing and takes no stock.
    int windows = 0;
    addPartsLines(shop.state, 5, [&](PartsLineEditor& editor) {
        ++windows;
        if (editor.isLocked() || editor.statusShown() != kInvAdded || !editor.suggests())
            qFatal("a new line opens unlocked, at Inv. Added, suggesting");
        editor.line().setValue(QStringLiteral("QTY"), 4);
        if (editor.accept(kInvAdded))
            qFatal("a line without a part was accepted");
        return false;
    });
    QCOMPARE(windows, 1);
    QCOMPARE(shop.lines(), 1);
    QCOMPARE(shop.stock(1).toInt(), 5);
    QVERIFY(shop.messages.shown().isEmpty()); // cancelled: no question about another line

    // Editing is locked: the status and the notes change, the quantity, the price and the stock stay, even when
    // the part's price has changed since.
    shop.run("update PARTS set SELL = 99 where PID = 1");
    editPartsLine(shop.state, 5, 40, [&](PartsLineEditor& editor) {
        if (!editor.isLocked() || editor.statusShown() != kInvWaiting)
            qFatal("an existing line opens locked, showing its own status");
        editor.line().setValue(QStringLiteral("MEMO"), QStringLiteral("arrived"));
        return editor.accept(kInvAdded);
    });
    QCOMPARE(shop.line(40), expectedLine(2, kInvAdded, 25.0));
    QCOMPARE(shop.stock(1).toInt(), 5);
    QCOMPARE(shop.session().scalar(QStringLiteral("select MEMO from USEDPARTS where UPID = 40")).toString(),
             QStringLiteral("arrived"));
    QCOMPARE(shop.requests, 0);
}

void TestPartsLines::aPartThatIsGone()
{
    // Stock is taken only from a part that exists; giving back to a deleted part changes nothing and goes
    // through.
    Shop shop;
    shop.addPart(1, 5);
    shop.addLine(40, 9, 3); // part 9 was deleted since
    shop.addLine(41, 9, 2);
    TransactionGuard command(shop.session());
    shop.run("update PARTS set QTY = 4 where PID = 1"); // earlier work of the command

    QVERIFY(!stepPartsLine(shop.state, 40, 1));
    QCOMPARE(shop.messages.texts(), QStringList{kPartGone});
    QCOMPARE(shop.line(40), expectedLine(3, kInvAdded, 37.5));
    QVERIFY(shop.session().inTransaction()); // the failed step undid itself only
    QCOMPARE(shop.stock(1).toInt(), 4);

    shop.messages.clear();
    QVERIFY(stepPartsLine(shop.state, 40, -1));
    shop.messages.answer(true);
    QVERIFY(deletePartsLine(shop.state, 41));
    QCOMPARE(shop.messages.texts(), QStringList{kDeleteLine});
    QCOMPARE(shop.line(40), expectedLine(2, kInvAdded, 25.0));
    QCOMPARE(shop.line(41), QVariantList());

    // Choosing a part that no longer exists is refused.
    bool refused = false;
    addPartsLines(shop.state, 5, [&refused](PartsLineEditor& editor) {
        try {
            editor.choosePart(9);
        } catch (const rz::Error&) {
            refused = true;
        }
        return false;
    });
    QVERIFY(refused);
    QCOMPARE(shop.lines(), 1);
    QCOMPARE(shop.requests, 0);
}

void TestPartsLines::voidGivesEveryLineBack_data()
{
    QTest::addColumn<bool>("partDeleted");
    QTest::newRow("every part still there") << false;
    QTest::newRow("one line's part was deleted") << true;
}

void TestPartsLines::voidGivesEveryLineBack()
{
    QFETCH(bool, partDeleted);
    Shop shop;
    shop.addPart(1, 0);
    shop.addPart(2, 4);
    shop.addPart(3, -6);
    shop.addLine(40, 1, 2);
    shop.addLine(41, 2, 3, kInvWaiting);
    shop.addLine(42, 3, 1);
    shop.addLine(43, 9, 5);
    if (!partDeleted)
        shop.addPart(9, 10);
    shop.messages.answer(true);
    QCOMPARE(voidWorkOrder(shop.session(), shop.messages, 5, [&] { requestSuggestedList(shop.state); }),
             VoidOutcome::Voided);
    QCOMPARE(shop.messages.texts(), QStringList{QStringLiteral("Void work order WO-5?")});
    QCOMPARE(shop.session().scalar(QStringLiteral("select STATUS from WORKORDERS where WORKID = 5")).toInt(),
             int(kVoided));
    QCOMPARE(shop.stock(1).toInt(), 2);
    QCOMPARE(shop.stock(2).toInt(), 7);
    QCOMPARE(shop.stock(3).toInt(), -5);
    QCOMPARE(shop.stock(9), partDeleted ? QVariant() : QVariant(15));
    QCOMPARE(shop.requests, 1); // part 3 is still short: offered once, after the void has committed
    offerSuggestedList(shop.state);
    QCOMPARE(shop.requests, 1); // and not again
    QCOMPARE(shop.lines(), 4);  // the lines themselves stay
    QVERIFY(!shop.session().inTransaction());
}

void TestPartsLines::aListThatCannotBeShownIsTold_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("asked for outside any command") << "request";
    QTest::newRow("pending until the work order command ends") << "pending";
    QTest::newRow("a part chosen with none in stock") << "choose";
    QTest::newRow("a line that runs the part out, saved by its own command") << "add";
}

void TestPartsLines::aListThatCannotBeShownIsTold()
{
    // The list cannot be read (another workstation holds what it reads, the connection dropped): the user hears
    // of it, and what ran the part out stands.
    QFETCH(QString, how);
    Shop shop;
    shop.addPart(1, 0);
    shop.addPart(2, 5);
    shop.state.suggestedOrderList = [] { throw rz::Error(QStringLiteral("The parts list cannot be read now.")); };
    const QString told =
        QStringLiteral("The suggested order list could not be shown: The parts list cannot be read now.");
    if (how == QLatin1String("request")) {
        requestSuggestedList(shop.state);
    } else if (how == QLatin1String("pending")) {
        TransactionGuard command(shop.session());
        requestSuggestedList(shop.state);
        QVERIFY(shop.messages.shown().isEmpty());
        command.commit();
        offerSuggestedList(shop.state);
    } else if (how == QLatin1String("choose")) {
        RecordDataset& line = *shop.data.partsLines;
        line.append();
        PartsLineEditor editor(shop.state, false);
        QCOMPARE(editor.choosePart(1), int(kInvWaiting));
        QCOMPARE(line.value(QStringLiteral("DESCRIPTION")).toString(), QStringLiteral("Part 1"));
        line.cancel();
    } else {
        LineWindow window{2, 5, kInvAdded};
        addPartsLines(shop.state, 5, window.run(shop));
        QCOMPARE(shop.stock(2).toInt(), 0);
        QCOMPARE(shop.lines(), 1);
    }
    QVERIFY(!shop.messages.shown().isEmpty());
    QCOMPARE(shop.messages.shown().last().text, told);
    QCOMPARE(shop.messages.shown().last().style, int(MessageFunnel::Warning));
    QCOMPARE(shop.messages.texts().count(told), 1);
    QVERIFY(!shop.state.suggestedListPending); // offered once, not again with the next command
}

QTEST_MAIN(TestPartsLines)
#include "tst_partlines.moc"
