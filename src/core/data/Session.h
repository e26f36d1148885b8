#pragma once

#include "core/db/Connection.h"

#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace rz {

// The program's one connection. Statements outside an explicit transaction commit by themselves; inside one
// they wait for its commit or rollback. Commands do not call startTransaction/commit themselves: they hold a
// TransactionGuard.
class Session
{
public:
    explicit Session(std::unique_ptr<db::Connection> connection);
    ~Session();

    db::Connection& connection() { return *m_connection; }
    QString database() const { return m_connection->database(); }

    void startTransaction();
    bool inTransaction() const { return m_transaction.has_value() && m_transaction->isActive(); }
    void commit();
    void rollback();

    // A mark inside the active transaction: the work done after it can be undone on its own
    // (rollbackToSavepoint) or kept as part of the transaction (releaseSavepoint), while the work before it
    // stays either way. Returns the mark's name, unique among the savepoints alive. Throws when no transaction is
    // active.
    QString setSavepoint();
    void rollbackToSavepoint(const QString& name);
    void releaseSavepoint(const QString& name);

    // Rows of a statement, in full (for small results).
    db::QueryResult query(const QString& sql, const QVariantList& params = {});
    // Runs a command; returns the number of rows changed. A RETURNING clause's values go to *returning.
    qint64 execute(const QString& sql, const QVariantList& params = {}, db::Row* returning = nullptr);
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

private:
    template <class F> auto run(F&& f);

    std::unique_ptr<db::Connection> m_connection;
    std::optional<db::Transaction> m_transaction;
    int m_savepointDepth = 0;
};

// Starts a transaction unless one is active, commits only the transaction it started, and rolls that one back
// when it goes out of scope uncommitted (an exception, an early return). Inside a command's transaction a
// plain guard is a no-op: the command's own commit or rollback decides. A guard that joins AtSavepoint marks
// a savepoint instead, so that its rollback undoes its own part of the command (one vehicle of the customer
// window) and nothing before it; its commit keeps that part for the command's own commit or rollback.
class [[nodiscard]] TransactionGuard
{
public:
    enum class Join { Plainly, AtSavepoint };

    explicit TransactionGuard(Session& session, Join join = Join::Plainly);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    bool ownsTransaction() const { return m_owner; }
    void commit();
    void rollback();

private:
    Session& m_session;
    bool m_owner = false;
    QString m_savepoint; // empty when the guard holds none
};

} // namespace rz
