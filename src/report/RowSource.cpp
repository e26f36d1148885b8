/*
 * Records carry one row by lower-cased column name. ReadView picks the session's running
 * transaction or opens a snapshot of its own. SqlRowSource builds a fresh statement and cursor on
 * each open() and fetches one row per next(). ListRowSource replays rows it already holds. Each
 * SqlRowSource keeps its ReadView alive through a shared pointer, so the transaction its cursor
 * reads in lasts as long as any source that uses it.
 */
#include "report/RowSource.h"

#include "core/data/Session.h"
#include "core/db/Connection.h"
#include "core/db/Statement.h"
#include "core/db/Transaction.h"

namespace rz::report {

void Record::setColumns(const QStringList& columns)
{
    // next() calls this for every row, so an unchanged column list skips rebuilding the index.
    if (columns == m_columns)
        return;
    m_columns = columns;
    m_index.clear();
    // With duplicate names the later column wins, since insert replaces: for "ID","id" the key
    // "id" maps to 1.
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(columns[i].toLower(), i);
}

QVariant Record::value(const QString& name) const
{
    const auto it = m_index.constFind(name.toLower());
    // An unknown name, or a row shorter than its column list, gives an invalid QVariant rather
    // than an error.
    if (it == m_index.constEnd() || it.value() >= m_values.size())
        return {};
    return m_values[it.value()];
}

ReadView::ReadView(Session& session)
{
    db::Transaction* running = session.transaction();
    m_connection = &session.connection();
    // A borrowed transaction is not owned; m_own stays empty, so the destructor never commits it.
    if (running) {
        m_transaction = running;
    } else {
        m_own = std::make_unique<db::Transaction>(*m_connection, db::TransactionMode::Snapshot);
        m_transaction = m_own.get();
    }
}

ReadView::~ReadView()
{
    // Only the view's own snapshot is committed here, and any failure is swallowed because a
    // destructor must not throw.
    if (m_own && m_own->isActive()) {
        try {
            m_own->commit();
        } catch (...) {
            // A read-only view has nothing to keep; the engine lets it go with the attachment.
        }
    }
}

db::QueryResult ReadView::query(const QString& sql, const QVariantList& values)
{
    const auto statement = std::make_shared<db::Statement>(*m_connection, sql);
    return statement->query(*m_transaction, values);
}

struct SqlRowSource::Cursor
{
    db::Cursor cursor;
    QStringList columns;
};

SqlRowSource::SqlRowSource(std::shared_ptr<ReadView> view, QString sql, QVariantList values)
    : m_view(std::move(view)), m_sql(std::move(sql)), m_values(std::move(values))
{
}

SqlRowSource::~SqlRowSource() = default;

void SqlRowSource::open()
{
    // Dropped first, so if the statement or cursor throws, next() finds no cursor and returns
    // false.
    m_cursor.reset();
    const auto statement = std::make_shared<db::Statement>(m_view->connection(), m_sql);
    auto cursor = std::make_unique<Cursor>();
    cursor->columns = statement->columnNames();
    cursor->cursor = statement->open(m_view->transaction(), m_values);
    m_cursor = std::move(cursor);
}

bool SqlRowSource::next(Record& record)
{
    if (!m_cursor)
        return false;
    record.setColumns(m_cursor->columns);
    if (m_cursor->cursor.fetch(record.values()))
        return true;
    // At the end the cursor is released, so later calls return false until open() runs again.
    m_cursor.reset();
    return false;
}

ListRowSource::ListRowSource(QStringList columns, QVector<db::Row> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

bool ListRowSource::next(Record& record)
{
    // Past the last row every call returns false; open() sets m_at back to 0.
    if (m_at >= m_rows.size())
        return false;
    record.setColumns(m_columns);
    record.values() = m_rows[m_at++];
    return true;
}

} // namespace rz::report
