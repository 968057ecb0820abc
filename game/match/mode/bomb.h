#pragma once
// The bomb of plant-the-bomb: one object for the whole match, hidden while carried, shown where
// it was dropped or planted, and back at the map's start pose every round. BombHook asks for it
// when the local soldier walks over the loose bomb.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace kravix {

class MultiplayerGameMode;
class StatesManager;

class bomb : public MonoBehaviour {
  public:
    // Where the bomb waits at every round start.
    Vector3 restartPos{46.138f, 0.0f, 2.82f};
    Vector3 restartEuler{-90.0f, 90.0f, 0.0f};
    // The reach of the bomb's explosion, and the damage a blast deals at one unit.
    static constexpr float kBlastReach = 10.0f;
    static constexpr float kBlastAtOne = 2000.0f;

    void BombPickup();
    void Restart();
    void BombDrop(const Vector3& p, const Vector3& a);
    // The first surface within 50 below `pos` (soldiers, explosives and triggers left out), or
    // `pos` itself above nothing.
    static Vector3 BombDown(const Vector3& pos);
    // The blast at the bomb: the flash and fireball shown, the explosion heard.
    void Explode();
    bool shown() const;
};

// The bomb object: a charge with its wires and its screen, and the blast hidden under it.
bomb* BuildBomb(Transform* parent);

}  // namespace kravix
