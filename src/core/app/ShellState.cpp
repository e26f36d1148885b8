#include "core/app/ShellState.h"

#include "core/base/Catalogue.h"
#include "core/data/Session.h"

namespace rz {

OptionCache loadOptionCache(Session& session)
{
    OptionCache c;
    const db::QueryResult r =
        session.query(QStringLiteral("select TAX1VALUE, TAX2VALUE, %1, %2, %3 from OPTIONS")
                          .arg(catalogue::text(Text::Tax1NameColumn), catalogue::text(Text::Tax2NameColumn),
                               catalogue::text(Text::BusinessTypeColumn)));
    if (r.isEmpty())
        return c;
    c.tax1Rate = r.rows[0][0].toDouble();
    c.tax2Rate = r.rows[0][1].toDouble();
    c.tax1Name = r.rows[0][2].toString();
    c.tax2Name = r.rows[0][3].toString();
    c.businessType = r.rows[0][4].toString();
    return c;
}

} // namespace rz
