#include "core/db/Connection.h"

#include "core/base/StopSignals.h"
#include "core/db/DbError.h"
#include "core/db/FbApi.h"
#include "core/db/Statement.h"

#include <QRegularExpression>

namespace rz::db {

using namespace Firebird;

namespace {

constexpr int kStatementCacheSize = 256;

IXpbBuilder* connectionBlock(ThrowStatusWrapper& st, const ConnectionTarget& target, bool creating,
                             bool forcedWrites = true)
{
    IXpbBuilder* dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    // The server account: ROZIZODA_DB_USER (SYSDBA when not set) with the password given, or else the one in
    // ROZIZODA_DB_PASSWORD. Neither is ever on a command line. The embedded engine checks no password.
    const QByteArray user = target.isRemote() ? qgetenv("ROZIZODA_DB_USER").trimmed() : QByteArray();
    dpb->insertString(&st, isc_dpb_user_name, user.isEmpty() ? "SYSDBA" : user.constData());
    if (target.isRemote()) {
        const QByteArray password =
            target.password.isEmpty() ? qgetenv("ROZIZODA_DB_PASSWORD") : target.password.toUtf8();
        if (!password.isEmpty())
            dpb->insertString(&st, isc_dpb_password, password.constData());
    }
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    if (creating) {
        dpb->insertInt(&st, isc_dpb_page_size, 16384);
        dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        dpb->insertInt(&st, isc_dpb_force_write, forcedWrites ? 1 : 0);
    }
    return dpb;
}

// Runs an attach or create. An error about the file itself names the file the program asked for, and the
// program's own handling of the stop signals is put back over the one the client library installs when it
// attaches.
template <class F> IAttachment* attaching(const ConnectionTarget& target, F&& f)
{
    IAttachment* att = nullptr;
    try {
        att = fb::guarded(std::forward<F>(f));
    } catch (const DbError& e) {
        stopsignals::reinstall();
        throw e.aboutFile(target.database);
    }
    stopsignals::reinstall();
    return att;
}

} // namespace

bool ConnectionTarget::isRemote() const
{
    // "C:\..." is a local Windows path; "host:path" and "host/port:path" name a server.
    static const QRegularExpression server(QStringLiteral("^[A-Za-z0-9_.\\-\\[\\]]{2,}(/[0-9A-Za-z]+)?:"));
    return server.match(database).hasMatch();
}

Connection::Connection(IAttachment* handle, QString database) : m_handle(handle), m_database(std::move(database)) {}

std::unique_ptr<Connection> Connection::attach(const ConnectionTarget& target)
{
    const QByteArray name = target.database.toUtf8();
    IAttachment* att = attaching(target, [&](ThrowStatusWrapper& st) {
        IXpbBuilder* dpb = connectionBlock(st, target, false);
        IAttachment* a = nullptr;
        try {
            a = fb::provider()->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        } catch (...) {
            dpb->dispose();
            throw;
        }
        dpb->dispose();
        return a;
    });
    return std::unique_ptr<Connection>(new Connection(att, target.database));
}

std::unique_ptr<Connection> Connection::create(const ConnectionTarget& target, bool forcedWrites)
{
    const QByteArray name = target.database.toUtf8();
    IAttachment* att = attaching(target, [&](ThrowStatusWrapper& st) {
        IXpbBuilder* dpb = connectionBlock(st, target, true, forcedWrites);
        IAttachment* a = nullptr;
        try {
            a = fb::provider()->createDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        } catch (...) {
            dpb->dispose();
            throw;
        }
        dpb->dispose();
        return a;
    });
    return std::unique_ptr<Connection>(new Connection(att, target.database));
}

void Connection::setForcedWrites(const ConnectionTarget& target, bool on)
{
    const QByteArray name = target.database.toUtf8();
    attaching(target, [&](ThrowStatusWrapper& st) {
        IXpbBuilder* dpb = connectionBlock(st, target, false);
        dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
        IAttachment* a = nullptr;
        try {
            a = fb::provider()->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        } catch (...) {
            dpb->dispose();
            throw;
        }
        dpb->dispose();
        a->detach(&st);
        return static_cast<IAttachment*>(nullptr);
    });
}

void Connection::dropDatabase()
{
    m_statements.clear();
    if (!m_handle)
        return;
    fb::guarded([&](ThrowStatusWrapper& st) { m_handle->dropDatabase(&st); });
    m_handle = nullptr;
}

Connection::~Connection()
{
    m_statements.clear();
    if (m_handle) {
        try {
            fb::guarded([&](ThrowStatusWrapper& st) { m_handle->detach(&st); });
        } catch (...) {
            m_handle->release();
        }
    }
}

std::shared_ptr<Statement> Connection::statement(const QString& sql)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) {
        if (it.value().use_count() == 1)
            return it.value();
        return std::make_shared<Statement>(*this, sql); // the cached one has a cursor open
    }
    auto s = std::make_shared<Statement>(*this, sql);
    if (m_statements.size() >= kStatementCacheSize) {
        for (auto i = m_statements.begin(); i != m_statements.end();)
            i = i.value().use_count() == 1 ? m_statements.erase(i) : std::next(i);
    }
    m_statements.insert(sql, s);
    return s;
}

QueryResult Connection::query(Transaction& transaction, const QString& sql, const QVariantList& params)
{
    return statement(sql)->query(transaction, params);
}

qint64 Connection::execute(Transaction& transaction, const QString& sql, const QVariantList& params, Row* returning)
{
    return statement(sql)->execute(transaction, params, returning);
}

void Connection::cancelOperation() noexcept
{
    // The engine refuses a cancel when nothing runs ("nothing to cancel"): the statement it was meant for has
    // ended anyway. Any other refusal leaves the statement running to its end, which is all a cancel can miss.
    try {
        fb::guarded([&](ThrowStatusWrapper& st) { m_handle->cancelOperation(&st, fb_cancel_raise); });
    } catch (const DbError&) {
    }
}

void Connection::dropPendingCancel()
{
    // Switching cancelling off clears a cancel still waiting; on again, the next search can be cancelled.
    fb::guarded([&](ThrowStatusWrapper& st) {
        m_handle->cancelOperation(&st, fb_cancel_disable);
        m_handle->cancelOperation(&st, fb_cancel_enable);
    });
}

} // namespace rz::db
