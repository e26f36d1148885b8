#include "core/workorders/Stock.h"

#include "core/base/Error.h"
#include "core/data/Session.h"

namespace rz::workorders {

bool updateStock(Session& session, int pid, int n, const std::function<void()>& suggest)
{
    const db::QueryResult item = session.query(QStringLiteral("select QTY from PARTS where PID = ?"), {pid});
    if (item.isEmpty())
        throw rz::Error(QStringLiteral("The part of this line no longer exists in the inventory."));
    const bool reached = item.first().toInt() - n < 1;
    if (reached && suggest)
        suggest();
    session.execute(QStringLiteral("Update parts set qty = qty - ? where pid = ?"), {n, pid});
    return reached;
}

} // namespace rz::workorders
