// A restore that cannot destroy the shop's data: it takes only this program's own databases from an archive, a
// stop at any moment leaves the old data or the restored data whole, and an archive that lies about its sizes
// cannot fill the disk. Backups and their passing files are the user's own; what a stop leaves behind goes.
#include "TestDatabase.h"
#include "TestShop.h"
#include "WindowDriver.h"

#include "core/data/DataFolder.h"
#include "core/data/DatabaseSetup.h"
#include "core/data/Schema.h"
#include "core/db/Connection.h"
#include "core/db/Transaction.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/FolderCare.h"
#include "gui/shell/DialogRunner.h"
#include "gui/shell/MainWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

using namespace rz;

namespace {

const QString kData = QStringLiteral("DATA.FDB");
const QString kDemo = QStringLiteral("DEMO.FDB");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

quint32 crc32(const QByteArray& bytes)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ static_cast<quint8>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// One entry of a zip archive made by hand, so that it can say what a real archiver never would: a size other
// than the data's, a link, a name outside the folder.
struct ZipEntry
{
    QByteArray name;
    QByteArray stored; // the bytes in the archive: the data itself, or a raw deflate stream
    bool deflated = false;
    qint64 declared = -1;       // the size the archive declares; -1: the data's true size
    quint32 mode = 0100644;     // a Unix file type and mode (0120777: a link)
    std::optional<quint32> crc; // the data's CRC-32; unset: that of `stored`
};

// The bytes of a raw deflate stream that unpacks to `data`.
QByteArray deflated(const QByteArray& data)
{
    const QByteArray z = qCompress(data, 9); // a 4-byte length, then zlib: 2 bytes of header, deflate, 4 of sum
    return z.mid(6, z.size() - 10);
}

QByteArray zipOf(const QList<ZipEntry>& entries)
{
    auto le16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto le32 = [&](QByteArray& b, quint32 v) { le16(b, v & 0xffff), le16(b, v >> 16); };
    auto le64 = [&](QByteArray& b, quint64 v) { le32(b, quint32(v)), le32(b, quint32(v >> 32)); };
    QByteArray z, central;
    for (const ZipEntry& e : entries) {
        const quint64 size = e.declared >= 0 ? quint64(e.declared) : quint64(e.stored.size());
        const bool big = size >= 0xFFFFFFFFu;
        QByteArray extra;
        if (big) { // ZIP64: both sizes in the extra field
            le16(extra, 1), le16(extra, 16), le64(extra, size), le64(extra, quint64(e.stored.size()));
        }
        const quint32 crc = e.crc.value_or(crc32(e.stored));
        const quint32 offset = quint32(z.size());
        const auto common = [&](QByteArray& b) {
            le16(b, big ? 45 : 20), le16(b, 0x0800), le16(b, e.deflated ? 8 : 0), le16(b, 0), le16(b, 0x5A21);
            le32(b, crc), le32(b, big ? 0xFFFFFFFFu : quint32(e.stored.size())),
                le32(b, big ? 0xFFFFFFFFu : quint32(size));
            le16(b, quint32(e.name.size())), le16(b, quint32(extra.size()));
        };
        le32(z, 0x04034b50);
        common(z);
        z += e.name + extra + e.stored;
        le32(central, 0x02014b50), le16(central, (3 << 8) | 45);
        common(central);
        le16(central, 0), le16(central, 0), le16(central, 0), le32(central, e.mode << 16), le32(central, offset);
        central += e.name + extra;
    }
    const quint32 at = quint32(z.size());
    z += central;
    le32(z, 0x06054b50), le16(z, 0), le16(z, 0), le16(z, quint32(entries.size())), le16(z, quint32(entries.size()));
    le32(z, quint32(central.size())), le32(z, at), le16(z, 0);
    return z;
}

// A list of contents as the backup writes it.
struct Listed
{
    QString name;
    qint64 size;
    QByteArray sha256;
    bool database;
};

ZipEntry manifestEntry(const QList<Listed>& files)
{
    QJsonArray list;
    for (const Listed& f : files)
        list.append(QJsonObject{{"name", f.name},
                                {"size", QString::number(f.size)},
                                {"sha256", QString::fromLatin1(f.sha256)},
                                {"database", f.database}});
    const QJsonObject root{{"program", "Rozizoda"},
                           {"format", 1},
                           {"created", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                           {"files", list}};
    return {backup::manifestName().toUtf8(), QJsonDocument(root).toJson(), false, -1, 0100644, std::nullopt};
}

// An honest entry and its line in the list of contents.
void add(QList<ZipEntry>& entries, QList<Listed>& listed, const QString& name, const QByteArray& data, bool database)
{
    entries.append({name.toUtf8(), data, false, -1, 0100644, std::nullopt});
    listed.append({name, data.size(), sha256(data), database});
}

// A Firebird database of another program: none of this program's tables.
QByteArray foreignDatabase(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("invoices.fdb"));
    {
        auto c = db::Connection::create({path, {}});
        db::Transaction t(*c, db::TransactionMode::ReadWrite);
        c->execute(t, QStringLiteral("create table INVOICES (N integer not null primary key, TOTAL numeric(12,2))"));
        t.commit();
    }
    return test::fileBytes(path);
}

// This program's database without its first rows (settings and options).
QByteArray databaseWithoutFirstRows(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("bare.fdb"));
    test::copyFreshDatabase(path);
    test::damageDatabase(path, QStringLiteral("no first rows"));
    return test::fileBytes(path);
}

QByteArray noise(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator generator(24);
    for (char& c : b)
        c = static_cast<char>(generator.bounded(256));
    return b;
}

// The files of a folder that a person would see, without the records and the engine's lock folder.
QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const char* record : {".lock", ".last-backup", ".backup-folders"})
        names.removeAll(QLatin1String(record));
    return names;
}

// Bytes this process has written so far (the kernel's count of write calls).
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

int modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Sets a file's or folder's modification time back, as if an earlier run had left it.
void age(const QString& path, int seconds)
{
    const QByteArray name = QFile::encodeName(path);
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QString tool(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// Runs the administration tool; its exit code and what it said.
int runAdmin(const QStringList& arguments, QString* said = nullptr)
{
    QProcess p;
    p.start(tool(QStringLiteral("rozizoda-admin")), arguments);
    if (!p.waitForFinished(120000))
        return -1;
    if (said)
        *said = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void makeProbeTable(Session& s, int rows)
{
    s.startTransaction();
    s.execute(QStringLiteral("create table BACKUP_PROBE (N integer not null primary key)"));
    s.commit();
    for (int n = 1; n <= rows; ++n)
        s.execute(QStringLiteral("insert into BACKUP_PROBE (N) values (?)"), {n});
}

// A data folder as the shop has it now, and an archive taken of it earlier: the archive's databases differ from
// the folder's in both files.
struct FolderAndBackup
{
    test::TestDataFolder folder;
    QTemporaryDir out;
    QString archive = out.filePath(QStringLiteral("shop.blr"));
    backup::Manifest manifest;

    FolderAndBackup()
    {
        {
            auto s = folder.open(folder.dataFile());
            s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
            makeProbeTable(*s, 3);
        }
        manifest = backup::writeBackup(folder.dataFolder(), archive);
        for (const QString& file : {folder.dataFile(), folder.demoFile()}) {
            auto s = folder.open(file);
            if (file == folder.dataFile())
                s->execute(QStringLiteral("insert into BACKUP_PROBE (N) values (7)"));
            else
                makeProbeTable(*s, 1);
        }
    }
    QString path(const QString& name) const { return QDir(folder.dataFolder()).filePath(name); }
    // "old", "restored", or what else the two databases are now, by what they hold (their bytes change
    // whenever the engine opens them, as the restore's checks do): the old DATA.FDB holds row 7, the old
    // DEMO.FDB a probe table.
    QString state() const
    {
        QStringList each;
        for (const QString& name : {kData, kDemo}) {
            if (!QFileInfo::exists(path(name))) {
                each << QStringLiteral("missing");
                continue;
            }
            try {
                Session s(db::Connection::attach({path(name), {}}));
                const bool probe = s.scalar(QStringLiteral("select count(*) from RDB$RELATIONS where "
                                                           "RDB$RELATION_NAME = 'BACKUP_PROBE'"))
                                       .toInt() == 1;
                bool old = probe;
                if (name == kData && probe)
                    old = s.scalar(QStringLiteral("select count(*) from BACKUP_PROBE where N = 7")).toInt() == 1;
                each << (old ? QStringLiteral("old") : QStringLiteral("restored"));
            } catch (const rz::Error&) {
                each << QStringLiteral("unreadable");
            }
        }
        return each[0] == each[1] ? each[0] : each.join(QLatin1Char('/'));
    }
};

// The program started on a data folder, answered as a user starting on the shop's data, logging in as Admin.
struct StartedProgram
{
    ScriptedMessages messages;
    std::unique_ptr<gui::MainWindow> window;
    StartedProgram() { window = test::startAsAdmin(messages); }
    bool asked() const
    {
        for (const ScriptedMessages::Shown& s : messages.shown())
            if (s.style == MessageFunnel::Question)
                return true;
        return false;
    }
};

} // namespace

class TestBackupSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test::prepareEngine(); }
    void init() { test::startScriptedDialogs(); }
    void cleanup() { test::checkScriptedDialogs(); }

    void restoreTakesOnlyThisProgramsDatabases_data();
    void restoreTakesOnlyThisProgramsDatabases();
    void aFileBesideTheDatabasesIsLeftOut_data();
    void aFileBesideTheDatabasesIsLeftOut();
    void olderDatabaseOfThisProgramIsRestored();
    void stopAtAnyStepLeavesOneWholeState_data();
    void stopAtAnyStepLeavesOneWholeState();
    void dataKeptAsideIsNeverAnsweredWithAnEmptyDatabase_data();
    void dataKeptAsideIsNeverAnsweredWithAnEmptyDatabase();
    void backupFilesAreTheUsersOwn();
    void leftoversOfEarlierRunsAreCleared_data();
    void leftoversOfEarlierRunsAreCleared();
    void archiveSizesAreCheckedBeforeUnpacking_data();
    void archiveSizesAreCheckedBeforeUnpacking();
};

void TestBackupSafety::restoreTakesOnlyThisProgramsDatabases_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("random bytes listed as no database") << "garbage"
                                                        << "DATA.FDB in the backup did not pass the check";
    QTest::newRow("another program's Firebird database") << "foreign"
                                                         << "DATA.FDB in the backup is not a database of";
    QTest::newRow("this program's tables without their first rows") << "bare"
                                                                    << "is not a database of Rozizoda";
    QTest::newRow("a database under another name only") << "lower case"
                                                        << "holds neither DATA.FDB nor DEMO.FDB";
    QTest::newRow("a name that climbs out of the folder") << "climbs"
                                                          << "is not a backup of Rozizoda";
    QTest::newRow("a name from the root") << "absolute"
                                          << "is not a backup of Rozizoda";
    QTest::newRow("a link in place of DATA.FDB") << "link"
                                                 << "is damaged or incomplete";
}

// Whatever an archive holds besides this program's two sound databases, the restore refuses before it replaces
// anything: the data folder keeps its files byte for byte, and nothing is written outside it.
void TestBackupSafety::restoreTakesOnlyThisProgramsDatabases()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    test::TestDataFolder folder;
    QTemporaryDir out;
    const QByteArray good = test::fileBytes(folder.dataFile());
    const QByteArray demo = test::fileBytes(folder.demoFile());
    const QString escaped = out.filePath(QStringLiteral("escaped.sh"));
    QList<ZipEntry> zip;
    QList<Listed> listed;
    if (how == QLatin1String("garbage")) {
        add(zip, listed, kData, noise(256 * 1024), false);
    } else if (how == QLatin1String("foreign")) {
        add(zip, listed, kData, foreignDatabase(out.path()), true);
    } else if (how == QLatin1String("bare")) {
        add(zip, listed, kData, databaseWithoutFirstRows(out.path()), true);
    } else if (how == QLatin1String("lower case")) {
        add(zip, listed, QStringLiteral("data.fdb"), good, true);
    } else if (how == QLatin1String("climbs")) {
        add(zip, listed, kData, good, true);
        add(zip, listed, QStringLiteral("../../../escaped.sh"), "#!/bin/sh\n", false);
    } else if (how == QLatin1String("absolute")) {
        add(zip, listed, kData, good, true);
        add(zip, listed, escaped, "#!/bin/sh\n", false);
    } else if (how == QLatin1String("link")) {
        const QByteArray target = QFile::encodeName(escaped);
        zip.append({kData.toUtf8(), target, false, -1, 0120777, std::nullopt});
        listed.append({kData, target.size(), sha256(target), true});
    }
    zip.append(manifestEntry(listed));
    const QString archive = out.filePath(QStringLiteral("hostile.blr"));
    writeFile(archive, zipOf(zip));

    try {
        auto restore = backup::PreparedRestore::prepare(archive, folder.dataFolder());
        restore->apply();
        QFAIL("the archive was restored");
    } catch (const rz::Error& e) {
        QVERIFY2(e.userMessage().contains(message), qPrintable(e.userMessage() + QLatin1Char(' ') + e.detail()));
    }
    QVERIFY(test::fileBytes(folder.dataFile()) == good);
    QVERIFY(test::fileBytes(folder.demoFile()) == demo);
    QCOMPARE(entries(folder.dataFolder()), (QStringList{kData, kDemo}));
    QVERIFY(!QFileInfo::exists(escaped));
    QVERIFY(!QFileInfo::exists(QDir(folder.dataFolder()).filePath(QStringLiteral("../../../escaped.sh"))));
}

// A file beside the two databases - a script slipped into an archive, or a copy a person had put into the data
// folder, which every backup then holds - is never written by a restore; the databases are restored all the same
// (a backup must not become one that cannot be restored), and the file left out is named.
void TestBackupSafety::aFileBesideTheDatabasesIsLeftOut_data()
{
    QTest::addColumn<bool>("fromOwnBackup");
    QTest::newRow("a script added to an archive") << false;
    QTest::newRow("a file the shop had in its data folder") << true;
}

void TestBackupSafety::aFileBesideTheDatabasesIsLeftOut()
{
    QFETCH(bool, fromOwnBackup);
    test::TestDataFolder folder;
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("shop.blr"));
    const QString stray = fromOwnBackup ? QStringLiteral("DATA - copy.FDB") : QStringLiteral("autorun.sh");
    {
        Session s(db::Connection::attach({folder.dataFile(), {}}));
        s.execute(QStringLiteral("insert into CUSTOMERS (CID, ID, ACCBAL) values (77, 'BACKED-UP', 0)"));
    }
    if (fromOwnBackup) {
        QVERIFY(QFile::copy(folder.dataFile(), QDir(folder.dataFolder()).filePath(stray)));
        QVERIFY_DB(backup::writeBackup(folder.dataFolder(), archive));
        QVERIFY(QFile::remove(QDir(folder.dataFolder()).filePath(stray)));
    } else {
        QList<ZipEntry> zip;
        QList<Listed> listed;
        add(zip, listed, kData, test::fileBytes(folder.dataFile()), true);
        add(zip, listed, kDemo, test::fileBytes(folder.demoFile()), true);
        add(zip, listed, stray, "#!/bin/sh\ntouch /tmp/owned\n", false);
        zip.append(manifestEntry(listed));
        writeFile(archive, zipOf(zip));
    }
    {
        Session s(db::Connection::attach({folder.dataFile(), {}}));
        s.execute(QStringLiteral("delete from CUSTOMERS where CID = 77"));
    }
    std::unique_ptr<backup::PreparedRestore> restore;
    QVERIFY_DB(restore = backup::PreparedRestore::prepare(archive, folder.dataFolder()));
    QCOMPARE(restore->manifest().leftOut, QStringList{stray});
    QVERIFY_DB(restore->apply());
    QCOMPARE(entries(folder.dataFolder()), (QStringList{kData, kDemo}));
    Session s(db::Connection::attach({folder.dataFile(), {}}));
    QCOMPARE(s.scalar(QStringLiteral("select ID from CUSTOMERS where CID = 77")).toString(),
             QStringLiteral("BACKED-UP"));
}

// A database of this program made before its later tables and indexes (which the program adds at its start) is
// still the shop's data: it is restored, as are tables of the shop's own.
void TestBackupSafety::olderDatabaseOfThisProgramIsRestored()
{
    FolderAndBackup shop;
    QTemporaryDir work;
    const QString older = work.filePath(QStringLiteral("older.fdb"));
    test::copyFreshDatabase(older);
    try {
        // From before the search index and an index; with a table of the shop's own.
        Session s(db::Connection::attach({older, {}}));
        for (const char* sql : {"drop trigger SG_CUSTOMERS", "drop trigger SG_PARTS", "drop procedure RZ_SEARCHGRAMS",
                                "drop table SEARCHGRAMS", "create table SHOP_NOTES (N integer)"})
            s.execute(QLatin1String(sql));
        s.execute(QStringLiteral("drop index %1").arg(QLatin1String(schema::indexes().front().name)));
        QVERIFY(!setup::checkSchema(s).isEmpty());
        QCOMPARE(setup::schemaProblems(s), QStringList());
    } catch (const rz::Error& e) {
        QFAIL(qPrintable(e.userMessage() + QLatin1Char(' ') + e.detail()));
    }
    const QByteArray bytes = test::fileBytes(older);
    QList<ZipEntry> zip;
    QList<Listed> listed;
    add(zip, listed, kData, bytes, true);
    zip.append(manifestEntry(listed));
    const QString archive = work.filePath(QStringLiteral("older.blr"));
    writeFile(archive, zipOf(zip));
    QVERIFY_DB(backup::PreparedRestore::prepare(archive, shop.folder.dataFolder())->apply());
    QCOMPARE(shop.state(), QStringLiteral("restored/old")); // DEMO.FDB was not in the archive
    Session s(db::Connection::attach({shop.folder.dataFile(), {}}));
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from SHOP_NOTES")).toInt(), 0);
}

void TestBackupSafety::stopAtAnyStepLeavesOneWholeState_data()
{
    QTest::addColumn<int>("step");            // the process ends after this step; 0: it runs to its end
    QTest::addColumn<QString>("damaged");     // a restored file damaged after the stop: "unpacked" or "placed" DEMO.FDB
    QTest::addColumn<QString>("recoveredBy"); // "core", "admin" (a command of the tool), "start" (the program)
    QTest::addColumn<QString>("expected");
    QTest::newRow("after the kept folder was made") << 1 << ""
                                                    << "core"
                                                    << "old";
    QTest::newRow("after the journal was written") << 2 << ""
                                                   << "core"
                                                   << "restored";
    QTest::newRow("after DATA.FDB was moved aside") << 3 << ""
                                                    << "core"
                                                    << "restored";
    QTest::newRow("after DATA.FDB was moved aside, at the program's start") << 3 << ""
                                                                            << "start"
                                                                            << "restored";
    QTest::newRow("after DATA.FDB was moved aside, by an admin command") << 3 << ""
                                                                         << "admin"
                                                                         << "restored";
    QTest::newRow("after the restored DATA.FDB was placed") << 4 << ""
                                                            << "core"
                                                            << "restored";
    QTest::newRow("after DEMO.FDB was moved aside") << 5 << ""
                                                    << "core"
                                                    << "restored";
    QTest::newRow("after the restored DEMO.FDB was placed") << 6 << ""
                                                            << "core"
                                                            << "restored";
    QTest::newRow("after the names were forced to the disk") << 7 << ""
                                                             << "core"
                                                             << "restored";
    QTest::newRow("after the journal was marked complete") << 8 << ""
                                                           << "core"
                                                           << "restored";
    QTest::newRow("after the unpacked folder was removed") << 9 << ""
                                                           << "admin"
                                                           << "restored";
    QTest::newRow("after the kept folder was removed") << 10 << ""
                                                       << "core"
                                                       << "restored";
    QTest::newRow("after the journal was removed") << 11 << ""
                                                   << "core"
                                                   << "restored";
    QTest::newRow("DATA.FDB moved aside, the unpacked DEMO.FDB damaged since") << 3 << "unpacked"
                                                                               << "core"
                                                                               << "old";
    QTest::newRow("DATA.FDB moved aside, the unpacked DEMO.FDB damaged, at the program's start") << 3 << "unpacked"
                                                                                                 << "start"
                                                                                                 << "old";
    QTest::newRow("both placed, the restored DEMO.FDB damaged since") << 6 << "placed"
                                                                      << "admin"
                                                                      << "old";
    QTest::newRow("not stopped") << 0 << ""
                                 << "core"
                                 << "restored";
}

// A restore ended at any step (a kill, a power cut) is brought to the whole old state or the whole restored one
// by the next start or admin command, and nothing of its passing files is left.
void TestBackupSafety::stopAtAnyStepLeavesOneWholeState()
{
    QFETCH(int, step);
    QFETCH(QString, damaged);
    QFETCH(QString, recoveredBy);
    QFETCH(QString, expected);
    FolderAndBackup shop;
    QCOMPARE(shop.state(), QStringLiteral("old"));

    QProcess stopper;
    stopper.start(tool(QStringLiteral("restorestopper")),
                  {shop.archive, shop.folder.dataFolder(), QString::number(step)});
    QVERIFY(stopper.waitForFinished(120000));
    const QString printed = QString::fromLocal8Bit(stopper.readAllStandardOutput());
    const QString said = printed + QString::fromLocal8Bit(stopper.readAllStandardError());
    if (step == 0) {
        QVERIFY2(stopper.exitCode() == 0, qPrintable(said));
        QCOMPARE(printed.trimmed(), QStringLiteral("steps 11")); // the table names every step
    } else {
        QVERIFY2(stopper.exitCode() == 75, qPrintable(said)); // stopped there, not finished before
    }

    const QDir folder(shop.folder.dataFolder());
    if (damaged == QLatin1String("unpacked")) {
        const QStringList unpacked =
            folder.entryList({QStringLiteral(".rozizoda-restore-*")}, QDir::Dirs | QDir::Hidden);
        QCOMPARE(unpacked.size(), 1);
        test::damageDatabase(folder.filePath(unpacked.first() + QStringLiteral("/DEMO.FDB")),
                             QStringLiteral("first pages only"));
    } else if (damaged == QLatin1String("placed")) {
        test::damageDatabase(shop.path(kDemo), QStringLiteral("first pages only"));
    }

    if (recoveredBy == QLatin1String("core")) {
        QStringList told;
        QVERIFY_DB(told = backup::recoverDataFolder(shop.folder.dataFolder()));
        QCOMPARE(told.isEmpty(), step <= 1 || step >= 8);
        // This test process is older than what the stop left: the next start's tidying stands in. Before the
        // journal there is nothing but the passing folders; after it, the journal has taken everything away.
        const QStringList tidied =
            backup::removeLeftovers(shop.folder.dataFolder(), QDateTime::currentDateTimeUtc().addSecs(2));
        QCOMPARE(tidied.size(), step == 1 ? 2 : 0);
    } else if (recoveredBy == QLatin1String("admin")) {
        QString out;
        const int exit = runAdmin({QStringLiteral("check"), shop.path(kData)}, &out);
        // The check itself ran (the probe table is a difference it reports).
        QVERIFY2(exit == 1 && out.contains(QStringLiteral("table BACKUP_PROBE is not expected")), qPrintable(out));
    } else {
        StartedProgram program;
        QVERIFY(!program.asked());
        QCOMPARE(program.window->state(), gui::MainWindow::State::Running);
        QVERIFY2(program.messages.texts()
                     .join(QLatin1Char(' '))
                     .contains(expected == QLatin1String("old") ? QStringLiteral("has been undone")
                                                                : QStringLiteral("has been finished")),
                 qPrintable(program.messages.texts().join(QLatin1Char('\n'))));
        program.window.reset();
    }
    QCOMPARE(shop.state(), expected);
    QCOMPARE(entries(shop.folder.dataFolder()), (QStringList{kData, kDemo}));
}

void TestBackupSafety::dataKeptAsideIsNeverAnsweredWithAnEmptyDatabase_data()
{
    QTest::addColumn<QString>("by");
    QTest::newRow("the program's start") << "start";
    QTest::newRow("an admin command") << "admin";
}

// What a restore without a journal left when it was stopped between its renames: DATA.FDB in a kept folder and
// none in its place. The start puts it back instead of offering an empty database; so does any admin command.
void TestBackupSafety::dataKeptAsideIsNeverAnsweredWithAnEmptyDatabase()
{
    QFETCH(QString, by);
    test::TestDataFolder folder;
    {
        auto s = folder.open(folder.dataFile());
        s->execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
        makeProbeTable(*s, 5); // the shop's records
    }
    const QString kept = QDir(folder.dataFolder()).filePath(QStringLiteral(".rozizoda-kept-Ab12Cd"));
    QVERIFY(QDir().mkdir(kept));
    QVERIFY(QFile::rename(folder.dataFile(), kept + QStringLiteral("/DATA.FDB")));
    age(kept, 3600);

    if (by == QLatin1String("start")) {
        StartedProgram program;
        QVERIFY2(!program.asked(), qPrintable(program.messages.texts().join(QLatin1Char('\n'))));
        QCOMPARE(program.window->state(), gui::MainWindow::State::Running);
        QVERIFY(program.messages.texts().join(QLatin1Char(' ')).contains(QStringLiteral("has been put back")));
        program.window.reset();
    } else {
        QString said;
        QCOMPARE(runAdmin({QStringLiteral("check"), folder.dataFile()}, &said), 1); // the probe table
        QVERIFY2(said.contains(QStringLiteral("has been put back")), qPrintable(said));
    }
    QCOMPARE(entries(folder.dataFolder()), (QStringList{kData, kDemo}));
    auto s = folder.open(folder.dataFile());
    QCOMPARE(s->scalar(QStringLiteral("select count(*) from BACKUP_PROBE")).toInt(), 5);
}

// The archive, its passing file while it is written and the folders an archive is unpacked into hold the shop's
// data: no other account may read them, whatever the umask.
void TestBackupSafety::backupFilesAreTheUsersOwn()
{
    const mode_t previous = ::umask(022);
    FolderAndBackup shop; // its backup was written under that umask too
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("nightly.blr"));
    QMap<QString, int> seen; // a kind of passing file -> the widest mode seen
    const auto look = [&seen](const QString& folder) {
        const QDir dir(folder);
        for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            QString kind;
            if (e.fileName().endsWith(QLatin1String(".partial")))
                kind = QStringLiteral("partial file");
            else if (e.fileName().startsWith(QLatin1String(".rozizoda-check-")))
                kind = QStringLiteral("check folder");
            else if (e.fileName().startsWith(QLatin1String(".rozizoda-restore-")))
                kind = QStringLiteral("restore folder");
            else
                continue;
            seen[kind] |= modeOf(e.absoluteFilePath());
            if (e.isDir())
                for (const QFileInfo& inner : QDir(e.absoluteFilePath()).entryInfoList(QDir::Files | QDir::Hidden))
                    seen[kind + QStringLiteral(" file")] |= modeOf(inner.absoluteFilePath());
        }
    };
    backup::Control control;
    control.progress = [&](int) { look(out.path()); };
    backup::writeBackup(shop.folder.dataFolder(), archive, control);
    control.progress = [&](int) { look(shop.folder.dataFolder()); };
    auto restore = backup::PreparedRestore::prepare(archive, shop.folder.dataFolder(), control);
    look(shop.folder.dataFolder());
    ::umask(previous);

    QCOMPARE(modeOf(archive), 0600);
    QCOMPARE(modeOf(shop.archive), 0600);
    QCOMPARE(seen.value(QStringLiteral("partial file"), -1), 0600);
    QCOMPARE(seen.value(QStringLiteral("check folder"), -1), 0700);
    QCOMPARE(seen.value(QStringLiteral("check folder file"), -1), 0600);
    QCOMPARE(seen.value(QStringLiteral("restore folder"), -1), 0700);
    QCOMPARE(seen.value(QStringLiteral("restore folder file"), -1), 0600);
    // A restored database keeps the rights of the file it replaces.
    const int before = modeOf(shop.folder.dataFile());
    restore->apply();
    QCOMPARE(modeOf(shop.folder.dataFile()), before);
}

void TestBackupSafety::leftoversOfEarlierRunsAreCleared_data()
{
    QTest::addColumn<QString>("by");
    QTest::newRow("the program's start") << "start";
    QTest::newRow("an admin command") << "admin";
}

// What a stopped backup or restore of an earlier run left, in the data folder and in the folder the backups go
// to, is removed; anything in use now, anything of another name and a kept folder that holds a file stay. A
// database left held by a backup stopped by a crash is released.
void TestBackupSafety::leftoversOfEarlierRunsAreCleared()
{
    QFETCH(QString, by);
    FolderAndBackup shop; // its backup folder is remembered
    const QDir data(shop.folder.dataFolder());
    const QDir backups(shop.out.path());
    // In use now: a restore prepared and waiting for its question (its folder aged as an old one would be).
    auto waiting = backup::PreparedRestore::prepare(shop.archive, shop.folder.dataFolder());
    const QStringList inUse = data.entryList({QStringLiteral(".rozizoda-restore-*")}, QDir::Dirs | QDir::Hidden);
    QCOMPARE(inUse.size(), 1);

    const QStringList leftovers{QStringLiteral(".rozizoda-restore-Qw3rTy/DATA.FDB"),
                                QStringLiteral(".rozizoda-kept-EmPty0/"), QStringLiteral(".rozizoda-journal.new-4242")};
    const QStringList leftoversThere{QStringLiteral(".shop.blr-x1Y2z3.partial"),
                                     QStringLiteral(".rozizoda-check-Zz9Yy8/DEMO.FDB")};
    const QStringList others{QStringLiteral("notes.partial"), QStringLiteral(".rozizoda-check-notours"),
                             QStringLiteral(".rozizoda-kept-HaSone/DEMO.FDB")};
    const auto lay = [](const QDir& dir, const QString& entry) {
        const QString path = dir.filePath(entry);
        if (entry.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(path));
        else {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            writeFile(path, QByteArray(4096, 'x'));
            age(path, 7200);
        }
        age(dir.filePath(entry.section(QLatin1Char('/'), 0, 0)), 7200);
    };
    for (const QString& e : leftovers + others)
        lay(data, e);
    for (const QString& e : leftoversThere)
        lay(backups, e);
    age(data.filePath(inUse.first()), 7200);

    // A backup stopped by a crash under the engine's hold.
    {
        auto s = shop.folder.open(shop.folder.dataFile());
        s->startTransaction();
        s->execute(QStringLiteral("alter database begin backup"));
        s->commit();
        s->execute(QStringLiteral("insert into BACKUP_PROBE (N) values (8)")); // goes into the delta file
    }
    QVERIFY(QFileInfo::exists(shop.folder.dataFile() + QStringLiteral(".delta")));

    if (by == QLatin1String("start")) {
        StartedProgram program;
        QCOMPARE(program.window->state(), gui::MainWindow::State::Running);
        program.window.reset();
    } else {
        QCOMPARE(runAdmin({QStringLiteral("check"), shop.folder.dataFile()}), 1); // the probe table
    }

    for (const QString& e : leftovers)
        QVERIFY2(!QFileInfo::exists(data.filePath(e.section(QLatin1Char('/'), 0, 0))), qPrintable(e));
    for (const QString& e : leftoversThere)
        QVERIFY2(!QFileInfo::exists(backups.filePath(e.section(QLatin1Char('/'), 0, 0))), qPrintable(e));
    for (const QString& e : others)
        QVERIFY2(QFileInfo::exists(data.filePath(e)), qPrintable(e));
    QVERIFY(QFileInfo::exists(data.filePath(inUse.first())));
    QVERIFY(QFileInfo::exists(shop.archive));

    QVERIFY(!QFileInfo::exists(shop.folder.dataFile() + QStringLiteral(".delta")));
    {
        auto s = shop.folder.open(shop.folder.dataFile());
        QCOMPARE(s->scalar(QStringLiteral("select MON$BACKUP_STATE from MON$DATABASE")).toInt(), 0);
        QCOMPARE(s->scalar(QStringLiteral("select count(*) from BACKUP_PROBE where N = 8")).toInt(), 1);
    }
    // The restore that waited still works.
    QVERIFY_DB(waiting->apply());
    QCOMPARE(shop.state(), QStringLiteral("restored"));
}

void TestBackupSafety::archiveSizesAreCheckedBeforeUnpacking_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("the list of contents smaller than the file") << "listed smaller"
                                                                << "is damaged or incomplete";
    QTest::newRow("a file that grows past its declared size") << "grows"
                                                              << "is damaged or incomplete";
    QTest::newRow("more than the free space") << "huge"
                                              << "free space";
}

// An archive whose declared sizes disagree with its list of contents, whose data unpacks to more than it
// declares, or that would not fit, is refused before it fills the disk: almost nothing is written.
void TestBackupSafety::archiveSizesAreCheckedBeforeUnpacking()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    test::TestDataFolder folder;
    QTemporaryDir out;
    const QByteArray good = test::fileBytes(folder.dataFile());
    const qint64 big = 64ll << 20;
    QList<ZipEntry> zip;
    QList<Listed> listed;
    if (how == QLatin1String("listed smaller")) {
        const QByteArray zeros(big, '\0');
        zip.append({kData.toUtf8(), deflated(zeros), true, big, 0100644, crc32(zeros)});
        listed.append({kData, 4096, sha256(zeros), true});
    } else if (how == QLatin1String("grows")) {
        const QByteArray zeros(big, '\0');
        zip.append({kData.toUtf8(), deflated(zeros), true, 4096, 0100644, crc32(zeros)});
        listed.append({kData, 4096, sha256(zeros.left(4096)), true});
    } else {
        const qint64 petabyte = 1ll << 50;
        zip.append({kData.toUtf8(), QByteArray(16, 'x'), false, petabyte, 0100644, std::nullopt});
        listed.append({kData, petabyte, sha256("x"), true});
    }
    zip.append(manifestEntry(listed));
    const QString archive = out.filePath(QStringLiteral("bomb.blr"));
    writeFile(archive, zipOf(zip));
    QVERIFY(QFileInfo(archive).size() < 1024 * 1024);

    const qint64 before = bytesWritten();
    try {
        backup::PreparedRestore::prepare(archive, folder.dataFolder());
        QFAIL("the archive was unpacked");
    } catch (const rz::Error& e) {
        QVERIFY2(e.userMessage().contains(message), qPrintable(e.userMessage() + QLatin1Char(' ') + e.detail()));
    }
    const qint64 written = bytesWritten() - before;
    QVERIFY2(before >= 0 && written < 4 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes written").arg(written)));
    QVERIFY(test::fileBytes(folder.dataFile()) == good);
    QCOMPARE(entries(folder.dataFolder()), (QStringList{kData, kDemo}));
}

QTEST_MAIN(TestBackupSafety)
#include "tst_backupsafety.moc"
