#pragma once
// The soldier's root object as the match creates it: the capsule controller, the plain collider
// that stands in for it on other players' clients, the look and the soldier component.
namespace kravix {

class GameObject;
class Transform;

inline constexpr float kSoldierHeight = 1.8f;
inline constexpr float kSoldierRadius = 0.35f;

// A soldier root under `parent`, not yet set up (its loadout comes next, then Init).
GameObject* CreateSoldier(Transform* parent = nullptr);
// Registers CreateSoldier as the template "Controller"; safe to call often.
void RegisterSoldierTemplate();

}  // namespace kravix
