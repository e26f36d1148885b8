/*
 * Formats numbers as text: money to two decimals in the default locale, grouped or ungrouped, and
 * other values to 15 significant digits.
 */
#include "Formats.h"

#include <QLocale>

namespace rz::format {

QString money(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(value, 'f', 2);
}

QString plainMoney(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

QString general(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace rz::format
