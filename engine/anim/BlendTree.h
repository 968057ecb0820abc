#pragma once
// Weights of the clips of a 2D blend tree by gradient-band interpolation: each sample point's
// weight falls off linearly towards every other point, which gives exact weights on the points
// and smooth, positive weights between them.
#include <vector>

#include "engine/math/Vector2.h"

namespace kravix {

// Fills `weights` (one per point, summing to 1) for the parameter point `p`.
void GradientBandWeights(const std::vector<Vector2>& points, const Vector2& p,
                         std::vector<float>& weights);

}  // namespace kravix
