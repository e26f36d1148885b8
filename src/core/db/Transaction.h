#pragma once

namespace Firebird {
class ITransaction;
}

namespace rz::db {

class Connection;

enum class TransactionMode {
    // Read committed, record versions, waits a few seconds for a row another workstation holds, then fails
    // with an update conflict instead of freezing the window.
    ReadWrite,
    // Read committed and read only: started as already committed by the engine, it holds nothing back and
    // may stay open as long as a grid keeps its cursor.
    ReadOnly,
    // One consistent view for a report that runs several statements.
    Snapshot,
};

// An engine transaction. Rolled back on destruction unless committed.
class Transaction
{
public:
    Transaction() = default;
    Transaction(Connection& connection, TransactionMode mode);
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&& other) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    bool isActive() const { return m_handle != nullptr; }
    TransactionMode mode() const { return m_mode; }
    void commit();
    void rollback();
    Connection* connection() const { return m_connection; }
    Firebird::ITransaction* handle() const { return m_handle; }

    static constexpr int kLockTimeoutSeconds = 3;

private:
    Connection* m_connection = nullptr;
    Firebird::ITransaction* m_handle = nullptr;
    TransactionMode m_mode = TransactionMode::ReadWrite;
};

} // namespace rz::db
