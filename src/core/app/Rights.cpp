/*
 * Maps each Right to its WORKER column and reads a worker's rights in one query. kColumns must
 * follow the order of the Right enum, because both rightColumn and loadRights index it by the
 * enum's value.
 */
#include "core/app/Rights.h"

#include "core/base/Catalogue.h"
#include "core/base/MessageFunnel.h"
#include "core/data/Session.h"

namespace rz {

namespace {
// Indexed by static_cast<int>(Right), so the position of each name must match its enumerator.
const char* const kColumns[kRightCount] = {"VIEWREPORTS",   "VOIDWORKORDER",  "MODIFYCUSTOMERS",    "CREATEPORDER",
                                           "RECEIVEPORDER", "OPENWORKOREDER", "COMPLETEWORKOREDER", "TECHNICIANS",
                                           "VENDORS",       "LABORGROUPS",    "WORKTYPES",          "MODIFYUSERS",
                                           "VIEWSUGGESTED", "MODIFYPARTS",    "MODIFYOPTIONS",      "BACKUP"};
} // namespace

QString rightColumn(Right right)
{
    return QLatin1String(kColumns[static_cast<int>(right)]);
}

AccessRights loadRights(Session& session, int wid)
{
    QStringList cols;
    for (const char* c : kColumns)
        cols << QLatin1String(c);
    const db::QueryResult r = session.query(
        QStringLiteral("select %1 from WORKER where WID = ?").arg(cols.join(QStringLiteral(", "))), {wid});
    AccessRights rights;
    // When no row has that WID, every entry keeps the false that granted{} gave it.
    if (r.isEmpty())
        return rights;
    for (int i = 0; i < kRightCount; ++i)
        rights.granted[static_cast<size_t>(i)] = !r.rows[0][i].isNull() && r.rows[0][i].toInt() != 0;
    return rights;
}

bool checkRight(const AccessRights& rights, Right right, MessageFunnel& messages)
{
    if (rights.has(right))
        return true;
    messages.inform(catalogue::text(Text::AccessDenied));
    return false;
}

} // namespace rz
