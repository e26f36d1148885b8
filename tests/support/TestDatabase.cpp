#include "TestDatabase.h"

#include "data/DatabaseSetup.h"
#include "db/EmbeddedEngine.h"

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

} // namespace rz::test
