#pragma once

#include "core/data/GridColumn.h"
#include "core/db/Connection.h"
#include "core/db/Statement.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace rz {

class Session;

// A read-only grid model over a select. Outside a command it reads through its own read-only transaction and
// fetches rows a batch at a time as the grid scrolls, so a list of a million work orders shows its first rows
// at once and holds only what was scrolled past. Inside a command's transaction (the lines of the work order
// being edited, the vehicles of the customer being edited) it reads that transaction's rows, which the
// command has not committed yet, in full: such lists are short.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kBatch = 100;

    explicit QueryModel(Session& session, QObject* parent = nullptr);
    ~QueryModel() override;

    // Whether setQuery reads the command's transaction, in full, when one is active (true, the default: the
    // lists of the record being edited) or always the committed rows, a batch at a time (long lists opened
    // inside a command). Searches typed key by key always see the command's rows (setQueryResponsive).
    void setFollowsCommand(bool follows) { m_followsCommand = follows; }

    // Runs the statement and shows its first rows. Throws rz::Error when the statement fails.
    void setQuery(const QString& sql, const QVariantList& params = {});
    // The same, for searches typed key by key: the statement runs off this thread while this thread keeps
    // handling events (the window never freezes on a slow search); a newer call cancels the search still
    // running, and only the newest one's rows are shown, a batch at a time. Returns when this call's rows are
    // shown or a newer call took over. Outside a command it reads committed rows on a connection of the
    // model's own; inside one it reads the command's transaction on the session's attachment, lent to the
    // search while it runs (Session::lend), so that what the command made and has not committed yet (a part
    // made from the work order window) is found too. Any use of the session meanwhile cancels the search first.
    void setQueryResponsive(const QString& sql, const QVariantList& params = {});

    // Runs the same statement again.
    void refresh();
    void clear();
    // Column titles in column order; columns without a title show their name.
    void setHeaders(const QStringList& titles);
    // Shows only these result columns, in this order (by name, ignoring case); an empty list shows them all.
    void setVisibleColumns(const QStringList& names);
    // How a column's values are written in the grid (money, dates); by result column name.
    void setDisplayFormat(const QString& column, std::function<QString(const QVariant&)> format);
    // Where a column's values sit in their cells; by result column name (left when not set).
    void setAlignment(const QString& column, Qt::Alignment alignment);
    // The columns of a list declared once: which are shown, in which order, under which titles, in which
    // format and alignment.
    void setColumns(const QList<GridColumn>& columns);

    QString sql() const { return m_sql; }
    QVariantList params() const { return m_params; }
    Session& session() const { return m_session; }
    // The columns given to setColumns (none when the model was set up otherwise).
    const QList<GridColumn>& columns() const { return m_declared; }
    int columnIndex(const QString& name) const;
    QVariant value(int row, const QString& column) const;
    const db::Row& row(int r) const { return m_rows[r]; }
    // Fetches until the row satisfying pred is read or the rows run out; returns its index or -1.
    int findRow(const std::function<bool(const db::Row&)>& pred);
    // The error of the last fetch that failed, if any (a grid cannot take an exception).
    QString lastError() const { return m_lastError; }

    // The result column behind a grid column.
    int sourceColumn(int viewColumn) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

signals:
    void fetchFailed(const QString& message);

private:
    void closeCursor();
    QVector<db::Row> readBatch(int n);
    // Cancels the search still running, waits for it and gives back the session's attachment if it was lent.
    void stopSearch();

    Session& m_session;
    QString m_sql;
    QVariantList m_params;
    QStringList m_columns;
    QStringList m_headers;
    QStringList m_visible;
    QVector<int> m_map; // grid column -> result column
    QList<GridColumn> m_declared;
    QHash<QString, std::function<QString(const QVariant&)>> m_formats;
    QHash<QString, Qt::Alignment> m_alignments;
    void remap();
    QVector<db::Row> m_rows;
    std::unique_ptr<db::Transaction> m_transaction;
    std::unique_ptr<db::Connection> m_searchConnection;
    std::thread m_searchThread;
    db::Connection* m_searchOn = nullptr; // where the last search ran
    std::atomic<bool> m_searching{false};
    std::atomic<bool> m_abandoned{false};
    bool m_lent = false;            // the session's attachment is lent to the running search
    bool m_cursorOnSession = false; // the open cursor reads on the session's attachment
    std::atomic<int> m_generation{0};
    db::Cursor m_cursor;
    QString m_lastError;
    bool m_followsCommand = true;
};

} // namespace rz
