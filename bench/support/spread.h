// What the benchmarks print of a set of measurements: the median, the quartiles and the
// extremes, "median [first quartile - third quartile] (min - max)", the quartiles by linear
// interpolation between the nearest measurements.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline double Quantile(const std::vector<double>& sorted, double q) {
    const double position = q * static_cast<double>(sorted.size() - 1);
    const auto low = static_cast<size_t>(position);
    const size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (position - static_cast<double>(low));
}

inline std::string Spread(std::vector<double> values, int digits = 2) {
    if (values.empty()) {
        return "no measurements";
    }
    std::sort(values.begin(), values.end());
    char text[160];
    std::snprintf(text, sizeof text, "%7.*f  [%.*f - %.*f]  (%.*f - %.*f)", digits,
                  Quantile(values, 0.5), digits, Quantile(values, 0.25), digits,
                  Quantile(values, 0.75), digits, values.front(), digits, values.back());
    return text;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : Quantile(values, 0.5);
}

}  // namespace bench
