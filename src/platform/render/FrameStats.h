#pragma once

#include <string>
#include <vector>

namespace sky {

// Frame times of a run, for the percentiles printed when the window closes.
class FrameStats {
public:
    void Add(double seconds) { m_samples.push_back(seconds); }
    std::size_t count() const { return m_samples.size(); }
    // The p-th percentile (0..100) in seconds, nearest rank; 0 without samples.
    double Percentile(double p) const;
    double Mean() const;
    // "frames 600, mean 16.67 ms (60.0 fps), p50 16.60 ms, p90 ..., p99 ..., max ...".
    std::string Summary() const;

private:
    std::vector<double> m_samples;
};

}  // namespace sky
