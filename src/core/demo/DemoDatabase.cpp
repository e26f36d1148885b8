#include "core/demo/DemoDatabase.h"

#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/DataFolder.h"
#include "core/data/DatabaseSetup.h"
#include "core/data/Session.h"
#include "core/db/Connection.h"
#include "core/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rz::setup {

void createDemoDatabase(const QString& path, const DemoSize& demo, const std::function<void(qint64, qint64)>& progress)
{
    const QString partial = unfinishedName(path);
    QFile::remove(partial);
    try {
        {
            // Filled without forced writes (several times faster); a failed run's file is thrown away.
            auto session = createDatabase(partial, false);
            generateDemoData(*session, demo, progress);
        }
        db::Connection::setForcedWrites({partial, {}}, true);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // The finished file replaces the old one only once it is complete, so a failed run leaves the old demo.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        QFile::remove(partial);
        throw rz::Error(QStringLiteral("The file \"%1\" cannot be replaced: is the program using it?").arg(path));
    }
    if (!QFile::rename(partial, path))
        throw rz::Error(QStringLiteral("The file \"%1\" cannot be written.").arg(path));
}

namespace {

// Whether a database on a server exists: the server says so only by opening it.
bool existsOnServer(const QString& path)
{
    try {
        db::Connection::attach({path, {}});
        return true;
    } catch (const db::DbError& e) {
        if (e.kind() == db::DbError::Kind::FileProblem)
            return false;
        throw;
    }
}

// A folder on a server holds no files this program could rename: each database is made under its own name,
// and one whose filling fails is deleted again, so that a run cut short leaves nothing half made.
QStringList initServerFolder(const QString& folder, const DemoSize& demo,
                             const std::function<void(qint64, qint64)>& progress)
{
    QStringList created;
    const QString data = datafolder::dataDatabase(folder);
    if (!existsOnServer(data)) {
        createDatabase(data);
        created << data;
    }
    const QString demoFile = datafolder::demoDatabase(folder);
    if (!existsOnServer(demoFile)) {
        {
            std::unique_ptr<Session> session = createDatabase(demoFile, false);
            try {
                generateDemoData(*session, demo, progress);
            } catch (...) {
                try {
                    session->connection().dropDatabase();
                } catch (const rz::Error&) {
                }
                throw;
            }
        }
        db::Connection::setForcedWrites({demoFile, {}}, true);
        created << demoFile;
    }
    return created;
}

} // namespace

QStringList initDataFolder(const QString& folder, const DemoSize& demo,
                           const std::function<void(qint64, qint64)>& progress)
{
    if (db::ConnectionTarget{folder, {}}.isRemote())
        return initServerFolder(folder, demo, progress);
    if (!QDir().mkpath(folder))
        throw rz::Error(QStringLiteral("The data folder \"%1\" cannot be created.").arg(folder));
    QStringList created;
    const QString data = datafolder::dataDatabase(folder);
    if (!QFileInfo::exists(data)) {
        createDatabaseFile(data);
        created << data;
    }
    const QString demoFile = datafolder::demoDatabase(folder);
    if (!QFileInfo::exists(demoFile)) {
        createDemoDatabase(demoFile, demo, progress);
        created << demoFile;
    }
    return created;
}

bool isNewDataFolder(const QString& folder)
{
    return !QFileInfo::exists(datafolder::dataDatabase(folder)) && !QFileInfo::exists(datafolder::demoDatabase(folder));
}

QString missingDataQuestion(const QString& file)
{
    return QStringLiteral("The database file \"%1\" is missing. It holds the shop's records; it may have been "
                          "moved, renamed or deleted.\n\nCreate a new, empty database in its place? Choose No to "
                          "quit, so that the file can be put back (from a backup) first.")
        .arg(file);
}

QString keptDataMessage(const QString& file, const QStringList& kept)
{
    return QStringLiteral("The database file \"%1\" is not in its place, but a restore that did not finish kept the "
                          "shop's data aside:\n%2\n\nNothing was created. Ask whoever looks after this computer to "
                          "put it back.")
        .arg(file, kept.join(QLatin1Char('\n')));
}

bool prepareDataFolder(const QString& folder, bool dataChosen, const DemoSize& demo, MessageFunnel& messages,
                       const std::function<void(qint64, qint64)>& progress)
{
    if (isNewDataFolder(folder)) {
        initDataFolder(folder, demo, progress);
        return true;
    }
    const QString data = datafolder::dataDatabase(folder);
    if (dataChosen && !QFileInfo::exists(data)) {
        // The shop's data kept aside by a restore that did not finish is not lost: no empty database is offered
        // in its place.
        const QStringList kept = datafolder::keptCopies(folder, QFileInfo(data).fileName());
        if (!kept.isEmpty()) {
            messages.warn(keptDataMessage(data, kept));
            return false;
        }
        if (!messages.ask(missingDataQuestion(data)))
            return false;
        createDatabaseFile(data);
    }
    const QString demoFile = datafolder::demoDatabase(folder);
    if (!QFileInfo::exists(demoFile))
        createDemoDatabase(demoFile, demo, progress);
    return true;
}

} // namespace rz::setup
