#pragma once
// The training ground's props made in code: the mine and grenade templates with their markers,
// the target dummies and the moving platform.
#include <string_view>

#include "engine/math/Vector3.h"

namespace kravix {

class Transform;
class PolygonManager;
class MovePlatform;

inline constexpr std::string_view kTrainingMine = "training/mina";
inline constexpr std::string_view kTrainingGrenade = "training/grenade";
inline constexpr std::string_view kTrainingMineMarker = "training/minaWayPoint";
inline constexpr std::string_view kTrainingGrenadeMarker = "training/grenadeWayPoint";
// Explosives fly and lie on their own layer, clear of the soldier's capsule.
inline constexpr int kExplosiveLayer = 12;

// Registers the four templates above; safe to call often.
void RegisterTrainingTemplates();

// A dummy standing at `at`, facing -z; a mini one is half as tall and does not fall over.
PolygonManager* BuildDummy(Transform* parent, const Vector3& at, bool mini);
// A platform swinging along x between 561 and 581 at height `y`, `z` deep, with a mini dummy.
MovePlatform* BuildMovingPlatform(Transform* parent, float y, float z);

}  // namespace kravix
