/*
 * Reads the tax rates, tax names and business type from the first row of OPTIONS into an
 * OptionCache.
 */
#include "core/app/ShellState.h"

#include "core/data/Session.h"

namespace rz {

OptionCache loadOptionCache(Session& session)
{
    OptionCache c;
    const db::QueryResult r =
        session.query(QStringLiteral("select TAX1VALUE, TAX2VALUE, tax1name, tax2name, thebiztype from OPTIONS"));
    // With no options row, the cache keeps zero rates and empty names.
    if (r.isEmpty())
        return c;
    // Indices follow the order of the select list.
    c.tax1Rate = r.rows[0][0].toDouble();
    c.tax2Rate = r.rows[0][1].toDouble();
    c.tax1Name = r.rows[0][2].toString();
    c.tax2Name = r.rows[0][3].toString();
    c.businessType = r.rows[0][4].toString();
    return c;
}

} // namespace rz
