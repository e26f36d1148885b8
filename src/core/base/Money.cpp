#include "core/base/Money.h"

#include "core/base/Error.h"
#include "core/base/Formats.h"
#include "core/base/NumberInput.h"

#include <QLocale>
#include <charconv>
#include <cmath>

namespace rz {

namespace {

using Wide = __int128;

// Rates and quantities beyond this are typing mistakes; below it no product with an amount can overflow.
constexpr double kLargestFactor = 1e9;

Error tooLarge()
{
    return Error(QStringLiteral("An amount of money is too large for the program to hold."),
                 QStringLiteral("money overflow"));
}

Wide powerOfTen(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// n times 10 to the power shift, to the nearest whole number, halves away from zero; within kLargestCents.
qint64 scaled(Wide n, int shift)
{
    Wide result = 0;
    if (shift >= 0) {
        // The result must stay within 10^15: checked before the product can overflow.
        if (n != 0 && (shift > 15 || n > Money::kLargestCents || n < -Money::kLargestCents))
            throw tooLarge();
        result = n * powerOfTen(shift);
    } else if (shift >= -38) {
        const Wide d = powerOfTen(-shift);
        const Wide magnitude = n < 0 ? -n : n;
        const Wide q = (magnitude + d / 2) / d;
        result = n < 0 ? -q : q;
    } // else: far below half a cent
    if (result > Money::kLargestCents || result < -Money::kLargestCents)
        throw tooLarge();
    return static_cast<qint64>(result);
}

// A finite double as the decimal figure it stands for, to 15 significant digits (the general number format):
// digits times 10 to the power exponent.
struct Decimal
{
    qint64 digits = 0;
    int exponent = 0;
};

Decimal decimalOf(double value)
{
    // "-d.dddddddddddddde-XX", whatever the user's language.
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
    Decimal d;
    bool negative = false;
    const char* p = text;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits = d.digits * 10 + (*p - '0');
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), written.ptr, exponent);
    d.exponent = exponent - 14;
    if (negative)
        d.digits = -d.digits;
    return d;
}

Decimal factor(double value, const char* what)
{
    if (!std::isfinite(value) || std::fabs(value) > kLargestFactor)
        throw Error(QStringLiteral("%1 is not a %2 the program can use.").arg(value).arg(QLatin1String(what)),
                    QStringLiteral("%1 out of range").arg(QLatin1String(what)));
    return decimalOf(value);
}

} // namespace

void Money::sumTooLarge(qint64 cents)
{
    throw Error(QStringLiteral("A total of %1 is more than the program can hold (at most %2).")
                    .arg(format::money(static_cast<double>(cents) / 100.0),
                         format::money(static_cast<double>(kLargestCents) / 100.0)),
                QStringLiteral("money sum out of range"));
}

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(kLargestCents) / 100.0)
        throw Error(QStringLiteral("%1 is not an amount of money the program can hold.").arg(value),
                    QStringLiteral("money out of range"));
    const Decimal d = decimalOf(value);
    return Money(scaled(d.digits, d.exponent + 2));
}

Money Money::fromStored(const QVariant& value)
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return {};
    bool ok = false;
    const double v = value.typeId() == QMetaType::QString ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
                                                          : value.toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("A stored amount of money is not a number: %1").arg(value.toString()),
                    QStringLiteral("money not a number"));
    return fromDouble(v);
}

std::optional<Money> Money::fromText(const QString& text)
{
    const std::optional<QVariant> number = numberFromText(text, false);
    if (!number)
        return std::nullopt;
    if (number->isNull())
        return Money();
    // The figures as typed, not the double: "12.345" is half a cent above 12.34 although its double is below.
    QString t = text.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? t : t.left(point);
    const QString decimals = point < 0 ? QString() : t.mid(point + 1);
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > 14)
        return std::nullopt;
    qint64 cents = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    for (int i = 0; i < 2; ++i)
        cents += (i < decimals.size() ? decimals.at(i).digitValue() : 0) * (i == 0 ? 10 : 1);
    if (decimals.size() > 2 && decimals.at(2).digitValue() >= 5)
        ++cents; // half a cent or more
    if (cents > kLargestCents)
        return std::nullopt;
    return Money(negative ? -cents : cents);
}

Money Money::percent(double rate) const
{
    const Decimal r = factor(rate, "percentage");
    return Money(scaled(static_cast<Wide>(m_cents) * r.digits, r.exponent - 2));
}

Money Money::times(double quantity) const
{
    const Decimal q = factor(quantity, "quantity");
    return Money(scaled(static_cast<Wide>(m_cents) * q.digits, q.exponent));
}

double Money::percentOf(Money whole) const
{
    if (whole.isZero())
        return 0;
    return static_cast<double>(m_cents) * 100.0 / static_cast<double>(whole.m_cents);
}

QString Money::toString() const
{
    // Exact: up to kLargestCents the double is within a thousandth of a cent of the amount.
    return format::money(toDouble());
}

QString Money::toPlainString() const
{
    return QString::number(toDouble(), 'f', 2);
}

} // namespace rz
