// Automatic backups: archives named by date and time in a folder of this computer, the oldest beyond the count
// removed only once a new one passed its check, a failure kept on record for the Main tab until the next good
// one; the settings page, the backups at the first start of the day and at the close, and the nightly job.
#include "TestDatabase.h"
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/base/Clock.h"
#include "core/data/DataFolder.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/BackupRotation.h"
#include "gui/maintenance/MaintenanceCommands.h"
#include "gui/reports/DashboardPanel.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ProgressWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <atomic>
#include <functional>

using namespace rz;

namespace {

const QDate kDay(2026, 12, 12);

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The files of a folder, passing files included, in the order of their characters.
QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// An automatic backup at a time of kDay ("HHmmss"); cancelled half-way when told to fail.
QString backUpAt(const QString& dataFolder, const backup::RotationSettings& settings, const QString& time, bool fail)
{
    clock::setFixed(QDateTime(kDay, QTime::fromString(time, QStringLiteral("HHmmss"))));
    std::atomic<bool> cancel{false};
    backup::Control control;
    if (fail) {
        control.cancel = &cancel;
        control.progress = [&](int p) {
            if (p >= 20)
                cancel = true;
        };
    }
    try {
        return backup::writeAutomaticBackup(dataFolder, settings, control).archive;
    } catch (const rz::Error& e) {
        return QStringLiteral("failed: ") + e.userMessage();
    }
}

// The program started on a test data folder, logged in as Admin; the automatic backup of the first start of
// the day, when this computer's settings call for it, runs at its end.
struct RunningProgram
{
    test::TestDataFolder folder;
    ScriptedMessages messages;
    std::unique_ptr<gui::MainWindow> window;

    // before: run on the data folder before the program starts.
    explicit RunningProgram(const std::function<void(const QString&)>& before = {})
    {
        if (before)
            before(folder.dataFolder());
        folder.open(folder.dataFile())->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        window = test::startAsAdmin(messages);
    }
    void waitForTheWork() { QTRY_VERIFY_WITH_TIMEOUT(!gui::maintenanceRunning(*window), 60000); }
    QLabel* backupTile() { return test::child<QLabel>(*window, "dashboardBackup"); }
};

backup::RotationSettings settingsFor(const QString& folder, int keep, bool atStart = false, bool atClose = false)
{
    backup::RotationSettings s;
    s.folder = folder;
    s.keep = keep;
    s.atFirstStartOfDay = atStart;
    s.whenClosing = atClose;
    return s;
}

} // namespace

class TestBackupRotation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::prepareEngine();
        // This computer's settings in a folder of the test's own, never the user's.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void init()
    {
        test::startScriptedDialogs();
        QSettings(QStringLiteral("Vozavorav"), QStringLiteral("Rozizoda")).remove(QStringLiteral("Backup"));
    }
    void cleanup()
    {
        clock::setFixed({});
        test::checkScriptedDialogs();
    }

    void rotation_data();
    void rotation();
    void failureKeepsTheOlderArchives_data();
    void failureKeepsTheOlderArchives();
    void dailyBackupDue_data();
    void dailyBackupDue();
    void settingsAsStored_data();
    void settingsAsStored();
    void optionsPage_data();
    void optionsPage();
    void backupAtTheFirstStartOfTheDay_data();
    void backupAtTheFirstStartOfTheDay();
    void backupWhenClosing_data();
    void backupWhenClosing();
    void adminToolKeeps_data();
    void adminToolKeeps();

private:
    QTemporaryDir m_settings;
};

void TestBackupRotation::rotation_data()
{
    QTest::addColumn<int>("keep");
    QTest::addColumn<QStringList>("steps");  // "HHmmss" of kDay, " fail" for a backup that fails
    QTest::addColumn<QStringList>("others"); // files of other names in the folder beforehand
    QTest::addColumn<QStringList>("remaining");
    QTest::newRow("keep 3 of five, one failing between")
        << 3 << QStringList{"100100", "100200", "100300", "100400 fail", "100500", "100600"} << QStringList()
        << QStringList{"Rozizoda-2026-12-12-100300.blr", "Rozizoda-2026-12-12-100500.blr",
                       "Rozizoda-2026-12-12-100600.blr"};
    QTest::newRow("keep 1") << 1 << QStringList{"080000", "090000"} << QStringList()
                            << QStringList{"Rozizoda-2026-12-12-090000.blr"};
    QTest::newRow("files of other names untouched")
        << 1 << QStringList{"100100", "100200"}
        << QStringList{"notes.txt", "shop.blr", "Rozizoda-2020-01-01-000000.blr.bak", "Rozizoda-monday.blr",
                       "rozizoda-2020-01-01-000000.blr"}
        << QStringList{"Rozizoda-2020-01-01-000000.blr.bak",
                       "Rozizoda-2026-12-12-100200.blr",
                       "Rozizoda-monday.blr",
                       "notes.txt",
                       "rozizoda-2020-01-01-000000.blr",
                       "shop.blr"};
    QTest::newRow("four in the same second")
        << 3 << QStringList{"120000", "120000", "120000", "120000"} << QStringList()
        << QStringList{"Rozizoda-2026-12-12-120000-2.blr", "Rozizoda-2026-12-12-120000-3.blr",
                       "Rozizoda-2026-12-12-120000-4.blr"};
    // The clock was put back: the new archive has the oldest name, and still stays.
    QTest::newRow("the new one always stays")
        << 2 << QStringList{"150000", "160000", "090000"} << QStringList()
        << QStringList{"Rozizoda-2026-12-12-090000.blr", "Rozizoda-2026-12-12-160000.blr"};
}

// Only a new archive that passed makes older ones go, the oldest first; a failing one changes nothing in the
// folder. Every archive kept is a whole backup.
void TestBackupRotation::rotation()
{
    QFETCH(int, keep);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, others);
    QFETCH(QStringList, remaining);
    test::TestDataFolder folder;
    QTemporaryDir out;
    for (const QString& name : others)
        writeFile(out.filePath(name), name.toUtf8());
    const backup::RotationSettings settings = settingsFor(out.path(), keep);
    for (const QString& step : steps) {
        const bool fail = step.endsWith(QLatin1String(" fail"));
        const QStringList before = filesIn(out.path());
        const QString archive = backUpAt(folder.dataFolder(), settings, step.left(6), fail);
        if (fail) {
            QVERIFY2(archive.contains(QStringLiteral("was cancelled")), qPrintable(archive));
            QCOMPARE(filesIn(out.path()), before);
            QVERIFY(datafolder::lastBackupFailure(folder.dataFolder()).isValid());
        } else {
            QVERIFY2(QFileInfo::exists(archive), qPrintable(archive));
            QVERIFY(!datafolder::lastBackupFailure(folder.dataFolder()).isValid());
        }
    }
    QCOMPARE(filesIn(out.path()), remaining);
    for (const QString& name : remaining) {
        if (!backup::isRotatedArchiveName(name))
            QCOMPARE(test::fileBytes(out.filePath(name)), name.toUtf8());
        else
            QCOMPARE(backup::readManifest(out.filePath(name)).files.size(), 2);
    }
    // The newest restores.
    QTemporaryDir restored;
    auto restore =
        backup::PreparedRestore::prepare(out.filePath(backup::rotatedArchives(out.path()).first()), restored.path());
    QCOMPARE(restore->manifest().files.size(), 2);
}

void TestBackupRotation::failureKeepsTheOlderArchives_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder gone (the drive unplugged)") << "gone"
                                                       << "does not exist";
    QTest::newRow("disk full") << "full"
                               << "The disk is full";
    QTest::newRow("folder not writable") << "read-only"
                                         << "cannot be written to";
    QTest::newRow("the data folder itself") << "data folder"
                                            << "is the data folder itself";
}

// A failed automatic backup says why, keeps every older archive, and is recorded with its time and reason
// until the next good one clears the record.
void TestBackupRotation::failureKeepsTheOlderArchives()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    test::TestDataFolder folder;
    QTemporaryDir out;
    const QString backups = out.filePath(QStringLiteral("backups"));
    QVERIFY(QDir().mkpath(backups));
    const backup::RotationSettings settings = settingsFor(backups, 1);
    std::unique_ptr<test::SmallDisk> disk;
    std::unique_ptr<test::ReadOnlyFile> readOnly;
    if (how == QLatin1String("full")) {
        disk = std::make_unique<test::SmallDisk>(backups, QStringLiteral("200k"));
        if (!disk->ok())
            QSKIP("no small file system can be mounted here");
        writeFile(QDir(backups).filePath(QStringLiteral("Rozizoda-2026-12-11-100000.blr")), "an older backup");
    } else {
        QVERIFY(QFileInfo::exists(backUpAt(folder.dataFolder(), settings, QStringLiteral("100000"), false)));
    }
    const QStringList older = filesIn(backups);
    QCOMPARE(older.size(), 1);
    const QByteArray olderBytes = test::fileBytes(QDir(backups).filePath(older.first()));

    if (how == QLatin1String("gone"))
        QVERIFY(QDir().rename(backups, out.filePath(QStringLiteral("unplugged"))));
    else if (how == QLatin1String("read-only")) {
        readOnly = std::make_unique<test::ReadOnlyFile>(backups);
        if (!readOnly->ok())
            QSKIP("the folder cannot be made read-only here");
    }
    const QString failed = backUpAt(
        folder.dataFolder(), how == QLatin1String("data folder") ? settingsFor(folder.dataFolder(), 1) : settings,
        QStringLiteral("110000"), false);
    QVERIFY2(failed.startsWith(QLatin1String("failed: ")) && failed.contains(message), qPrintable(failed));
    const datafolder::BackupFailure recorded = datafolder::lastBackupFailure(folder.dataFolder());
    QCOMPARE(recorded.when, QDateTime(kDay, QTime(11, 0)));
    QCOMPARE(recorded.reason, failed.mid(8));
    QCOMPARE(backup::lastAutomaticBackup(folder.dataFolder()).isValid(), how != QLatin1String("full"));

    readOnly.reset();
    if (how == QLatin1String("gone"))
        QVERIFY(QDir().rename(out.filePath(QStringLiteral("unplugged")), backups));
    QCOMPARE(filesIn(backups), older);
    QCOMPARE(test::fileBytes(QDir(backups).filePath(older.first())), olderBytes);
    disk.reset();

    // The drive back, room again: the next good backup clears the record.
    const QString next = backUpAt(folder.dataFolder(), settings, QStringLiteral("120000"), false);
    QVERIFY2(QFileInfo::exists(next), qPrintable(next));
    QVERIFY(!datafolder::lastBackupFailure(folder.dataFolder()).isValid());
    QCOMPARE(backup::lastAutomaticBackup(folder.dataFolder()), QDateTime(kDay, QTime(12, 0)));
    QCOMPARE(filesIn(backups), QStringList{QStringLiteral("Rozizoda-2026-12-12-120000.blr")});
}

void TestBackupRotation::dailyBackupDue_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QDateTime>("lastGood");
    QTest::addColumn<bool>("due");
    const QString f = QStringLiteral("/backups");
    QTest::newRow("never backed up") << true << f << QDateTime() << true;
    QTest::newRow("last one yesterday evening") << true << f << QDateTime(kDay.addDays(-1), QTime(23, 59)) << true;
    QTest::newRow("one this morning") << true << f << QDateTime(kDay, QTime(0, 1)) << false;
    QTest::newRow("one tonight") << true << f << QDateTime(kDay, QTime(23, 59)) << false;
    QTest::newRow("a date after today (clock put back)")
        << true << f << QDateTime(kDay.addDays(3), QTime(9, 0)) << true;
    QTest::newRow("switched off") << false << f << QDateTime() << false;
    QTest::newRow("no folder") << true << "" << QDateTime() << false;
    QTest::newRow("a folder of blanks") << true << "  " << QDateTime() << false;
}

// The backup at the first start of the day is due when it is on, has a folder, and none passed today.
void TestBackupRotation::dailyBackupDue()
{
    QFETCH(bool, atStart);
    QFETCH(QString, folder);
    QFETCH(QDateTime, lastGood);
    QFETCH(bool, due);
    backup::RotationSettings s = settingsFor(folder, 10, atStart, true);
    QCOMPARE(backup::dailyBackupDue(s, lastGood, kDay), due);
}

void TestBackupRotation::settingsAsStored_data()
{
    QTest::addColumn<QVariant>("storedKeep"); // invalid: none stored
    QTest::addColumn<int>("keep");
    QTest::newRow("nothing stored: ten") << QVariant() << 10;
    QTest::newRow("25") << QVariant(25) << 25;
    QTest::newRow("0 becomes 1") << QVariant(0) << 1;
    QTest::newRow("-4 becomes 1") << QVariant(-4) << 1;
    QTest::newRow("5000 becomes 999") << QVariant(5000) << 999;
    QTest::newRow("not a number: ten") << QVariant(QStringLiteral("many")) << 10;
}

// What load reads back from a settings file, and what save writes into it.
void TestBackupRotation::settingsAsStored()
{
    QFETCH(QVariant, storedKeep);
    QFETCH(int, keep);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    if (storedKeep.isValid())
        QSettings(file, QSettings::IniFormat).setValue(QStringLiteral("Backup/Keep"), storedKeep);
    backup::RotationSettings s = backup::RotationSettings::load(file);
    QCOMPARE(s.keep, keep);
    QCOMPARE(s.folder, QString());
    QVERIFY(!s.whenClosing && !s.atFirstStartOfDay);

    s.folder = QStringLiteral("/media/usb/backups");
    s.whenClosing = true;
    s.save(file);
    const backup::RotationSettings back = backup::RotationSettings::load(file);
    QCOMPARE(back.folder, QStringLiteral("/media/usb/backups"));
    QCOMPARE(back.whenClosing, true);
    QCOMPARE(back.atFirstStartOfDay, false);
    QCOMPARE(back.keep, keep);
    // The user's own settings were not touched.
    QCOMPARE(backup::RotationSettings::load().folder, QString());
}

void TestBackupRotation::optionsPage_data()
{
    QTest::addColumn<QString>("button");  // "ok" or "cancel"
    QTest::addColumn<QString>("typed");   // the folder typed; "BROWSE" chooses the new folder through Browse...
    QTest::addColumn<bool>("saved");      // the new settings stored, otherwise the old ones stay
    QTest::addColumn<QString>("refusal"); // what OK said first (the window then stays open and is cancelled)
    QTest::newRow("OK keeps them") << "ok"
                                   << "NEW" << true << "";
    QTest::newRow("OK with the folder browsed for") << "ok"
                                                    << "BROWSE" << true << "";
    QTest::newRow("Cancel leaves them") << "cancel"
                                        << "NEW" << false << "";
    QTest::newRow("a folder that does not exist") << "ok"
                                                  << "MISSING" << false << "does not exist";
    // The stored folder is on a drive unplugged for now: the other options are still saved.
    QTest::newRow("a stored folder gone, left as it is") << "ok"
                                                         << "UNCHANGED" << false << "";
    QTest::newRow("switched on without a folder") << "ok"
                                                  << "" << false << "choose the folder";
}

// The "Backups" page shows this computer's settings; OK stores what it holds with the rest of the options,
// Cancel leaves them, a folder that cannot work is refused on its page.
void TestBackupRotation::optionsPage()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(bool, saved);
    QFETCH(QString, refusal);
    QTemporaryDir oldFolder;
    QTemporaryDir newFolder;
    const bool unchanged = typed == QLatin1String("UNCHANGED");
    const QString stored = unchanged ? oldFolder.filePath(QStringLiteral("unplugged")) : oldFolder.path();
    settingsFor(stored, 10).save();
    RunningProgram program;
    program.messages.clear();

    QStringList shown;
    bool stayedOpen = true;
    gui::pushDialogHandler([&](QDialog& d) {
        auto* pages = test::child<QTabWidget>(d, "pagesTabWidget");
        shown << pages->tabText(3);
        auto* folder = test::child<QLineEdit>(d, "backupFolderLineEdit");
        auto* closing = test::child<QCheckBox>(d, "backupWhenClosingCheckBox");
        auto* atStart = test::child<QCheckBox>(d, "backupAtFirstStartCheckBox");
        auto* keep = test::child<QSpinBox>(d, "backupKeepSpinBox");
        shown << folder->text() << QString::number(closing->isChecked()) << QString::number(atStart->isChecked())
              << QString::number(keep->value()) << QString::number(keep->minimum()) << QString::number(keep->maximum());
        if (unchanged)
            return test::click(d, "okPushButton");
        if (typed == QLatin1String("BROWSE")) {
            gui::pushDialogHandler([&](QDialog& files) {
                static_cast<QFileDialog&>(files).setDirectory(newFolder.path());
                files.accept();
                return files.result();
            });
            test::click(d, "browseBackupFolderPushButton");
        } else if (typed == QLatin1String("NEW"))
            test::retype(folder, newFolder.path());
        else if (typed == QLatin1String("MISSING"))
            test::retype(folder, newFolder.filePath(QStringLiteral("nowhere")));
        else
            test::retype(folder, typed);
        closing->setChecked(true);
        atStart->setChecked(true);
        keep->setValue(3);
        test::click(d, button == QLatin1String("ok") ? "okPushButton" : "cancelPushButton");
        if (d.isVisible()) {
            stayedOpen = pages->currentIndex() == 3;
            return test::click(d, "cancelPushButton");
        }
        return d.result();
    });
    program.window->action(QStringLiteral("optionsAction"))->trigger();

    QCOMPARE(shown, (QStringList{"Backups", QDir::toNativeSeparators(stored), "0", "0", "10", "1", "999"}));
    QVERIFY(stayedOpen);
    const QStringList said = program.messages.texts();
    if (refusal.isEmpty())
        QCOMPARE(said, QStringList());
    else {
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(refusal), qPrintable(said.first()));
    }
    const backup::RotationSettings now = backup::RotationSettings::load();
    QCOMPARE(now.folder, saved ? QDir(newFolder.path()).absolutePath() : stored);
    QCOMPARE(now.whenClosing, saved);
    QCOMPARE(now.atFirstStartOfDay, saved);
    QCOMPARE(now.keep, saved ? 3 : 10);
}

void TestBackupRotation::backupAtTheFirstStartOfTheDay_data()
{
    QTest::addColumn<QString>("lastGood"); // "none", "today" or "yesterday"
    QTest::addColumn<bool>("folderThere");
    QTest::addColumn<int>("archives");
    QTest::addColumn<QString>("said");
    QTest::newRow("first start of the day") << "yesterday" << true << 1 << "";
    QTest::newRow("never before") << "none" << true << 1 << "";
    QTest::newRow("already done today") << "today" << true << 0 << "";
    QTest::newRow("the folder is gone") << "yesterday" << false << 0 << "The automatic backup failed";
}

// After the login, a due backup runs off the interface thread with the progress window; a good one says
// nothing, a failed one is said at once and stays on the Main tab in warning colours.
void TestBackupRotation::backupAtTheFirstStartOfTheDay()
{
    QFETCH(QString, lastGood);
    QFETCH(bool, folderThere);
    QFETCH(int, archives);
    QFETCH(QString, said);
    QTemporaryDir out;
    const QString backups = out.filePath(QStringLiteral("backups"));
    if (folderThere)
        QVERIFY(QDir().mkpath(backups));
    settingsFor(backups, 5, true).save();
    // The start, at half past eight, after an automatic backup of an earlier day or of this morning.
    clock::setFixed(QDateTime(kDay, QTime(8, 30)));
    RunningProgram program([&](const QString& dataFolder) {
        if (lastGood == QLatin1String("none"))
            return;
        QTemporaryDir elsewhere;
        clock::setFixed(QDateTime(lastGood == QLatin1String("today") ? kDay : kDay.addDays(-1), QTime(7, 0)));
        backup::writeAutomaticBackup(dataFolder, settingsFor(elsewhere.path(), 5));
        clock::setFixed(QDateTime(kDay, QTime(8, 30)));
    });
    program.waitForTheWork();

    QCOMPARE(filesIn(backups).size(), archives);
    if (archives) {
        QCOMPARE(filesIn(backups), QStringList{QStringLiteral("Rozizoda-2026-12-12-083000.blr")});
        QCOMPARE(backup::readManifest(QDir(backups).filePath(filesIn(backups).first())).files.size(), 2);
        QCOMPARE(backup::lastAutomaticBackup(program.folder.dataFolder()), QDateTime(kDay, QTime(8, 30)));
        QVERIFY(!program.window->progressWindow()->isVisible());
    }
    const QStringList texts = program.messages.texts();
    QCOMPARE(texts.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty())
        QVERIFY2(texts.first().contains(said), qPrintable(texts.first()));

    // The Main tab: the failure with its time and reason, in warning colours, or the last good backup.
    QLabel* tile = program.backupTile();
    QTRY_VERIFY_WITH_TIMEOUT(!program.window->dashboard()->isReading(), 30000);
    if (said.isEmpty()) {
        QVERIFY2(tile->text().startsWith(QLatin1String("Last good backup")), qPrintable(tile->text()));
        QCOMPARE(tile->property("warning").toBool(), false);
    } else {
        const QString when = QLocale().toString(QDateTime(kDay, QTime(8, 30)), QLocale::ShortFormat);
        QCOMPARE(tile->text(),
                 QStringLiteral("Last automatic backup failed: %1 \u2014 The backup folder %2 does not exist.")
                     .arg(when, QDir::toNativeSeparators(backups)));
        QCOMPARE(tile->property("warning").toBool(), true);
    }
}

void TestBackupRotation::backupWhenClosing_data()
{
    QTest::addColumn<bool>("folderThere");
    QTest::addColumn<int>("archives");
    QTest::addColumn<QString>("said");
    QTest::newRow("written at the close") << true << 1 << "";
    QTest::newRow("the folder is gone") << false << 0 << "The automatic backup failed";
}

// Closing the program writes the closing backup before the database is let go; a failure is said and the close
// goes on.
void TestBackupRotation::backupWhenClosing()
{
    QFETCH(bool, folderThere);
    QFETCH(int, archives);
    QFETCH(QString, said);
    QTemporaryDir out;
    const QString backups = out.filePath(QStringLiteral("backups"));
    if (folderThere)
        QVERIFY(QDir().mkpath(backups));
    settingsFor(backups, 5, false, true).save();
    RunningProgram program;
    program.waitForTheWork();
    QCOMPARE(filesIn(backups).size(), 0); // nothing at the start
    program.messages.clear();
    gui::pushDialogHandler([](QDialog& d) { // the feedback window
        d.reject();
        return d.result();
    });
    QVERIFY(program.window->close());
    QVERIFY(!gui::maintenanceRunning(*program.window));
    QCOMPARE(filesIn(backups).size(), archives);
    if (archives)
        QCOMPARE(backup::readManifest(QDir(backups).filePath(filesIn(backups).first())).files.size(), 2);
    const QStringList texts = program.messages.texts();
    QCOMPARE(texts.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty())
        QVERIFY2(texts.first().contains(said) && texts.first().contains(QStringLiteral("does not exist")),
                 qPrintable(texts.first()));
    QCOMPARE(datafolder::lastBackupFailure(program.folder.dataFolder()).isValid(), !folderThere);
}

void TestBackupRotation::adminToolKeeps_data()
{
    QTest::addColumn<QStringList>("arguments"); // FOLDER and DEST stand for the test's paths
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("archives");
    QTest::newRow("three nights, two kept")
        << QStringList{"backup", "--keep", "2", "FOLDER", "DEST"} << 3 << 0 << "checked" << 2;
    QTest::newRow("the folder is gone") << QStringList{"backup", "--keep", "2", "FOLDER", "DEST/nowhere"} << 1 << 2
                                        << "does not exist" << 0;
    QTest::newRow("keep 0") << QStringList{"backup", "--keep", "0", "FOLDER", "DEST"} << 1 << 64 << "Usage:" << 0;
    QTest::newRow("keep without a number")
        << QStringList{"backup", "FOLDER", "DEST", "--keep"} << 1 << 64 << "Usage:" << 0;
    QTest::newRow("keep of letters") << QStringList{"backup", "--keep", "all", "FOLDER", "DEST"} << 1 << 64
                                     << "Usage:" << 0;
    QTest::newRow("keep without a destination") << QStringList{"backup", "--keep", "3"} << 1 << 64 << "Usage:" << 0;
}

// The nightly job with --keep: a folder of archives by date and time, the count kept, a failure recorded for
// the program's Main tab and answered with the exit code.
void TestBackupRotation::adminToolKeeps()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, runs);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(int, archives);
    test::TestDataFolder folder;
    QTemporaryDir out;
    writeFile(out.filePath(QStringLiteral("notes.txt")), "kept");
    arguments.replaceInStrings(QStringLiteral("FOLDER"), folder.dataFolder());
    arguments.replaceInStrings(QStringLiteral("DEST"), out.path());
    for (int run = 0; run < runs; ++run) {
        QProcess tool;
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/rozizoda-admin"), arguments);
        QVERIFY(tool.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(tool.readAllStandardOutput() + tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), exitCode);
        QVERIFY2(output.contains(said), qPrintable(output));
    }
    const QStringList rotated = backup::rotatedArchives(out.path());
    QCOMPARE(rotated.size(), archives);
    for (const QString& name : rotated)
        QCOMPARE(backup::readManifest(out.filePath(name)).files.size(), 2);
    QCOMPARE(filesIn(out.path()).size(), archives + 1); // notes.txt, and no passing file
    QCOMPARE(datafolder::lastBackupFailure(folder.dataFolder()).isValid(), exitCode == 2);
}

QTEST_MAIN(TestBackupRotation)
#include "tst_backuprotation.moc"
