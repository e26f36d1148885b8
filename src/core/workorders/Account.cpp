/*
 * Changes a customer's stored balance under a row lock inside a transaction; the double overload
 * converts to Money and delegates.
 */
#include "core/workorders/Account.h"

#include "core/data/Session.h"
#include "core/db/DbError.h"

namespace rz::workorders {

void updateAccount(Session& session, int cid, Money amount)
{
    TransactionGuard guard(session);
    db::QueryResult r;
    try {
        r = session.query(QStringLiteral("select ACCBAL from CUSTOMERS where CID = ? with lock"), {cid});
    } catch (const db::DbError& e) {
        // Only a lock conflict gets the workstation message; any other database error passes up
        // unchanged.
        if (e.kind() != db::DbError::Kind::UpdateConflict)
            throw;
        // The customer window or a command on another workstation holds the row: say whose row it is.
        throw rz::Error(QStringLiteral("This customer is being changed on another workstation; nothing was "
                                       "changed. Try again in a moment."),
                        e.engineMessage());
    }
    if (r.isEmpty())
        return;
    // Example: a stored 12.50 less an amount of 20 leaves -7.50, and an amount of -5 raises it to
    // 17.50.
    const Money balance = Money::fromStored(r.rows[0][0]) - amount;
    session.execute(QStringLiteral("update CUSTOMERS set ACCBAL = ? where CID = ?"), {balance.toVariant(), cid});
    guard.commit();
}

void updateAccount(Session& session, int cid, double amount)
{
    updateAccount(session, cid, Money::fromDouble(amount));
}

} // namespace rz::workorders
