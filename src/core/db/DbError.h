#pragma once

#include "core/base/Error.h"

#include <QList>

namespace Firebird {
class IStatus;
}

namespace rz::db {

// Engine error codes that the program reacts to (first code of the status vector unless said otherwise).
namespace code {
constexpr qint64 kArithmetic = 335544321;   // arithmetic exception, numeric overflow or string truncation
constexpr qint64 kConversion = 335544334;   // conversion error from string
constexpr qint64 kDeadlock = 335544336;     // deadlock / update conflict
constexpr qint64 kIoError = 335544344;      // I/O error: missing or unreadable file
constexpr qint64 kLockConflict = 335544345; // lock conflict on no wait transaction
constexpr qint64 kUnavailable = 335544375;  // unavailable database
constexpr qint64 kLockTimeout = 335544510;  // lock time-out on wait transaction
constexpr qint64 kUniqueKey = 335544665;    // violation of PRIMARY or UNIQUE KEY constraint
constexpr qint64 kNotNull = 335544347;      // validation error: value not allowed (null in a not null column)
constexpr qint64 kNullNotAllowed = 335544347;
constexpr qint64 kCancelled = 335544794;      // operation was cancelled
constexpr qint64 kNetRead = 335544726;        // error reading data from the connection
constexpr qint64 kNetWrite = 335544727;       // error writing data to the connection
constexpr qint64 kNetwork = 335544721;        // unable to complete network request to host
constexpr qint64 kConnectionLost = 335544741; // connection lost to database
constexpr qint64 kShutdown = 335544856;       // connection shutdown
constexpr qint64 kAttShutdown = 335545106;    // attachment shutdown
constexpr qint64 kStringTruncation = 335544914;
constexpr qint64 kNoDatabase = 335544734;   // database file not found (server side message)
constexpr qint64 kNoPermission = 335544352; // no permission
constexpr qint64 kLoginFailed = 335544472;  // user name and password are not defined
} // namespace code

class DbError : public rz::Error
{
public:
    enum class Kind {
        UniqueKey,      // a key or unique value already stored
        UpdateConflict, // the row was changed or is held by another workstation
        TooLong,        // a text longer than its column, or a number out of range
        Conversion,     // a value of the wrong kind (letters where a number is expected)
        NotNull,        // a required value is missing
        ConnectionLost, // the server or the network went away
        FileProblem,    // missing or unreadable database file
        InUse,          // another program holds the database open
        Cancelled,      // the statement was cancelled on purpose
        Other,
    };

    DbError(Kind kind, const QString& userMessage, const QString& engineMessage, QList<qint64> codes);

    // Builds the error from a failed engine call's status vector.
    static DbError fromStatus(Firebird::IStatus* status);

    Kind kind() const { return m_kind; }
    // The engine's message text, several lines joined by "\n-"; it contains "UNIQUE KEY" for a key violation.
    QString engineMessage() const { return detail(); }
    QList<qint64> codes() const { return m_codes; }
    bool hasCode(qint64 c) const { return m_codes.contains(c); }

private:
    Kind m_kind;
    QList<qint64> m_codes;
};

} // namespace rz::db
