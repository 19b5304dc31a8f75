#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// Measures of rendered test signals.
namespace signalmeasures
{
// Frequency of frames [begin, end) from their upward zero crossings, linearly interpolated;
// 0 when fewer than two crossings.
inline double frequency(const std::vector<float>& x, std::size_t begin, std::size_t end, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end && i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = double(i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

inline double cents(double frequency, double reference) { return 1200.0 * std::log2(frequency / reference); }
} // namespace signalmeasures
