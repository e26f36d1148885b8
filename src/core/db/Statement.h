#pragma once

#include "core/db/QueryResult.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <memory>

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
} // namespace Firebird

namespace rz::db {

class Connection;
class Transaction;
class Cursor;

// Watches the statements a piece of the program runs (the benchmark replays them against the engine alone to
// tell the program's own cost from the database's). Unset in normal use.
class StatementObserver
{
public:
    virtual ~StatementObserver() = default;
    virtual void executed(const QString& sql, const QVariantList& params) = 0;
    // A cursor was opened; returns an id that fetched() reports rows for.
    virtual int opened(const QString& sql, const QVariantList& params) = 0;
    virtual void fetched(int cursorId) = 0;
    // The cursor reached its end (the engine had to look at every candidate row).
    virtual void exhausted(int cursorId) { Q_UNUSED(cursorId) }
};
void setStatementObserver(StatementObserver* observer);

// A statement prepared once on a connection and run many times with bound values. Values go to the engine as
// parameters ("?"), never into the statement's text. A QString bound to a memo column is written as a text
// BLOB; a null QVariant is SQL NULL.
//
// Result values come back as QVariant: integers as int or qlonglong, doubles, QString (UTF-8), QDate, QTime,
// QDateTime, text BLOBs as QString; SQL NULL as a null QVariant of the column's type.
class Statement : public std::enable_shared_from_this<Statement>
{
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return m_sql; }
    // True when the statement returns rows through a cursor (a select).
    bool returnsRows() const { return m_isSelect; }
    QStringList columnNames() const { return m_columnNames; }
    int parameterCount() const { return m_inputCount; }
    // The engine's access plan, as isql's SET PLAN shows it ("PLAN (USEDPARTS ORDER ...)"): which tables it reads
    // through which index, and which it reads whole (NATURAL).
    QString plan() const;

    // Runs a statement that has no cursor. A RETURNING clause's values are written to *returning.
    // Returns the number of rows that the statement changed.
    qint64 execute(Transaction& transaction, const QVariantList& params = {}, Row* returning = nullptr);

    // Opens a cursor over the statement's rows; the cursor keeps the statement alive.
    Cursor open(Transaction& transaction, const QVariantList& params = {});

    // Every row, for small results.
    QueryResult query(Transaction& transaction, const QVariantList& params = {});

private:
    friend class Cursor;
    struct Input;
    Input bind(Transaction& transaction, const QVariantList& params);
    // Refuses a text that cannot be stored as it is: half a character, or more characters than a parameter of
    // that type, character set and length in bytes holds.
    void checkText(const QString& text, unsigned engineType, unsigned charSet, unsigned length) const;
    // Refuses a number that is not finite (NaN, an infinity), whatever column it is bound to.
    void checkFinite(double value, int position) const;
    Row readRow(Transaction& transaction, const unsigned char* buffer) const;

    Connection& m_connection;
    QString m_sql;
    Firebird::IStatement* m_handle = nullptr;
    Firebird::IMessageMetadata* m_inMeta = nullptr;
    Firebird::IMessageMetadata* m_outMeta = nullptr;
    unsigned m_outLength = 0;
    int m_inputCount = 0;
    bool m_isSelect = false;
    QStringList m_columnNames;
    struct OutField
    {
        unsigned type, subType, length, offset, nullOffset, charSet;
        int scale;
    };
    QVector<OutField> m_out;
};

// An open result set. Rows are read one at a time; nothing is read ahead beyond what the engine prefetches.
class Cursor
{
public:
    Cursor() = default;
    Cursor(std::shared_ptr<Statement> statement, Transaction& transaction, Firebird::IResultSet* resultSet,
           int observedId = -1);
    Cursor(Cursor&& other) noexcept;
    Cursor& operator=(Cursor&& other) noexcept;
    ~Cursor();

    bool isOpen() const { return m_resultSet != nullptr; }
    QStringList columnNames() const { return m_statement ? m_statement->columnNames() : QStringList(); }
    // Reads the next row into row; false at the end (the cursor is then closed).
    bool fetch(Row& row);
    void close();

private:
    std::shared_ptr<Statement> m_statement;
    Transaction* m_transaction = nullptr;
    Firebird::IResultSet* m_resultSet = nullptr;
    QByteArray m_buffer;
    int m_observedId = -1;
};

} // namespace rz::db
