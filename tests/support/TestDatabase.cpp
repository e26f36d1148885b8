#include "TestDatabase.h"

#include "core/data/DataFolder.h"
#include "core/data/DatabaseSetup.h"
#include "core/db/EmbeddedEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace rz::test {

namespace {

QTemporaryDir& processFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QString templateDatabase()
{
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
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_session = std::make_unique<Session>(db::Connection::attach({m_path, {}}));
}

TestDatabase::~TestDatabase()
{
    m_session.reset();
}

std::unique_ptr<Session> TestDatabase::secondSession() const
{
    return std::make_unique<Session>(db::Connection::attach({m_path, {}}));
}

TestDataFolder::TestDataFolder()
{
    prepareEngine();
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

} // namespace rz::test
