/*
 * Wraps one engine transaction handle: the constructor builds a parameter buffer for the chosen
 * mode and starts the transaction on the connection, commit and rollback end it, and the move
 * operations hand the handle from one object to another. A null handle marks a transaction that
 * was never started, has ended or was moved from; commit and rollback then do nothing. Destruction
 * and move-assignment roll back whatever is still open and swallow the errors.
 */
#include "core/db/Transaction.h"

#include "core/db/Connection.h"
#include "core/db/FbApi.h"

#include <utility>

namespace rz::db {

using namespace Firebird;

Transaction::Transaction(Connection& connection, TransactionMode mode) : m_connection(&connection), m_mode(mode)
{
    m_handle = fb::guarded([&](ThrowStatusWrapper& st) {
        IXpbBuilder* tpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        switch (mode) {
        case TransactionMode::ReadWrite:
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
            tpb->insertTag(&st, isc_tpb_write);
            tpb->insertTag(&st, isc_tpb_wait);
            // The wait for a locked row ends after kLockTimeoutSeconds (3) instead of blocking
            // until the other transaction finishes.
            tpb->insertInt(&st, isc_tpb_lock_timeout, kLockTimeoutSeconds);
            break;
        case TransactionMode::ReadOnly:
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
            tpb->insertTag(&st, isc_tpb_read);
            break;
        case TransactionMode::Snapshot:
            tpb->insertTag(&st, isc_tpb_concurrency);
            tpb->insertTag(&st, isc_tpb_read);
            break;
        }
        ITransaction* t = nullptr;
        // The builder is disposed on the failure path too, so a failed start does not leak it
        // before the error is rethrown.
        try {
            t = connection.handle()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        } catch (...) {
            tpb->dispose();
            throw;
        }
        tpb->dispose();
        return t;
    });
}

Transaction::Transaction(Transaction&& other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr)), m_handle(std::exchange(other.m_handle, nullptr)),
      m_mode(other.m_mode)
{
}

Transaction& Transaction::operator=(Transaction&& other) noexcept
{
    if (this != &other) {
        // The transaction this object still holds is rolled back before it takes over the other
        // one's handle, so the old transaction is not left open with nothing pointing at it.
        if (m_handle) {
            try {
                rollback();
            } catch (...) {
            }
        }
        m_connection = std::exchange(other.m_connection, nullptr);
        m_handle = std::exchange(other.m_handle, nullptr);
        m_mode = other.m_mode;
    }
    return *this;
}

Transaction::~Transaction()
{
    if (m_handle) {
        try {
            rollback();
        } catch (...) {
            // The connection may be gone; the engine rolls back what it cannot finish.
        }
    }
}

void Transaction::commit()
{
    if (!m_handle)
        return;
    fb::guarded([&](ThrowStatusWrapper& st) { m_handle->commit(&st); });
    // The handle is cleared only after commit succeeds; if commit throws, it stays set, so a later
    // rollback or the destructor can still end the transaction.
    m_handle = nullptr; // commit released the interface
}

void Transaction::rollback()
{
    if (!m_handle)
        return;
    // The handle is cleared before the call, so a rollback that fails is not tried again by the
    // destructor; the interface is then released here, since no member refers to it any more.
    ITransaction* h = std::exchange(m_handle, nullptr);
    try {
        fb::guarded([&](ThrowStatusWrapper& st) { h->rollback(&st); });
    } catch (...) {
        h->release();
        throw;
    }
}

} // namespace rz::db
