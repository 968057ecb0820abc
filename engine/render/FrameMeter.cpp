/*
 * Sums frames until at least one second has gathered, then publishes rate, mean and worst together
 * and starts afresh, so the getters and Line hold still in between.
 */
#include "engine/render/FrameMeter.h"

#include <algorithm>
#include <cstdio>

namespace kravix {

bool FrameMeter::Add(double seconds) {
    // Written this way round, the test also rejects NaN.
    if (!(seconds >= 0.0)) return false;
    elapsed_ += seconds;
    worst_ = std::max(worst_, seconds);
    ++frames_;
    if (elapsed_ < 1.0) return false;
    fps_ = frames_ / elapsed_;
    meanMs_ = elapsed_ * 1000.0 / frames_;
    worstMs_ = worst_ * 1000.0;
    elapsed_ = worst_ = 0.0;
    frames_ = 0;
    return true;
}

std::string FrameMeter::Line() const {
    char text[96];
    std::snprintf(text, sizeof text, "fps %.1f  frame %.1f ms (worst %.1f ms)", fps_, meanMs_,
                  worstMs_);
    return text;
}

}  // namespace kravix
