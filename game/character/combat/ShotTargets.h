#pragma once
// What a shot can meet besides walls and soldiers, as the shooting code sees it: the training
// ground's target dummies (PolygonManager) and the explosives (mina), whose components derive
// from these.
#include <cstdint>

#include "engine/core/MonoBehaviour.h"

namespace kravix {

class PolygonTarget : public MonoBehaviour {
  public:
    // Health after the dummy stands up again.
    float baseHP = 250.0f;
    float health = 100.0f;
    // The dummy is down; hits are ignored until it stands up.
    bool isInteracting = false;

    virtual void Death() = 0;
};

class ShootableExplosive : public MonoBehaviour {
  public:
    int32_t minaId = 0;
    // Already set off here; a second hit does nothing.
    bool end = false;

    // Goes off at once without the room (the training ground): effect, sound, removal.
    virtual void ExplodeHere() = 0;
};

}  // namespace kravix
