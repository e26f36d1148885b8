#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace rz {

// How a list shows the values of one of its columns.
enum class ColumnFormat {
    Text,    // as stored
    Number,  // a count, a year, a size: as typed back, right-aligned
    Money,   // "#,##0.00", right-aligned
    Decimal, // a fixed number of decimals (hours), right-aligned
    Date,    // yyyy-MM-dd
};

// One column of a list: which result column it shows, under which title, how wide at least and in which
// format. Grids are configured from a list of these, and so will be the printed lists and the exported files,
// so that a list is declared once.
struct GridColumn
{
    GridColumn() = default;
    GridColumn(QString field, QString title = {}, int width = 0, ColumnFormat format = ColumnFormat::Text,
               QStringList samples = {})
        : field(std::move(field)), title(std::move(title)), width(width), format(format), samples(std::move(samples))
    {
    }

    QString field; // the result column
    QString title; // empty: the field's own name
    int width = 0; // the least width in pixels; the title and the usual values may ask for more
    ColumnFormat format = ColumnFormat::Text;
    QStringList samples; // usual values, to make room for; none: the format's own
    int decimals = 2;    // for Decimal
    bool hidden = false; // a key the window reads from the row but the user does not see

    // A key column of that name, hidden.
    static GridColumn hiddenKey(const QString& field);

    QString shownTitle() const { return title.isEmpty() ? field : title; }
    bool rightAligned() const;
    // The value as the column shows it.
    QString text(const QVariant& value) const;
    // The values the column usually shows, to make room for: its samples, or the widest the format usually shows.
    QStringList usualValues() const;
};

// A list as a window shows it: the statement that reads its rows (the window binds the values of its "?", in
// their order) and the columns it shows of them.
struct GridQuery
{
    QString statement;
    QList<GridColumn> columns;
};

} // namespace rz
