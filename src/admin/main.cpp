// rozizoda-admin: creates data folders, builds demonstration databases and checks database files.
// It links the core alone: everything it does, the program's windows can do through the same code.
#include "core/base/Error.h"
#include "core/base/StopSignals.h"
#include "core/data/DataFolder.h"
#include "core/data/DatabaseSetup.h"
#include "core/data/RunningTotals.h"
#include "core/data/SearchIndex.h"
#include "core/data/Session.h"
#include "core/db/Connection.h"
#include "core/db/EmbeddedEngine.h"
#include "core/demo/DemoDatabase.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/BackupRotation.h"
#include "core/maintenance/FolderCare.h"
#include "core/reports/DateRange.h"
#include "report/ReportWriters.h"
#include "report/Reports.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <memory>

using namespace rz;

namespace {

enum Exit { kOk = 0, kDifferences = 1, kFailed = 2, kUsage = 64 };

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

void usage()
{
    err() << "Usage:\n"
             "  rozizoda-admin init [FOLDER]\n"
             "      Creates the data folder (default: the documents folder followed by Vozavorav/Rozizoda/2016/)\n"
             "      with DATA.FDB and DEMO.FDB where they are missing. FOLDER may be a folder on a Firebird server,\n"
             "      \"host:/path\" or \"host/port:/path\" (account from ROZIZODA_DB_USER, password from\n"
             "      ROZIZODA_DB_PASSWORD).\n"
             "  rozizoda-admin demo [FOLDER] [--customers N] [--work-orders N] [--parts N] [--vendors N]\n"
             "                      [--technicians N] [--workers N] [--seed N]\n"
             "      (Re)creates DEMO.FDB in the data folder with demonstration data of that size.\n"
             "  rozizoda-admin check [FILE]\n"
             "      Checks that a database file (default: DATA.FDB of the data folder) has the expected schema;\n"
             "      FILE may be a database on a server (\"host/port:/path/DATA.FDB\").\n"
             "  rozizoda-admin index [FILE]\n"
             "      Builds the quick searches' index and any other index of a database made before them (the\n"
             "      program does so at its first start); FILE as for check.\n"
             "  rozizoda-admin backup [FOLDER] FILE\n"
             "      Writes every file of the data folder into the archive FILE (replacing it), then unpacks and\n"
             "      validates it; the archive appears under its name only when it passed. On the server machine of\n"
             "      a shop of several PCs, FOLDER is \"host/port:/path\": the server keeps working meanwhile.\n"
             "  rozizoda-admin backup --keep N [FOLDER] DESTFOLDER\n"
             "      The same archive written into the folder DESTFOLDER under a name by date and time\n"
             "      (Rozizoda-YYYY-MM-DD-HHMMSS.blr); once it passed, the oldest such archives beyond N (1 to 999)\n"
             "      are removed, other files never. A failure keeps every older archive and is recorded in the data\n"
             "      folder for the program's Main tab until an automatic backup passes again.\n"
             "  rozizoda-admin restore FILE [FOLDER]\n"
             "      Checks the archive FILE (only DATA.FDB and DEMO.FDB, each a sound database of this program's\n"
             "      schema), then replaces the data folder's files by them (the program must be closed); on any\n"
             "      failure the data folder stays as it was, and a restore stopped half-way is finished or undone\n"
             "      by the next command or start.\n"
             "  rozizoda-admin report NAME [--from YYYY-MM-DD --to YYYY-MM-DD] [--database FILE]\n"
             "                        --output FILE.(pdf|html|txt|odt)\n"
             "      Writes a report of the report list (default database: DATA.FDB of the data folder). The\n"
             "      revenue, technician, parts performance and chart reports cover the completed work orders\n"
             "      from --from to --to (both days included), today without them; the balance sheet is dated\n"
             "      --to. NAME is one of: WorkOrderRevenue, InventoryReport, Customers, CustomersDebt,\n"
             "      VendorsReport, TechPerformance, TechReport, InvPerformance, BalanceSheet, RevenueChart\n"
             "      (its figures only: the chart is drawn by the program).\n"
             "Exit codes: 0 done, 1 the check found differences, 2 failed, 64 wrong usage, 128 + N ended by\n"
             "signal N (SIGTERM, SIGINT, SIGHUP: the work stops and nothing half made is kept).\n";
    err().flush();
}

// The engine's lock folder belongs to the data folder, so the program and this tool refuse to open the same
// database at once. Before anything else is done in the folder, a restore stopped half-way is finished or
// undone and what interrupted backups left behind is cleared, as the program's start does.
bool prepareEngineFor(const QString& folder)
{
    const QString problem = db::prepareEmbeddedEngine(db::lockFolderFor(folder));
    if (!problem.isEmpty()) {
        err() << problem << "\n";
        return false;
    }
    for (const QString& line : backup::recoverDataFolder(folder))
        err() << line << "\n";
    return true;
}

// Prepares the engine for a database named on the command line: a file must exist (the engine would make
// nothing of a typing error but a confusing message); a database on a server needs no lock folder here.
bool prepareEngineForDatabase(const QString& file)
{
    const bool remote = db::ConnectionTarget{file, {}}.isRemote();
    // First the folder's own care, where there is a folder: a restore stopped half-way may have the file aside.
    const bool folderThere = remote || QFileInfo(QFileInfo(file).absolutePath()).isDir();
    if (folderThere && !prepareEngineFor(remote ? datafolder::dataFolder() : QFileInfo(file).absolutePath()))
        return false;
    if (!remote && !QFileInfo::exists(file)) {
        err() << "The database file \"" << file << "\" does not exist.\n";
        return false;
    }
    return true;
}

// The set-up of the commands that work on one database: the file named on the command line (DATA.FDB of the
// data folder when none is), the engine prepared for it, a session attached for the work. The work's exit code,
// or kFailed when the database cannot be used; an rz::Error on the way reaches main, which tells it.
int withDatabase(const QString& named, const std::function<int(Session&, const QString& file)>& work)
{
    const QString file = named.isEmpty() ? datafolder::dataDatabase(datafolder::dataFolder()) : named;
    if (!prepareEngineForDatabase(file))
        return kFailed;
    Session session(db::Connection::attach({file, {}}));
    return work(session, file);
}

// Told to end (SIGTERM, SIGINT, SIGHUP): the work stops at its next step; what it had begun is rolled back and
// the unfinished file removed on the way out.
void stopIfTold()
{
    if (stopsignals::received())
        throw rz::Error(QStringLiteral("Stopped before the work was finished; nothing half made was kept."));
}

std::function<void(qint64, qint64)> progressPrinter()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    auto last = std::make_shared<int>(-1);
    return [timer, last](qint64 done, qint64 total) {
        stopIfTold();
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (percent == *last)
            return;
        *last = percent;
        err() << QStringLiteral("\rGenerating demonstration data: %1% (%2 s)")
                     .arg(percent, 3)
                     .arg(timer->elapsed() / 1000.0, 0, 'f', 1);
        if (percent >= 100)
            err() << "\n";
        err().flush();
    };
}

bool parseSize(QStringList& args, DemoSize& size)
{
    for (int i = 0; i < args.size();) {
        const QString a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            ++i;
            continue;
        }
        if (i + 1 >= args.size()) {
            err() << "Missing number after " << a << "\n";
            return false;
        }
        bool ok = false;
        const qlonglong n = args[i + 1].toLongLong(&ok);
        if (!ok || n < 0 || n > 100000000) {
            err() << "Not a valid number for " << a << ": " << args[i + 1] << "\n";
            return false;
        }
        if (a == QLatin1String("--customers"))
            size.customers = int(n);
        else if (a == QLatin1String("--work-orders"))
            size.workOrders = int(n);
        else if (a == QLatin1String("--parts"))
            size.parts = int(n);
        else if (a == QLatin1String("--vendors"))
            size.vendors = int(n);
        else if (a == QLatin1String("--technicians"))
            size.technicians = int(n);
        else if (a == QLatin1String("--workers"))
            size.workers = int(n);
        else if (a == QLatin1String("--seed"))
            size.seed = quint32(n);
        else {
            err() << "Unknown option " << a << "\n";
            return false;
        }
        args.remove(i, 2);
    }
    return true;
}

int init(QStringList args)
{
    DemoSize size;
    if (!parseSize(args, size) || args.size() > 1)
        return usage(), kUsage;
    const QString folder = args.isEmpty() ? datafolder::dataFolder() : args[0];
    // A folder on a server ("host/port:/path") needs no lock folder there: the local engine only talks to it.
    const bool remote = db::ConnectionTarget{folder, {}}.isRemote();
    if (!prepareEngineFor(remote ? datafolder::dataFolder() : folder))
        return kFailed;
    const QStringList created = setup::initDataFolder(folder, size, progressPrinter());
    for (const QString& f : created)
        out() << "created " << f << "\n";
    if (created.isEmpty())
        out() << "nothing to do: " << folder << " already holds both databases\n";
    return kOk;
}

int demo(QStringList args)
{
    DemoSize size;
    if (!parseSize(args, size) || args.size() > 1)
        return usage(), kUsage;
    const QString folder = args.isEmpty() ? datafolder::dataFolder() : args[0];
    if (!prepareEngineFor(folder))
        return kFailed;
    QElapsedTimer timer;
    timer.start();
    const QString file = datafolder::demoDatabase(folder);
    setup::createDemoDatabase(file, size, progressPrinter());
    out() << "created " << file << " with " << size.customers << " customers and " << size.workOrders
          << " work orders in " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
    return kOk;
}

int check(QStringList args)
{
    if (args.size() > 1)
        return usage(), kUsage;
    return withDatabase(args.value(0), [](Session& session, const QString& file) {
        const QStringList diffs = setup::checkSchema(session);
        if (diffs.isEmpty()) {
            out() << file << ": the schema is as expected\n";
            return kOk;
        }
        out() << file << ": " << diffs.size() << " difference(s)\n";
        for (const QString& d : diffs)
            out() << "  " << d << "\n";
        return kDifferences;
    });
}

// Progress of a backup or restore on the error stream, one line rewritten in place.
std::function<void(int)> percentPrinter(const QString& what)
{
    return [what](int percent) {
        stopIfTold();
        err() << QStringLiteral("\r%1: %2%").arg(what).arg(percent, 3);
        if (percent >= 100)
            err() << "\n";
        err().flush();
    };
}

int backupCommand(QStringList args)
{
    // "--keep N": the destination is a folder of rotated archives.
    int keep = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--keep")); at >= 0) {
        bool number = false;
        keep = at + 1 < args.size() ? args[at + 1].toInt(&number) : 0;
        if (!number || keep < backup::RotationSettings::kLeastKept || keep > backup::RotationSettings::kMostKept)
            return usage(), kUsage;
        args.remove(at, 2);
    }
    if (args.isEmpty() || args.size() > 2)
        return usage(), kUsage;
    QString folder = args.size() == 2 ? args[0] : datafolder::dataFolder();
    const QString file = QFileInfo(args.last()).absoluteFilePath();
    backup::Control control;
    // "host/port:/srv/rozizoda": the databases a server has open, backed up on the server machine itself.
    if (db::ConnectionTarget{folder, {}}.isRemote()) {
        const qsizetype colon = folder.indexOf(QLatin1Char(':'));
        control.server = folder.left(colon);
        folder = folder.mid(colon + 1);
        if (!QFileInfo(folder).isDir()) {
            err() << "The folder " << folder << " is not on this machine: run the backup of a server's databases "
                  << "on the server machine.\n";
            return kFailed;
        }
    }
    if (!prepareEngineFor(control.server.isEmpty() ? folder : datafolder::dataFolder()))
        return kFailed;
    control.progress = percentPrinter(QStringLiteral("Backup"));
    if (keep > 0) {
        backup::RotationSettings rotation;
        rotation.folder = file;
        rotation.keep = keep;
        const backup::RotationResult r = backup::writeAutomaticBackup(folder, rotation, control);
        out() << "wrote " << r.archive << " with " << r.manifest.files.size() << " file(s); checked\n";
        for (const QString& name : r.removed)
            out() << "removed the older " << name << "\n";
        for (const QString& name : r.notRemoved)
            err() << "could not remove the older " << name << "\n";
        return r.notRemoved.isEmpty() ? kOk : kFailed;
    }
    const backup::Manifest m = backup::writeBackup(folder, file, control);
    out() << "wrote " << file << " with " << m.files.size() << " file(s); checked\n";
    return kOk;
}

int restoreCommand(QStringList args)
{
    if (args.isEmpty() || args.size() > 2)
        return usage(), kUsage;
    const QString file = QFileInfo(args[0]).absoluteFilePath();
    const QString folder = args.size() == 2 ? args[1] : datafolder::dataFolder();
    // A server's files are replaced only while nothing has them open: the server is stopped first.
    if (db::ConnectionTarget{folder, {}}.isRemote()) {
        err() << "A server's databases are restored on the server machine with the server stopped: stop it "
                 "(systemctl stop firebird3.0), run \"rozizoda-admin restore FILE "
              << folder.mid(folder.indexOf(QLatin1Char(':')) + 1) << "\" there, and start it again.\n";
        return kFailed;
    }
    if (!prepareEngineFor(folder))
        return kFailed;
    backup::Control control;
    control.progress = percentPrinter(QStringLiteral("Checking the backup"));
    auto restore = backup::PreparedRestore::prepare(file, folder, control);
    stopIfTold();
    restore->apply();
    for (const QString& name : restore->manifest().leftOut)
        out() << "left out " << name << ": not one of Rozizoda's databases\n";
    out() << "restored " << restore->manifest().files.size() << " file(s) of the backup taken "
          << restore->manifest().created.toLocalTime().toString(Qt::ISODate) << " into " << folder << "\n";
    return kOk;
}

// "report": one report of the report list into a file, as the preview saves it.
int writeReport(QStringList args)
{
    QString from, to, database, output;
    QString name;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        QString* target = a == QLatin1String("--from")       ? &from
                          : a == QLatin1String("--to")       ? &to
                          : a == QLatin1String("--database") ? &database
                          : a == QLatin1String("--output")   ? &output
                                                             : nullptr;
        if (target) {
            if (args.isEmpty())
                return usage(), kUsage;
            *target = args.takeFirst();
        } else if (name.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            name = a;
        } else {
            return usage(), kUsage;
        }
    }
    const std::optional<report::ReportInfo> info = report::findReport(name);
    if (!info) {
        err() << "There is no report named \"" << name << "\".\n";
        return usage(), kUsage;
    }
    if (output.isEmpty() || report::fileKindOf(output) == report::FileKind::Unknown) {
        err() << "Name the file to write with --output, ending in .pdf, .html, .txt or .odt.\n";
        return kUsage;
    }
    if (from.isEmpty() != to.isEmpty()) {
        err() << "A range needs both --from and --to.\n";
        return kUsage;
    }
    reports::DateRange range;
    if (from.isEmpty()) {
        range = reports::dateRange(reports::RangeChoice::Today);
    } else {
        const QDate fromDate = QDate::fromString(from, Qt::ISODate);
        const QDate toDate = QDate::fromString(to, Qt::ISODate);
        if (!fromDate.isValid() || !toDate.isValid()) {
            err() << "Dates are written YYYY-MM-DD.\n";
            return kUsage;
        }
        if (toDate < fromDate) {
            err() << reports::invalidRangeText() << "\n";
            return kUsage;
        }
        range = reports::dateRange(reports::RangeChoice::Custom, fromDate, toDate);
    }
    return withDatabase(database, [&](Session& session, const QString&) {
        report::Report printed = report::makeReport(session, info->kind, &range);
        if (!report::writeReportFile(printed, output))
            return kFailed;
        out() << "wrote " << output << "\n";
        return kOk;
    });
}

// Gives a database made before the search index (or another index) its indexes, as the program does at its
// first start; nothing to do when it has them.
int indexCommand(QStringList args)
{
    if (args.size() > 1)
        return usage(), kUsage;
    return withDatabase(args.value(0), [](Session& session, const QString& file) {
        for (const QString& made : setup::addMissingIndexes(session))
            out() << file << ": index " << made << " added\n";
        if (!runningtotals::isComplete(session)) {
            runningtotals::install(session);
            out() << file << ": running totals of the Main tab counted\n";
        }
        if (searchindex::isComplete(session)) {
            out() << file << ": the search index is complete\n";
            return kOk;
        }
        QElapsedTimer timer;
        timer.start();
        searchindex::install(session, [](qint64 done, qint64 total) {
            stopIfTold();
            err() << QStringLiteral("\rBuilding the search index: %1%").arg(total > 0 ? done * 100 / total : 100, 3);
            err().flush();
        });
        err() << "\n";
        out() << file << ": search index built in " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
        return kOk;
    });
}

} // namespace

int main(int argc, char** argv)
{
    stopsignals::install();
    // Reports are painted: fonts and the PDF writer need the GUI part of Qt, without a screen.
    const bool painting = argc > 1 && qstrcmp(argv[1], "report") == 0;
    if (painting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        painting ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))
        return usage(), args.isEmpty() ? kUsage : kOk;
    const QString command = args.takeFirst();
    // A signal that arrives while the engine works ends the tool once that step is done, with the signal's
    // exit status.
    const auto ended = [](int status) {
        const int signal = stopsignals::received();
        return signal ? stopsignals::exitStatus(signal) : status;
    };
    try {
        if (command == QLatin1String("init"))
            return ended(init(args));
        if (command == QLatin1String("demo"))
            return ended(demo(args));
        if (command == QLatin1String("index"))
            return ended(indexCommand(args));
        if (command == QLatin1String("check"))
            return ended(check(args));
        if (command == QLatin1String("backup") || command == QLatin1String("restore"))
            return ended(command == QLatin1String("backup") ? backupCommand(args) : restoreCommand(args));
        if (command == QLatin1String("report"))
            return ended(writeReport(args));
    } catch (const rz::Error& e) {
        if (stopsignals::received())
            err() << "\n"; // after the progress line
        err() << e.userMessage() << "\n";
        if (!e.detail().isEmpty())
            err() << "(" << e.detail() << ")\n";
        return ended(kFailed);
    }
    err() << "Unknown command " << command << "\n";
    usage();
    return kUsage;
}
