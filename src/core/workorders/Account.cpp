#include "core/workorders/Account.h"

#include "core/data/Session.h"

namespace rz::workorders {

void updateAccount(Session& session, int cid, Money amount)
{
    TransactionGuard guard(session);
    const db::QueryResult r =
        session.query(QStringLiteral("select ACCBAL from CUSTOMERS where CID = ? with lock"), {cid});
    if (r.isEmpty())
        return;
    const Money balance = Money::fromStored(r.rows[0][0]) - amount;
    session.execute(QStringLiteral("update CUSTOMERS set ACCBAL = ? where CID = ?"), {balance.toVariant(), cid});
    guard.commit();
}

void updateAccount(Session& session, int cid, double amount)
{
    updateAccount(session, cid, Money::fromDouble(amount));
}

} // namespace rz::workorders
