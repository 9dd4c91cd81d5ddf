#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>

// The demo data's random draws. Only the engine's raw 64-bit output is used (its
// sequence is fixed by the C++ standard); every distribution is written here, so one
// seed gives the same books with any standard library.
class DemoRandom final
{
public:
    explicit DemoRandom(std::uint64_t seed) : m_engine(seed) {}

    std::uint64_t bits() { return m_engine(); }

    // Uniform in [0, 1), 53 random bits.
    double unit() { return double(m_engine() >> 11) * 0x1.0p-53; }

    // Uniform whole number in [lo, hi] (rejection sampling, no modulo bias).
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        if (hi <= lo)
            return lo;
        const std::uint64_t range = std::uint64_t(hi - lo) + 1;
        if (range == 0) // the whole 64-bit range
            return std::int64_t(m_engine());
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
        std::uint64_t x;
        do
            x = m_engine();
        while (x >= limit);
        return lo + std::int64_t(x % range);
    }

    bool chance(double p) { return unit() < p; }

    // Triangular distribution on [lo, hi] peaking at mode: most amounts near the usual
    // one, a few far above it. std::sqrt is exactly rounded, so this stays repeatable.
    double triangular(double lo, double mode, double hi)
    {
        if (hi <= lo)
            return lo;
        const double u = unit();
        const double cut = (mode - lo) / (hi - lo);
        if (u < cut)
            return lo + std::sqrt(u * (hi - lo) * (mode - lo));
        return hi - std::sqrt((1.0 - u) * (hi - lo) * (hi - mode));
    }

    // An index drawn with the given running totals of weights (cumulative[i] is the
    // sum of the weights 0..i; the last is the total).
    std::size_t pickCumulative(std::span<const double> cumulative)
    {
        const double x = unit() * cumulative.back();
        std::size_t lo = 0, hi = cumulative.size() - 1;
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (x < cumulative[mid])
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    // An index drawn with the given weights (few of them; linear).
    std::size_t pick(std::span<const double> weights)
    {
        double total = 0;
        for (double w : weights)
            total += w;
        double x = unit() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (x < weights[i])
                return i;
            x -= weights[i];
        }
        return weights.size() - 1;
    }

    template <typename T> const T& element(std::span<const T> items)
    {
        return items[std::size_t(between(0, std::int64_t(items.size()) - 1))];
    }

    // Fisher-Yates shuffle.
    template <typename T> void shuffle(std::span<T> items)
    {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[std::size_t(between(0, std::int64_t(i) - 1))]);
    }

private:
    std::mt19937_64 m_engine;
};
