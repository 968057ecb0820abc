#pragma once
// A ratio of two timed sides measured in the same run: the sides alternate, round after round,
// so that a busy spell of the machine falls on both; the figure is the median of the rounds'
// ratios, and the spread (lowest and highest round) is printed beside it.
#include <functional>

namespace kravix::bench {

struct RatioResult {
    double median = 0;
    double lowest = 0;
    double highest = 0;
};

inline constexpr int kRatioRounds = 9;

// Each round times `repeat` calls of `ours` and of `baseline` (baseline first in even rounds,
// ours first in odd ones) and takes ours' time over the baseline's when `oursOverBaseline`,
// the baseline's over ours' otherwise.
RatioResult InterleavedRatio(const std::function<void()>& ours,
                             const std::function<void()>& baseline, int repeat,
                             bool oursOverBaseline = true, int rounds = kRatioRounds);

// Prints "figure NAME median ratio" and a comment line with the rounds' spread.
void PrintRatioFigure(const char* name, const RatioResult& r);

}  // namespace kravix::bench
