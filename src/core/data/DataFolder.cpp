#include "core/data/DataFolder.h"

#include "core/base/Catalogue.h"
#include "core/db/Connection.h"

#include <QDir>
#include <QStandardPaths>

namespace rz::datafolder {

QString documentsFolder()
{
    const QString fromEnv = qEnvironmentVariable("ROZIZODA_DOCUMENTS");
    if (!fromEnv.isEmpty())
        return QDir(fromEnv).absolutePath();
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

QString dataFolderUnder(const QString& documents)
{
    return QDir(documents).absolutePath() + QStringLiteral("/Vozavorav/Rozizoda/2016/");
}

QString dataFolder()
{
    return dataFolderUnder(documentsFolder());
}

namespace {

// A folder on a server ("host:/path" or "host/port:/path") is the server's own: it is named as it stands,
// never resolved against this computer's current folder.
QString fileIn(const QString& folder, const QString& name)
{
    if (!db::ConnectionTarget{folder, {}}.isRemote())
        return QDir(folder).absoluteFilePath(name);
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

QString dataDatabase(const QString& folder)
{
    return fileIn(folder, catalogue::text(Text::DataFileName));
}

QString demoDatabase(const QString& folder)
{
    return fileIn(folder, catalogue::text(Text::DemoFileName));
}

} // namespace rz::datafolder
