#pragma once
// The training ground's props made in code: the target dummies and the moving platform.
#include "engine/math/Vector3.h"

namespace kravix {

class Transform;
class PolygonManager;
class MovePlatform;

// A dummy standing at `at`, facing -z; a mini one is half as tall and does not fall over.
PolygonManager* BuildDummy(Transform* parent, const Vector3& at, bool mini);
// A platform swinging along x between 561 and 581 at height `y`, `z` deep, with a mini dummy.
MovePlatform* BuildMovingPlatform(Transform* parent, float y, float z);

}  // namespace kravix
