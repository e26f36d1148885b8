// Two counter PCs on one Firebird server, both pressing the same button at the same moment: a work order is
// completed once and voided once, and no account update is lost. Runs against the test suite's own server
// (scripts/test-server.sh, started by ctest before this test); every other test uses the embedded engine.
#include "TestDatabase.h"

#include "core/base/Catalogue.h"
#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/data/DatabaseSetup.h"
#include "core/data/RecordDataset.h"
#include "core/data/RecordHelpers.h"
#include "core/data/RunningTotals.h"
#include "core/data/Session.h"
#include "core/maintenance/Backup.h"
#include "core/purchasing/PurchaseOrders.h"
#include "core/app/RecordCommand.h"
#include "core/app/SharedDatasets.h"
#include "core/app/ShellState.h"
#include "core/workorders/Completion.h"
#include "core/workorders/Estimates.h"
#include "core/workorders/PartsLines.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

using namespace rz;
using namespace rz::workorders;

namespace {

const QDate kToday(2026, 3, 10);
const QDate kEarlierService(2025, 11, 2);
constexpr int kRounds = 120;
const Money kOwed = Money::fromCents(2050); // what each work order leaves unpaid: debited on completion

struct Server
{
    QString address; // "127.0.0.1/port"
    QString folder;  // where the server keeps its databases
    QString password;
};

Server testServer()
{
    const QString dir = qEnvironmentVariable("ROZIZODA_TEST_SERVER_DIR");
    if (dir.isEmpty())
        return {};
    QFile port(dir + QStringLiteral("/port"));
    QFile password(dir + QStringLiteral("/password"));
    if (!port.open(QIODevice::ReadOnly) || !password.open(QIODevice::ReadOnly))
        return {};
    return {QStringLiteral("127.0.0.1/") + QString::fromLatin1(port.readAll().trimmed()), dir + QStringLiteral("/db"),
            QString::fromLatin1(password.readAll().trimmed())};
}

// What one workstation's button press came to.
enum class Press { Done, Refused, Failed };

// A database on the server with one customer and `orders` work orders of theirs, each for a vehicle of its own
// last serviced on a known day, each leaving kOwed unpaid.
class ServerShop
{
public:
    ServerShop(const Server& server, const QString& name, int orders, int status)
        : m_server(server), m_path(server.folder + QLatin1Char('/') + name + QStringLiteral(".FDB"))
    {
        QFile::remove(m_path);
        test::copyFreshDatabase(m_path);
        std::unique_ptr<Session> s = connect();
        s->execute(QStringLiteral("insert into CUSTOMERS (CID, ID, ACCBAL) values (1, 'C1', 0)"));
        TransactionGuard guard(*s);
        for (int k = 1; k <= orders; ++k) {
            s->execute(QStringLiteral("insert into VEHICLES (VID, CID, REG, LASTSERVICE) values (?, 1, ?, ?)"),
                       {k, QStringLiteral("R%1").arg(k), kEarlierService});
            s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, GRANDTOTAL, PAID, "
                                      "ACCDEDUCTION, ACCDEDUCTED, CUSTBALANCE, CHANGE, ADDBALANCE) "
                                      "values (?, ?, 1, ?, ?, 100.5, 80, 0, 0, ?, 0, 0)"),
                       {k, QStringLiteral("WO%1").arg(k), k, status, kOwed.toVariant()});
        }
        guard.commit();
    }
    ~ServerShop() { QFile::remove(m_path); }

    // A workstation of its own: a connection through the server, as a counter PC has.
    std::unique_ptr<Session> connect() const
    {
        return std::make_unique<Session>(
            db::Connection::attach({m_server.address + QLatin1Char(':') + m_path, m_server.password}));
    }

private:
    Server m_server;
    QString m_path;
};

// The seed of the races' delays: ROZIZODA_RACE_SEED when given (to replay a failed run), otherwise a new one.
// Each race starts its delays from it, so one test function run alone sees the same delays as in the full run.
quint32 raceSeed()
{
    static const quint32 seed = [] {
        bool given = false;
        const quint32 s = qEnvironmentVariable("ROZIZODA_RACE_SEED").toUInt(&given);
        return given ? s : QRandomGenerator::global()->generate();
    }();
    return seed;
}

// What went wrong on a helper thread (a counter, a workstation of a race) beyond what its rules allow; the test
// fails with it once the thread is done, instead of the process ending or the test waiting for the thread.
class ThreadFailures
{
public:
    void add(const QString& where, const QString& what)
    {
        std::lock_guard lock(m_mutex);
        m_texts << where + QStringLiteral(": ") + what;
    }
    // Adds the exception being handled.
    void addCurrent(const QString& where)
    {
        try {
            throw;
        } catch (const rz::Error& e) {
            add(where, e.userMessage() + QLatin1Char(' ') + e.detail());
        } catch (const std::exception& e) {
            add(where, QString::fromUtf8(e.what()));
        } catch (...) {
            add(where, QStringLiteral("an exception of an unknown type"));
        }
    }
    QStringList take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_texts, {});
    }

private:
    std::mutex m_mutex;
    QStringList m_texts;
};

ThreadFailures& threadFailures()
{
    static ThreadFailures failures;
    return failures;
}

// Every question answered Yes: both users mean to press the button.
class AlwaysYes : public MessageFunnel
{
public:
    int box(const QString&, int style) override { return style == Question ? kYes : 1; }
};

// Runs press(workstation, round) on two workstations at once for every round: both start together, the second
// 0 to 16 ms later (the delays drawn from raceSeed()), as two people at two counters. Returns what each press
// came to, by round; a press that failed other than with a refusal is also told to threadFailures().
QList<std::array<Press, 2>> race(const ServerShop& shop, int rounds,
                                 const std::function<Press(Session&, MessageFunnel&, int station, int round)>& press)
{
    QList<std::array<Press, 2>> outcomes(rounds);
    std::array<std::unique_ptr<Session>, 2> sessions{shop.connect(), shop.connect()};
    QRandomGenerator delays(raceSeed());
    for (int round = 0; round < rounds; ++round) {
        const int delayMs = int(delays.bounded(17));
        std::latch start(2);
        auto station = [&](int n) {
            AlwaysYes box;
            start.arrive_and_wait();
            if (n == 1 && delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            try {
                outcomes[round][n] = press(*sessions[n], box, n, round);
            } catch (const rz::Error&) {
                outcomes[round][n] = Press::Refused; // the conflict message: nothing was done
            } catch (...) {
                outcomes[round][n] = Press::Failed;
                threadFailures().addCurrent(QStringLiteral("round %1, workstation %2").arg(round).arg(n + 1));
            }
        };
        std::thread other(station, 1);
        station(0);
        other.join();
    }
    return outcomes;
}

// One part, 2 on hand at 8.00; one order of 3 at 9.25 per round, issued already when the race is receiving.
QList<int> purchaseOrders(Session& s, bool issued)
{
    using namespace rz::purchasing;
    s.execute(QStringLiteral("insert into VENDORS (VENID, ID, NAME) values (1, 'V1', 'Belt House')"));
    s.execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, QTY, ONORDER, COST, LEADTIME, VENID) "
                             "values (1, 'P1', 'Fan belt', 2, 0, 8, 0, 1)"));
    QList<int> orders;
    for (int round = 0; round < kRounds; ++round) {
        OrderFields header;
        header.id = QStringLiteral("PO%1").arg(round + 1);
        header.venid = 1;
        header.orderDate = kToday;
        const int oid = createOrder(s, header, 1);
        addItem(s, oid, {1, 3, Money::fromCents(925), Money::fromCents(1500), 1, {}}, 1);
        if (issued && issueOrder(s, oid, 1) != OrderOutcome::Done)
            qFatal("an order of the race could not be issued");
        orders << oid;
    }
    return orders;
}

// One counter's program around its own connection, as the main window wires it: the shared datasets, the
// general-purpose query and the message boxes, for commands that run through record windows.
struct Counter
{
    explicit Counter(Session& session, int user) : data(session), helpers(session, messages)
    {
        state.session = &session;
        state.data = &data;
        state.helpers = &helpers;
        state.messages = &messages;
        state.currentUser = user;
    }
    ScriptedMessages messages;
    SharedDatasets data;
    RecordHelpers helpers;
    ShellState state;
};

// What the other counter does while a record window is open on the part or the customer.
enum class OtherCounter { ReceivesOrder, BooksPartsLine, CompletesWorkOrder };

} // namespace

class TestServerRaces : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase() { clock::setFixed({}); }
    void sameWorkOrderFromTwoCounters_data();
    void sameWorkOrderFromTwoCounters();
    void differentWorkOrdersOfOneCustomer();
    void samePurchaseOrderFromTwoCounters_data();
    void samePurchaseOrderFromTwoCounters();
    void backupWhileTheCountersWork();
    void sameEstimateFromTwoCounters();
    void theSecondCounterIsToldWhatTheFirstDid_data();
    void theSecondCounterIsToldWhatTheFirstDid();
    void recordWindowWhileTheOtherCounterWorks_data();
    void recordWindowWhileTheOtherCounterWorks();

private:
    Server m_server;
};

void TestServerRaces::initTestCase()
{
    m_server = testServer();
    if (m_server.address.isEmpty())
        QSKIP("No test server: run through ctest, which starts one (scripts/test-server.sh)");
    test::prepareEngine();
    clock::setFixed(QDateTime(kToday, QTime(9, 30)));
    catalogue::text(rz::Text::ConfirmComplete); // the catalogue is read here, once, before any thread
    qInfo("The races' delays are seeded with %u; ROZIZODA_RACE_SEED=%u replays them.", raceSeed(), raceSeed());
}

void TestServerRaces::cleanup()
{
    const QStringList failures = threadFailures().take();
    if (!failures.isEmpty())
        QFAIL(qPrintable(
            QStringLiteral("failed on a helper thread (ROZIZODA_RACE_SEED=%1 replays the delays):\n").arg(raceSeed()) +
            failures.join(QLatin1Char('\n'))));
}

void TestServerRaces::sameWorkOrderFromTwoCounters_data()
{
    QTest::addColumn<bool>("isVoid");
    QTest::newRow("both complete it") << false;
    QTest::newRow("both void it after completion") << true;
}

void TestServerRaces::sameWorkOrderFromTwoCounters()
{
    QFETCH(bool, isVoid);
    // Voiding starts from completed work orders whose debt is on the account.
    ServerShop shop(m_server, QStringLiteral("same"), kRounds, isVoid ? kCompleted : kInProgress);
    std::unique_ptr<Session> check = shop.connect();
    const Money startBalance = isVoid ? -Money::fromCents(kOwed.cents() * kRounds) : Money();
    if (isVoid) {
        check->execute(QStringLiteral("update WORKORDERS set ADDBALANCE = ?, DATEPAID = ?, DATECOMP = ?, "
                                      "PREVIOUSSERVICE = ?"),
                       {(-kOwed).toVariant(), kToday, kToday, kEarlierService});
        check->execute(QStringLiteral("update VEHICLES set LASTSERVICE = ?"), {kToday});
        check->execute(QStringLiteral("update CUSTOMERS set ACCBAL = ?"), {startBalance.toVariant()});
    }

    const auto outcomes = race(shop, kRounds, [isVoid](Session& s, MessageFunnel& box, int station, int round) {
        const int workid = round + 1;
        if (isVoid)
            return voidWorkOrder(s, box, workid) == VoidOutcome::Voided ? Press::Done : Press::Refused;
        return completeWorkOrder(s, box, workid, 10 + station) == CompleteOutcome::Completed ? Press::Done
                                                                                             : Press::Refused;
    });

    int doubles = 0, none = 0, failures = 0;
    for (const auto& o : outcomes) {
        const int done = int(o[0] == Press::Done) + int(o[1] == Press::Done);
        doubles += done > 1;
        none += done == 0;
        failures += int(o[0] == Press::Failed) + int(o[1] == Press::Failed);
    }
    QCOMPARE(failures, 0);
    QCOMPARE(doubles, 0);
    QCOMPARE(none, 0); // one of the two always gets through

    // What the rules imply, from the stored rows: every work order in its new status once, the account moved
    // by exactly what the work orders book, the vehicles' dates as one completion or one void leaves them.
    const int expectedStatus = isVoid ? kVoided : kCompleted;
    QCOMPARE(
        check->scalar(QStringLiteral("select count(*) from WORKORDERS where STATUS = ?"), {expectedStatus}).toInt(),
        kRounds);
    const Money booked =
        Money::fromStored(check->scalar(QStringLiteral("select sum(ADDBALANCE) from WORKORDERS where STATUS = 6")));
    const Money balance = Money::fromStored(check->scalar(QStringLiteral("select ACCBAL from CUSTOMERS")));
    QCOMPARE(balance.toString(), booked.toString()); // ACCBAL is the sum of what the standing completions booked
    QCOMPARE(balance.toString(), (isVoid ? Money() : -Money::fromCents(kOwed.cents() * kRounds)).toString());
    QCOMPARE(
        check->scalar(QStringLiteral("select count(*) from WORKORDERS where PREVIOUSSERVICE <> ?"), {kEarlierService})
            .toInt(),
        0);
    QCOMPARE(check
                 ->scalar(QStringLiteral("select count(*) from VEHICLES where LASTSERVICE <> ?"),
                          {isVoid ? kEarlierService : kToday})
                 .toInt(),
             0);
    qInfo("%d rounds: %d double, %d refused presses", kRounds, doubles,
          int(std::count_if(outcomes.begin(), outcomes.end(),
                            [](const auto& o) { return o[0] == Press::Refused || o[1] == Press::Refused; })));
}

void TestServerRaces::differentWorkOrdersOfOneCustomer()
{
    // Both counters complete work orders of the same customer, one list each, at the same moments; a press
    // refused with the conflict message is pressed again, as the user would.
    constexpr int kEach = 100;
    ServerShop shop(m_server, QStringLiteral("different"), 2 * kEach, kInProgress);
    std::atomic<int> refusals = 0;
    const auto outcomes = race(shop, kEach, [&](Session& s, MessageFunnel& box, int station, int round) {
        const int workid = 2 * round + station + 1;
        for (int attempt = 0; attempt < 20; ++attempt) {
            try {
                if (completeWorkOrder(s, box, workid, 10 + station) == CompleteOutcome::Completed)
                    return Press::Done;
                return Press::Refused;
            } catch (const rz::Error&) {
                ++refusals;
            }
        }
        return Press::Refused;
    });
    for (const auto& o : outcomes) {
        QCOMPARE(int(o[0]), int(Press::Done));
        QCOMPARE(int(o[1]), int(Press::Done));
    }
    std::unique_ptr<Session> check = shop.connect();
    QCOMPARE(check->scalar(QStringLiteral("select count(*) from WORKORDERS where STATUS = 6")).toInt(), 2 * kEach);
    const Money balance = Money::fromStored(check->scalar(QStringLiteral("select ACCBAL from CUSTOMERS")));
    QCOMPARE(balance.toString(), (-Money::fromCents(kOwed.cents() * 2 * kEach)).toString()); // none lost
    // The Main tab's running totals followed every change of that balance from both counters, and a fold now
    // keeps them.
    runningtotals::fold(*check);
    const auto totals = runningtotals::read(*check);
    QVERIFY(totals);
    QCOMPARE(totals->customersInDebt, 1);
    QCOMPARE(totals->owedByCustomers.toString(), (-balance).toString());
    qInfo("%d work orders, %d presses refused and pressed again", 2 * kEach, refusals.load());
}

void TestServerRaces::samePurchaseOrderFromTwoCounters_data()
{
    QTest::addColumn<bool>("receive");
    QTest::newRow("both issue it") << false;
    QTest::newRow("both receive it") << true;
}

void TestServerRaces::samePurchaseOrderFromTwoCounters()
{
    using namespace rz::purchasing;
    QFETCH(bool, receive);
    // One part, 2 on hand at 8.00; one order of 3 at 9.25 per round, issued already when the race is receiving.
    ServerShop shop(m_server, QStringLiteral("orders"), 0, kInProgress);
    std::unique_ptr<Session> check = shop.connect();
    const QList<int> orders = purchaseOrders(*check, receive);

    const auto outcomes = race(shop, kRounds, [&](Session& s, MessageFunnel&, int station, int round) {
        const int oid = orders[round];
        const OrderOutcome o =
            receive ? receiveOrder(s, oid, {QStringLiteral("INV-%1").arg(round), {}, kToday, kToday}, 10 + station)
                    : issueOrder(s, oid, 10 + station);
        return o == OrderOutcome::Done ? Press::Done : Press::Refused;
    });
    int doubles = 0, none = 0;
    for (const auto& o : outcomes) {
        const int done = int(o[0] == Press::Done) + int(o[1] == Press::Done);
        doubles += done > 1;
        none += done == 0;
    }
    QCOMPARE(doubles, 0);
    QCOMPARE(none, 0);
    // The goods counted once: on order after issuing, in stock after receiving, one receipt per item.
    QCOMPARE(check->scalar(QStringLiteral("select QTY from PARTS where PID = 1")).toInt(),
             receive ? 2 + 3 * kRounds : 2);
    QCOMPARE(check->scalar(QStringLiteral("select ONORDER from PARTS where PID = 1")).toInt(),
             receive ? 0 : 3 * kRounds);
    QCOMPARE(check
                 ->scalar(QStringLiteral("select count(*) from ORDERS where COMPLETED = ?"),
                          {int(receive ? kReceived : kOrdered)})
                 .toInt(),
             kRounds);
    if (receive)
        QCOMPARE(check->scalar(QStringLiteral("select count(*) from RECEIVEDORDERS")).toInt(), kRounds);
}

void TestServerRaces::backupWhileTheCountersWork()
{
    // The server has the database open and a counter commits customers one after another while the backup of
    // the server's folder runs on the server machine.
    ServerShop shop(m_server, QStringLiteral("DATA"), 0, kInProgress); // a restore takes the program's names only
    std::atomic<bool> stop = false;
    std::atomic<bool> failed = false;
    std::atomic<int> committed = 0;
    std::thread counter([&] {
        try {
            std::unique_ptr<Session> s = shop.connect();
            for (int cid = 2; !stop; ++cid) {
                s->execute(QStringLiteral("insert into CUSTOMERS (CID, ID, LASTNAME) values (?, ?, 'Walk-in')"),
                           {cid, QStringLiteral("C%1").arg(cid)});
                committed = cid - 1;
            }
        } catch (...) {
            threadFailures().addCurrent(QStringLiteral("the counter committing customers"));
            failed = true;
        }
    });
    const auto stopCounter = [&] {
        stop = true;
        if (counter.joinable())
            counter.join();
    };
    const auto joined = qScopeGuard(stopCounter); // however the test ends
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (committed < 30 && !failed && std::chrono::steady_clock::now() < giveUp)
        QThread::msleep(5);
    if (failed) {
        stopCounter();
        return; // cleanup() fails the test with what the counter met
    }
    QVERIFY2(
        committed >= 30,
        qPrintable(QStringLiteral("the counter committed only %1 customers in two minutes").arg(committed.load())));
    const int before = committed;
    QTemporaryDir out;
    backup::Control control;
    control.server = m_server.address;
    qputenv("ROZIZODA_DB_PASSWORD", m_server.password.toUtf8()); // as the nightly job gives it
    backup::Manifest manifest;
    try {
        manifest = backup::writeBackup(m_server.folder, out.filePath(QStringLiteral("shop.blr")), control);
    } catch (const rz::Error& e) {
        stopCounter();
        QFAIL(qPrintable(e.userMessage() + QLatin1Char(' ') + e.detail()));
    }
    stopCounter();
    if (failed)
        return; // cleanup() fails the test with what the counter met
    QCOMPARE(manifest.files.size(), 1);
    QVERIFY(manifest.files.first().database);

    // The archive, restored into a folder of its own (the backup validated it already), holds every customer
    // committed before the backup began.
    const QString restored = out.filePath(QStringLiteral("restored"));
    QDir().mkpath(restored);
    backup::PreparedRestore::prepare(out.filePath(QStringLiteral("shop.blr")), restored, {})->apply();
    Session copy(db::Connection::attach({restored + QStringLiteral("/DATA.FDB"), {}}));
    QVERIFY(copy.scalar(QStringLiteral("select count(*) from CUSTOMERS where CID > 1")).toInt() >= before);
    QCOMPARE(setup::checkSchema(copy), QStringList{});
}

void TestServerRaces::sameEstimateFromTwoCounters()
{
    ServerShop shop(m_server, QStringLiteral("estimates"), kRounds, kEstimate);
    const auto outcomes = race(shop, kRounds, [](Session& s, MessageFunnel&, int, int round) {
        return convertEstimate(s, round + 1) == ConvertOutcome::Converted ? Press::Done : Press::Refused;
    });
    int doubles = 0, none = 0;
    for (const auto& o : outcomes) {
        const int done = int(o[0] == Press::Done) + int(o[1] == Press::Done);
        doubles += done > 1;
        none += done == 0;
    }
    QCOMPARE(doubles, 0);
    QCOMPARE(none, 0);
    std::unique_ptr<Session> check = shop.connect();
    QCOMPARE(
        check->scalar(QStringLiteral("select count(*) from WORKORDERS where STATUS = ?"), {int(kInProgress)}).toInt(),
        kRounds);
}

void TestServerRaces::theSecondCounterIsToldWhatTheFirstDid_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told");
    QTest::newRow("both issue a purchase order")
        << "issue"
        << "This purchase order was issued on another workstation a moment ago; nothing was changed here.";
    QTest::newRow("both receive a purchase order")
        << "receive"
        << "This purchase order was received on another workstation a moment ago; nothing was changed here.";
    QTest::newRow("both convert an estimate")
        << "convert"
        << "This estimate was converted to a work order on another workstation a moment ago; nothing was changed "
           "here.";
}

void TestServerRaces::theSecondCounterIsToldWhatTheFirstDid()
{
    // The counter that comes second - whether the first had finished or was still at it when it pressed - is not
    // asked to try again (a retry would only be refused once more): it is told what the other did, and what it
    // did itself changed nothing.
    using namespace rz::purchasing;
    QFETCH(QString, command);
    QFETCH(QString, told);
    const bool estimates = command == QLatin1String("convert");
    const bool receive = command == QLatin1String("receive");
    ServerShop shop(m_server, QStringLiteral("told"), estimates ? kRounds : 0, kEstimate);
    std::unique_ptr<Session> check = shop.connect();
    const QList<int> orders = estimates ? QList<int>() : purchaseOrders(*check, receive);

    std::vector<std::array<QString, 2>> messages(kRounds);
    const auto outcomes = race(shop, kRounds, [&](Session& s, MessageFunnel&, int station, int round) {
        QString& message = messages[round][station];
        try {
            if (estimates) {
                if (convertEstimate(s, round + 1) == ConvertOutcome::Converted)
                    return Press::Done;
                message = notConvertedText(s, round + 1);
                return Press::Refused;
            }
            const int oid = orders[round];
            const OrderOutcome o =
                receive ? receiveOrder(s, oid, {QStringLiteral("INV-%1").arg(round), {}, kToday, kToday}, 10 + station)
                        : issueOrder(s, oid, 10 + station);
            if (o == OrderOutcome::Done)
                return Press::Done;
            message = changedElsewhereText(s, oid, receive ? kOrdered : kEntered);
        } catch (const rz::Error& e) {
            message = e.userMessage();
        }
        return Press::Refused;
    });

    for (int round = 0; round < kRounds; ++round) {
        const auto& o = outcomes[round];
        QVERIFY2((o[0] == Press::Done) != (o[1] == Press::Done), qPrintable(QString::number(round)));
        const QString& loser = messages[round][o[0] == Press::Done ? 1 : 0];
        QVERIFY2(loser == told, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(loser)));
    }
    // Each once, whoever did it: the losing press left no trace.
    if (estimates) {
        QCOMPARE(check->scalar(QStringLiteral("select count(*) from WORKORDERS where STATUS = ?"), {int(kInProgress)})
                     .toInt(),
                 kRounds);
        return;
    }
    QCOMPARE(check->scalar(QStringLiteral("select QTY from PARTS where PID = 1")).toInt(),
             receive ? 2 + 3 * kRounds : 2);
    QCOMPARE(check->scalar(QStringLiteral("select ONORDER from PARTS where PID = 1")).toInt(),
             receive ? 0 : 3 * kRounds);
    QCOMPARE(check->scalar(QStringLiteral("select count(*) from RECEIVEDORDERS")).toInt(), receive ? kRounds : 0);
    QCOMPARE(
        check->scalar(QStringLiteral("select count(*) from PORDERLOG where ACTION = ?"), {int(kLogIssued)}).toInt(),
        kRounds);
    QCOMPARE(check
                 ->scalar(QStringLiteral("select count(*) from ORDERS where COMPLETED = ?"),
                          {int(receive ? kReceived : kOrdered)})
                 .toInt(),
             kRounds);
}

void TestServerRaces::recordWindowWhileTheOtherCounterWorks_data()
{
    QTest::addColumn<int>("other");
    QTest::newRow("stock counted x purchase order received") << int(OtherCounter::ReceivesOrder);
    QTest::newRow("stock counted x part booked on a work order") << int(OtherCounter::BooksPartsLine);
    QTest::newRow("balance typed x work order completed") << int(OtherCounter::CompletesWorkOrder);
}

void TestServerRaces::recordWindowWhileTheOtherCounterWorks()
{
    using namespace rz::purchasing;
    QFETCH(int, other);
    const auto action = OtherCounter(other);
    constexpr int kEdits = 60;
    constexpr int kStock = 500;
    const Money kPaidIn = Money::fromCents(500); // what the user adds to the balance in the customer window
    // Counter 1 opens the part (or the customer) in its record window, finds one fewer on the shelf than the
    // window shows (or takes 5.00 in cash onto the account), renames it and presses OK; counter 2 meanwhile
    // receives a purchase order of 3, books 2 of the part on a work order, or completes a work order that
    // leaves kOwed unpaid. Every other round the OK comes only after counter 2 is done, so the window's figures
    // are older than the stored ones.
    ServerShop shop(m_server, QStringLiteral("records"), action == OtherCounter::ReceivesOrder ? 0 : kEdits,
                    kInProgress);
    std::unique_ptr<Session> check = shop.connect();
    check->execute(QStringLiteral("insert into VENDORS (VENID, ID, NAME) values (1, 'V1', 'Belt House')"));
    check->execute(QStringLiteral("insert into PARTS (PID, ID, DESCRIPTION, QTY, ONORDER, COST, SELL, LEADTIME, "
                                  "VENID) values (1, 'P1', 'Fan belt', ?, 0, 8, 12, 0, 1)"),
                   {kStock});
    QList<int> orders;
    if (action == OtherCounter::ReceivesOrder)
        for (int round = 0; round < kEdits; ++round) {
            OrderFields header;
            header.id = QStringLiteral("PO%1").arg(round + 1);
            header.venid = 1;
            header.orderDate = kToday;
            const int oid = createOrder(*check, header, 1);
            addItem(*check, oid, {1, 3, Money::fromCents(925), Money::fromCents(1500), 1, {}}, 1);
            QCOMPARE(issueOrder(*check, oid, 1), OrderOutcome::Done);
            orders << oid;
        }

    std::atomic<int> otherDone = -1;
    std::mutex told;
    QStringList unexpected;
    int refusedAtOk = 0;
    const auto outcomes = race(shop, kEdits, [&](Session& s, MessageFunnel& yes, int station, int round) {
        if (station == 1) {
            const struct Done
            {
                std::atomic<int>& done;
                int round;
                ~Done() { done = round; }
            } done{otherDone, round};
            if (action == OtherCounter::ReceivesOrder)
                return receiveOrder(s, orders[round], {QStringLiteral("INV-%1").arg(round), {}, kToday, kToday}, 11) ==
                               OrderOutcome::Done
                           ? Press::Done
                           : Press::Refused;
            if (action == OtherCounter::CompletesWorkOrder)
                return completeWorkOrder(s, yes, round + 1, 11) == CompleteOutcome::Completed ? Press::Done
                                                                                              : Press::Refused;
            Counter counter(s, 11);
            addPartsLines(counter.state, round + 1, [](PartsLineEditor& line) {
                line.choosePart(1);
                line.line().setValue(QStringLiteral("QTY"), 2);
                return line.accept(kInvAdded);
            });
            return Press::Done; // what was booked is read from the lines afterwards
        }
        Counter counter(s, 10);
        const bool part = action != OtherCounter::CompletesWorkOrder;
        RecordDataset& row = part ? *counter.data.parts : *counter.data.customers;
        const auto window = [&] {
            if (part) {
                row.setValue(QStringLiteral("QTY"), row.value(QStringLiteral("QTY")).toInt() - 1);
                row.setValue(QStringLiteral("DESCRIPTION"), QStringLiteral("Fan belt %1").arg(round));
            } else {
                row.setValue(QStringLiteral("ACCBAL"),
                             (Money::fromStored(row.value(QStringLiteral("ACCBAL"))) + kPaidIn).toVariant());
                row.setValue(QStringLiteral("FIRSTNAME"), QStringLiteral("Ann %1").arg(round));
            }
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (round % 2 == 0 && otherDone < round && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        };
        const RecordCommand::Outcome outcome = RecordCommand{.session = *counter.state.session,
                                                             .messages = *counter.state.messages,
                                                             .dataset = row,
                                                             .window = window}
                                                   .edit(1);
        // Told: what a stock changed meanwhile came to, a balance refused because it moved, or that the other
        // counter held the row at that moment. Nothing else.
        std::lock_guard lock(told);
        for (const QString& text : counter.messages.texts()) {
            if (text.contains(QLatin1String("balance of this customer changed on another workstation")))
                ++refusedAtOk;
            else if (!text.contains(QLatin1String("changed on another workstation while you edited it")) &&
                     !text.contains(QLatin1String("being changed on another workstation")))
                unexpected << text;
        }
        return outcome == RecordCommand::Outcome::Saved ? Press::Done : Press::Refused;
    });

    int saved = 0, failures = 0;
    for (const auto& o : outcomes) {
        saved += o[0] == Press::Done;
        failures += int(o[0] == Press::Failed) + int(o[1] == Press::Failed);
    }
    QCOMPARE(failures, 0);
    QCOMPARE(unexpected, QStringList());
    // What both counters' work together gives, from what is stored: every saved window's change and everything
    // the other counter stored, none of it lost.
    const int stock = check->scalar(QStringLiteral("select QTY from PARTS where PID = 1")).toInt();
    const int onOrder = check->scalar(QStringLiteral("select ONORDER from PARTS where PID = 1")).toInt();
    const Money balance = Money::fromStored(check->scalar(QStringLiteral("select ACCBAL from CUSTOMERS")));
    switch (action) {
    case OtherCounter::ReceivesOrder: {
        const int received =
            check->scalar(QStringLiteral("select count(*) from ORDERS where COMPLETED = ?"), {int(kReceived)}).toInt();
        QVERIFY(received > 0);
        QCOMPARE(stock, kStock + 3 * received - saved);
        QCOMPARE(onOrder, 3 * (kEdits - received));
        QCOMPARE(check->scalar(QStringLiteral("select count(*) from RECEIVEDORDERS")).toInt(), received);
        break;
    }
    case OtherCounter::BooksPartsLine: {
        const int booked = check->scalar(QStringLiteral("select coalesce(sum(QTY), 0) from USEDPARTS")).toInt();
        QVERIFY(booked > 0);
        QCOMPARE(stock, kStock - booked - saved);
        QCOMPARE(onOrder, 0);
        break;
    }
    case OtherCounter::CompletesWorkOrder: {
        const int completed = check->scalar(QStringLiteral("select count(*) from WORKORDERS where STATUS = 6")).toInt();
        QVERIFY(completed > 0);
        const Money booked = Money::fromStored(
            check->scalar(QStringLiteral("select coalesce(sum(ADDBALANCE), 0) from WORKORDERS where STATUS = 6")));
        QCOMPARE(booked.toString(), (-Money::fromCents(kOwed.cents() * completed)).toString());
        QCOMPARE(balance.toString(), (Money::fromCents(kPaidIn.cents() * saved) + booked).toString());
        QVERIFY(refusedAtOk > 0); // a balance that moved while the window was open is not overwritten
        break;
    }
    }
    if (action != OtherCounter::CompletesWorkOrder)
        QVERIFY(saved > 0);
    qInfo("%d rounds: %d windows saved, %d balances refused at OK", kEdits, saved, refusedAtOk);
}

QTEST_GUILESS_MAIN(TestServerRaces)
#include "tst_serverraces.moc"
