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
constexpr qint64 kNoDatabase = 335544734;      // database file not found (server side message)
constexpr qint64 kNoPermission = 335544352;    // no permission
constexpr qint64 kLoginFailed = 335544472;     // user name and password are not defined
constexpr qint64 kBadDbFormat = 335544323;     // file is not a valid database
constexpr qint64 kDbCorrupt = 335544335;       // database file appears corrupt
constexpr qint64 kBadParameters = 335544325;   // bad parameters on attach or create database
constexpr qint64 kCharsetNotFound = 335544509; // CHARACTER SET is not defined (a file left half made)
constexpr qint64 kIoRead = 335544736;          // error while trying to read from file
constexpr qint64 kTableUnknown = 335544580;    // Table unknown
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
        Damaged,        // the file is not a database of ours, or was damaged or left half made
        NoPermission,   // the file may not be changed (or not even read) by this user
        InUse,          // another program holds the database open
        Cancelled,      // the statement was cancelled on purpose
        Other,
    };

    DbError(Kind kind, const QString& userMessage, const QString& engineMessage, QList<qint64> codes);

    // Builds the error from a failed engine call's status vector.
    static DbError fromStatus(Firebird::IStatus* status);

    // The same error, its words naming the database file when it is about the file itself (missing,
    // damaged, no permission). The connection calls it with the file it was asked to open, because the
    // engine does not name the file in every message.
    DbError aboutFile(const QString& file) const;

    // What the shop owner reads about a database file that is damaged or is not one of ours, and about one
    // the program may not change.
    static QString damagedFileMessage(const QString& file);
    static QString readOnlyFileMessage(const QString& file);

    Kind kind() const { return m_kind; }
    // The engine's message text, several lines joined by "\n-"; it contains "UNIQUE KEY" for a key violation.
    QString engineMessage() const { return detail(); }
    QList<qint64> codes() const { return m_codes; }
    bool hasCode(qint64 c) const { return m_codes.contains(c); }

private:
    Kind m_kind;
    QList<qint64> m_codes;
    int m_osError = 0; // the operating system's error number (errno) the engine reported, 0 when none
};

} // namespace rz::db
