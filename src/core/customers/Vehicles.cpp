/*
 * Describes the grid on the customer window's vehicles page, with its statement, titles, widths
 * and formats. Also reads from OPTIONS the names the shop gave its custom vehicle fields.
 */
#include "core/customers/Vehicles.h"

#include "core/data/Session.h"

namespace rz::customers {

GridQuery customerVehiclesGrid()
{
    using F = ColumnFormat;
    // VID is selected but not listed as a column, so it travels with each row without being shown.
    // CID is the one parameter.
    return {QStringLiteral("select VID, REG, TYEAR, MAKE, MODEL, COLOR, TSIZE from VEHICLES where CID = ? "
                           "order by VID"),
            {{QStringLiteral("REG"), QStringLiteral("REG. NUM."), 90},
             {QStringLiteral("TYEAR"), QStringLiteral("YEAR"), 90, F::Number, {QStringLiteral("2028")}},
             {QStringLiteral("MAKE"), {}, 90},
             {QStringLiteral("MODEL"), {}, 90},
             {QStringLiteral("COLOR"), {}, 90},
             {QStringLiteral("TSIZE"), QStringLiteral("ENIGINE SIZE(cc)"), 90, F::Number}}};
}

QStringList customFieldNames(Session& session)
{
    const db::QueryResult options =
        session.query(QStringLiteral("select CUSTOMDAT1, CUSTOMDAT2, CUSTOMDAT3, CUSTOMDAT4, CUSTOMDAT5 from OPTIONS"));
    QStringList names;
    // Always returns kCustomFields names, taken from the first OPTIONS row, or all empty when
    // there is none.
    for (int i = 0; i < kCustomFields; ++i)
        names << (options.isEmpty() ? QString() : options.rows[0].value(i).toString());
    return names;
}

} // namespace rz::customers
