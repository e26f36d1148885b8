#pragma once

#include "core/db/QueryResult.h"
#include "core/db/Transaction.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <memory>

namespace Firebird {
class IAttachment;
}

namespace rz::db {

class Statement;

// Where a database lives: a file path opens it with the engine inside this process; "host:path" or
// "host/port:path" opens it on a Firebird server (port 3050 unless given).
struct ConnectionTarget
{
    QString database;
    QString password; // the server account's password; never shown, not needed for a file path

    bool isRemote() const;
};

// One attachment to one database, with the statements prepared on it.
class Connection
{
public:
    static std::unique_ptr<Connection> attach(const ConnectionTarget& target);
    // Creates a new database file (UTF8) and attaches to it. Forced writes stay on for every database the
    // program keeps; only a file being filled in bulk, which is thrown away if anything fails, is made
    // without them and switched over before it is used.
    static std::unique_ptr<Connection> create(const ConnectionTarget& target, bool forcedWrites = true);
    // Switches forced writes of a database on or off (it must not be open elsewhere).
    static void setForcedWrites(const ConnectionTarget& target, bool on);
    ~Connection();
    // Deletes the database this connection is attached to (it must be the only attachment) and detaches: a
    // database made on a server that failed half way is not left there under its name.
    void dropDatabase();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& database() const { return m_database; }
    Firebird::IAttachment* handle() const { return m_handle; }

    // A prepared statement for the text. The same text gets the same prepared statement back unless that one
    // is busy with an open cursor.
    std::shared_ptr<Statement> statement(const QString& sql);

    QueryResult query(Transaction& transaction, const QString& sql, const QVariantList& params = {});
    qint64 execute(Transaction& transaction, const QString& sql, const QVariantList& params = {},
                   Row* returning = nullptr);

    // Cancels the statement that is running on this connection; safe to call from another thread, and when
    // nothing runs.
    void cancelOperation() noexcept;
    // A cancel that reached the engine just as its statement was ending can stay behind and cancel the next
    // statement instead; this drops it. Call it only while nothing runs on the connection.
    void dropPendingCancel();

private:
    Connection(Firebird::IAttachment* handle, QString database);

    Firebird::IAttachment* m_handle = nullptr;
    QString m_database;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
};

} // namespace rz::db
