/*
 * Keeps the last few received poses in a fixed ring and blends between them for a moment slightly
 * in the past. Add writes at the newest end and keeps the times in non-decreasing order; Sample
 * relies on that order to find its pair with one forward scan. Both reach the entries through
 * first_ and count_, so slots outside that window may hold old poses that are never read.
 */
#include "services/net/client/TransformBuffer.h"

namespace kravix::net {

void TransformBuffer::Add(double time, const Pose& pose) {
    // Arrival times only grow; a clock step backwards restarts the history.
    if (count_ > 0 && time < At(count_ - 1).time) count_ = 0;
    // When full, the oldest entry is given up before the new one is written. With first_ 0 and
    // count_ 16, first_ becomes 1 and count_ 15, so the write lands in slot (1 + 15) % 16 = 0, the
    // one just freed.
    if (count_ == kCapacity) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
    snapshots_[(first_ + count_) % kCapacity] = {time, pose};
    ++count_;
}

// An empty buffer yields a default Pose, so callers that need a real one check empty() first.
Pose TransformBuffer::Sample(double time, double delay) const {
    if (count_ == 0) return {};
    const double at = time - delay;
    // Past this check `at` is later than the oldest snapshot, so the loop can start at 1 and has
    // an earlier neighbour for each entry it looks at.
    if (at <= At(0).time) return At(0).pose;
    for (size_t i = 1; i < count_; ++i) {
        const Snapshot& b = At(i);
        // The first snapshot not older than `at` ends the search; the one before it is then known
        // to be older.
        if (at > b.time) continue;
        const Snapshot& a = At(i - 1);
        const double span = b.time - a.time;
        // The share of the way from a to b. With snapshots at 10.0 and 10.1, time 10.125 and delay
        // 0.1, `at` is 10.025 and t is 0.25. The subtraction is done in double and only the small
        // ratio is narrowed to float, so long running times do not cost precision.
        const float t = span > 0.0 ? static_cast<float>((at - a.time) / span) : 1.0f;
        return {Vector3::Lerp(a.pose.position, b.pose.position, t),
                Quaternion::Slerp(a.pose.rotation, b.pose.rotation, t)};
    }
    return At(count_ - 1).pose;
}

}  // namespace kravix::net
