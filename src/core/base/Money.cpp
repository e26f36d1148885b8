#include "core/base/Money.h"

#include "core/base/Error.h"
#include "core/base/Formats.h"
#include "core/base/NumberInput.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace rz {

namespace {

// Far beyond any shop's figures, and small enough that cents times a rate or a quantity cannot overflow.
constexpr double kLargestAmount = 1e13;

Error notAnAmount(double value)
{
    return Error(QStringLiteral("%1 is not an amount of money the program can hold.").arg(value),
                 QStringLiteral("money out of range"));
}

// n / d rounded to the nearest whole number, halves away from zero (d > 0).
qint64 divideRounded(__int128 n, __int128 d)
{
    const bool negative = n < 0;
    const __int128 magnitude = negative ? -n : n;
    const __int128 q = (magnitude + d / 2) / d;
    if (q > std::numeric_limits<qint64>::max())
        throw Error(QStringLiteral("An amount of money is too large for the program to hold."),
                    QStringLiteral("money overflow"));
    return static_cast<qint64>(negative ? -q : q);
}

} // namespace

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > kLargestAmount)
        throw notAnAmount(value);
    // A decimal amount is rarely exact in binary: 2.675 is held
    // as 2.67499999999999982236431605997495353221893310546875. A tolerance far below a cent and far above the
    // representation error takes such halves away from zero.
    const double scaled = std::fabs(value) * 100.0;
    const double whole = std::floor(scaled);
    const qint64 cents = static_cast<qint64>(whole) + (scaled - whole >= 0.5 - 1e-7 ? 1 : 0);
    return Money(value < 0 ? -cents : cents);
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
    const double v = number->toDouble();
    if (!std::isfinite(v) || std::fabs(v) > kLargestAmount)
        return std::nullopt;
    return fromDouble(v);
}

Money Money::percent(double rate) const
{
    if (!std::isfinite(rate) || std::fabs(rate) > 1e9)
        throw Error(QStringLiteral("%1 is not a percentage the program can use.").arg(rate),
                    QStringLiteral("rate out of range"));
    const qint64 units = std::llround(rate * 10000.0); // ten-thousandths of a percent
    return Money(divideRounded(static_cast<__int128>(m_cents) * units, 1000000));
}

Money Money::times(double quantity) const
{
    if (!std::isfinite(quantity) || std::fabs(quantity) > 1e9)
        throw Error(QStringLiteral("%1 is not a quantity the program can use.").arg(quantity),
                    QStringLiteral("quantity out of range"));
    const qint64 units = std::llround(quantity * 1000000.0); // millionths
    return Money(divideRounded(static_cast<__int128>(m_cents) * units, 1000000));
}

double Money::percentOf(Money whole) const
{
    if (whole.isZero())
        return 0;
    return static_cast<double>(m_cents) * 100.0 / static_cast<double>(whole.m_cents);
}

QString Money::toString() const
{
    return format::money(toDouble());
}

QString Money::toPlainString() const
{
    return format::plainMoney(toDouble());
}

} // namespace rz
