/*
 * Times two functions in turn on a steady clock and reduces the ratios of the rounds to a median
 * and a range. The warm-up calls come first, then the order of the sides flips from round to
 * round, so neither gains from its place.
 */
#include "bench/common/Ratio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/common/Figures.h"

namespace kravix::bench {
namespace {

double Seconds(const std::function<void()>& fn, int repeat) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < repeat; ++i)
        fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

RatioResult InterleavedRatio(const std::function<void()>& ours,
                             const std::function<void()>& baseline, int repeat,
                             bool oursOverBaseline, int rounds) {
    // One untimed round of each warms caches and lazily built tables alike.
    ours();
    baseline();
    std::vector<double> ratios;
    for (int round = 0; round < std::max(rounds, 5); ++round) {
        double a = 0, b = 0;
        if (round % 2 == 0) {
            b = Seconds(baseline, repeat);
            a = Seconds(ours, repeat);
        } else {
            a = Seconds(ours, repeat);
            b = Seconds(baseline, repeat);
        }
        // A time of zero, possible when a side is shorter than a clock tick, gives no usable
        // ratio, so the round is dropped.
        if (a > 0 && b > 0) ratios.push_back(oursOverBaseline ? a / b : b / a);
    }
    RatioResult r;
    if (ratios.empty()) return r;
    std::sort(ratios.begin(), ratios.end());
    // Nine ratios give index 4, the middle; an even number gives the upper of the two middle ones.
    r.median = ratios[ratios.size() / 2];
    r.lowest = ratios.front();
    r.highest = ratios.back();
    return r;
}

void PrintRatioFigure(const char* name, const RatioResult& r) {
    std::printf("# %s: median of interleaved rounds, spread %.3f .. %.3f\n", name, r.lowest,
                r.highest);
    PrintFigure(name, r.median, "ratio");
}

}  // namespace kravix::bench
