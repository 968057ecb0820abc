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

// Null (with a log line) when the body or animator data cannot be loaded.
GameObject* BuildSoldierModel(const SkinContainer& skin, bool grimholde, Transform* parent);

}  // namespace kravix
