#include "core/maintenance/FirstRun.h"

#include "core/data/Session.h"

namespace rz {

QStringList businessTypes()
{
    return {QStringLiteral("Vehicles"),  QStringLiteral("Boats"),     QStringLiteral("Ships"),
            QStringLiteral("Computers"), QStringLiteral("Airplanes"), QStringLiteral("Machines"),
            QStringLiteral("It's below")};
}

bool businessQuestionNeeded(Session& session, bool dataDatabaseChosen)
{
    if (!dataDatabaseChosen)
        return false;
    return session.scalar(QStringLiteral("select count(*) from FIRSTRUN")).toInt() == 0;
}

void applyBusinessType(Session& session, int selectedIndex, const QString& typed)
{
    const QString own = typed.trimmed();
    QString businessType = own;
    if (own.isEmpty() && selectedIndex >= 0 && selectedIndex < kBusinessTypedBelow)
        businessType = businessTypes().at(selectedIndex);

    // The answer and the mark that it was given belong together: without the mark the question would come
    // again at the next start even though the type was stored.
    TransactionGuard guard(session);
    if (!businessType.isEmpty())
        session.execute(QStringLiteral("update OPTIONS set THEBIZTYPE = ?"), {businessType});
    session.execute(QStringLiteral("insert into FIRSTRUN (DONE) values (1)"));
    guard.commit();
}

} // namespace rz
