#pragma once

#include <cmath>
#include <limits>

namespace granwise {

// Adds figures with a running compensation (Neumaier's variant of Kahan summation), so a sum
// of many decimal figures is as exact as a double can hold it: 0.1 added ten times is 1, and
// a hundred thousand amounts with two decimals add up to their decimal total.
//
// A running sum that leaves a double's range (figures near its largest, which a workbook may
// carry) goes on scaled down by 2^64, where it has room: the compensation would otherwise turn
// it into no number at all, and a sum that comes back into range (1.7e308 + 1.7e308 - 1.7e308)
// is still told. A total that stays beyond the range is an infinity of its sign.
class ExactSum {
public:
    void add(double value)
    {
        const double t = m_sum + value;
        if (!std::isfinite(t)) [[unlikely]] {
            addScaled(value * kScale);
            return;
        }
        if (std::fabs(m_sum) >= std::fabs(value))
            m_compensation += (m_sum - t) + value;
        else
            m_compensation += (value - t) + m_sum;
        m_sum = t;
    }
    void add(const ExactSum &other)
    {
        if (other.isScaled()) {
            addScaled(other.m_compensation);
            return;
        }
        add(other.m_sum);
        add(other.m_compensation);
    }
    double value() const { return isScaled() ? m_compensation / kScale : m_sum + m_compensation; }

private:
    static constexpr double kScale = 0x1p-64;
    // Scaled, m_sum is no number (so that every later figure lands in addScaled() too) and
    // m_compensation holds the whole sum, scaled.
    double m_sum = 0;
    double m_compensation = 0;

    bool isScaled() const { return std::isnan(m_sum); }
    [[gnu::noinline]] void addScaled(double scaled)
    {
        if (!isScaled()) {
            m_compensation = m_sum * kScale + m_compensation * kScale;
            m_sum = std::numeric_limits<double>::quiet_NaN();
        }
        m_compensation += scaled;
    }
};

} // namespace granwise
