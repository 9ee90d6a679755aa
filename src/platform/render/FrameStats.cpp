/*
 * Works out the mean, nearest-rank percentiles and a one-line summary of the collected frame
 * times, stored in seconds and printed in milliseconds.
 */
#include "platform/render/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

namespace sky {

double FrameStats::Percentile(const double p) const {
    if (m_samples.empty()) {
        return 0.0;
    }
    // Sorts a copy, so the samples keep the order they were added in.
    std::vector<double> sorted = m_samples;
    std::sort(sorted.begin(), sorted.end());
    const double clamped = std::clamp(p, 0.0, 100.0);
    // With 4 samples, p90 gives ceil(3.6) = 4, index 3; p0 gives rank 0, which is held at index 0.
    const auto rank =
        static_cast<std::size_t>(std::ceil(clamped / 100.0 * static_cast<double>(sorted.size())));
    return sorted[rank == 0 ? 0 : rank - 1];
}

double FrameStats::Mean() const {
    if (m_samples.empty()) {
        return 0.0;
    }
    return std::accumulate(m_samples.begin(), m_samples.end(), 0.0) / static_cast<double>(m_samples.size());
}

std::string FrameStats::Summary() const {
    const double mean = Mean();
    return fmt::format(
        "frames {}, mean {:.2f} ms ({:.1f} fps), p50 {:.2f} ms, p90 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms",
        count(), mean * 1000.0, mean > 0.0 ? 1.0 / mean : 0.0, Percentile(50) * 1000.0,
        Percentile(90) * 1000.0, Percentile(99) * 1000.0, Percentile(100) * 1000.0);
}

}  // namespace sky
