#pragma once

#include "core/db/QueryResult.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

namespace rz {
class Session;
namespace db {
class Transaction;
class Connection;
} // namespace db
} // namespace rz

namespace rz::report {

// One row of a row source, its values found by column name without regard to case.
class Record
{
public:
    void setColumns(const QStringList& columns);
    const QStringList& columns() const { return m_columns; }
    db::Row& values() { return m_values; }
    const db::Row& values() const { return m_values; }
    bool has(const QString& name) const { return m_index.contains(name.toLower()); }
    QVariant value(const QString& name) const;

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    db::Row m_values;
};

// The rows a band or record list prints, read one after the other. A report is rendered twice (the first time
// to count its pages), so a source can start again from its first row; it never holds more than the row it is
// on, so a list of any length prints in the same memory.
class RowSource
{
public:
    virtual ~RowSource() = default;
    // (Re)starts at the first row.
    virtual void open() = 0;
    // The next row; false at the end.
    virtual bool next(Record& record) = 0;
};

// The one consistent view a report reads its statements in: the session's transaction while a command holds
// one (a work order printed from its window, with lines not yet committed), otherwise a read-only snapshot of
// its own, let go when the report is done with.
class ReadView
{
public:
    explicit ReadView(Session& session);
    ~ReadView();
    db::Connection& connection() { return *m_connection; }
    db::Transaction& transaction() { return *m_transaction; }
    db::QueryResult query(const QString& sql, const QVariantList& values = {});

private:
    db::Connection* m_connection = nullptr;
    db::Transaction* m_transaction = nullptr;
    std::unique_ptr<db::Transaction> m_own;
};

// The rows of a statement, its values bound; read through a cursor.
class SqlRowSource : public RowSource
{
public:
    SqlRowSource(std::shared_ptr<ReadView> view, QString sql, QVariantList values = {});
    ~SqlRowSource() override;
    void open() override;
    bool next(Record& record) override;

private:
    struct Cursor;
    std::shared_ptr<ReadView> m_view;
    QString m_sql;
    QVariantList m_values;
    std::unique_ptr<Cursor> m_cursor;
};

// Rows already in hand (a small result computed before the report, or a test's rows).
class ListRowSource : public RowSource
{
public:
    ListRowSource(QStringList columns, QVector<db::Row> rows);
    void open() override { m_at = 0; }
    bool next(Record& record) override;

private:
    QStringList m_columns;
    QVector<db::Row> m_rows;
    int m_at = 0;
};

} // namespace rz::report
