/*
 * Scores each point by the tightest limit any other point sets on it, then scales the scores to
 * sum to 1.
 */
#include "engine/anim/BlendTree.h"

namespace kravix {

void GradientBandWeights(const std::vector<Vector2>& points, const Vector2& p,
                         std::vector<float>& weights) {
    const size_t n = points.size();
    weights.assign(n, 0.0f);
    if (n == 0) return;
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        float w = 1.0f;
        const Vector2 pi = p - points[i];
        for (size_t j = 0; j < n && w > 0.0f; ++j) {
            if (j == i) continue;
            const Vector2 ij = points[j] - points[i];
            const float len2 = ij.sqrMagnitude();
            // Coincident points set no limit on each other and end up with equal weights.
            if (len2 <= 0.0f) continue;
            // With points at x 0 and 1 and `p` at 0.25, the scores are 0.75 and 0.25.
            w = Mathf::Min(w, Mathf::Clamp01(1.0f - Vector2::Dot(pi, ij) / len2));
        }
        weights[i] = w;
        sum += w;
    }
    if (sum > 0.0f) {
        for (float& w : weights)
            w /= sum;
        return;
    }
    // A degenerate point set left no weight anywhere: give it all to the nearest point.
    size_t best = 0;
    for (size_t i = 1; i < n; ++i)
        if ((p - points[i]).sqrMagnitude() < (p - points[best]).sqrMagnitude()) best = i;
    weights[best] = 1.0f;
}

}  // namespace kravix
