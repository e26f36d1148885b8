/*
 * Builds the record helpers' statements from fixed templates, putting checked table and column
 * names into the text and passing user values as bound parameters. Each helper clears the shared
 * result rows before it runs, so a failed or refused lookup leaves nothing behind in rows().
 * Values are checked against the same length limit that quoting applies. A value too long for its
 * column counts as matching no row rather than as an error.
 */
#include "core/data/RecordHelpers.h"

#include "core/base/Catalogue.h"
#include "core/base/Error.h"
#include "core/base/MessageFunnel.h"
#include "core/data/Session.h"
#include "core/db/DbError.h"

#include <QRegularExpression>

namespace rz {

namespace {

// The general-purpose statements of the record helpers, with %s for the program's own table and column names
// and '%s' for the value, which is bound.
const QString kDistinctValues = QStringLiteral("select distinct %s from %s ");
// Filled through statementWithNames with {table, column}, this becomes "Select * from T where C =
// ? ".
const QString kRowByValue = QStringLiteral("Select * from %s where %s = '%s' ");
const QString kColumnByValue = QStringLiteral("Select %s from %s where %s = '%s' ");
const QString kDeleteWhere = QStringLiteral("Delete from %s where %s = '%s' ");

// Accepts a letter or underscore, followed by letters, digits, underscores or dollar signs.
// "PARTS" passes; a name with a space, a quote or a semicolon throws before any statement is
// built.
QString checkedIdentifier(const QString& name)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!ident.match(name).hasMatch())
        throw rz::Error(QStringLiteral("\"%1\" is not a table or column name.").arg(name));
    return name;
}

// Values are bound, so they need no doubling; they are held to the same length as a quoted text.
QString checkedValue(const QString& value)
{
    // The quoted copy is discarded; the call is made only for its length check, which throws on
    // text that would exceed kMaxStatementText once doubled.
    quoteForStatement(value);
    return value;
}

} // namespace

QString quoteForStatement(const QString& text)
{
    QString out = text;
    if (!text.trimmed().isEmpty() && text.contains(QLatin1Char('\'')))
        out.replace(QLatin1Char('\''), QStringLiteral("''"));
    // The limit is applied after doubling, so 2000 apostrophes become 4000 characters and are
    // refused.
    if (out.size() > kMaxStatementText)
        throw rz::Error(QStringLiteral("The text you entered is too long: at most %1 characters are accepted.")
                            .arg(kMaxStatementText));
    return out;
}

bool isUniqueKeyError(const QString& errorText)
{
    return errorText.indexOf(QLatin1String("UNIQUE KEY")) > 0;
}

QString statementWithNames(const QString& text, const QStringList& identifiers)
{
    QString sql = text;
    // The quoted placeholders are turned into parameters first, so the loop below sees only the
    // bare %s placeholders for names. Identifiers left over once no %s remains are ignored.
    sql.replace(QStringLiteral("'%s'"), QStringLiteral("?"));
    for (const QString& id : identifiers) {
        const int at = sql.indexOf(QStringLiteral("%s"));
        if (at < 0)
            break;
        sql.replace(at, 2, checkedIdentifier(id));
    }
    return sql;
}

RecordHelpers::RecordHelpers(Session& session, MessageFunnel& messages) : m_session(session), m_messages(messages) {}

int RecordHelpers::runQuery(const QString& sql, const QVariantList& params)
{
    // Clearing first means rows() is empty rather than stale if the query throws.
    m_rows = {};
    m_rows = m_session.query(sql, params);
    return m_rows.size();
}

bool RecordHelpers::execute(const QString& sql, const QVariantList& params)
{
    m_rows = {};
    m_session.execute(sql, params);
    return true;
}

void RecordHelpers::fillDistinctList(const QString& column, const QString& table, QStringList& target)
{
    runQuery(statementWithNames(kDistinctValues, {column, table}));
    for (const db::Row& r : m_rows.rows)
        target << (r.isEmpty() || r[0].isNull() ? QString() : r[0].toString()); // an empty value is no "0"
    // The rows are already copied into target, so they are not kept.
    m_rows = {};
}

namespace {
// A value longer than its column cannot be stored in it, so it matches no row.
template <class F> void noMatchWhenTooLong(F&& run)
{
    try {
        run();
    } catch (const db::DbError& e) {
        // Only a value longer than its column is treated as no match; any other database failure
        // still reaches the caller.
        if (e.kind() != db::DbError::Kind::TooLong)
            throw;
    }
}
} // namespace

bool RecordHelpers::findKey(const QString& column, const QString& table, const QString& value,
                            const QString& resultColumn, int* key)
{
    // The rows must be empty before the call, so that a value too long for its column reads as no
    // match below.
    m_rows = {};
    noMatchWhenTooLong([&] { runQuery(statementWithNames(kRowByValue, {table, column}), {checkedValue(value)}); });
    if (key)
        *key = m_rows.isEmpty() ? 0 : m_rows.value(0, resultColumn).toInt();
    return !m_rows.isEmpty();
}

int RecordHelpers::lookUpInteger(const QString& column, const QString& table, const QString& value,
                                 const QString& resultColumn)
{
    m_rows = {};
    noMatchWhenTooLong([&] {
        runQuery(statementWithNames(kColumnByValue, {resultColumn, table, column}), {checkedValue(value)});
    });
    return m_rows.isEmpty() ? 0 : m_rows.first().toInt();
}

void RecordHelpers::deleteWhere(const QString& column, const QString& table, const QString& value,
                                const QString& question)
{
    if (value.trimmed().isEmpty())
        return;
    // The length is checked before the question, so the user is never asked about text that could
    // not be deleted.
    checkedValue(value);
    if (!m_messages.ask(question.isEmpty() ? catalogue::text(Text::ConfirmDeleteRecord) : question))
        return;
    execute(statementWithNames(kDeleteWhere, {table, column}), {value});
    m_messages.inform(catalogue::text(Text::RecordDeleted));
}

} // namespace rz
