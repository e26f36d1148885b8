#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace rz {

// An amount of money in whole cents. Every amount the program computes is one of these, rounded to the cent
// when it is computed, so the figure shown, stored, summed and compared is one and the same. The money
// columns stay DOUBLE PRECISION: a stored value is taken to the nearest cent when it is read, which also
// settles the unrounded values that older databases hold.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // The largest amount the program holds, in either direction: ten thousand billion.
    static constexpr qint64 kLargestCents = 1'000'000'000'000'000;

    // The nearest cent, halves away from zero, of the decimal figure the double stands for, read to 15
    // significant digits as the general number format shows it: 2.675 is 2.68 although the double is a hair
    // below, and 0.1 + 0.2 is 0.30. Throws rz::Error for a value that is not finite or beyond kLargestCents.
    static Money fromDouble(double value);
    // A stored column value: null and empty count as 0; throws rz::Error for what is not a finite number.
    static Money fromStored(const QVariant& value);
    // What the user typed into a money box: digits with an optional sign and a full stop before decimals
    // (the check of numberFromText), taken to the cent from the digits themselves, halves away from zero
    // (12.345 is 12.35). Nothing for any other text - "nan", "inf", "1e5", "1e400" - and for an amount beyond
    // kLargestCents; 0 for a blank box.
    static std::optional<Money> fromText(const QString& text);

    constexpr qint64 cents() const { return m_cents; }
    // The double nearest to the amount: fromDouble reads back the very same cents.
    double toDouble() const { return static_cast<double>(m_cents) / 100.0; }
    // For binding to a statement: a double holding exactly the figure shown.
    QVariant toVariant() const { return toDouble(); }

    constexpr bool isZero() const { return m_cents == 0; }
    constexpr bool isNegative() const { return m_cents < 0; }
    constexpr bool isPositive() const { return m_cents > 0; }

    // rate percent of this amount (8.25 for 8.25 %), rounded to the cent, halves away from zero. The rate is
    // read to 15 significant digits, so a percentage shown for a discount amount gives that amount back.
    // Throws rz::Error for a rate that is not finite or beyond a billion.
    Money percent(double rate) const;
    // This amount times a quantity (hours, pieces; read to 15 significant digits), rounded to the cent,
    // halves away from zero. Throws rz::Error for a quantity that is not finite or beyond a billion.
    Money times(double quantity) const;
    // What percentage of whole this amount is (0 when whole is zero), unrounded.
    double percentOf(Money whole) const;

    constexpr Money abs() const { return Money(m_cents < 0 ? -m_cents : m_cents); }

    // Sums and differences stay within kLargestCents: one beyond it throws rz::Error, so that no total the
    // program could not read back is ever stored.
    constexpr Money operator-() const { return Money(-m_cents); }
    constexpr Money operator+(Money o) const { return Money(held(m_cents + o.m_cents)); }
    constexpr Money operator-(Money o) const { return Money(held(m_cents - o.m_cents)); }
    constexpr Money& operator+=(Money o)
    {
        m_cents = held(m_cents + o.m_cents);
        return *this;
    }
    constexpr Money& operator-=(Money o)
    {
        m_cents = held(m_cents - o.m_cents);
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

    // "#,##0.00": thousands separators and two decimals, as the grids and totals show money.
    QString toString() const;
    // "##0.00" with a full stop whatever the user's language: as typed back into a box, where fromText reads
    // it again.
    QString toPlainString() const;

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    // The cents of a sum, when the program can hold them.
    static constexpr qint64 held(qint64 cents)
    {
        if (cents > kLargestCents || cents < -kLargestCents)
            sumTooLarge(cents);
        return cents;
    }
    [[noreturn]] static void sumTooLarge(qint64 cents);
    qint64 m_cents = 0;
};

// Sum of amounts; handy over a container of Money.
template <class Range> Money sumOf(const Range& amounts)
{
    Money total;
    for (const Money& m : amounts)
        total += m;
    return total;
}

} // namespace rz
