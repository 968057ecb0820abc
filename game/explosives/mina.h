#pragma once
// One mine or grenade: the state on its body object. The explosive is a small hierarchy whose
// root carries the sound source, the collider and, for a grenade, the physics body; the body is
// the root's first child and the explosion effect `exp` its second.
#include <cstdint>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/character/combat/ShotTargets.h"
#include "game/character/weapons/Weapon.h"

namespace kravix {

struct MultiplayerRoomState;
class ExplosivePool;
class WayPoints;

inline constexpr const char* kExplosionSound = "sounds/world/explosion";
inline constexpr const char* kMineClickSound = "sounds/weapons/mine_click";

class mina : public ShootableExplosive {
  public:
    // Can hurt the local character on this client.
    bool damage = false;
    int32_t playerId = 0;
    Ref<WayPoints> wp;
    Ref<GameObject> exp;
    // Where the explosive goes back after its remains' time; none: it is destroyed then.
    Ref<ExplosivePool> pool;
    SoundRef expSound{kExplosionSound};

    // Seconds the remains stay after the explosion.
    static constexpr float kRemainsTime = 6.0f;

    // Set up for a new use: body shown, blast hidden, physics and collider on, owned by nobody.
    void Ready();
    // A mine of one's own, or one that cannot hurt here, cannot be stepped on: its root's
    // collider goes off. The marker follows the root.
    void Init(bool mine, bool isMina);
    // Goes off once here (the training ground): `end` set, then Explode.
    void ExplodeHere() override;
    // The explosion: effect shown, body hidden, physics and collider off, sound, marker gone,
    // remains removed later.
    void Explode();
    // Gone at once without a blast (a round's restart), with its marker.
    void PutAway();
    // The blast alone, without sound or shake: body hidden, physics and collider off, effect
    // shown, the remains gone after their time.
    void ShowRemains();

    GameObject* root() const;

  private:
    void DropMarker();
};

// The blast of the room's explosive template `prefab` alone at `at`, shown and removed after the
// remains' time (a grenade that goes off in the hand); null without the template.
Transform* ShowBlast(MultiplayerRoomState& room, std::string_view prefab, const Vector3& at);

}  // namespace kravix
