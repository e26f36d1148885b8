// Backups a shop can trust: taken while the program works, checked before they are kept, and a restore that
// either brings the archive's data back whole or leaves the data folder as it was.
#include "TestDatabase.h"
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/data/DataFolder.h"
#include "core/data/RecordDataset.h"
#include "core/db/FileCopy.h"
#include "core/maintenance/Backup.h"
#include "gui/maintenance/MaintenanceCommands.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

using namespace rz;

namespace {

// The new table the writer fills: one row per commit, numbered from 1 without gaps.
void makeProbeTable(Session& session)
{
    session.startTransaction();
    session.execute(QStringLiteral("create table BACKUP_PROBE (N integer not null primary key)"));
    session.commit();
}

int probeRows(Session& session)
{
    return session.scalar(QStringLiteral("select count(*) from BACKUP_PROBE")).toInt();
}

// The files of a folder with their bytes, to show that a refused restore changed nothing.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        files.insert(f.fileName(), test::fileBytes(f.absoluteFilePath()));
    return files;
}

// Everything in a folder, passing folders included, to show that nothing was left behind.
QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(QStringLiteral(".lock"));
    names.removeAll(QStringLiteral(".last-backup"));    // the record of the last good backup, for the Main tab
    names.removeAll(QStringLiteral(".backup-folders")); // where backups went, whose leftovers the start clears
    return names;
}

// A zip archive of one empty file, as any other program writes one.
QByteArray foreignZip()
{
    const QByteArray name("notes.txt");
    auto le16 = [](QByteArray& b, int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto le32 = [&](QByteArray& b, quint32 v) { le16(b, v & 0xffff), le16(b, v >> 16); };
    QByteArray z;
    le32(z, 0x04034b50), le16(z, 10), le16(z, 0), le16(z, 0), le16(z, 0), le16(z, 0x21);
    le32(z, 0), le32(z, 0), le32(z, 0), le16(z, name.size()), le16(z, 0);
    z += name;
    const int central = z.size();
    le32(z, 0x02014b50), le16(z, 20), le16(z, 10), le16(z, 0), le16(z, 0), le16(z, 0), le16(z, 0x21);
    le32(z, 0), le32(z, 0), le32(z, 0), le16(z, name.size()), le16(z, 0), le16(z, 0), le16(z, 0), le16(z, 0);
    le32(z, 0), le32(z, 0);
    z += name;
    const int centralSize = z.size() - central;
    le32(z, 0x06054b50), le16(z, 0), le16(z, 0), le16(z, 1), le16(z, 1), le32(z, centralSize), le32(z, central);
    le16(z, 0);
    return z;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The scripted answers, noting for each message whether a progress window was still on screen under it.
struct WatchingMessages : ScriptedMessages
{
    QList<bool> underProgress;
    int box(const QString& text, int style) override
    {
        bool shown = false;
        for (QWidget* top : QApplication::topLevelWidgets())
            shown = shown || (qobject_cast<gui::ProgressWindow*>(top) && top->isVisible());
        underProgress << shown;
        return ScriptedMessages::box(text, style);
    }
};

// The titles a window carried each time it was shown.
struct TitlesShown : QObject
{
    QStringList titles;
    explicit TitlesShown(QWidget* window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            titles << static_cast<QWidget*>(watched)->windowTitle();
        return false;
    }
};

// The program started on a test data folder (with a probe table in DATA.FDB), logged in as Admin.
struct RunningProgram
{
    test::TestDataFolder folder;
    WatchingMessages messages;
    std::unique_ptr<gui::MainWindow> window;

    RunningProgram()
    {
        {
            auto s = folder.open(folder.dataFile());
            s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
            makeProbeTable(*s);
        }
        window = test::startAsAdmin(messages);
        messages.clear();
        messages.underProgress.clear();
    }
    Session& session() { return *window->session(); }
    void trigger(const char* action) { window->action(QLatin1String(action))->trigger(); }
    void waitForTheWork() { QTRY_VERIFY_WITH_TIMEOUT(!gui::maintenanceRunning(*window), 120000); }
};

// Answers a file dialog with a file, or cancels it when the name is empty.
void chooseFile(const QString& file, QStringList* offered = nullptr)
{
    gui::pushDialogHandler([file, offered](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        if (offered)
            *offered = dialog.selectedFiles();
        if (file.isEmpty()) {
            d.reject();
            return d.result();
        }
        dialog.setDirectory(QFileInfo(file).absolutePath());
        // Typed into the name box, as a user does (selectFile leaves a box that has the focus alone).
        test::retype(test::child<QLineEdit>(d, "fileNameEdit"), QFileInfo(file).fileName());
        d.accept(); // the file dialog's own accept: it takes the name typed
        return d.result();
    });
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test::prepareEngine(); }

    void backupWhileAnotherConnectionCommits();
    void restoreBringsBackTheArchivedRows();
    void refusedArchiveChangesNothing_data();
    void refusedArchiveChangesNothing();
    void failureHalfWayPutsTheKeptFilesBack();
    void restoreRefusesADatabaseStillOpen();
    void failedBackupLeavesNoArchive_data();
    void failedBackupLeavesNoArchive();
    void validationFindsADamagedDatabase();
    void adminTool_data();
    void adminTool();

    void backupCommand_data();
    void backupCommand();
    void backupDialogOffersThePreviousName();
    void restoreCommand_data();
    void restoreCommand();

    void init() { test::startScriptedDialogs(); }
    void cleanup() { test::checkScriptedDialogs(); }
};

// The shop keeps working while the backup runs: every row committed before it began is in the archive, and the
// databases in it open and validate.
void TestBackup::backupWhileAnotherConnectionCommits()
{
    test::TestDataFolder folder;
    {
        auto s = folder.open(folder.dataFile());
        makeProbeTable(*s);
    }
    auto counter = folder.open(folder.dataFile()); // the program's own connection stays open throughout

    std::atomic<bool> stop{false};
    std::atomic<int> committed{0};
    QString writerProblem;
    std::thread writer([&] {
        try {
            auto s = folder.open(folder.dataFile());
            for (int n = 1; !stop.load(); ++n) {
                s->execute(QStringLiteral("insert into BACKUP_PROBE (N) values (?)"), {n});
                committed.store(n);
            }
        } catch (const rz::Error& e) {
            writerProblem = e.userMessage() + QLatin1Char(' ') + e.detail();
        }
    });
    while (committed.load() < 50)
        std::this_thread::yield();

    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("shop.blr"));
    QList<int> percents;
    backup::Control control;
    control.progress = [&](int p) { percents << p; };
    const int before = committed.load();
    backup::Manifest manifest;
    try {
        manifest = backup::writeBackup(folder.dataFolder(), archive, control);
    } catch (const rz::Error& e) {
        stop = true;
        writer.join();
        QFAIL(qPrintable(e.userMessage() + QLatin1Char(' ') + e.detail()));
    }
    const int after = committed.load();
    stop = true;
    writer.join();
    QVERIFY2(writerProblem.isEmpty(), qPrintable(writerProblem));
    QVERIFY2(after > before, "the writer was held up by the backup");

    QStringList names;
    for (const backup::ArchivedFile& f : manifest.files)
        names << f.name;
    QCOMPARE(names, (QStringList{QStringLiteral("DATA.FDB"), QStringLiteral("DEMO.FDB")}));
    QCOMPARE(entries(out.path()), QStringList{QStringLiteral("shop.blr")});

    // Even percentages, rising, up to 100.
    QVERIFY(percents.size() > 5);
    QCOMPARE(percents.first(), 0);
    QCOMPARE(percents.last(), 100);
    for (int i = 0; i < percents.size(); ++i) {
        QCOMPARE(percents[i] % 2, 0);
        if (i > 0)
            QVERIFY(percents[i] > percents[i - 1]);
    }

    // Restored into an empty folder: every row committed before the backup, numbered without a gap.
    QTemporaryDir restored;
    auto restore = backup::PreparedRestore::prepare(archive, restored.path());
    restore->apply();
    const QString data = QDir(restored.path()).filePath(QStringLiteral("DATA.FDB"));
    QCOMPARE(db::validateDatabaseFile(data), QStringList());
    QCOMPARE(db::validateDatabaseFile(QDir(restored.path()).filePath(QStringLiteral("DEMO.FDB"))), QStringList());
    Session s(db::Connection::attach({data, {}}));
    const int rows = probeRows(s);
    QVERIFY2(rows >= before, qPrintable(QStringLiteral("%1 rows, %2 committed before").arg(rows).arg(before)));
    QCOMPARE(s.scalar(QStringLiteral("select max(N) from BACKUP_PROBE")).toInt(), rows);
    QVERIFY(probeRows(*counter) >= after);
}

// A restore replaces what changed since the backup by the archived rows, in both databases.
void TestBackup::restoreBringsBackTheArchivedRows()
{
    test::TestDataFolder folder;
    {
        auto s = folder.open(folder.dataFile());
        makeProbeTable(*s);
        for (int n = 1; n <= 3; ++n)
            s->execute(QStringLiteral("insert into BACKUP_PROBE (N) values (?)"), {n});
    }
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("shop.blr"));
    QVERIFY(!datafolder::lastBackup(folder.dataFolder()).isValid());
    const backup::Manifest written = backup::writeBackup(folder.dataFolder(), archive);
    QCOMPARE(datafolder::lastBackup(folder.dataFolder()), written.created); // what the Main tab shows
    {
        auto s = folder.open(folder.dataFile());
        s->execute(QStringLiteral("delete from BACKUP_PROBE where N = 2"));
        s->execute(QStringLiteral("insert into BACKUP_PROBE (N) values (7)"));
    }
    const QFile::Permissions permissions = QFile::permissions(folder.dataFile());

    auto restore = backup::PreparedRestore::prepare(archive, folder.dataFolder());
    QVERIFY(qAbs(restore->manifest().created.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    restore->apply();
    restore.reset();

    auto s = folder.open(folder.dataFile());
    const db::QueryResult rows = s->query(QStringLiteral("select N from BACKUP_PROBE order by N"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.rows[1][0].toInt(), 2);
    QCOMPARE(rows.rows[2][0].toInt(), 3);
    QCOMPARE(QFile::permissions(folder.dataFile()), permissions);
    QCOMPARE(entries(folder.dataFolder()), (QStringList{QStringLiteral("DATA.FDB"), QStringLiteral("DEMO.FDB")}));
}

void TestBackup::refusedArchiveChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("truncated at half") << "half"
                                       << "is damaged or incomplete";
    QTest::newRow("cut before its list of contents") << "no manifest"
                                                     << "is damaged or incomplete";
    QTest::newRow("a zip of another program") << "foreign"
                                              << "is not a backup of Rozizoda";
    QTest::newRow("not a zip at all") << "text"
                                      << "is not a backup of Rozizoda";
    QTest::newRow("a byte changed inside") << "changed"
                                           << "is damaged or incomplete";
    QTest::newRow("no such file") << "missing"
                                  << "does not exist";
}

// A damaged, truncated or foreign archive is refused before anything in the data folder is touched.
void TestBackup::refusedArchiveChangesNothing()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    test::TestDataFolder folder;
    QTemporaryDir out;
    const QString good = out.filePath(QStringLiteral("good.blr"));
    backup::writeBackup(folder.dataFolder(), good);
    const QByteArray bytes = test::fileBytes(good);
    const QString archive = out.filePath(QStringLiteral("bad.blr"));
    if (how == QLatin1String("half"))
        writeFile(archive, bytes.left(bytes.size() / 2));
    else if (how == QLatin1String("no manifest"))
        writeFile(archive, bytes.left(bytes.lastIndexOf("PK\x03\x04")));
    else if (how == QLatin1String("foreign"))
        writeFile(archive, foreignZip());
    else if (how == QLatin1String("text"))
        writeFile(archive, QByteArray("DATA.FDB DEMO.FDB\n").repeated(100));
    else if (how == QLatin1String("changed")) {
        QByteArray b = bytes;
        b[b.size() / 3] = char(b[b.size() / 3] ^ 0x55);
        writeFile(archive, b);
    }
    const auto before = contents(folder.dataFolder());
    try {
        backup::PreparedRestore::prepare(archive, folder.dataFolder());
        QFAIL("the archive was accepted");
    } catch (const rz::Error& e) {
        QVERIFY2(e.userMessage().contains(message), qPrintable(e.userMessage()));
    }
    QVERIFY(contents(folder.dataFolder()) == before);
    QCOMPARE(entries(folder.dataFolder()), (QStringList{QStringLiteral("DATA.FDB"), QStringLiteral("DEMO.FDB")}));
}

// A failure after the first file is in place puts every kept file back; the same restore then succeeds.
void TestBackup::failureHalfWayPutsTheKeptFilesBack()
{
    test::TestDataFolder folder;
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("shop.blr"));
    backup::writeBackup(folder.dataFolder(), archive);
    {
        auto s = folder.open(folder.dataFile());
        makeProbeTable(*s);
    }
    auto restore = backup::PreparedRestore::prepare(archive, folder.dataFolder());
    QStringList placed;
    try {
        restore->apply([&](const QString& name) {
            placed << name;
            throw rz::Error(QStringLiteral("the disk went away"));
        });
        QFAIL("the failure was not passed on");
    } catch (const rz::Error& e) {
        QCOMPARE(e.userMessage(), QStringLiteral("the disk went away"));
    }
    QCOMPARE(placed, QStringList{QStringLiteral("DATA.FDB")});
    QCOMPARE(entries(folder.dataFolder()).size(), 3); // the two files and the unpacked folder, still ready
    {
        auto s = folder.open(folder.dataFile());
        QCOMPARE(probeRows(*s), 0); // the current file, with the table made after the backup
    }

    restore->apply();
    restore.reset();
    QCOMPARE(entries(folder.dataFolder()), (QStringList{QStringLiteral("DATA.FDB"), QStringLiteral("DEMO.FDB")}));
    auto s = folder.open(folder.dataFile());
    QVERIFY_THROWS_EXCEPTION(rz::Error, probeRows(*s)); // the table made after the backup is gone
}

// The program disconnects before the files are replaced; a connection still open stops the restore.
void TestBackup::restoreRefusesADatabaseStillOpen()
{
    test::TestDataFolder folder;
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("shop.blr"));
    backup::writeBackup(folder.dataFolder(), archive);
    auto restore = backup::PreparedRestore::prepare(archive, folder.dataFolder());
    auto open = folder.open(folder.dataFile());
    const auto before = contents(folder.dataFolder());
    try {
        restore->apply();
        QFAIL("replaced a database that was open");
    } catch (const rz::Error& e) {
        QVERIFY2(e.userMessage().contains(QStringLiteral("DATA.FDB is still open")), qPrintable(e.userMessage()));
    }
    QVERIFY(contents(folder.dataFolder()) == before);
}

void TestBackup::failedBackupLeavesNoArchive_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder not writable") << "read-only"
                                         << "cannot be written to";
    QTest::newRow("disk full") << "full"
                               << "The disk is full";
    QTest::newRow("cancelled") << "cancel"
                               << "was cancelled";
    QTest::newRow("folder missing") << "missing"
                                    << "does not exist";
}

// A backup that fails says why and leaves neither the archive nor a passing file; an older archive of the same
// name stays as it was.
void TestBackup::failedBackupLeavesNoArchive()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    test::TestDataFolder folder;
    QTemporaryDir out;
    QString target = out.filePath(QStringLiteral("shop.blr"));
    const QByteArray older("an older backup");
    std::unique_ptr<test::ReadOnlyFile> readOnly;
    std::unique_ptr<test::SmallDisk> disk;
    std::atomic<bool> cancel{false};
    backup::Control control;
    if (how == QLatin1String("read-only")) {
        writeFile(target, older);
        readOnly = std::make_unique<test::ReadOnlyFile>(out.path());
        if (!readOnly->ok())
            QSKIP("the folder cannot be made read-only here");
    } else if (how == QLatin1String("full")) {
        disk = std::make_unique<test::SmallDisk>(out.path(), QStringLiteral("200k"));
        if (!disk->ok())
            QSKIP("no small file system can be mounted here");
        writeFile(target, older);
    } else if (how == QLatin1String("cancel")) {
        writeFile(target, older);
        control.cancel = &cancel;
        control.progress = [&](int p) {
            if (p >= 20)
                cancel = true;
        };
    } else {
        target = out.filePath(QStringLiteral("nowhere/shop.blr"));
    }
    try {
        backup::writeBackup(folder.dataFolder(), target, control);
        QFAIL("the backup reported success");
    } catch (const rz::Error& e) {
        QVERIFY2(e.userMessage().contains(message), qPrintable(e.userMessage() + QLatin1Char(' ') + e.detail()));
    }
    readOnly.reset();
    QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (how == QLatin1String("missing"))
        QCOMPARE(entries(out.path()), QStringList());
    else {
        QCOMPARE(entries(out.path()), QStringList{QStringLiteral("shop.blr")});
        QCOMPARE(test::fileBytes(target), older);
    }
    // The databases are not left held: the next backup works.
    disk.reset();
    backup::writeBackup(folder.dataFolder(), out.filePath(QStringLiteral("next.blr")));
}

// The check the archive must pass notices a database whose pages were overwritten.
void TestBackup::validationFindsADamagedDatabase()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("DAMAGED.FDB"));
    test::copyFreshDatabase(file);
    QCOMPARE(db::validateDatabaseFile(file), QStringList());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 page = 16384;
    for (qint64 at = 3 * page; at < f.size(); at += 7 * page) {
        f.seek(at + 100);
        f.write(QByteArray(2000, '\x5a'));
    }
    f.close();
    QStringList findings;
    try {
        findings = db::validateDatabaseFile(file);
    } catch (const rz::Error& e) {
        findings << e.userMessage();
    }
    QVERIFY(!findings.isEmpty());
}

void TestBackup::adminTool_data()
{
    QTest::addColumn<QStringList>("arguments"); // FOLDER, ARCHIVE and FOREIGN stand for the test's paths
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("backup") << QStringList{"backup", "FOLDER", "ARCHIVE"} << 0 << "checked";
    QTest::newRow("restore") << QStringList{"restore", "ARCHIVE", "FOLDER"} << 0 << "restored 2 file(s)";
    QTest::newRow("restore of a foreign zip")
        << QStringList{"restore", "FOREIGN", "FOLDER"} << 2 << "is not a backup of Rozizoda";
    QTest::newRow("backup without a file") << QStringList{"backup"} << 64 << "Usage:";
    QTest::newRow("restore with too much") << QStringList{"restore", "a", "b", "c"} << 64 << "Usage:";
}

// The administration tool, for a backup a shop schedules every night, answers with its exit code.
void TestBackup::adminTool()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    test::TestDataFolder folder;
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("nightly.blr"));
    if (arguments.first() == QLatin1String("restore"))
        backup::writeBackup(folder.dataFolder(), archive);
    writeFile(out.filePath(QStringLiteral("foreign.zip")), foreignZip());
    arguments.replaceInStrings(QStringLiteral("FOLDER"), folder.dataFolder());
    arguments.replaceInStrings(QStringLiteral("ARCHIVE"), archive);
    arguments.replaceInStrings(QStringLiteral("FOREIGN"), out.filePath(QStringLiteral("foreign.zip")));
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/rozizoda-admin"), arguments);
    QVERIFY(tool.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(tool.readAllStandardOutput() + tool.readAllStandardError());
    QCOMPARE(tool.exitCode(), exitCode);
    QVERIFY2(output.contains(said), qPrintable(output));
    if (arguments.first() == QLatin1String("backup") && exitCode == 0)
        QCOMPARE(backup::readManifest(archive).files.size(), 2);
}

void TestBackup::backupCommand_data()
{
    QTest::addColumn<QString>("file"); // empty: the save dialog is cancelled
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("answer"); // to the overwrite question: -1 none asked, 0 No, 1 Yes
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("readOnlyFolder");
    const QString ok = QStringLiteral("Backup successful");
    QTest::newRow("cancelled") << "" << false << -1 << QStringList() << false << false;
    QTest::newRow("new file") << "shop.blr" << false << -1 << QStringList{ok} << true << false;
    QTest::newRow("the extension added") << "shop" << false << -1 << QStringList{ok} << true << false;
    QTest::newRow("existing file, kept") << "shop.blr" << true << 0 << QStringList{"replace"} << false << false;
    QTest::newRow("existing file, replaced") << "shop.blr" << true << 1 << QStringList{"replace", ok} << true << false;
    QTest::newRow("folder not writable") << "shop.blr" << false << -1 << QStringList{"cannot be written to"} << false
                                         << true;
}

// The backup command: the save dialog, the overwrite question, the work off the interface thread with the
// progress window following it, and the answer.
void TestBackup::backupCommand()
{
    QFETCH(QString, file);
    QFETCH(bool, exists);
    QFETCH(int, answer);
    QFETCH(QStringList, said);
    QFETCH(bool, written);
    QFETCH(bool, readOnlyFolder);
    RunningProgram program;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("shop.blr"));
    if (exists)
        writeFile(target, "an older backup");
    std::unique_ptr<test::ReadOnlyFile> readOnly;
    if (readOnlyFolder) {
        readOnly = std::make_unique<test::ReadOnlyFile>(out.path());
        if (!readOnly->ok())
            QSKIP("the folder cannot be made read-only here");
    }
    if (answer >= 0)
        program.messages.answer(answer == 1);
    QList<int> shown; // what the bar showed while the interface thread kept answering
    auto* progress = program.window->progressWindow();
    connect(progress->bar(), &QProgressBar::valueChanged, this, [&shown](int v) { shown << v; });
    TitlesShown titles(progress);
    chooseFile(file.isEmpty() ? QString() : out.filePath(file));
    program.trigger("backupAction");
    program.waitForTheWork();
    readOnly.reset();
    QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QStringList texts = program.messages.texts();
    QCOMPARE(texts.size(), said.size());
    for (int i = 0; i < said.size(); ++i)
        QVERIFY2(texts[i].contains(said[i]), qPrintable(texts[i]));
    QCOMPARE(test::fileBytes(target) != QByteArray("an older backup") && QFileInfo::exists(target), written);
    // The progress window carried a title while the work ran and closed itself when it ended, before the
    // answer was shown.
    QVERIFY(!progress->isVisible());
    QCOMPARE(program.messages.underProgress.size(), texts.size());
    QVERIFY(!program.messages.underProgress.contains(true));
    QCOMPARE(titles.titles,
             file.isEmpty() || answer == 0 ? QStringList() : QStringList{QStringLiteral("Backup in Progress")});
    if (written) {
        QVERIFY2(shown.size() > 3, qPrintable(QStringLiteral("%1 steps").arg(shown.size())));
        for (int v : shown)
            QCOMPARE(v % 2, 0);
        QCOMPARE(shown.last(), 100);
        QCOMPARE(progress->bar()->value(), 100);
        QCOMPARE(backup::readManifest(target).files.size(), 2);
    }
    QCOMPARE(entries(out.path()).size(), exists || written ? 1 : 0);
}

// The same dialog serves every backup of a run: the second backup is offered the first one's name.
void TestBackup::backupDialogOffersThePreviousName()
{
    RunningProgram program;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("monday.blr"));
    chooseFile(target);
    program.trigger("backupAction");
    program.waitForTheWork();
    QStringList offered;
    chooseFile(QString(), &offered);
    program.trigger("backupAction");
    QCOMPARE(offered, QStringList{target});
    auto& dialog = gui::backupFileDialog(*program.window);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Backup Vozavorav Rozizoda Database"));
    QCOMPARE(dialog.nameFilters(), QStringList{QStringLiteral("Vozavorav Rozizoda Backup(*.blr)")});
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("blr"));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
}

void TestBackup::restoreCommand_data()
{
    QTest::addColumn<QString>("archive"); // "good", "foreign", or empty for a cancelled dialog
    QTest::addColumn<int>("answer");      // to the question before the restore: -1 none asked
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<int>("rowsAfter"); // one row was added after the backup
    QTest::newRow("restored") << "good" << 1 << QStringList{"Restore the backup taken on", "Data Restore Successful"}
                              << 0;
    QTest::newRow("answered No") << "good" << 0 << QStringList{"Restore the backup taken on"} << 1;
    QTest::newRow("a zip of another program") << "foreign" << -1 << QStringList{"is not a backup of Rozizoda"} << 1;
    QTest::newRow("dialog cancelled") << "" << -1 << QStringList() << 1;
}

// The restore command checks the archive first, asks, disconnects, restores and reconnects; the program then
// works on the restored data.
void TestBackup::restoreCommand()
{
    QFETCH(QString, archive);
    QFETCH(int, answer);
    QFETCH(QStringList, said);
    QFETCH(int, rowsAfter);
    RunningProgram program;
    QTemporaryDir out;
    const QString good = out.filePath(QStringLiteral("shop.blr"));
    backup::writeBackup(program.folder.dataFolder(), good); // taken while the program is connected
    program.session().execute(QStringLiteral("insert into BACKUP_PROBE (N) values (1)"));
    writeFile(out.filePath(QStringLiteral("other.blr")), foreignZip());
    if (answer >= 0)
        program.messages.answer(answer == 1);
    chooseFile(archive == QLatin1String("good")      ? good
               : archive == QLatin1String("foreign") ? out.filePath(QStringLiteral("other.blr"))
                                                     : QString());
    auto* progress = program.window->progressWindow();
    TitlesShown titles(progress);
    program.trigger("restoreAction");
    program.waitForTheWork();
    QVERIFY(!progress->isVisible());
    QCOMPARE(titles.titles, archive.isEmpty() ? QStringList() : QStringList{QStringLiteral("Reading the Backup")});
    QVERIFY(!program.messages.underProgress.contains(true)); // the question and the answer come after it

    const QStringList texts = program.messages.texts();
    QCOMPARE(texts.size(), said.size());
    for (int i = 0; i < said.size(); ++i)
        QVERIFY2(texts[i].contains(said[i]), qPrintable(texts[i]));
    QCOMPARE(program.window->state(), gui::MainWindow::State::Running);
    QCOMPARE(probeRows(program.session()), rowsAfter);
    // The working copies closed for the restore read the restored data on their next use.
    QCOMPARE(program.window->data()->optionsRow->value(QStringLiteral("THEBIZTYPE")).toString(),
             QStringLiteral("Vehicles"));
    QCOMPARE(entries(program.folder.dataFolder()),
             (QStringList{QStringLiteral("DATA.FDB"), QStringLiteral("DEMO.FDB")}));
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
