#include "core/base/Formats.h"

#include <QLocale>

namespace rz::format {

namespace {
// Computed amounts are whole cents (rz::Money), but an older database holds unrounded values, which are shown
// as stored: a fraction of a cent below zero would otherwise show as "-0.00".
double shown(double value)
{
    return qAbs(value) < 0.005 ? 0.0 : value;
}
} // namespace

QString money(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(shown(value), 'f', 2);
}

QString plainMoney(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(shown(value), 'f', 2);
}

QString general(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace rz::format
