#include "core/db/EmbeddedEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace rz::db {

namespace {

QString installedEngineFolder()
{
    const QString fromEnv = qEnvironmentVariable("ROZIZODA_FIREBIRD_HOME");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QStringList candidates = {
        QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
        QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0"),
        QStringLiteral("/usr/lib/firebird/3.0"),
        QStringLiteral("/opt/firebird"),
    };
    for (const QString& c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/plugins")))
            return c;
    return {};
}

bool linkInto(const QString& folder, const QString& target, const QString& name)
{
    const QString link = folder + QLatin1Char('/') + name;
    const QFileInfo info(link);
    if (info.isSymLink() && info.symLinkTarget() == target)
        return true;
    QFile::remove(link);
    return QFile::link(target, link);
}

} // namespace

QString lockFolderFor(const QString& dataFolder)
{
    return QDir(dataFolder).absoluteFilePath(QStringLiteral(".lock"));
}

QString prepareEmbeddedEngine(const QString& lockFolder)
{
    static bool prepared = false;
    if (prepared)
        return {};

    const QString engine = installedEngineFolder();
    if (engine.isEmpty())
        return QStringLiteral("The Firebird engine is not installed (no folder with its plugins was found).");

    const QString config =
        QDir::tempPath() + QStringLiteral("/rozizoda-firebird-%1").arg(static_cast<qulonglong>(::getuid()));
    if (!QDir().mkpath(config))
        return QStringLiteral("Cannot create the engine configuration folder %1.").arg(config);
    for (const char* name : {"plugins", "intl", "firebird.msg", "plugins.conf", "UDF"})
        if (QFileInfo::exists(engine + QLatin1Char('/') + QLatin1String(name)) &&
            !linkInto(config, engine + QLatin1Char('/') + QLatin1String(name), QLatin1String(name)))
            return QStringLiteral("Cannot prepare the engine configuration folder %1.").arg(config);

    QFile conf(config + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("Cannot write %1.").arg(conf.fileName());
    // Super: one engine instance owns a database file; a second process is refused instead of sharing it
    // without coordination.
    conf.write("ServerMode = Super\n"
               "Providers = Remote, Engine12, Loopback\n"
               "WireCrypt = Enabled\n");
    conf.close();

    if (!QDir().mkpath(lockFolder))
        return QStringLiteral("Cannot create the lock folder %1.").arg(lockFolder);
    // Every user of the machine who opens this data folder needs to make lock files here, but none may remove
    // the lock files of another user's running program: shared like /tmp, with the sticky bit. Only the
    // folder's owner may change its mode; for the others it stays as the owner set it.
    ::chmod(QFile::encodeName(lockFolder).constData(), S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO);

    qputenv("FIREBIRD", config.toLocal8Bit());
    qputenv("FIREBIRD_LOCK", QDir(lockFolder).absolutePath().toLocal8Bit());
    qputenv("FIREBIRD_MSG", engine.toLocal8Bit());
    prepared = true;
    return {};
}

} // namespace rz::db
