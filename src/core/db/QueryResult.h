#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace rz::db {

using Row = QVector<QVariant>;

// Rows read in full by a small query (helpers, lookups, single-row reads). Grids never use this: they read
// through a Cursor a screenful at a time.
struct QueryResult
{
    QStringList columns;
    QVector<Row> rows;

    bool isEmpty() const { return rows.isEmpty(); }
    int size() const { return rows.size(); }
    // Index of a result column by name, ignoring case; -1 when there is none.
    int columnIndex(const QString& name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QVariant value(int row, const QString& column) const
    {
        const int c = columnIndex(column);
        return (row >= 0 && row < rows.size() && c >= 0) ? rows[row][c] : QVariant();
    }
    QVariant first() const { return rows.isEmpty() || rows[0].isEmpty() ? QVariant() : rows[0][0]; }
};

} // namespace rz::db
