/*
 * Turns raw report values into printed text and keeps the running count and sums that summaries
 * read. Scope looks up a field name in one of three places: the totals for names starting with
 * '#', otherwise the current row, then the report's parameters. fill splices such fields into a
 * template and formats each with formatValue. filledLines tidies address lines built that way. The
 * writers fill Totals row by row, and Scope reads it back through the '#count', '#sum:' and
 * '#money:' fields.
 */
#include "report/ReportValues.h"

#include "core/base/Clock.h"
#include "core/base/Error.h"
#include "core/base/Money.h"
#include "report/RowSource.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace rz::report {

QString formatValue(const QVariant& value, Format format)
{
    // A null value prints as empty text in every format but money, which is still handed to the
    // money type.
    if (value.isNull() && format != Format::Money)
        return {};
    switch (format) {
    case Format::Text:
        if (value.typeId() == QMetaType::QDate)
            return QLocale().toString(value.toDate(), QLocale::ShortFormat);
        return value.toString();
    case Format::Money:
        try {
            return Money::fromStored(value).toString();
        } catch (const rz::Error&) {
            return value.toString();
        }
    case Format::Number: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        // Whole numbers print without decimals and others with two: 3.0 gives "3", and 2.5 gives
        // "2.50".
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'f', 2);
    }
    case Format::Date:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case Format::LongDate:
        return QLocale().toString(value.toDate(), QLocale::LongFormat);
    }
    return value.toString();
}

void Totals::add(const Record& row)
{
    ++count;
    const QStringList& columns = row.columns();
    const db::Row& values = row.values();
    for (int i = 0; i < columns.size() && i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int type = v.typeId();
        // Only double and integer values take part. Text, dates and nulls add to no sum, though
        // the row still counts.
        if (v.isNull() || !(type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong))
            continue;
        // A value no amount can be (beyond what the program holds) counts in neither sum: the plain sum and the
        // money sum of a column always add up the same rows.
        qint64 valueCents = 0;
        try {
            valueCents = Money::fromStored(v).cents();
        } catch (const rz::Error&) {
            continue;
        }
        // Keys are lower-cased, so "Amount" and "amount" add into one sum, matching the
        // lower-casing in raw.
        const QString key = columns[i].toLower();
        sums[key] += v.toDouble();
        cents[key] += valueCents;
    }
}

QVariant Scope::raw(const QString& field) const
{
    if (field.startsWith(QLatin1Char('#'))) {
        if (!m_totals)
            return {};
        if (field == QLatin1String("#count"))
            return m_totals->count;
        // "#sum:Amount" reads key "amount". A column that was never summed gives 0 rather than
        // null, and so does a '#money:' one.
        if (field.startsWith(QLatin1String("#sum:"))) {
            const QString key = field.mid(5).toLower();
            return m_totals->sums.value(key, 0.0);
        }
        if (field.startsWith(QLatin1String("#money:"))) {
            const QString key = field.mid(7).toLower();
            return Money::fromCents(m_totals->cents.value(key, 0)).toDouble();
        }
        return {};
    }
    // A row's own field wins over a report parameter of the same name.
    if (m_row && m_row->has(field))
        return m_row->value(field);
    return m_data.parameter(field);
}

QString Scope::fill(const QString& valueTemplate, Format format) const
{
    // A template without braces is taken as one field name as a whole, not as literal text.
    if (!valueTemplate.contains(QLatin1Char('{')))
        return formatValue(raw(valueTemplate), format);
    QString out;
    int at = 0;
    while (at < valueTemplate.size()) {
        const int open = valueTemplate.indexOf(QLatin1Char('{'), at);
        if (open < 0) {
            out += valueTemplate.mid(at);
            break;
        }
        const int close = valueTemplate.indexOf(QLatin1Char('}'), open);
        // An unclosed brace copies the rest of the template as it stands, braces included.
        if (close < 0) {
            out += valueTemplate.mid(at);
            break;
        }
        out += valueTemplate.mid(at, open - at);
        out += formatValue(raw(valueTemplate.mid(open + 1, close - open - 1)), format);
        at = close + 1;
    }
    return out;
}

QStringList filledLines(const QStringList& lines, const Scope& scope)
{
    // Strips commas and whitespace at either end: "London, " becomes "London", and a line of only
    // separators becomes empty and is dropped.
    static const QRegularExpression ends(QStringLiteral("^[,\\s]+|[,\\s]+$"));
    QStringList out;
    for (const QString& l : lines) {
        const QString s = scope.fill(l).remove(ends);
        if (!s.isEmpty())
            out << s;
    }
    return out;
}

QString generatedOnLine()
{
    return QStringLiteral("Generated on: ") + QLocale().toString(clock::today(), QLocale::LongFormat);
}

} // namespace rz::report
