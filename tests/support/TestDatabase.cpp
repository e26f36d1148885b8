/*
 * Gives tests real database files copied from one template, which is created once per process
 * inside a temporary folder that also holds the engine's lock folder. prepareEngine must run
 * before any attach, so every constructor and copy helper calls it first. TestDatabase keeps one
 * session on its own copy. TestDataFolder points ROZIZODA_DOCUMENTS at a temporary folder holding
 * a data and a demo database, and puts the variable back when destroyed. The other helpers damage
 * files, make them unwritable, mount a small disk, and poll the monitoring tables until a given
 * attachment is running a statement.
 */
#include "TestDatabase.h"

#include "core/data/DataFolder.h"
#include "core/data/DatabaseSetup.h"
#include "core/db/EmbeddedEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <unistd.h>

namespace rz::test {

namespace {

// A function-local static, so the folder lives for the whole process and is removed at exit, after
// every test's copies are made.
QTemporaryDir& processFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QString templateDatabase()
{
    // Built on first use only; every later database is a plain file copy of it.
    static const QString path = [] {
        const QString p = processFolder().filePath(QStringLiteral("template.fdb"));
        setup::createDatabase(p); // closed again when the session goes
        return p;
    }();
    return path;
}

} // namespace

void prepareEngine()
{
    // A failure ends the whole test run, since no database could be attached.
    const QString problem = db::prepareEmbeddedEngine(processFolder().filePath(QStringLiteral("lock")));
    if (!problem.isEmpty())
        qFatal("%s", qPrintable(problem));
}

TestDatabase::TestDatabase()
{
    prepareEngine();
    m_path = m_dir.filePath(QStringLiteral("DATA.FDB"));
    if (!QFile::copy(templateDatabase(), m_path))
        qFatal("cannot copy the template database");
    // Owner read and write permission, so the session can write the copy.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_session = std::make_unique<Session>(db::Connection::attach({m_path, {}}));
}

TestDatabase::~TestDatabase()
{
    // The session detaches before the members are destroyed, whatever order they are declared in,
    // so the file is closed before its folder goes.
    m_session.reset();
}

// A separate attachment on the same file, for example the watcher in waitForStatement.
std::unique_ptr<Session> TestDatabase::secondSession() const
{
    return std::make_unique<Session>(db::Connection::attach({m_path, {}}));
}

TestDataFolder::TestDataFolder()
{
    prepareEngine();
    // Kept so the destructor can put the variable back as it was.
    m_previous = qgetenv("ROZIZODA_DOCUMENTS");
    qputenv("ROZIZODA_DOCUMENTS", m_documents.path().toLocal8Bit());
    QDir().mkpath(dataFolder());
    for (const QString& file : {dataFile(), demoFile()}) {
        if (!QFile::copy(templateDatabase(), file))
            qFatal("cannot copy the template database");
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TestDataFolder::~TestDataFolder()
{
    // An empty saved value removes the variable, so one that was set but empty ends up unset.
    if (m_previous.isEmpty())
        qunsetenv("ROZIZODA_DOCUMENTS");
    else
        qputenv("ROZIZODA_DOCUMENTS", m_previous);
}

QString TestDataFolder::dataFolder() const
{
    return datafolder::dataFolderUnder(m_documents.path());
}

QString TestDataFolder::dataFile() const
{
    return datafolder::dataDatabase(dataFolder());
}

QString TestDataFolder::demoFile() const
{
    return datafolder::demoDatabase(dataFolder());
}

std::unique_ptr<Session> TestDataFolder::open(const QString& file) const
{
    return std::make_unique<Session>(db::Connection::attach({file, {}}));
}

void copyFreshDatabase(const QString& path)
{
    prepareEngine();
    if (!QFile::copy(templateDatabase(), path))
        qFatal("cannot copy the template database to %s", qPrintable(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, not an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void damageDatabase(const QString& path, const QString& how)
{
    const QByteArray whole = fileBytes(path);
    const auto rewrite = [&](const QByteArray& bytes) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot rewrite %s", qPrintable(path));
    };
    if (how == QLatin1String("empty")) {
        rewrite({});
    } else if (how == QLatin1String("first pages only")) {
        // Keeps the first quarter: a 1,000,000-byte file becomes 250,000 bytes.
        rewrite(whole.left(whole.size() / 4));
    } else if (how == QLatin1String("random bytes")) {
        QByteArray noise(200000, Qt::Uninitialized);
        // A fixed seed gives the same noise on every run.
        QRandomGenerator generator(20161);
        for (char& c : noise)
            c = static_cast<char>(generator.bounded(256));
        rewrite(noise);
    } else if (how == QLatin1String("no tables")) {
        // The file is replaced by a new, empty database with no tables.
        QFile::remove(path);
        db::Connection::create({path, {}}); // closed again at once
    } else if (how == QLatin1String("no first rows")) {
        // The session detaches when the branch ends.
        Session s(db::Connection::attach({path, {}}));
        s.execute(QStringLiteral("delete from SETTINGS"));
        s.execute(QStringLiteral("delete from OPTIONS"));
    } else {
        // An unknown damage name ends the test run.
        qFatal("unknown damage %s", qPrintable(how));
    }
}

ReadOnlyFile::ReadOnlyFile(const QString& path) : m_path(path)
{
    // Read bits only; write permission is removed for everyone.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Root is not stopped by permission bits, so the immutable attribute is set as well, and m_ok
    // is true only if chattr succeeded.
    if (::geteuid() == 0) {
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        m_ok = m_immutable;
    } else {
        m_ok = true;
    }
}

ReadOnlyFile::~ReadOnlyFile()
{
    // The immutable attribute is cleared before the owner's read and write bits are restored.
    if (m_immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

SmallDisk::SmallDisk(const QString& folder, const QString& size) : m_folder(folder)
{
    // m_ok records whether the mount succeeded, and the destructor unmounts only in that case.
    m_ok = QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder}) == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_ok)
        QProcess::execute(QStringLiteral("umount"), {m_folder});
}

qint64 attachmentOf(Session& session)
{
    // This session's own attachment id, which waitForStatement takes.
    return session.scalar(QStringLiteral("select current_connection from rdb$database")).toLongLong();
}

qint64 waitForStatement(const TestDatabase& db, qint64 attachment, const QString& words, int timeoutMs)
{
    const std::unique_ptr<Session> watcher = db.secondSession();
    QElapsedTimer clock;
    clock.start();
    // Polls every 5 ms; the do-while looks at least once even with a zero timeout, and the result
    // is the milliseconds waited, or -1 on timeout.
    do {
        // Each look commits by itself: the monitoring tables hold still for the life of one transaction.
        const int running =
            watcher
                ->scalar(QStringLiteral("select count(*) from mon$statements where mon$attachment_id = ? and "
                                        "mon$state = 1 and mon$sql_text containing ?"),
                         {attachment, words})
                .toInt();
        if (running > 0)
            return clock.elapsed();
        QThread::msleep(5);
    } while (clock.elapsed() < timeoutMs);
    return -1;
}

} // namespace rz::test
