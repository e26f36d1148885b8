#include "core/data/Session.h"

#include "core/db/DbError.h"

namespace rz {

Session::Session(std::unique_ptr<db::Connection> connection) : m_connection(std::move(connection)) {}

Session::~Session()
{
    m_transaction.reset(); // rolls back whatever was left open
}

void Session::startTransaction()
{
    if (inTransaction())
        throw rz::Error(QStringLiteral("A transaction is already active."));
    m_transaction.emplace(*m_connection, db::TransactionMode::ReadWrite);
}

void Session::commit()
{
    if (!m_transaction)
        return;
    try {
        m_transaction->commit();
    } catch (...) {
        m_transaction.reset();
        throw;
    }
    m_transaction.reset();
}

void Session::rollback()
{
    if (!m_transaction)
        return;
    try {
        m_transaction->rollback();
    } catch (...) {
        m_transaction.reset();
        throw;
    }
    m_transaction.reset();
}

template <class F> auto Session::run(F&& f)
{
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

TransactionGuard::TransactionGuard(Session& session) : m_session(session)
{
    if (!session.inTransaction()) {
        session.startTransaction();
        m_owner = true;
    }
}

TransactionGuard::~TransactionGuard()
{
    if (m_owner && m_session.inTransaction()) {
        try {
            m_session.rollback();
        } catch (...) {
        }
    }
}

void TransactionGuard::commit()
{
    if (m_owner)
        m_session.commit();
    m_owner = false;
}

void TransactionGuard::rollback()
{
    if (m_owner)
        m_session.rollback();
    m_owner = false;
}

} // namespace rz
