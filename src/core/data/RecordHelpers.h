#pragma once

#include "core/base/CatalogueText.h"
#include "core/db/QueryResult.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace rz {

class Session;
class MessageFunnel;

// The longest text that a statement accepts from the user, counted after doubling apostrophes.
constexpr int kMaxStatementText = 3999;

// Doubles every apostrophe of a text that is not blank and contains one; other texts come back unchanged.
// Throws rz::Error when the result is longer than kMaxStatementText.
QString quoteForStatement(const QString& text);

// True when an error text names a key violation: it contains "UNIQUE KEY" after its first character.
bool isUniqueKeyError(const QString& errorText);

// A statement with its values bound: every '%s' in quotes becomes a parameter, the other %s are filled in order
// with the identifiers (table and column names that the program itself supplies; anything else is refused).
QString statementWithNames(const QString& text, const QStringList& identifiers);

// The helpers around the general-purpose query. Each call replaces the query's rows, which stay readable
// through rows() until the next call. Values are bound, never spliced into the statement text.
class RecordHelpers
{
public:
    RecordHelpers(Session& session, MessageFunnel& messages);

    // Runs a statement; returns the number of rows.
    int runQuery(const QString& sql, const QVariantList& params = {});
    // Runs a statement as a command.
    bool execute(const QString& sql, const QVariantList& params = {});
    // Appends the distinct values of a column, as text, in row order.
    void fillDistinctList(const QString& column, const QString& table, QStringList& target);
    // True when a row of table has column = value; *key receives that row's resultColumn (0 when none).
    bool findKey(const QString& column, const QString& table, const QString& value, const QString& resultColumn,
                 int* key = nullptr);
    // The integer resultColumn of the first row with column = value; 0 when no row matches.
    int lookUpInteger(const QString& column, const QString& table, const QString& value, const QString& resultColumn);
    // Asks, then deletes the rows with column = value and says so. A blank value does nothing. The question is
    // the catalogue's unless the caller gives one that names what goes ("Delete technician T-1 Ann Lee?").
    void deleteWhere(const QString& column, const QString& table, const QString& value, const QString& question = {});

    const db::QueryResult& rows() const { return m_rows; }

private:
    Session& m_session;
    MessageFunnel& m_messages;
    db::QueryResult m_rows;
};

} // namespace rz
