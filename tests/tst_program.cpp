// The real program, started as the shop starts it (offscreen here, with a stand-in for the user loaded into it),
// and ended from outside as a desktop logout or shutdown, kill or Ctrl+C ends it.
#include "TestDatabase.h"

#include "core/data/DataFolder.h"
#include "core/db/EmbeddedEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/stat.h>

using namespace rz;

namespace {

QString besideTheTest(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}

mode_t modeOf(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lockFolderIsSharedWithTheStickyBit();
    void endedFromOutsideLikeItsOwnClose_data();
    void endedFromOutsideLikeItsOwnClose();
    void administrationToolEndsLikewise_data();
    void administrationToolEndsLikewise();
    void firstStartStoppedHalfWayStartsNextTime_data();
    void firstStartStoppedHalfWayStartsNextTime();

private:
    QString dataFolder() const { return datafolder::dataFolderUnder(m_documents.path()); }
    QString dataFile() const { return datafolder::dataDatabase(dataFolder()); }
    // Starts the program on the documents folder (with openItem: the stand-in user then opens that menu item's
    // window). What the stand-in user reports collects in *said.
    void launch(QProcess& program, QByteArray* said, const QString& documents, const QString& openItem = {});
    // Waits until the stand-in user has reported `what`; false if the program ended first or took a minute.
    static bool waitFor(QProcess& program, const QByteArray& said, const QByteArray& what);
    // Starts the program on the test's data folder and waits until it runs with Admin logged in (and, with
    // openItem, until that window is open).
    bool start(QProcess& program, QByteArray* said, const QString& openItem = {});

    QTemporaryDir m_documents;
};

void TestProgram::initTestCase()
{
    QVERIFY(m_documents.isValid());
    // This process opens the files with the program's own lock folder, so that a program still holding one
    // would be noticed ("in use") when the test opens it after the program ended.
    QCOMPARE(db::prepareEmbeddedEngine(db::lockFolderFor(dataFolder())), QString());
    QProcess admin;
    admin.start(besideTheTest(QStringLiteral("rozizoda-admin")),
                {QStringLiteral("init"), dataFolder(), QStringLiteral("--customers"), QStringLiteral("5"),
                 QStringLiteral("--work-orders"), QStringLiteral("10"), QStringLiteral("--parts"), QStringLiteral("10"),
                 QStringLiteral("--vendors"), QStringLiteral("2"), QStringLiteral("--technicians"), QStringLiteral("2"),
                 QStringLiteral("--workers"), QStringLiteral("1")});
    QVERIFY(admin.waitForFinished(120000));
    QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
    Session(db::Connection::attach({dataFile(), {}})).execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
}

void TestProgram::launch(QProcess& program, QByteArray* said, const QString& documents, const QString& openItem)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ROZIZODA_DOCUMENTS"), documents);
    env.insert(QStringLiteral("LD_PRELOAD"), besideTheTest(QStringLiteral("libstandinuser.so")));
    env.insert(QStringLiteral("STANDIN_OPEN"), openItem);
    program.setProcessEnvironment(env);
    connect(&program, &QProcess::readyReadStandardOutput, this,
            [&program, said] { *said += program.readAllStandardOutput(); });
    program.start(besideTheTest(QStringLiteral("rozizoda")), {QStringLiteral("--no-splash")});
    program.waitForStarted();
}

bool TestProgram::waitFor(QProcess& program, const QByteArray& said, const QByteArray& what)
{
    QElapsedTimer waiting;
    waiting.start();
    while (!said.contains(what) && program.state() == QProcess::Running && waiting.elapsed() < 60000)
        QTest::qWait(10);
    return said.contains(what) && program.state() == QProcess::Running;
}

bool TestProgram::start(QProcess& program, QByteArray* said, const QString& openItem)
{
    launch(program, said, m_documents.path(), openItem);
    return waitFor(program, *said, openItem.isEmpty() ? QByteArray("running\n") : QByteArray("\nopen "));
}

void TestProgram::lockFolderIsSharedWithTheStickyBit()
{
    const QString lockFolder = db::lockFolderFor(dataFolder());
    QVERIFY(::chmod(QFile::encodeName(lockFolder).constData(), 0777) == 0); // as an earlier version left it
    QProcess program;
    QByteArray said;
    QVERIFY2(start(program, &said), said.constData());
    // Every user may make lock files there, but none may remove another's: rwx for all, and the sticky bit.
    QCOMPARE(modeOf(lockFolder), mode_t(01777));
    program.kill();
    program.waitForFinished();
}

void TestProgram::endedFromOutsideLikeItsOwnClose_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("openItem"); // a menu item whose window is open when the signal comes
    QTest::newRow("SIGTERM (logout, shutdown, kill)") << SIGTERM << QString();
    QTest::newRow("SIGINT (Ctrl+C)") << SIGINT << QString();
    QTest::newRow("SIGHUP (terminal closed)") << SIGHUP << QString();
    QTest::newRow("SIGTERM with a record window open") << SIGTERM << QStringLiteral("newCustomersAction");
}

void TestProgram::endedFromOutsideLikeItsOwnClose()
{
    QFETCH(int, signal);
    QFETCH(QString, openItem);
    const int customersBefore = Session(db::Connection::attach({dataFile(), {}}))
                                    .scalar(QStringLiteral("select count(*) from CUSTOMERS"))
                                    .toInt();
    QProcess program;
    QByteArray said;
    QVERIFY2(start(program, &said, openItem), said.constData());
    QVERIFY2(said.contains("dialog databaseChoiceDialog") && said.contains("dialog loginDialog"), said.constData());
    // Running with the database open: a second program is refused the file.
    try {
        db::Connection::attach({dataFile(), {}});
        QFAIL("the database was opened a second time while the program had it open");
    } catch (const db::DbError& e) {
        QCOMPARE(e.kind(), db::DbError::Kind::InUse);
    }

    const qsizetype saidBefore = said.size();
    QElapsedTimer ending;
    ending.start();
    QCOMPARE(::kill(program.processId(), signal), 0);
    // Ended at once as the user sees it; the bound is generous for a loaded machine, and the time is told.
    const bool ended = program.waitForFinished(30000);
    const qint64 took = ending.elapsed();
    qInfo("ended %lld ms after the signal", took);
    said += program.readAllStandardOutput();
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, qPrintable(QStringLiteral("still running %1 ms after the signal").arg(took)));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 128 + signal);
    // No question, no feedback window on the way out.
    QVERIFY2(!said.mid(saidBefore).contains("dialog "), said.mid(saidBefore).constData());
    const QByteArray complaints = program.readAllStandardError();
    QVERIFY2(!complaints.contains("Firebird") && !complaints.contains("shutdown"), complaints.constData());

    // Detached: the file opens again at once, with nothing of the unfinished record in it.
    std::unique_ptr<Session> again;
    QVERIFY_DB(again = std::make_unique<Session>(db::Connection::attach({dataFile(), {}})));
    QCOMPARE(again->scalar(QStringLiteral("select MSET from SETTINGS where MCODE = 100")).toInt(), 1);
    QCOMPARE(again->scalar(QStringLiteral("select count(*) from CUSTOMERS")).toInt(), customersBefore);
}

void TestProgram::administrationToolEndsLikewise_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestProgram::administrationToolEndsLikewise()
{
    QFETCH(int, signal);
    // Rebuilding the demonstration database, told to end half way: the old one stays, nothing half made is
    // left, and the tool ends with the signal's status.
    const QString demo = datafolder::demoDatabase(dataFolder());
    const QByteArray before = test::fileBytes(demo);
    QProcess admin;
    admin.start(besideTheTest(QStringLiteral("rozizoda-admin")),
                {QStringLiteral("demo"), dataFolder(), QStringLiteral("--customers"), QStringLiteral("2000"),
                 QStringLiteral("--work-orders"), QStringLiteral("200000")});
    QByteArray told;
    QElapsedTimer waiting;
    waiting.start();
    while (!told.contains("Generating demonstration data") && admin.state() != QProcess::NotRunning &&
           waiting.elapsed() < 60000) {
        admin.waitForReadyRead(50);
        told += admin.readAllStandardError();
    }
    QVERIFY2(admin.state() == QProcess::Running, told.constData());

    QElapsedTimer ending;
    ending.start();
    QCOMPARE(::kill(admin.processId(), signal), 0);
    const bool ended = admin.waitForFinished(5000);
    const qint64 took = ending.elapsed();
    if (!ended) {
        admin.kill();
        admin.waitForFinished();
    }
    QVERIFY2(ended, qPrintable(QStringLiteral("still running %1 ms after the signal").arg(took)));
    QCOMPARE(admin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(admin.exitCode(), 128 + signal);
    QVERIFY(test::fileBytes(demo) == before);
    QVERIFY(!QFileInfo::exists(demo + QStringLiteral(".new")));
}

void TestProgram::firstStartStoppedHalfWayStartsNextTime_data()
{
    // How long after the database choice the first start is cut off (power gone, killed): while DATA.FDB is
    // made, between the two files, while DEMO.FDB is filled.
    QTest::addColumn<int>("afterMs");
    for (const int ms : {0, 100, 300, 700, 1500, 3000})
        QTest::addRow("killed %d ms into the first start", ms) << ms;
}

void TestProgram::firstStartStoppedHalfWayStartsNextTime()
{
    QFETCH(int, afterMs);
    QTemporaryDir documents;
    const QString folder = datafolder::dataFolderUnder(documents.path());
    {
        QProcess first;
        QByteArray said;
        launch(first, &said, documents.path());
        QVERIFY2(waitFor(first, said, "dialog databaseChoiceDialog"), said.constData());
        QTest::qWait(afterMs);
        first.kill();
        QVERIFY(first.waitForFinished());
    }
    // Whatever it had got to, the next start runs on a complete data database; a file under the real name is
    // always complete.
    if (QFileInfo::exists(datafolder::dataDatabase(folder))) {
        // (this process's lock folder is another's: the program that made it is gone)
        try {
            Session made(db::Connection::attach({datafolder::dataDatabase(folder), {}}));
            QCOMPARE(made.scalar(QStringLiteral("select MSET from SETTINGS where MCODE = 100")).toInt(), 1);
        } catch (const rz::Error& e) {
            QFAIL(qPrintable(QStringLiteral("a half-made DATA.FDB was left: ") + e.detail()));
        }
    }
    QProcess next;
    QByteArray said;
    launch(next, &said, documents.path());
    const bool running = waitFor(next, said, "running\n");
    next.terminate();
    next.waitForFinished();
    QVERIFY2(running, said.constData());
    QVERIFY(QFileInfo::exists(datafolder::dataDatabase(folder)));
    QVERIFY(QFileInfo::exists(datafolder::demoDatabase(folder)));
    QVERIFY(!QFileInfo::exists(datafolder::dataDatabase(folder) + QStringLiteral(".new")));
    QVERIFY(!QFileInfo::exists(datafolder::demoDatabase(folder) + QStringLiteral(".new")));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
