/*
 * Turns stored row values into the text a list column shows, and supplies sample text for sizing
 * the column; both depend on the column's ColumnFormat.
 */
#include "core/data/GridColumn.h"

#include "core/base/Formats.h"
#include "core/base/NumberInput.h"

#include <QDate>
#include <QLocale>

namespace rz {

GridColumn GridColumn::hiddenKey(const QString& field)
{
    GridColumn c;
    c.field = field;
    c.hidden = true;
    return c;
}

bool GridColumn::rightAligned() const
{
    return format == ColumnFormat::Number || format == ColumnFormat::Money || format == ColumnFormat::Decimal;
}

QString GridColumn::text(const QVariant& value) const
{
    // A null value shows as empty text in every format.
    if (value.isNull())
        return {};
    switch (format) {
    case ColumnFormat::Text:
        break;
    case ColumnFormat::Number:
        return numberText(value);
    case ColumnFormat::Money:
        return format::money(value.toDouble());
    case ColumnFormat::Decimal:
        return QLocale().toString(value.toDouble(), 'f', decimals);
    case ColumnFormat::Date:
        // The Date format applies only to date and date-time values; anything else falls through
        // to the general conversion below.
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    }
    // A date in a column of another format still shows as yyyy-MM-dd.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString();
}

QStringList GridColumn::usualValues() const
{
    // Samples given by the caller take precedence over the format's own widest values.
    if (!samples.isEmpty())
        return samples;
    switch (format) {
    case ColumnFormat::Text:
        return {};
    case ColumnFormat::Number:
        return {QStringLiteral("99999")};
    case ColumnFormat::Money:
        return {format::money(-999999.99)};
    case ColumnFormat::Decimal:
        return {QLocale().toString(9999.0, 'f', decimals)};
    case ColumnFormat::Date:
        return {QDate(2028, 12, 28).toString(QStringLiteral("yyyy-MM-dd"))};
    }
    return {};
}

} // namespace rz
