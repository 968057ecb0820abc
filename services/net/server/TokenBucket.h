#pragma once
// A rate limit: `rate` tokens a second, at most `burst` saved up.
#include <algorithm>

namespace kravix::net {

class TokenBucket {
  public:
    void Reset(double rate, double burst, double now) {
        rate_ = rate;
        burst_ = burst;
        tokens_ = burst;
        last_ = now;
    }
    // Takes `amount` tokens; false, taking nothing, when there are not that many.
    bool Take(double amount, double now) {
        tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
        last_ = now;
        if (tokens_ < amount) return false;
        tokens_ -= amount;
        return true;
    }

  private:
    double rate_ = 0.0;
    double burst_ = 0.0;
    double tokens_ = 0.0;
    double last_ = 0.0;
};

}  // namespace kravix::net
