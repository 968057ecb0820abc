#include "services/net/client/TransformBuffer.h"

namespace kravix::net {

void TransformBuffer::Add(double time, const Pose& pose) {
    // Arrival times only grow; a clock step backwards restarts the history.
    if (!snapshots_.empty() && time < snapshots_.back().time) snapshots_.clear();
    snapshots_.push_back({time, pose});
    if (snapshots_.size() > kCapacity) snapshots_.pop_front();
}

Pose TransformBuffer::Sample(double time, double delay) const {
    if (snapshots_.empty()) return {};
    const double at = time - delay;
    if (at <= snapshots_.front().time) return snapshots_.front().pose;
    for (size_t i = 1; i < snapshots_.size(); ++i) {
        const Snapshot& b = snapshots_[i];
        if (at > b.time) continue;
        const Snapshot& a = snapshots_[i - 1];
        const double span = b.time - a.time;
        const float t = span > 0.0 ? static_cast<float>((at - a.time) / span) : 1.0f;
        return {Vector3::Lerp(a.pose.position, b.pose.position, t),
                Quaternion::Slerp(a.pose.rotation, b.pose.rotation, t)};
    }
    return snapshots_.back().pose;
}

}  // namespace kravix::net
