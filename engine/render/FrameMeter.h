#pragma once
// Frame rate and frame times over the last whole second of real time.
#include <string>

namespace kravix {

class FrameMeter {
  public:
    // Adds one frame of `seconds`; true when a second is complete and the figures moved on.
    bool Add(double seconds);

    double framesPerSecond() const { return fps_; }
    double meanMilliseconds() const { return meanMs_; }
    double worstMilliseconds() const { return worstMs_; }
    // "fps 59.8  frame 16.7 ms (worst 21.3 ms)".
    std::string Line() const;

  private:
    double elapsed_ = 0.0, worst_ = 0.0;
    int frames_ = 0;
    double fps_ = 0.0, meanMs_ = 0.0, worstMs_ = 0.0;
};

}  // namespace kravix
