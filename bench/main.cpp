// rozizoda-bench: how fast the program starts, searches and handles work orders on shops of several sizes,
// each figure beside the time the engine alone needs for the same statements.
//
//   rozizoda-bench --size LABEL=DATAFOLDER [--size ...] [--runs N] [--out FILE]
//
// Each data folder holds a DEMO.FDB made by "rozizoda-admin demo". The program is measured offscreen, logged
// in as Admin on the demonstration database.
#include "Replay.h"

#include "core/base/MessageFunnel.h"
#include "core/data/CsvExport.h"
#include "core/data/DataFolder.h"
#include "core/data/DatabaseSetup.h"
#include "core/data/Numbering.h"
#include "core/data/QueryModel.h"
#include "core/data/Schema.h"
#include "core/data/SearchIndex.h"
#include "core/data/Session.h"
#include "core/db/EmbeddedEngine.h"
#include "core/demo/DemoDatabase.h"
#include "core/search/QuickSearch.h"
#include "core/purchasing/PurchaseOrders.h"
#include "core/reports/Dashboard.h"
#include "core/workorders/Completion.h"
#include "core/workorders/VehicleHistory.h"
#include "gui/shell/CompanionLibrary.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"
#include "report/ReportRenderer.h"
#include "report/Reports.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

using namespace rz;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

double median(QList<double> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The resident size now (VmRSS) or its peak so far (VmHWM), in kB.
qint64 residentKb(const char* field = "VmRSS:")
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

QString reportPdf()
{
    return QDir::temp().absoluteFilePath(QStringLiteral("rozizoda-bench-report.pdf"));
}

// The documents folder whose data folder is the given folder (the program looks in
// documents/Vozavorav/Rozizoda/2016/).
QString documentsFor(const QString& dataFolder)
{
    const QString docs = QDir(dataFolder).absoluteFilePath(QStringLiteral("documents"));
    const QString inner = docs + QStringLiteral("/Vozavorav/Rozizoda/2016");
    QDir().mkpath(inner);
    const QString link = inner + QStringLiteral("/DEMO.FDB");
    if (!QFileInfo::exists(link))
        QFile::link(QDir(dataFolder).absoluteFilePath(QStringLiteral("DEMO.FDB")), link);
    // The program makes a missing DATA.FDB at start-up; made here, it stays out of the figures.
    setup::initDataFolder(inner, DemoSize{});
    return docs;
}

void scriptStartUp()
{
    gui::pushDialogHandler([](QDialog& d) {
        d.findChild<QRadioButton*>(QStringLiteral("demoRadioButton"))->setChecked(true);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("continuePushButton")), Qt::LeftButton);
        return d.result();
    });
    gui::pushDialogHandler([](QDialog& d) {
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("userNameLineEdit"));
        name->setText(QStringLiteral("Admin"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("loginPushButton")), Qt::LeftButton);
        return d.result();
    });
}

struct Measure
{
    QList<double> program;
    QList<double> engine;
    QList<double> unindexed; // a quick search: the same statement without the search index, engine alone
};

// A customer saved, with and without the search index's triggers: milliseconds per customer.
struct SaveCost
{
    QList<double> insertWith, insertWithout, updateWith, updateWithout;
};

struct Results
{
    QString label;
    qint64 workOrders = 0;
    std::map<QString, Measure> measures;
    qint64 rssStart = -1, rssAfterTen = -1, rssPeakReport = -1;
    SaveCost saves;
    std::pair<qint64, qint64> exportMemory{-1, -1}; // resident kB before the export and at most while it ran
};

// The long lists of the report list: the first page as the preview shows it (read and painted before the pages
// are counted) and a PDF of the whole list, the PDF once, as it takes long; each beside the engine alone
// reading the same rows.
void measureReports(Results& r, gui::MainWindow& w, int runs)
{
    struct List
    {
        report::ReportKind kind;
        const char* name;
    };
    for (const List& list : {List{report::ReportKind::Customers, "customers list"},
                             List{report::ReportKind::InventoryReport, "inventory report"}}) {
        const QString firstPage = QStringLiteral("%1: first page in the preview").arg(QLatin1String(list.name));
        for (int i = 0; i < runs; ++i) {
            bench::Recorder recorder;
            QElapsedTimer timer;
            timer.start();
            report::Report printed = report::makeReport(*w.session(), list.kind);
            report::ReportRenderer renderer(printed);
            renderer.pageImage(1, 86);
            const double ms = timer.nsecsElapsed() / 1e6;
            const auto steps = recorder.steps();
            r.measures[firstPage].program << ms;
            r.measures[firstPage].engine << bench::replay(w.session()->database(), steps);
        }
        bench::Recorder recorder;
        QElapsedTimer timer;
        timer.start();
        report::Report printed = report::makeReport(*w.session(), list.kind);
        report::ReportRenderer renderer(printed);
        renderer.writePdf(reportPdf());
        const double ms = timer.nsecsElapsed() / 1e6;
        const auto steps = recorder.steps();
        const QString whole = QStringLiteral("%1: PDF of the whole list (one run)").arg(QLatin1String(list.name));
        out() << "  " << whole << ": " << renderer.pageCount() << " pages" << Qt::endl;
        r.measures[whole].program << ms;
        r.measures[whole].engine << bench::replay(w.session()->database(), steps);
        QFile::remove(reportPdf());
    }
}

// The Main tab's figures as the dashboard reads them (on its worker thread, in the program; here in line).
void measureDashboard(Results& r, gui::MainWindow& w, int runs)
{
    const QString name = QStringLiteral("Main tab: the shop at a glance (every figure)");
    for (int i = 0; i < runs; ++i) {
        bench::Recorder recorder;
        QElapsedTimer timer;
        timer.start();
        const reports::Dashboard d = reports::readDashboard(*w.session(), QDate::currentDate(), {});
        const double ms = timer.nsecsElapsed() / 1e6;
        const auto steps = recorder.steps();
        if (i == 0) {
            out() << "  " << name << ": " << d.workOrdersByStatus.value(1) << " open, " << d.partsToReorder
                  << " parts to reorder, " << d.customersInDebt << " customers in debt" << Qt::endl;
            for (const bench::Recorder::Step& step : steps) // what each figure costs, to find the slow one
                out() << "    " << QString::number(bench::replay(w.session()->database(), {step}), 'f', 1) << " ms  "
                      << step.sql.simplified().left(160) << Qt::endl;
        }
        r.measures[name].program << ms;
        r.measures[name].engine << bench::replay(w.session()->database(), steps);
    }
}

// The history beside a vehicle: the statement for its other work orders and its first screenful of rows, with
// the customer's balance and last visit. Measured on the vehicle with the most work orders (found untimed).
void measureVehicleHistory(Results& r, gui::MainWindow& w, int runs)
{
    Session& s = *w.session();
    const db::QueryResult busiest = s.query(QStringLiteral(
        "select first 1 VID, max(CID), count(*) from WORKORDERS where VID is not null group by VID order by 3 desc"));
    if (busiest.rows.isEmpty())
        return;
    const int vid = busiest.rows[0][0].toInt(), cid = busiest.rows[0][1].toInt();
    const QString name = QStringLiteral("vehicle history: first rows and the customer's glance (busiest vehicle)");
    out() << "  " << name << ": vehicle " << vid << " with " << busiest.rows[0][2].toInt() << " work orders"
          << Qt::endl;
    for (int i = 0; i < runs; ++i) {
        QueryModel model(s);
        bench::Recorder recorder;
        QElapsedTimer timer;
        timer.start();
        const workorders::HistoryQuery q = workorders::vehicleHistory(vid, 0);
        model.setQuery(q.sql, q.params);
        model.rowCount();
        workorders::customerGlance(s, cid, 0);
        const double ms = timer.nsecsElapsed() / 1e6;
        const auto steps = recorder.steps();
        r.measures[name].program << ms;
        r.measures[name].engine << bench::replay(s.database(), steps);
    }
}

// Every work order of the list exported as CSV, as the grid's export command writes it (the list's own
// statement, columns and order), once; with the resident memory before and the most seen while it ran.
void measureExport(Results& r, gui::MainWindow& w)
{
    QueryModel* list = w.workOrderList();
    const QString file = QDir::temp().absoluteFilePath(QStringLiteral("rozizoda-bench-export.csv"));
    const QString name = QStringLiteral("export every work order as CSV (one run)");
    const qint64 before = residentKb();
    qint64 most = before;
    csv::ExportControl control;
    control.progress = [&most](qint64) { most = std::max(most, residentKb()); };
    bench::Recorder recorder;
    QElapsedTimer timer;
    timer.start();
    const csv::ExportResult result =
        csv::exportRows(*w.session(), list->sql(), list->params(), list->columns(), file, control);
    const double ms = timer.nsecsElapsed() / 1e6;
    const auto steps = recorder.steps();
    out() << "  " << name << ": " << result.rows << " rows, " << QFileInfo(file).size() / (1024 * 1024)
          << " MB, resident memory " << before / 1024 << " MB before, at most " << most / 1024 << " MB while writing"
          << Qt::endl;
    r.exportMemory = {before, most};
    QFile::remove(file);
    r.measures[name].program << ms;
    r.measures[name].engine << bench::replay(w.session()->database(), steps);
}

// "Suggested List..." from the Inventory menu: the time from the command to the window on screen with its
// first rows (every part at or below its reorder point with nothing on order, sorted by vendor and part).
void measureSuggestedList(Results& r, gui::MainWindow& w, int runs)
{
    const QString name = QStringLiteral("suggested order list: open with its first rows");
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        double shown = -1;
        int rows = 0;
        QList<bench::Recorder::Step> steps;
        std::optional<bench::Recorder> recorder;
        recorder.emplace();
        gui::pushDialogHandler([&](QDialog& d) {
            if (auto* grid = d.findChild<QTableView*>())
                rows = grid->model() ? grid->model()->rowCount() : 0;
            shown = timer.nsecsElapsed() / 1e6;
            steps = recorder->steps();
            recorder.reset();
            d.reject();
            return int(QDialog::Rejected);
        });
        timer.start();
        w.action(QStringLiteral("suggestedListAction"))->trigger();
        if (gui::pendingDialogHandlers() > 0 || shown < 0) {
            gui::clearDialogHandlers();
            return;
        }
        if (i == 0)
            out() << "  " << name << ": " << rows << " rows shown at once" << Qt::endl;
        r.measures[name].program << shown;
        r.measures[name].engine << bench::replay(w.session()->database(), steps);
    }
}

// The measures named with --only (any part of a measure's name); all of them when none is named.
QStringList g_only;

bool wanted(const QString& name)
{
    if (g_only.isEmpty())
        return true;
    for (const QString& w : g_only)
        if (name.contains(w, Qt::CaseInsensitive))
            return true;
    return false;
}

// Starts the main window and returns the milliseconds until the work order grid shows its first rows.
double startUp(std::unique_ptr<gui::MainWindow>& window, ScriptedMessages& messages)
{
    scriptStartUp();
    QElapsedTimer timer;
    timer.start();
    window = std::make_unique<gui::MainWindow>(&messages);
    window->runStartUpSequence();
    window->show();
    QApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (window->state() != gui::MainWindow::State::Running || window->workOrderList()->rowCount() == 0)
        qFatal("the program did not start on %s", qPrintable(qEnvironmentVariable("ROZIZODA_DOCUMENTS")));
    return ms;
}

void measureStartUp(Results& r, int runs)
{
    for (int i = 0; i < runs; ++i) {
        ScriptedMessages messages;
        std::unique_ptr<gui::MainWindow> window;
        bench::Recorder recorder;
        const double ms = startUp(window, messages);
        const QString db = window->session()->database();
        const auto steps = recorder.steps();
        window.reset();
        r.measures[QStringLiteral("start-up to the first rows of the work order grid")].program << ms;
        r.measures[QStringLiteral("start-up to the first rows of the work order grid")].engine
            << bench::replay(db, steps);
    }
}

// One keystroke in a quick search: the statement for the typed fragment and its first screenful of rows.
// The search window narrows through the search index when the database's index is complete; so does this.
// Beside it, the engine alone runs the plain statement (no index) for the same first rows.
void measureSearch(Results& r, gui::MainWindow& w, const QString& name, search::Kind kind, int column,
                   const QString& fragment, int runs, bool typedOn)
{
    const search::Member m = search::member(kind, w.companion()->getQuery());
    const bool indexed = searchindex::isComplete(*w.session());
    QueryModel model(*w.session()); // one model for all keystrokes, as in the search window
    model.setQueryResponsive(search::openingStatement(m).sql);
    for (int i = 0; i < runs; ++i) {
        // The last keystroke of the fragment typed letter by letter: the keystrokes before it (untimed) have
        // met its pieces but the last; or, not typed on, the whole fragment as if pasted into a new program.
        searchindex::forgetCommonPieces();
        if (typedOn && indexed && fragment.size() > 3) {
            const search::Statement before =
                search::indexedSearchStatement(*w.session(), m, {fragment.chopped(1), {}, {}}, {column, 1, 2});
            model.setQueryResponsive(before.sql, before.params);
        }
        bench::Recorder recorder;
        QElapsedTimer timer;
        timer.start();
        const search::Statement s =
            indexed ? search::indexedSearchStatement(*w.session(), m, {fragment, {}, {}}, {column, 1, 2})
                    : search::searchStatement(m, {fragment, {}, {}}, {column, 1, 2});
        model.setQueryResponsive(s.sql, s.params); // as the search window runs it
        const double ms = timer.nsecsElapsed() / 1e6;
        const auto steps = recorder.steps();
        r.measures[name].program << ms;
        r.measures[name].engine << bench::replay(w.session()->database(), steps);
        // The plain statement, reading as many rows as the program read from the indexed one.
        const search::Statement plain = search::searchStatement(m, {fragment, {}, {}}, {column, 1, 2});
        for (const bench::Recorder::Step& step : steps)
            if (step.cursor && step.sql == s.sql) {
                bench::Recorder::Step unindexed = step;
                unindexed.sql = plain.sql;
                unindexed.params = plain.params;
                r.measures[name].unindexed << bench::replay(w.session()->database(), {unindexed});
            }
    }
}

// The cost the search index adds to saving a customer: on a copy of the shop's database (the prepared one is
// left alone), customers are inserted and then renamed, each in a transaction of its own as the customer
// window saves them, once with the index's triggers and once with them made inactive, in turn, runs times.
void measureCustomerSaves(Results& r, const QString& folder, int runs)
{
    constexpr int kCustomers = 100;
    const QString copy = QDir(folder).absoluteFilePath(QStringLiteral(".customer-saves.fdb"));
    QFile::remove(copy);
    if (!QFile::copy(QDir(folder).absoluteFilePath(QStringLiteral("DEMO.FDB")), copy)) {
        out() << "  the database could not be copied for the customer saves" << Qt::endl;
        return;
    }
    {
        Session s(db::Connection::attach({copy, {}}));
        if (!searchindex::isComplete(s))
            return;
        // Keys as the customer window draws them: from the generator, moved past the stored customers first.
        numbering::synchronizeKey(s, QStringLiteral("CID"), QStringLiteral("CUSTOMERS"));
        const QString generator = schema::table(QStringLiteral("CUSTOMERS"))->generatorName();
        static const char* const kFirst[] = {"Margaret", "Thomas", "Olivia", "Benjamin", "Charlotte"};
        static const char* const kLast[] = {"Whitfield", "Okonkwo", "Henderson", "Kowalczyk", "Fairbairn"};
        const auto timed = [&](const std::function<void(int)>& save) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kCustomers; ++i) {
                TransactionGuard guard(s);
                save(i);
                guard.commit();
            }
            return timer.nsecsElapsed() / 1e6 / kCustomers;
        };
        for (int run = 0; run < runs; ++run) {
            for (const bool triggers : {true, false}) {
                s.execute(QStringLiteral("alter trigger SG_CUSTOMERS %1").arg(triggers ? "active" : "inactive"));
                QList<int> cids;
                const double insert = timed([&](int i) {
                    db::Row key;
                    s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, FIRSTNAME, LASTNAME, COMPANYNAME, "
                                             "CITY, WORKTEL, ACCBAL) values (next value for %1, ?, ?, ?, ?, "
                                             "'Leeds', '0113 496 0000', 0) returning CID")
                                  .arg(generator),
                              {QStringLiteral("BENCH%1-%2").arg(run).arg(i), QLatin1String(kFirst[i % 5]),
                               QLatin1String(kLast[i % 5]) + QString::number(i),
                               QStringLiteral("%1 Motors Ltd").arg(QLatin1String(kLast[(i + 2) % 5]))},
                              &key);
                    cids << key[0].toInt();
                });
                const double update = timed([&](int i) {
                    s.execute(QStringLiteral("update CUSTOMERS set FIRSTNAME = ?, LASTNAME = ? where CID = ?"),
                              {QLatin1String(kFirst[(i + 1) % 5]), QLatin1String(kLast[(i + 3) % 5]), cids[i]});
                });
                (triggers ? r.saves.insertWith : r.saves.insertWithout) << insert;
                (triggers ? r.saves.updateWith : r.saves.updateWithout) << update;
                // Gone again, with the triggers as they were when the rows came (untimed).
                for (int cid : cids)
                    s.execute(QStringLiteral("delete from CUSTOMERS where CID = ?"), {cid});
            }
        }
        s.execute(QStringLiteral("alter trigger SG_CUSTOMERS active"));
    }
    QFile::remove(copy);
}

// Complete and void work orders that are in progress, the newest first.
void measureCompleteAndVoid(Results& r, gui::MainWindow& w, int runs)
{
    Session& s = *w.session();
    // The newest work orders still open; each is put "In Progress" (untimed) so that it can be completed.
    const db::QueryResult candidates = s.query(
        QStringLiteral("select first %1 WORKID from WORKORDERS where STATUS in (1, 2, 3, 5) order by WORKID desc")
            .arg(runs));
    for (const db::Row& row : candidates.rows) {
        const int workid = row[0].toInt();
        s.execute(QStringLiteral("update WORKORDERS set STATUS = 2 where WORKID = ?"), {workid});
        for (const bool completing : {true, false}) {
            ScriptedMessages answers;
            for (int i = 0; i < 3; ++i)
                answers.answer(true);
            bench::Recorder recorder;
            QElapsedTimer timer;
            timer.start();
            if (completing)
                workorders::completeWorkOrder(s, answers, workid, 1);
            else
                workorders::voidWorkOrder(s, answers, workid);
            const double ms = timer.nsecsElapsed() / 1e6;
            const auto steps = recorder.steps();
            const QString name = completing ? QStringLiteral("complete a work order") : QStringLiteral("void it");
            r.measures[name].program << ms;
            r.measures[name].engine << bench::replay(s.database(), steps);
        }
    }
}

// Receives a purchase order of 30 items against the vendor's invoice, as the workspace's "Receive" does it.
// Each run makes and issues a fresh order of 30 parts (untimed); the receipt is timed and recorded, reversed
// (untimed) so that the engine alone can run the very same receipt, then reversed, voided and deleted again so
// that the shop's stock is as it was.
void measureReceiveOrder(Results& r, gui::MainWindow& w, int runs)
{
    Session& s = *w.session();
    const QVariant venid = s.scalar(QStringLiteral("select first 1 VENID from VENDORS order by VENID"));
    const db::QueryResult parts = s.query(QStringLiteral("select first 30 PID, COST from PARTS order by PID desc"));
    if (venid.isNull() || parts.size() < 30)
        return;
    const QString name = QStringLiteral("receive a purchase order of 30 items");
    for (int i = 0; i < runs; ++i) {
        purchasing::OrderFields f;
        f.id = QStringLiteral("BENCH-%1-%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(i);
        f.venid = venid.toInt();
        f.orderDate = f.dateExpected = QDate::currentDate();
        const int oid = purchasing::createOrder(s, f, 1);
        for (const db::Row& part : parts.rows)
            purchasing::addItem(s, oid,
                                {part[0].toInt(), 2, Money::fromStored(part[1]), Money::fromStored(part[1]), 1, {}}, 1);
        purchasing::issueOrder(s, oid, 1);
        const purchasing::Invoice invoice{QStringLiteral("INV-BENCH"), {}, QDate::currentDate(), QDate::currentDate()};
        QList<bench::Recorder::Step> steps;
        double ms = -1;
        {
            bench::Recorder recorder;
            QElapsedTimer timer;
            timer.start();
            purchasing::receiveOrder(s, oid, invoice, 1);
            ms = timer.nsecsElapsed() / 1e6;
            steps = recorder.steps();
        }
        purchasing::reverseReceipt(s, oid, 1);
        r.measures[name].program << ms;
        r.measures[name].engine << bench::replay(s.database(), steps);
        purchasing::reverseReceipt(s, oid, 1);
        purchasing::voidOrder(s, oid, 1);
        purchasing::deleteOrder(s, oid, 1);
    }
}

// Opens the newest work orders one after the other through the program's own Edit command and closes them.
// Returns the milliseconds from the command to the window on screen, or nothing when the command opened none.
std::optional<double> openWorkOrder(gui::MainWindow& w, int row, QList<bench::Recorder::Step>* steps = nullptr)
{
    w.workOrderGrid()->selectRow(row);
    QElapsedTimer timer;
    double shown = -1;
    std::optional<bench::Recorder> recorder;
    if (steps)
        recorder.emplace();
    gui::pushDialogHandler([&](QDialog& d) {
        shown = timer.nsecsElapsed() / 1e6;
        if (recorder) {
            *steps = recorder->steps();
            recorder.reset();
        }
        d.reject();
        return int(QDialog::Rejected);
    });
    timer.start();
    w.runCommand(QStringLiteral("editWorkOrderPushButton"));
    if (gui::pendingDialogHandlers() > 0) {
        gui::clearDialogHandlers();
        return std::nullopt;
    }
    return shown;
}

// Adds a parts line to an open work order through the program's own windows: "&Edit Workorder" opens the newest
// work order still open, "&Add..." on its Parts Used page picks a part by number in the line window, takes one
// from stock and saves the line; the work order is then cancelled, which puts line and stock back. The figure is
// from "&Add..." to the line shown with the totals and status worked out again. The statements of that step
// are recorded for the engine alone, which runs them inside a transaction it rolls back, as the program's stay
// in the work order command's transaction.
void measureAddPartsLine(Results& r, gui::MainWindow& w, int runs)
{
    Session& s = *w.session();
    const QString part =
        s.scalar(QStringLiteral("select first 1 ID from PARTS where QTY > 0 and DESCRIPTION > '' order by PID desc"))
            .toString();
    QueryModel* list = w.workOrderList();
    int open = -1;
    for (int i = 0; open < 0 && (i < list->rowCount() || list->canFetchMore()); ++i) {
        if (i >= list->rowCount())
            list->fetchMore();
        const QVariant workid = list->value(i, QStringLiteral("workid"));
        if (s.scalar(QStringLiteral("select STATUS from WORKORDERS where WORKID = ?"), {workid}).toInt() <= 5)
            open = i;
    }
    if (part.isEmpty() || open < 0)
        return;
    const auto click = [](QWidget& window, const char* name) {
        QTest::mouseClick(window.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    };
    for (int i = 0; i < runs; ++i) {
        w.workOrderGrid()->selectRow(open);
        double ms = -1;
        QList<bench::Recorder::Step> steps;
        gui::pushDialogHandler([&](QDialog& order) {
            gui::pushDialogHandler([&](QDialog& line) {
                gui::pushDialogHandler([&](QDialog& select) {
                    select.findChild<QLineEdit*>(QStringLiteral("idLineEdit"))->setText(part);
                    click(select, "okPushButton");
                    return select.result();
                });
                click(line, "selectPartPushButton");
                click(line, "okPushButton");
                return line.result();
            });
            auto* lines = order.findChild<QTableView*>(QStringLiteral("partsTableView"));
            const int before = lines->model()->rowCount();
            bench::Recorder recorder;
            QElapsedTimer timer;
            timer.start();
            click(order, "partsAddPushButton"); // "Do you want to add another record?" is answered No
            ms = timer.nsecsElapsed() / 1e6;
            steps = recorder.steps();
            if (lines->model()->rowCount() != before + 1)
                qFatal("the parts line was not added to the work order");
            order.reject();
            return int(QDialog::Rejected);
        });
        w.runCommand(QStringLiteral("editWorkOrderPushButton"));
        if (gui::pendingDialogHandlers() > 0 || ms < 0) {
            gui::clearDialogHandlers();
            return;
        }
        const QString name = QStringLiteral("add a parts line to an open work order");
        r.measures[name].program << ms;
        r.measures[name].engine << bench::replay(s.database(), steps, false);
    }
}

// Runs in a child process: start-up, then ten work orders opened and closed; prints the two resident sizes.
int memoryChild(const QString& folder)
{
    qputenv("ROZIZODA_DOCUMENTS", documentsFor(folder).toLocal8Bit());
    ScriptedMessages messages;
    std::unique_ptr<gui::MainWindow> window;
    startUp(window, messages);
    const qint64 started = residentKb();
    for (int i = 0; i < 10; ++i)
        openWorkOrder(*window, i);
    const qint64 afterTen = residentKb();
    // The peak while the longest list is written as a PDF, the start-up and the work orders before it included.
    report::Report printed = report::makeReport(*window->session(), report::ReportKind::Customers);
    report::ReportRenderer(printed).writePdf(reportPdf());
    QFile::remove(reportPdf());
    out() << started << ' ' << afterTen << ' ' << residentKb("VmHWM:") << Qt::endl;
    return 0;
}

// Runs alone: start-up, then one work order opened with its statements recorded; prints each statement with
// its values, the rows the program read and the time the engine alone takes for it, to find what grows.
int openStatements(const QString& folder)
{
    qputenv("ROZIZODA_DOCUMENTS", documentsFor(folder).toLocal8Bit());
    ScriptedMessages messages;
    std::unique_ptr<gui::MainWindow> window;
    startUp(window, messages);
    QList<bench::Recorder::Step> steps;
    openWorkOrder(*window, 0); // the statement cache warmed, as in the measure
    const auto ms = openWorkOrder(*window, 1, &steps);
    out() << "opened in " << (ms ? *ms : -1) << " ms, " << steps.size() << " statements" << Qt::endl;
    const QString db = window->session()->database();
    window.reset();
    for (const bench::Recorder::Step& step : steps) {
        QStringList values;
        for (const QVariant& v : step.params)
            values << v.toString();
        out() << QString::number(bench::replay(db, {step}), 'f', 2) << " ms  rows " << step.rows
              << (step.toTheEnd ? " (all)" : "") << "  " << step.sql << "  [" << values.join(QStringLiteral(", "))
              << "]" << Qt::endl;
    }
    return 0;
}

QString cell(const Measure& m)
{
    const double p = median(m.program), e = median(m.engine);
    if (p < 0)
        return QStringLiteral("n/a");
    if (e <= 0)
        return QStringLiteral("%1 ms").arg(p, 0, 'f', 1);
    QString text = QStringLiteral("%1 ms / %2 ms (×%3)").arg(p, 0, 'f', 1).arg(e, 0, 'f', 1).arg(p / e, 0, 'f', 2);
    if (!m.unindexed.isEmpty())
        text += QStringLiteral("; no index: %1 ms").arg(median(m.unindexed), 0, 'f', 1);
    return text;
}

} // namespace

// A resident size in kB as the table shows it; "n/a" when it was not measured.
QString megabytes(qint64 kb)
{
    return kb < 0 ? QStringLiteral("n/a") : QStringLiteral("%1 MB").arg(kb / 1024);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString lock = QDir::temp().absoluteFilePath(QStringLiteral("rozizoda-bench-lock"));
    db::prepareEmbeddedEngine(lock);
    gui::setRejectUnscriptedDialogs(true);

    if (args.size() == 2 && args[0] == QLatin1String("--memory-child"))
        return memoryChild(args[1]);
    if (args.size() == 2 && args[0] == QLatin1String("--open-statements"))
        return openStatements(args[1]);

    int runs = 5;
    QString outFile;
    QList<std::pair<QString, QString>> sizes;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--size")) {
            const QStringList kv = args[i + 1].split(QLatin1Char('='));
            sizes.push_back({kv.value(0), kv.value(1)});
        } else if (args[i] == QLatin1String("--runs")) {
            runs = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--out")) {
            outFile = args[i + 1];
        } else if (args[i] == QLatin1String("--only")) {
            g_only << args[i + 1];
        }
    }
    if (sizes.isEmpty()) {
        QTextStream(stderr) << "usage: rozizoda-bench --size LABEL=DATAFOLDER [--size ...] [--runs N] [--out FILE]\n"
                               "                      [--only PART-OF-A-MEASURE'S-NAME ...]\n"
                               "       rozizoda-bench --open-statements DATAFOLDER\n";
        return 64;
    }

    QList<Results> all;
    for (const auto& [label, folder] : sizes) {
        out() << "== " << label << " (" << folder << ")" << Qt::endl;
        Results r;
        r.label = label;
        qputenv("ROZIZODA_DOCUMENTS", documentsFor(folder).toLocal8Bit());

        if (wanted(QStringLiteral("start-up to the first rows of the work order grid")))
            measureStartUp(r, runs);
        {
            ScriptedMessages messages;
            std::unique_ptr<gui::MainWindow> window;
            startUp(window, messages);
            r.workOrders = window->session()->scalar(QStringLiteral("select count(*) from WORKORDERS")).toLongLong();
            struct Search
            {
                const char* name;
                search::Kind kind;
                int column;
                const char* fragment;
            };
            const Search searches[] = {
                {"search customers by last name, many rows (\"smi\")", search::Kind::Customers, 3, "smi"},
                {"search customers by last name, almost none (\"qzx\")", search::Kind::Customers, 3, "qzx"},
                {"search customers by last name, a whole name (\"robinson\")", search::Kind::Customers, 3, "robinson"},
                {"search parts by description, many rows (\"brake\")", search::Kind::Parts, 1, "brake"},
                {"search parts by description, almost none (\"qzx\")", search::Kind::Parts, 1, "qzx"},
                {"search work orders by customer name, many rows (\"smi\")", search::Kind::WorkOrders, 4, "smi"},
                {"search work orders by customer name, almost none (\"qzx\")", search::Kind::WorkOrders, 4, "qzx"},
                {"search work orders by customer name, a whole name (\"robinson\")", search::Kind::WorkOrders, 4,
                 "robinson"},
            };
            for (const Search& s : searches) {
                if (!wanted(QLatin1String(s.name)))
                    continue;
                out() << "  " << s.name << Qt::endl;
                measureSearch(r, *window, QLatin1String(s.name), s.kind, s.column, QLatin1String(s.fragment), runs,
                              true);
                const QString pasted = QLatin1String(s.name) + QStringLiteral(", pasted whole into a new program");
                if (QByteArray(s.fragment).size() > 3 && wanted(pasted))
                    measureSearch(r, *window, pasted, s.kind, s.column, QLatin1String(s.fragment), runs, false);
            }
            if (wanted(QStringLiteral("open a work order from the grid")))
                for (int i = 0; i < runs; ++i)
                    if (auto ms = openWorkOrder(*window, i))
                        r.measures[QStringLiteral("open a work order from the grid")].program << *ms;
            if (wanted(QStringLiteral("add a parts line to an open work order")))
                measureAddPartsLine(r, *window, runs);
            if (wanted(QStringLiteral("complete a work order")) || wanted(QStringLiteral("void it")))
                measureCompleteAndVoid(r, *window, runs);
            if (wanted(QStringLiteral("receive a purchase order of 30 items")))
                measureReceiveOrder(r, *window, runs);
            if (wanted(QStringLiteral("report")) || wanted(QStringLiteral("list")))
                measureReports(r, *window, runs);
            if (wanted(QStringLiteral("suggested order list")))
                measureSuggestedList(r, *window, runs);
            if (wanted(QStringLiteral("Main tab")))
                measureDashboard(r, *window, runs);
            if (wanted(QStringLiteral("vehicle history")))
                measureVehicleHistory(r, *window, runs);
            if (wanted(QStringLiteral("export")))
                measureExport(r, *window);
        }
        if (wanted(QStringLiteral("a customer saved"))) {
            out() << "  a customer saved, with and without the search index" << Qt::endl;
            measureCustomerSaves(r, folder, runs);
        }
        if (!wanted(QStringLiteral("resident memory"))) {
            all << r;
            for (const auto& [name, m] : r.measures)
                out() << "  " << name << ": " << cell(m) << Qt::endl;
            continue;
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-child"), folder});
        child.waitForFinished(600000);
        const QList<QByteArray> kb = child.readAllStandardOutput().trimmed().split(' ');
        if (kb.size() == 3) {
            r.rssStart = kb[0].toLongLong();
            r.rssAfterTen = kb[1].toLongLong();
            r.rssPeakReport = kb[2].toLongLong();
        } else {
            out() << "  the memory measure gave no figure: " << child.readAllStandardError() << Qt::endl;
        }
        all << r;
        for (const auto& [name, m] : r.measures)
            out() << "  " << name << ": " << cell(m) << Qt::endl;
    }

    QString md;
    QTextStream t(&md);
    t << "| measure (median of " << runs << "; program / engine alone (ratio)) |";
    for (const Results& r : all)
        t << " " << r.label << " (" << r.workOrders << " work orders) |";
    t << "\n|---|";
    for (int i = 0; i < all.size(); ++i)
        t << "---|";
    t << "\n";
    for (const auto& [name, ignored] : all.first().measures) {
        t << "| " << name << " |";
        for (const Results& r : all)
            t << " " << (r.measures.count(name) ? cell(r.measures.at(name)) : QStringLiteral("n/a")) << " |";
        t << "\n";
    }
    const bool memory = std::any_of(all.begin(), all.end(), [](const Results& r) { return r.rssStart >= 0; });
    if (memory) {
        t << "| resident memory after start-up |";
        for (const Results& r : all)
            t << " " << megabytes(r.rssStart) << " |";
        t << "\n| resident memory after opening and closing ten work orders |";
        for (const Results& r : all)
            t << " " << megabytes(r.rssAfterTen) << " |";
        t << "\n| peak resident memory, then writing the customers list as a PDF |";
        for (const Results& r : all)
            t << " " << megabytes(r.rssPeakReport) << " |";
        t << "\n";
    }
    if (std::any_of(all.begin(), all.end(), [](const Results& r) { return r.exportMemory.first >= 0; })) {
        t << "| resident memory before exporting every work order / at most while exporting |";
        for (const Results& r : all)
            t << " " << megabytes(r.exportMemory.first) << " / " << megabytes(r.exportMemory.second) << " |";
        t << "\n";
    }
    if (!all.first().saves.insertWith.isEmpty()) {
        t << "\n| a customer saved, each in its own transaction (median of " << runs
          << " runs of 100): with the search index's triggers / without (added) |";
        for (const Results& r : all)
            t << " " << r.label << " |";
        t << "\n|---|";
        for (int i = 0; i < all.size(); ++i)
            t << "---|";
        const auto saveCell = [](const QList<double>& with, const QList<double>& without) {
            if (with.isEmpty() || without.isEmpty())
                return QStringLiteral("n/a");
            const double a = median(with), b = median(without);
            return QStringLiteral("%1 ms / %2 ms (%3%4 ms)")
                .arg(a, 0, 'f', 2)
                .arg(b, 0, 'f', 2)
                .arg(a >= b ? "+" : "")
                .arg(a - b, 0, 'f', 2);
        };
        t << "\n| new customer (insert) |";
        for (const Results& r : all)
            t << " " << saveCell(r.saves.insertWith, r.saves.insertWithout) << " |";
        t << "\n| first and last name changed (update) |";
        for (const Results& r : all)
            t << " " << saveCell(r.saves.updateWith, r.saves.updateWithout) << " |";
        t << "\n";
    }
    out() << "\n" << md;
    if (!outFile.isEmpty()) {
        QFile f(outFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(md.toUtf8());
    }
    return 0;
}
