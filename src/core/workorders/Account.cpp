#include "core/workorders/Account.h"

#include "core/data/Session.h"

namespace rz::workorders {

void updateAccount(Session& session, int cid, double amount)
{
    // A balance left empty would stay empty under "accbal - x" and the change would be lost without a word.
    session.execute(QStringLiteral("Update customers set accbal = coalesce(accbal, 0) - ? where cid = ?"),
                    {amount, cid});
}

} // namespace rz::workorders
