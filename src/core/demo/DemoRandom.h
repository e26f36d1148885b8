#pragma once

#include "core/base/Money.h"

#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <random>
#include <span>

namespace rz::demo {

// The parts of the shop, each drawing from a stream of its own, so that a change in one part does not
// reshuffle the others.
enum Stream : quint32 {
    kLayoutStream = 1,
    kCatalogueStream,
    kPeopleStream,
    kPartsStream,
    kWorkOrderStream,
    kPaymentStream,
    kCustomerStream,
    kVehicleStream,
    kTechnicianStream = kPeopleStream + 100,
    kPlateStream = kVehicleStream + 100,
};

// The seeded random numbers of the demonstration shop. The standard distributions may give other numbers with
// another standard library; the engine does not, so the same seed builds the same database everywhere.
class Random
{
public:
    Random(quint32 seed, quint32 stream)
    {
        std::seed_seq seq{seed, stream};
        m_engine.seed(seq);
    }
    quint32 bits() { return static_cast<quint32>(m_engine()); }
    // A whole number from lo to hi, both included.
    int between(int lo, int hi)
    {
        if (hi <= lo)
            return lo;
        const quint64 span = static_cast<quint64>(hi - lo) + 1;
        return lo + static_cast<int>((static_cast<quint64>(bits()) * span) >> 32);
    }
    double unit() { return bits() * (1.0 / 4294967296.0); }
    bool chance(double p) { return unit() < p; }
    int index(size_t n) { return between(0, static_cast<int>(n) - 1); }
    // Leans towards the start of a list: the first entries are common, the last ones rare.
    int skewed(size_t n)
    {
        const double u = unit();
        return std::min(static_cast<int>(n) - 1, static_cast<int>(static_cast<double>(n) * u * u));
    }
    template <class T> const T& pick(std::span<const T> items)
    {
        return items[static_cast<size_t>(index(items.size()))];
    }
    template <class T> const T& pickSkewed(std::span<const T> items)
    {
        return items[static_cast<size_t>(skewed(items.size()))];
    }
    // An amount between two amounts, both included, in whole cents.
    Money money(Money from, Money to)
    {
        return Money::fromCents(between(static_cast<int>(from.cents()), static_cast<int>(to.cents())));
    }

private:
    std::mt19937 m_engine;
};

// A value made only with the given chance, else NULL. The chance is drawn before the value, whatever order a
// compiler gives the arguments of a call.
template <class F> QVariant maybe(Random& r, double p, F make)
{
    if (!r.chance(p))
        return QVariant();
    return QVariant(make());
}

} // namespace rz::demo
