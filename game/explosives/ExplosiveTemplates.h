#pragma once
// The mine and grenade templates with their on-screen markers, made in code, shared by the
// training ground and the match scenes.
#include <string_view>

namespace kravix {

struct MultiplayerRoomState;
struct Color;
class ParticleSystem;
class Transform;

inline constexpr std::string_view kMinaTemplate = "explosives/mina";
inline constexpr std::string_view kGrenadeTemplate = "explosives/grenade";
inline constexpr std::string_view kMinaMarkerTemplate = "explosives/minaWayPoint";
inline constexpr std::string_view kGrenadeMarkerTemplate = "explosives/grenadeWayPoint";
// Explosives fly and lie on their own layer, clear of the soldier's capsule.
inline constexpr int kExplosiveLayer = 12;

// Registers the four templates above; safe to call often.
void RegisterExplosiveTemplates();
// Registers them and names them as the room's explosives, the blast's sound read now rather
// than at the first explosion and the room's pool of explosives filled.
void UseExplosiveTemplates(MultiplayerRoomState& room);

// One burst of a blast under `parent`, flying out every way: `count` particles living `life`
// seconds, growing from `size0` to `size1` and fading from `from` to `to`.
ParticleSystem* Burst(Transform* parent, const char* name, int count, float life, float speed,
                      float size0, float size1, const Color& from, const Color& to, float gravity,
                      bool additive);

}  // namespace kravix
