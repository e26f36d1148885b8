// rozizoda-bench-server: several counter PCs completing and voiding the work orders of the same customers on
// one Firebird server at once. Each client works through the same work orders in its own order, completing each
// and then voiding it; what another client already did is refused. Reports the throughput, the refusals and the
// check that nothing was done twice or lost.
//
//   rozizoda-bench-server --server HOST/PORT --folder SERVERFOLDER [--clients N ...] [--work-orders N]
//                         [--customers N] [--out FILE]
//
// The server account's password comes from ROZIZODA_DB_PASSWORD. The database is made in SERVERFOLDER (a
// folder of the server's own) from a fresh copy and removed afterwards.
#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/base/Money.h"
#include "core/data/DatabaseSetup.h"
#include "core/data/Session.h"
#include "core/db/EmbeddedEngine.h"
#include "core/workorders/Completion.h"
#include "core/workorders/WorkOrderTotals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <latch>
#include <numeric>
#include <random>
#include <thread>

using namespace rz;
using namespace rz::workorders;

namespace {

// Matches what each seeded work order leaves unpaid: a grand total of 100.50 less 80 paid leaves
// 20.50.
const Money kOwed = Money::fromCents(2050);

class AlwaysYes : public MessageFunnel
{
public:
    // Answers every Question box with kYes and any other style with 1, so completing and voiding
    // run with no one at the counter.
    int box(const QString&, int style) override { return style == Question ? kYes : 1; }
};

// One row of the results table: the figures for one number of clients.
struct Figures
{
    int clients = 0;
    double seconds = 0;
    int done = 0;
    int refused = 0;
    // The number of work orders that more than one client completed.
    int doubleCompletions = 0;
    // The number of work orders that more than one client voided.
    int doubleVoids = 0;
    Money balanceGap; // the accounts against what the standing completions booked: 0.00 when nothing was lost
};

// Seeds the shop, then runs `clients` clients at once over all work orders, client 0 on the
// calling thread, and checks the counts and balances afterwards.
Figures run(const QString& target, int clients, int workOrders, int customers)
{
    // The shop: the customers, one vehicle each, and the work orders spread over them, each leaving kOwed unpaid.
    {
        // Work orders are deleted before vehicles and customers because they name both, so every
        // run starts from the same shop.
        auto s = std::make_unique<Session>(db::Connection::attach({target, {}}));
        TransactionGuard guard(*s);
        s->execute(QStringLiteral("delete from WORKORDERS"));
        s->execute(QStringLiteral("delete from VEHICLES"));
        s->execute(QStringLiteral("delete from CUSTOMERS"));
        for (int c = 1; c <= customers; ++c) {
            s->execute(QStringLiteral("insert into CUSTOMERS (CID, ID, ACCBAL) values (?, ?, 0)"),
                       {c, QStringLiteral("C%1").arg(c)});
            s->execute(QStringLiteral("insert into VEHICLES (VID, CID, REG) values (?, ?, ?)"),
                       {c, c, QStringLiteral("R%1").arg(c)});
        }
        for (int k = 1; k <= workOrders; ++k) {
            // Spreads work orders round-robin: with 4 customers, work orders 1 and 5 go to
            // customer 1 and work order 4 goes to customer 4.
            const int c = (k - 1) % customers + 1;
            // Status 2 is In Progress, the state from which a work order can be completed.
            s->execute(QStringLiteral("insert into WORKORDERS (WORKID, ID, CID, VID, STATUS, GRANDTOTAL, PAID, "
                                      "ACCDEDUCTION, ACCDEDUCTED, CUSTBALANCE, CHANGE, ADDBALANCE) "
                                      "values (?, ?, ?, ?, 2, 100.5, 80, 0, 0, ?, 0, 0)"),
                       {k, QStringLiteral("WO%1").arg(k), c, c, kOwed.toVariant()});
        }
        // The whole shop is committed at once, before any client attaches.
        guard.commit();
    }

    // Sized workOrders + 1 so that a WORKID indexes its slot directly; slot 0 stays unused. The
    // counters are atomic because every client thread increments them.
    std::vector<std::atomic<int>> completions(workOrders + 1);
    std::vector<std::atomic<int>> voids(workOrders + 1);
    std::atomic<int> done = 0, refused = 0;
    // Counts every client, including the calling thread, so no one starts before all have
    // connected and shuffled their order.
    std::latch start(clients);
    QElapsedTimer timer;
    auto client = [&](int n) {
        // Each client holds a connection of its own, as a separate counter PC would.
        Session s(db::Connection::attach({target, {}}));
        AlwaysYes box;
        QList<int> order(workOrders);
        std::iota(order.begin(), order.end(), 1);
        // Seeding with n + 1 gives each client a different order that repeats from run to run.
        std::shuffle(order.begin(), order.end(), std::mt19937(n + 1));
        start.arrive_and_wait();
        // Only client 0 starts the timer, just after the latch opens, so attaching and shuffling
        // are not counted.
        if (n == 0)
            timer.start();
        for (int workid : order) {
            try {
                if (completeWorkOrder(s, box, workid, n + 1) == CompleteOutcome::Completed) {
                    ++completions[workid];
                    ++done;
                } else {
                    ++refused;
                }
                // The void is tried even after a refused completion, so a client can void an order
                // another client completed.
                if (voidWorkOrder(s, box, workid) == VoidOutcome::Voided) {
                    ++voids[workid];
                    ++done;
                } else {
                    ++refused;
                }
            } catch (const rz::Error&) {
                // A throw from the completion also skips that work order's void, so it counts one
                // refusal, not two.
                ++refused; // the conflict message: the other counter holds the row
            }
        }
    };
    std::vector<std::thread> threads;
    // Starts threads only for clients 1 and up; with one client, no thread is made.
    for (int n = 1; n < clients; ++n)
        threads.emplace_back(client, n);
    client(0);
    for (auto& t : threads)
        t.join();

    Figures f;
    f.clients = clients;
    // Read after every thread has joined, so the time runs until the slowest client finishes.
    f.seconds = timer.elapsed() / 1000.0;
    f.done = done;
    f.refused = refused;
    for (int k = 1; k <= workOrders; ++k) {
        // Each comparison adds 1 for a work order with a count above 1.
        f.doubleCompletions += completions[k] > 1;
        f.doubleVoids += voids[k] > 1;
    }
    Session check(db::Connection::attach({target, {}}));
    // Sets every customer's balance against the ADDBALANCE of the work orders left in status 6;
    // the gap is zero when the two match.
    const Money accounts = Money::fromStored(check.scalar(QStringLiteral("select sum(ACCBAL) from CUSTOMERS")));
    const Money booked =
        Money::fromStored(check.scalar(QStringLiteral("select sum(ADDBALANCE) from WORKORDERS where STATUS = 6")));
    f.balanceGap = accounts - booked;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString server, folder, outFile;
    QList<int> clientCounts;
    int workOrders = 400, customers = 4;
    // Reads the arguments in flag-value pairs; an unknown flag is skipped with its value, and a
    // flag with no value after it is ignored.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        const QString& a = args[i];
        const QString& v = args[i + 1];
        if (a == QLatin1String("--server"))
            server = v;
        else if (a == QLatin1String("--folder"))
            folder = v;
        else if (a == QLatin1String("--clients"))
            clientCounts << v.toInt();
        else if (a == QLatin1String("--work-orders"))
            workOrders = v.toInt();
        else if (a == QLatin1String("--customers"))
            customers = v.toInt();
        else if (a == QLatin1String("--out"))
            outFile = v;
    }
    // Exit code 64 signals wrong usage; a zero or unreadable count also lands here.
    if (server.isEmpty() || folder.isEmpty() || workOrders < 1 || customers < 1) {
        QTextStream(stderr) << "Usage: rozizoda-bench-server --server HOST/PORT --folder SERVERFOLDER [--clients N ...]"
                               " [--work-orders N] [--customers N] [--out FILE]\n";
        return 64;
    }
    // With no --clients given, runs for 2 clients and then for 4.
    if (clientCounts.isEmpty())
        clientCounts = {2, 4};
    QTemporaryDir local;
    // The engine's lock file goes in a temporary folder that is removed when the program ends.
    db::prepareEmbeddedEngine(local.filePath(QStringLiteral("lock")));
    catalogue::text(Text::ConfirmComplete); // read once, before the clients' threads

    const QString path = folder + QStringLiteral("/concurrency.fdb");
    // The connection string is HOST/PORT, a colon, then the database's path in the server's
    // folder.
    const QString target = server + QLatin1Char(':') + path;
    QString table =
        QStringLiteral(
            "\n| several counter PCs on one server: completing and voiding %1 work orders of %2 customers, each client "
            "all of them | commands done | per second | refused | double completions | double voids | accounts against "
            "the completions booked |\n|---|---|---|---|---|---|---|---|\n")
            .arg(workOrders)
            .arg(customers);
    try {
        setup::createDatabase(target); // closed again at once
        for (int clients : clientCounts) {
            // Each client count reseeds the same database inside run.
            const Figures f = run(target, clients, workOrders, customers);
            table += QStringLiteral("| %1 clients | %2 in %3 s | %4 | %5 | %6 | %7 | %8 |\n")
                         .arg(f.clients)
                         .arg(f.done)
                         .arg(f.seconds, 0, 'f', 1)
                         .arg(f.done / std::max(f.seconds, 0.001), 0, 'f', 0)
                         .arg(f.refused)
                         .arg(f.doubleCompletions)
                         .arg(f.doubleVoids)
                         .arg(f.balanceGap.isZero() ? QStringLiteral("equal")
                                                    : f.balanceGap.toString() + QStringLiteral(" apart"));
        }
        auto s = db::Connection::attach({target, {}});
        // The database is dropped only after every client count has run.
        s->dropDatabase();
    } catch (const rz::Error& e) {
        // Any database error ends the program with code 2, before the table is printed.
        QTextStream(stderr) << e.userMessage() << "\n" << e.detail() << "\n";
        return 2;
    }
    QTextStream(stdout) << table;
    if (!outFile.isEmpty()) {
        QFile f(outFile);
        // The file is appended to, so tables from successive invocations build up in one file.
        if (!f.open(QIODevice::Append | QIODevice::Text))
            return 2;
        f.write(table.toUtf8());
    }
    return 0;
}
