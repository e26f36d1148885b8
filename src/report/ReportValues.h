#pragma once

#include "report/ReportLayout.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace rz::report {

class Record;

// A value as the report writes it.
QString formatValue(const QVariant& value, Format format);

// The count and sums of the rows a band or record list printed, for the summary after it. A value the money type
// refuses is left out of both sums of its column.
struct Totals
{
    qint64 count = 0;
    QHash<QString, qint64> cents; // money sums, by lower-case column name
    QHash<QString, double> sums;  // other numbers

    void add(const Record& row);
    void clear() { *this = Totals(); }
};

// Fills a value template from the current row, the report's parameters and the totals before it.
class Scope
{
public:
    Scope(const ReportData& data, const Record* row = nullptr, const Totals* totals = nullptr)
        : m_data(data), m_row(row), m_totals(totals)
    {
    }
    QVariant raw(const QString& field) const;
    QString fill(const QString& valueTemplate, Format format = Format::Text) const;
    // Fixed text (a title, a caption, a label), with any fields in braces filled in.
    QString text(const QString& fixed) const { return fixed.contains(QLatin1Char('{')) ? fill(fixed) : fixed; }

private:
    const ReportData& m_data;
    const Record* m_row;
    const Totals* m_totals;
};

// Lines of an address block filled in: separators left at either end by empty fields ("London, " of a city
// without a state) are dropped, and so are lines left empty.
QStringList filledLines(const QStringList& lines, const Scope& scope);

// "Generated on: " and today in the long date format, the line under a list report's title.
QString generatedOnLine();

} // namespace rz::report
