#include "core/base/NumberInput.h"

#include "core/base/Formats.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace rz {

std::optional<QVariant> numberFromText(const QString& text, bool integer)
{
    // Only plain digits: the C conversions would also take "1e5", "inf" or "0x1F", which nobody types on purpose.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    if (integer) {
        if (!whole.match(t).hasMatch())
            return std::nullopt;
        const int v = QLocale::c().toInt(t, &ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    const double v = QLocale::c().toDouble(t, &ok);
    // A run of digits too long for a double is infinite: not a number anyone can mean.
    return ok && std::isfinite(v) ? std::optional<QVariant>(v) : std::nullopt;
}

QString numberRefusal(const QString& caption, const QString& text, bool integer)
{
    if (numberFromText(text, integer))
        return {};
    return integer ? QStringLiteral("\"%1\" takes a whole number: please type digits only.").arg(caption.trimmed())
                   : QStringLiteral("\"%1\" takes a number: please type digits only, with a full stop before any "
                                    "decimals.")
                         .arg(caption.trimmed());
}

QString numberText(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return format::general(value.toDouble());
    return value.toString();
}

} // namespace rz
