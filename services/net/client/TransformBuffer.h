#pragma once
// Received positions and rotations of one networked object, played back a little in the past so
// that the copy moves smoothly between updates instead of jumping at each one.
#include <cstddef>
#include <deque>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace kravix::net {

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

class TransformBuffer {
  public:
    // Records a pose that arrived at `time` seconds.
    void Add(double time, const Pose& pose);
    bool empty() const { return snapshots_.empty(); }
    // The pose at `time` - `delay`: interpolated between the two snapshots around it, the first
    // one before them all, the last one after them all (no guessing ahead).
    Pose Sample(double time, double delay) const;

  private:
    struct Snapshot {
        double time;
        Pose pose;
    };
    static constexpr size_t kCapacity = 16;
    std::deque<Snapshot> snapshots_;
};

}  // namespace kravix::net
