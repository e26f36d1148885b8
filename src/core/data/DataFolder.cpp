#include "core/data/DataFolder.h"

#include "core/base/Catalogue.h"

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

QString dataDatabase(const QString& folder)
{
    return QDir(folder).absoluteFilePath(catalogue::text(Text::DataFileName));
}

QString demoDatabase(const QString& folder)
{
    return QDir(folder).absoluteFilePath(catalogue::text(Text::DemoFileName));
}

} // namespace rz::datafolder
