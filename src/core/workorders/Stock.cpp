#include "core/workorders/Stock.h"

#include "core/base/Error.h"
#include "core/data/Session.h"

namespace rz::workorders {

bool updateStock(Session& session, int pid, int n, const std::function<void()>& suggest)
{
    const db::QueryResult item = session.query(QStringLiteral("select QTY from PARTS where PID = ?"), {pid});
    if (item.isEmpty()) {
        if (n > 0)
            throw rz::Error(QStringLiteral("The part of this line no longer exists in the inventory."));
        return false; // nothing to give back to
    }
    // A stock never counted (empty) counts as none.
    const bool reached = item.first().toInt() - n < 1;
    if (reached && suggest)
        suggest();
    session.execute(QStringLiteral("Update parts set qty = coalesce(qty, 0) - ? where pid = ?"), {n, pid});
    return reached;
}

} // namespace rz::workorders
