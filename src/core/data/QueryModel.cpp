/*
 * Feeds a Qt table view from a select statement. setQuery has two paths: while a command's
 * transaction is active and following is on, it takes the whole result from the session at once;
 * otherwise it opens a cursor in a read-only transaction, reads kBatch rows, and lets fetchMore
 * append further batches. setQueryResponsive does the open-and-first-batch work on a worker thread
 * while a local event loop keeps the interface running, and a generation counter lets a newer call
 * make an older one give way. remap turns the visible names into a grid-to-result column map that
 * data and headerData read through, with formats and alignments keyed by lower-cased column name.
 */
#include "core/data/QueryModel.h"

#include "core/base/Error.h"
#include "core/data/Session.h"
#include "core/db/DbError.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QPointer>
#include <QTime>
#include <utility>

namespace rz {

QueryModel::QueryModel(Session& session, QObject* parent) : QAbstractTableModel(parent), m_session(session) {}

QueryModel::~QueryModel()
{
    // Raising the generation first means a worker whose statement gets cancelled below breaks out
    // instead of retrying.
    ++m_generation;
    // The search is stopped before the cursor and the search connection go, because the worker may
    // still be using the connection in m_searchOn.
    stopSearch();
    closeCursor();
    m_searchConnection.reset();
}

void QueryModel::closeCursor()
{
    // A cursor on the session's attachment gets the session claimed before it is closed, as
    // readBatch does before fetching; exchange clears the flag so a second close does not claim
    // again.
    if (std::exchange(m_cursorOnSession, false))
        m_session.claim();
    m_cursor.close();
    if (m_transaction) {
        // Both places that create m_transaction open it read-only. This runs from the destructor
        // and from error paths, where an exception must not escape, so commit errors are dropped.
        try {
            m_transaction->commit();
        } catch (...) {
        }
        m_transaction.reset();
    }
}

void QueryModel::setQuery(const QString& sql, const QVariantList& params)
{
    // The reset starts before anything is cleared, so views never see rows that are already gone.
    beginResetModel();
    closeCursor();
    m_rows.clear();
    m_columns.clear();
    m_lastError.clear();
    m_sql = sql;
    m_params = params;
    try {
        // Following the command gives the full, uncommitted result and leaves no cursor open; the
        // other branch prepares the statement on the session's connection in a read-only
        // transaction of the model's own.
        if (m_followsCommand && m_session.inTransaction()) {
            const db::QueryResult r = m_session.query(sql, params);
            m_columns = r.columns;
            m_rows = r.rows;
        } else {
            m_transaction = std::make_unique<db::Transaction>(m_session.connection(), db::TransactionMode::ReadOnly);
            auto statement = m_session.connection().statement(sql);
            m_columns = statement->columnNames();
            m_cursor = statement->open(*m_transaction, params);
            // Set before readBatch so that it, and closeCursor, claim the session before touching
            // its connection.
            m_cursorOnSession = true;
            // A result of 40 rows is read in full here and readBatch closes the cursor, so
            // canFetchMore is false; 250 rows leave 150 for fetchMore.
            m_rows = readBatch(kBatch);
        }
    } catch (...) {
        // On failure the model is still left consistent: cursor closed, map rebuilt, and the reset
        // ended to match beginResetModel before the error reaches the caller.
        closeCursor();
        remap();
        endResetModel();
        throw;
    }
    remap();
    endResetModel();
}

void QueryModel::remap()
{
    m_map.clear();
    // With no visible list every result column shows in result order. Otherwise names missing from
    // the result are dropped: for result (ID, NAME, CITY) and visible (city, phone, id) the map is
    // [2, 0].
    if (m_visible.isEmpty()) {
        for (int i = 0; i < m_columns.size(); ++i)
            m_map << i;
        return;
    }
    for (const QString& name : m_visible) {
        const int i = columnIndex(name);
        if (i >= 0)
            m_map << i;
    }
}

void QueryModel::setVisibleColumns(const QStringList& names)
{
    beginResetModel();
    m_visible = names;
    remap();
    endResetModel();
}

void QueryModel::setDisplayFormat(const QString& column, std::function<QString(const QVariant&)> format)
{
    // The key is lower-cased because data() looks formats up by the lower-cased result column
    // name.
    m_formats.insert(column.toLower(), std::move(format));
}

void QueryModel::setAlignment(const QString& column, Qt::Alignment alignment)
{
    m_alignments.insert(column.toLower(), alignment);
}

void QueryModel::setColumns(const QList<GridColumn>& columns)
{
    m_declared = columns;
    QStringList fields;
    QStringList titles;
    for (const GridColumn& c : columns) {
        fields << c.field;
        titles << c.shownTitle();
        // Text columns need no formatter. Each lambda captures its GridColumn by value, so it
        // keeps working after the list passed in is gone.
        if (c.format != ColumnFormat::Text)
            setDisplayFormat(c.field, [c](const QVariant& v) { return c.text(v); });
        setAlignment(c.field, (c.rightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // The visible columns go first, so setHeaders signals over the new map's range.
    setVisibleColumns(fields);
    setHeaders(titles);
}

int QueryModel::sourceColumn(int viewColumn) const
{
    // Any view column outside the map gives -1, which data and headerData turn into an empty
    // value.
    return viewColumn >= 0 && viewColumn < m_map.size() ? m_map[viewColumn] : -1;
}

void QueryModel::stopSearch()
{
    if (m_searchThread.joinable()) {
        // Setting this before the cancel makes the worker take its Cancelled error as final
        // instead of retrying. A cancel is sent only while a statement is still running; the join
        // then waits for the thread to end.
        m_abandoned = true; // a cancelled search is not tried again
        if (m_searching && m_searchOn)
            m_searchOn->cancelOperation();
        m_searchThread.join();
    }
    // The loan is ended here only when setQueryResponsive has not already ended it.
    if (std::exchange(m_lent, false)) {
        m_session.endLoan();
        // A cancel that came as the search was ending must not fall on the command's next statement.
        try {
            m_searchOn->dropPendingCancel();
        } catch (const rz::Error&) {
        }
    }
}

void QueryModel::setQueryResponsive(const QString& sql, const QVariantList& params)
{
    // The generation is taken before stopping the old search; if it has moved by the check below,
    // this call gives way to the newer one.
    const int generation = ++m_generation;
    // One search at a time: the one still running is cancelled and awaited (a cancelled search ends at once).
    stopSearch();
    if (generation != m_generation)
        return;
    beginResetModel();
    closeCursor();
    m_rows.clear();
    m_lastError.clear();
    m_sql = sql;
    m_params = params;
    endResetModel();

    // Inside a command the search reads the command's own transaction, so that a record the command has made
    // and not yet committed (a part made from the work order window) is found at once; the session's attachment
    // is lent to the search thread for as long as it runs. Otherwise it reads committed rows on the model's
    // own attachment, which no command waits for.
    db::Transaction* command = m_session.transaction();
    db::Connection* connection = nullptr;
    // Inside a command the session's connection is lent with stopSearch as its callback; m_lent
    // tells stopSearch and the end of this function that the loan must be ended.
    if (command) {
        connection = &m_session.connection();
        m_session.lend([this] { stopSearch(); });
        m_lent = true;
    } else {
        // The model's own connection is attached once and reused by every later search outside a
        // command.
        if (!m_searchConnection)
            m_searchConnection =
                db::Connection::attach({m_session.database(), qEnvironmentVariable("ROZIZODA_DB_PASSWORD")});
        connection = m_searchConnection.get();
    }

    // The worker writes its results only into this shared Outcome; the only model field it writes
    // is m_searching. The interface thread takes the results after the join.
    struct Outcome
    {
        QStringList columns;
        QVector<db::Row> rows;
        std::unique_ptr<db::Transaction> transaction;
        db::Cursor cursor;
        std::optional<rz::Error> error;
        bool cancelled = false;
    };
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    // QPointer makes the queued quit do nothing if this loop no longer exists when it is
    // delivered.
    QPointer<QEventLoop> waiting(&loop);
    m_searchOn = connection;
    m_abandoned = false;
    m_searching = true;
    m_searchThread = std::thread([=, this] {
        // A cancel meant for an earlier search may still be pending on the connection: one retry.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                // Each attempt outside a command opens a fresh read-only transaction on the
                // model's own connection; inside a command the statement runs in the command's
                // transaction.
                if (!command)
                    outcome->transaction =
                        std::make_unique<db::Transaction>(*connection, db::TransactionMode::ReadOnly);
                db::Transaction& transaction = command ? *command : *outcome->transaction;
                auto statement = connection->statement(sql);
                outcome->columns = statement->columnNames();
                outcome->cursor = statement->open(transaction, params);
                db::Row row;
                outcome->rows.clear();
                // This is the same rule as readBatch: at most kBatch rows. A result that runs out
                // leaves the cursor closed, which is checked after the join.
                while (outcome->rows.size() < kBatch && outcome->cursor.fetch(row))
                    outcome->rows.push_back(row);
                outcome->cancelled = false;
                break;
            } catch (const db::DbError& e) {
                // The cursor is closed before the transaction it reads in is dropped.
                outcome->cursor.close();
                outcome->transaction.reset();
                outcome->cancelled = e.kind() == db::DbError::Kind::Cancelled;
                if (!outcome->cancelled) {
                    outcome->error = e;
                    break;
                }
                if (m_abandoned || generation != m_generation)
                    break; // cancelled for a newer search or for the command: nothing more to do
            } catch (const rz::Error& e) {
                outcome->error = e;
                break;
            }
        }
        // Cleared before the wake-up is posted, so stopSearch from now on sends no cancel. A
        // cancel sent just before stays pending and is dropped in stopSearch.
        m_searching = false;
        QMetaObject::invokeMethod(
            qApp,
            [waiting] {
                if (waiting)
                    waiting->quit();
            },
            Qt::QueuedConnection);
    });
    // Events keep being handled here, including keystrokes that may call setQueryResponsive again
    // before this call returns.
    loop.exec();
    if (generation != m_generation)
        return; // a newer search took over while this one ran
    // The worker has already posted its wake-up, so the join waits only for its last steps.
    if (m_searchThread.joinable())
        m_searchThread.join();
    if (m_lent) {
        // Back to the interface thread: the loan ends here unless the command took the attachment back already.
        m_lent = false;
        m_session.endLoan();
    }
    // Errors are rethrown on the interface thread. A cancelled search leaves the model as empty as
    // the reset above made it.
    if (outcome->error)
        throw *outcome->error;
    if (outcome->cancelled)
        return;
    beginResetModel();
    m_columns = outcome->columns;
    m_rows = outcome->rows;
    // The cursor and its transaction are kept only while rows remain. m_cursorOnSession is true
    // only for a cursor in the command's transaction on the session's attachment.
    if (outcome->cursor.isOpen()) {
        // The cursor goes on reading a batch at a time: in its own read-only transaction, or in the command's.
        m_transaction = std::move(outcome->transaction);
        m_cursor = std::move(outcome->cursor);
        m_cursorOnSession = command != nullptr;
    } else {
        outcome->transaction.reset();
    }
    remap();
    endResetModel();
}

void QueryModel::refresh()
{
    if (!m_sql.isEmpty())
        setQuery(m_sql, m_params);
}

void QueryModel::clear()
{
    beginResetModel();
    closeCursor();
    m_rows.clear();
    m_columns.clear();
    m_sql.clear();
    m_params.clear();
    remap();
    endResetModel();
}

void QueryModel::setHeaders(const QStringList& titles)
{
    m_headers = titles;
    // Nothing is signalled with no columns, since the range would run from 0 to -1.
    if (!m_map.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_map.size()) - 1);
}

QVector<db::Row> QueryModel::readBatch(int n)
{
    if (m_cursorOnSession)
        m_session.claim();
    QVector<db::Row> batch;
    db::Row row;
    while (batch.size() < n && m_cursor.fetch(row))
        batch.push_back(row);
    // Once the cursor reports no more rows it is closed, which also ends the model's own
    // transaction when there is one.
    if (!m_cursor.isOpen())
        closeCursor(); // all rows read: nothing left to hold open
    return batch;
}

int QueryModel::columnIndex(const QString& name) const
{
    // The comparison ignores case, and with duplicate names the first one wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant QueryModel::value(int r, const QString& column) const
{
    const int c = columnIndex(column);
    return (r >= 0 && r < m_rows.size() && c >= 0) ? m_rows[r][c] : QVariant();
}

int QueryModel::findRow(const std::function<bool(const db::Row&)>& pred)
{
    // A row deep in a long result loads, and inserts into the view, every batch before it.
    for (int i = 0;; ++i) {
        if (i >= m_rows.size()) {
            if (!canFetchMore())
                return -1;
            fetchMore();
            // fetchMore may add nothing (a failed or empty batch); this check stops the loop from
            // spinning.
            if (i >= m_rows.size())
                return -1;
        }
        if (pred(m_rows[i]))
            return i;
    }
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_map.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    const int column = index.isValid() ? sourceColumn(index.column()) : -1;
    if (column < 0 || index.row() >= m_rows.size())
        return {};
    const QVariant& v = m_rows[index.row()][column];
    // Display text: null shows as an empty string, then the column's formatter is used if set,
    // then dates show as yyyy-MM-dd, else the raw value. Edit role always gives the raw value.
    if (role == Qt::DisplayRole) {
        if (v.isNull())
            return QString();
        auto format = m_formats.find(m_columns[column].toLower());
        if (format != m_formats.end())
            return format.value()(v);
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return v;
    }
    if (role == Qt::EditRole)
        return v;
    if (role == Qt::TextAlignmentRole) {
        auto alignment = m_alignments.find(m_columns[column].toLower());
        if (alignment != m_alignments.end())
            return static_cast<int>(alignment.value());
    }
    return {};
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Titles are indexed by view column and used only when non-empty; otherwise the result
    // column's name is shown.
    if (section < m_headers.size() && !m_headers[section].isEmpty())
        return m_headers[section];
    const int column = sourceColumn(section);
    return column >= 0 ? QVariant(m_columns[column]) : QVariant();
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_cursor.isOpen();
}

void QueryModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_cursor.isOpen())
        return;
    QVector<db::Row> batch;
    try {
        // A view cannot take an exception, so the message is kept and signalled. The cursor is
        // closed so canFetchMore turns false.
        batch = readBatch(kBatch);
    } catch (const rz::Error& e) {
        closeCursor();
        m_lastError = e.userMessage();
        emit fetchFailed(m_lastError);
        return;
    }
    // An empty batch inserts nothing; beginInsertRows with last below first would be invalid.
    if (batch.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
    m_rows += batch;
    endInsertRows();
}

} // namespace rz
