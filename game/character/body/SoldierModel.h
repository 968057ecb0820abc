#pragma once
// The body model of a skin for one team: the rigged body of simple shapes with its animator and
// sound set, a drawn mesh per part, the ragdoll whose bone colliders are the hit boxes, and the
// camera anchor as the last child of the head bone.
#include <string>

namespace kravix {

class GameObject;
class Transform;
struct SkinContainer;

inline constexpr const char* kCameraAnchorName = "camera anchor";

// A preview only stands on a menu: it looks the same but has no footsteps, ragdoll, hit boxes
// or eyes, so it brings no physics world into a screen that has none.
enum class SoldierUse { Play, Preview };

// Null (with a log line) when the body or animator data cannot be loaded.
GameObject* BuildSoldierModel(const SkinContainer& skin, bool grimholde, Transform* parent,
                              SoldierUse use = SoldierUse::Play);

}  // namespace kravix
