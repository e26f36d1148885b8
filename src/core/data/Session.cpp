/*
 * Wraps one database connection and at most one open transaction. A statement runs in that
 * transaction while it is open; otherwise it runs in a transaction of its own that commits at
 * once. lend stores a callback, and claim runs it exactly once before the session's next
 * transactional work. TransactionGuard either owns the transaction or, when joining with
 * AtSavepoint, holds a numbered savepoint; it rolls back on destruction unless commit was called.
 */
#include "core/data/Session.h"

#include "core/db/DbError.h"

#include <utility>

namespace rz {

Session::Session(std::unique_ptr<db::Connection> connection) : m_connection(std::move(connection)) {}

Session::~Session()
{
    // The reclaim runs before the final rollback, so the borrower is done before the transaction
    // goes away.
    claim();
    m_transaction.reset(); // rolls back whatever was left open
}

void Session::lend(std::function<void()> reclaim)
{
    claim();
    // A pending reclaim from an earlier lend runs before it is replaced, so at most one is ever
    // held.
    m_reclaim = std::move(reclaim);
}

void Session::claim()
{
    // exchange empties m_reclaim before the call, so a reclaim that uses the session does not run
    // itself again.
    if (auto reclaim = std::exchange(m_reclaim, nullptr))
        reclaim();
}

void Session::startTransaction()
{
    claim();
    if (inTransaction())
        throw rz::Error(QStringLiteral("A transaction is already active."));
    m_transaction.emplace(*m_connection, db::TransactionMode::ReadWrite);
}

void Session::commit()
{
    claim();
    if (!m_transaction)
        return;
    // Savepoints end with the transaction, so the depth is reset even if the commit throws.
    m_savepointDepth = 0;
    try {
        m_transaction->commit();
    } catch (...) {
        // After a failed commit the transaction is still dropped, which leaves the session outside
        // any transaction so startTransaction can follow.
        m_transaction.reset();
        throw;
    }
    m_transaction.reset();
}

void Session::rollback()
{
    claim();
    if (!m_transaction)
        return;
    m_savepointDepth = 0;
    try {
        m_transaction->rollback();
    } catch (...) {
        m_transaction.reset();
        throw;
    }
    m_transaction.reset();
}

QString Session::setSavepoint()
{
    if (!inTransaction())
        throw rz::Error(QStringLiteral("A savepoint needs an active transaction."));
    // Savepoints nest like the guards that hold them, so a name per depth is unique among those alive, and the
    // few statement texts stay in the statement cache.
    const QString name = QStringLiteral("RZ_SAVEPOINT_%1").arg(m_savepointDepth + 1);
    execute(QStringLiteral("SAVEPOINT ") + name);
    // The depth rises only after SAVEPOINT succeeds; after a failure the same name is used again
    // next time.
    ++m_savepointDepth;
    return name;
}

void Session::rollbackToSavepoint(const QString& name)
{
    execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
}

void Session::releaseSavepoint(const QString& name)
{
    execute(QStringLiteral("RELEASE SAVEPOINT ") + name);
    // The check keeps the depth from going below zero.
    if (m_savepointDepth > 0)
        --m_savepointDepth;
}

template <class F> auto Session::run(F&& f)
{
    claim();
    // Inside an open transaction the statement just joins it and is not committed here.
    if (inTransaction())
        return f(*m_transaction);
    // Auto-commit: the statement gets its own transaction, committed at once or rolled back on failure.
    db::Transaction own(*m_connection, db::TransactionMode::ReadWrite);
    if constexpr (std::is_void_v<decltype(f(own))>) {
        f(own);
        own.commit();
    } else {
        auto result = f(own);
        own.commit();
        return result;
    }
}

db::QueryResult Session::query(const QString& sql, const QVariantList& params)
{
    return run([&](db::Transaction& t) { return m_connection->query(t, sql, params); });
}

qint64 Session::execute(const QString& sql, const QVariantList& params, db::Row* returning)
{
    return run([&](db::Transaction& t) { return m_connection->execute(t, sql, params, returning); });
}

QVariant Session::scalar(const QString& sql, const QVariantList& params)
{
    return query(sql, params).first();
}

TransactionGuard::TransactionGuard(Session& session, Join join) : m_session(session)
{
    // For example, an outer guard starts and owns the transaction; an inner AtSavepoint guard sets
    // RZ_SAVEPOINT_1; an inner guard that joins any other way holds nothing, so its commit and
    // rollback do nothing.
    if (!session.inTransaction()) {
        session.startTransaction();
        m_owner = true;
    } else if (join == Join::AtSavepoint) {
        m_savepoint = session.setSavepoint();
    }
}

TransactionGuard::~TransactionGuard()
{
    // Rolls back only if the transaction is still open; a destructor must not throw, so errors are
    // swallowed.
    if ((m_owner || !m_savepoint.isEmpty()) && m_session.inTransaction()) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void TransactionGuard::commit()
{
    // Clearing both fields first makes a second commit, and the destructor, do nothing.
    const QString savepoint = std::exchange(m_savepoint, QString());
    if (std::exchange(m_owner, false))
        m_session.commit();
    else if (!savepoint.isEmpty())
        m_session.releaseSavepoint(savepoint);
}

void TransactionGuard::rollback()
{
    const QString savepoint = std::exchange(m_savepoint, QString());
    if (std::exchange(m_owner, false)) {
        m_session.rollback();
    } else if (!savepoint.isEmpty()) {
        // The savepoint outlives the rollback to it; released, it holds nothing back.
        m_session.rollbackToSavepoint(savepoint);
        m_session.releaseSavepoint(savepoint);
    }
}

} // namespace rz
