// The engine's configuration folder decides which libraries the engine loads into the program: it must be a
// folder no other account of the machine can write into, and nothing found under its name is ever followed.
// Another account is played by folders of another owner (as root) and by folders others may write into.
#include "TestDatabase.h"

#include "core/data/DatabaseSetup.h"
#include "core/db/EmbeddedEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace rz;

namespace {

// Any installed engine folder will do for the folder's own rules: the links only have to point at it.
QString engineFolder()
{
    static const QString folder = [] {
        QTemporaryDir* dir = new QTemporaryDir; // lives as long as the process
        for (const char* name : {"plugins", "intl"})
            QDir(dir->path()).mkdir(QLatin1String(name));
        QFile msg(dir->filePath(QStringLiteral("firebird.msg")));
        msg.open(QIODevice::WriteOnly);
        return dir->path();
    }();
    return folder;
}

struct stat lstatOf(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

void setMode(const QString& path, mode_t mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// A user id that is not this process's: the second local account.
constexpr uid_t kOtherAccount = 4242;

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestEngineFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void whereTheFolderIsMade_data();
    void whereTheFolderIsMade();
    void foreignFolderRefused_data();
    void foreignFolderRefused();
    void plantedEntriesReplacedNotFollowed();
    void passingFoldersFreshPrivateAndRemovedAtExit();
    void toolIgnoresTheOldSharedFolder();
};

void TestEngineFolder::initTestCase()
{
    test::prepareEngine(); // this process's own engine, for the databases the tool is given
}

void TestEngineFolder::whereTheFolderIsMade_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<bool>("usesRuntime");
    QTest::newRow("the session's private runtime folder") << "private" << true;
    QTest::newRow("no runtime folder (a nightly job)") << "" << false;
    QTest::newRow("runtime folder others may enter") << "open" << false;
    QTest::newRow("runtime folder that is a link") << "link" << false;
    QTest::newRow("runtime folder of another account") << "foreign" << false;
    QTest::newRow("runtime folder that does not exist") << "missing" << false;
}

void TestEngineFolder::whereTheFolderIsMade()
{
    QFETCH(QString, runtime);
    QFETCH(bool, usesRuntime);
    QTemporaryDir base;
    QTemporaryDir temp;
    QString runtimeFolder;
    if (!runtime.isEmpty()) {
        const QString real = base.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkdir(real));
        setMode(real, 0700);
        runtimeFolder = real;
        if (runtime == QLatin1String("open"))
            setMode(real, 0755);
        if (runtime == QLatin1String("link")) {
            runtimeFolder = base.filePath(QStringLiteral("run-link"));
            QVERIFY(QFile::link(real, runtimeFolder));
        }
        if (runtime == QLatin1String("foreign")) {
            if (::geteuid() != 0)
                QSKIP("giving a folder to another account needs root");
            QVERIFY(::chown(QFile::encodeName(real).constData(), kOtherAccount, kOtherAccount) == 0);
        }
        if (runtime == QLatin1String("missing"))
            runtimeFolder = base.filePath(QStringLiteral("gone"));
    }

    const db::EngineFolder made = db::engineConfigFolder(engineFolder(), runtimeFolder, temp.path());
    QVERIFY2(made.problem.isEmpty(), qPrintable(made.problem));
    QCOMPARE(made.passing, !usesRuntime);
    if (usesRuntime) {
        QCOMPARE(made.path, QDir(runtimeFolder).filePath(QStringLiteral("rozizoda-firebird")));
    } else {
        QCOMPARE(QFileInfo(made.path).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
        QVERIFY(QFileInfo(made.path).fileName().startsWith(QLatin1String("rozizoda-firebird-")));
    }
    const struct stat st = lstatOf(made.path);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_uid, ::geteuid());
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    QCOMPARE(QFileInfo(made.path + QStringLiteral("/intl")).symLinkTarget(), engineFolder() + QStringLiteral("/intl"));
    QVERIFY(readAll(made.path + QStringLiteral("/firebird.conf")).contains(QLatin1String("ServerMode = Super")));
}

void TestEngineFolder::foreignFolderRefused_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("a folder everyone may write into") << "open";
    QTest::newRow("a folder its group may write into") << "group";
    QTest::newRow("a link to another folder") << "link";
    QTest::newRow("a plain file") << "file";
    QTest::newRow("a folder of another account") << "foreign";
}

// Under the private runtime folder only this user can have made the engine's folder; something else standing
// there is refused with a message naming it, and nothing is written through it.
void TestEngineFolder::foreignFolderRefused()
{
    QFETCH(QString, planted);
    QTemporaryDir base;
    const QString runtime = base.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkdir(runtime));
    setMode(runtime, 0700);
    const QString folder = runtime + QStringLiteral("/rozizoda-firebird");
    const QString elsewhere = base.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    if (planted == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, folder));
    } else if (planted == QLatin1String("file")) {
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkdir(folder));
        setMode(folder, planted == QLatin1String("open") ? 0777 : planted == QLatin1String("group") ? 0770 : 0700);
        if (planted == QLatin1String("foreign")) {
            if (::geteuid() != 0)
                QSKIP("giving a folder to another account needs root");
            QVERIFY(::chown(QFile::encodeName(folder).constData(), kOtherAccount, kOtherAccount) == 0);
        }
    }

    QTemporaryDir temp;
    const db::EngineFolder made = db::engineConfigFolder(engineFolder(), runtime, temp.path());
    QVERIFY(made.path.isEmpty());
    QVERIFY2(made.problem.contains(folder), qPrintable(made.problem));
    QVERIFY(QDir(elsewhere).isEmpty());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/firebird.conf")) || planted == QLatin1String("link"));
    QVERIFY(QDir(temp.path()).isEmpty()); // refused, not quietly moved elsewhere
}

// Inside the user's own folder, links and a firebird.conf found there are replaced by the program's own: a
// link named firebird.conf is replaced, the file it pointed at is left as it was.
void TestEngineFolder::plantedEntriesReplacedNotFollowed()
{
    QTemporaryDir base;
    const QString runtime = base.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkdir(runtime));
    setMode(runtime, 0700);
    const QString folder = runtime + QStringLiteral("/rozizoda-firebird");
    QVERIFY(QDir().mkdir(folder));
    setMode(folder, 0700);
    const QString decoy = base.filePath(QStringLiteral("decoy.conf"));
    {
        QFile f(decoy);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Providers = Somewhere\n");
    }
    const QString evil = base.filePath(QStringLiteral("evil-intl"));
    QVERIFY(QDir().mkdir(evil));
    QVERIFY(QFile::link(evil, folder + QStringLiteral("/intl")));
    QVERIFY(QFile::link(decoy, folder + QStringLiteral("/firebird.conf")));
    QVERIFY(QFile::link(evil, folder + QStringLiteral("/UDF"))); // the engine has none: nothing may stand there

    const db::EngineFolder made = db::engineConfigFolder(engineFolder(), runtime, base.path());
    QVERIFY2(made.problem.isEmpty(), qPrintable(made.problem));
    QCOMPARE(QFileInfo(folder + QStringLiteral("/intl")).symLinkTarget(), engineFolder() + QStringLiteral("/intl"));
    QVERIFY(!QFileInfo(folder + QStringLiteral("/UDF")).isSymLink());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/UDF")));
    const struct stat conf = lstatOf(folder + QStringLiteral("/firebird.conf"));
    QVERIFY(S_ISREG(conf.st_mode));
    QCOMPARE(conf.st_mode & 0777, mode_t(0600));
    QCOMPARE(readAll(decoy), QStringLiteral("Providers = Somewhere\n"));
    QVERIFY(readAll(folder + QStringLiteral("/firebird.conf")).contains(QLatin1String("Engine12")));
}

void TestEngineFolder::passingFoldersFreshPrivateAndRemovedAtExit()
{
    QTemporaryDir temp;
    const db::EngineFolder first = db::engineConfigFolder(engineFolder(), {}, temp.path());
    const db::EngineFolder second = db::engineConfigFolder(engineFolder(), {}, temp.path());
    QVERIFY(first.problem.isEmpty() && second.problem.isEmpty());
    QVERIFY(first.path != second.path);
    // Not the name another account could guess (the random part may of course end in the uid's digits).
    QVERIFY(QFileInfo(first.path).fileName() != QStringLiteral("rozizoda-firebird-%1").arg(::getuid()));

    // A whole program's life: the administration tool without a runtime folder leaves nothing behind.
    QTemporaryDir copyFolder;
    const QString copy = copyFolder.filePath(QStringLiteral("DATA.FDB"));
    setup::createDatabase(copy);
    QTemporaryDir toolTemp;
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), toolTemp.path());
    tool.setProcessEnvironment(env);
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/rozizoda-admin"),
               {QStringLiteral("check"), copy});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    const QStringList left = QDir(toolTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY2(!left.join(QLatin1Char(' ')).contains(QLatin1String("rozizoda-firebird")), qPrintable(left.join(' ')));
}

// The folder name the program once used in the temporary folder is open to anyone to make first: whatever
// stands there is neither used nor touched, and the tool still works.
void TestEngineFolder::toolIgnoresTheOldSharedFolder()
{
    QTemporaryDir toolTemp;
    const QString old = toolTemp.filePath(QStringLiteral("rozizoda-firebird-%1").arg(::getuid()));
    QVERIFY(QDir().mkdir(old));
    setMode(old, 0777);
    {
        QFile conf(old + QStringLiteral("/firebird.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("Providers = Planted\n");
    }
    const QString planted = readAll(old + QStringLiteral("/firebird.conf"));

    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("DATA.FDB"));
    setup::createDatabase(copy);
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), toolTemp.path());
    tool.setProcessEnvironment(env);
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/rozizoda-admin"),
               {QStringLiteral("check"), copy});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    QCOMPARE(readAll(old + QStringLiteral("/firebird.conf")), planted);
    QCOMPARE(QDir(old).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("firebird.conf")});
}

QTEST_GUILESS_MAIN(TestEngineFolder)
#include "tst_enginefolder.moc"
