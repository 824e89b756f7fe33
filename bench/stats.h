// Order statistics of timing samples.
#pragma once
#include <algorithm>
#include <vector>

namespace bench {

// The value below which the fraction p (0..1) of the samples lie, nearest
// rank; 0 for no samples.
inline double Percentile(std::vector<double> samples, double p)
{
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    size_t rank = static_cast<size_t>(p * double(samples.size()) + 0.999999);
    if (rank < 1) rank = 1;
    if (rank > samples.size()) rank = samples.size();
    return samples[rank - 1];
}

inline double Median(const std::vector<double>& samples) { return Percentile(samples, 0.5); }

} // namespace bench
