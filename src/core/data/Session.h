#pragma once

#include "core/db/Connection.h"

#include <QString>
#include <QVariantList>
#include <functional>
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

    // The attachment, for statements this thread runs on it directly (grids with cursors of their own). Ends a
    // loan first, like every other use of the session.
    db::Connection& connection()
    {
        claim();
        return *m_connection;
    }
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

    // The transaction of the running command; null outside one.
    db::Transaction* transaction() { return inTransaction() ? &*m_transaction : nullptr; }

    // A search typed into a quick search window while a command is open must see the command's own rows, which
    // only this attachment, inside the command's transaction, can read; and it must run off the interface
    // thread, so that the window keeps answering. The attachment is therefore lent to the search thread, and
    // reclaim is what cancels that search and waits for it. Until the loan ends, the first use of the session
    // from the interface thread (any statement, a transaction, a savepoint, a grid reading its next rows) calls
    // reclaim first: the attachment is never used from two threads at once.
    void lend(std::function<void()> reclaim);
    void endLoan() { m_reclaim = nullptr; }
    bool isLent() const { return static_cast<bool>(m_reclaim); }
    // Ends a loan, if any, before this thread uses the attachment.
    void claim();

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
    std::function<void()> m_reclaim;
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
