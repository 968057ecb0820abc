#pragma once
// Received positions and rotations of one networked object, played back a little in the past so
// that the copy moves smoothly between updates instead of jumping at each one.
#include <array>
#include <cstddef>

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
    bool empty() const { return count_ == 0; }
    // The pose at `time` - `delay`: interpolated between the two snapshots around it, the first
    // one before them all, the last one after them all (no guessing ahead).
    Pose Sample(double time, double delay) const;

  private:
    struct Snapshot {
        double time;
        Pose pose;
    };
    static constexpr size_t kCapacity = 16;
    // The i-th kept snapshot, oldest first.
    const Snapshot& At(size_t i) const { return snapshots_[(first_ + i) % kCapacity]; }
    // A ring in place: updates arriving for the whole match take no memory.
    std::array<Snapshot, kCapacity> snapshots_{};
    size_t first_ = 0;
    size_t count_ = 0;
};

}  // namespace kravix::net
