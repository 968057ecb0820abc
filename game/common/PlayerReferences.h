#pragma once
// The shared variables and events that describe the local player, in their fixed order.
#include <memory>

#include "game/common/GameEvent.h"
#include "game/common/SharedVariables.h"

namespace kravix {

// Degrees of shot spread per unit of the crosshair's spread.
inline constexpr float kSpreadDegrees = 0.06f;

struct PlayerReferences {
    std::shared_ptr<IntVariable> curAmmo;
    std::shared_ptr<IntVariable> curCarrying;
    std::shared_ptr<FloatVariable> currentHealth;
    std::shared_ptr<FloatVariable> currentBrone;
    std::shared_ptr<StringVariable> currentWeapon;
    std::shared_ptr<BoolVariable> isAiming;
    std::shared_ptr<BoolVariable> isLeftPivot;
    std::shared_ptr<BoolVariable> isCrouching;
    std::shared_ptr<BoolVariable> isSlide;
    std::shared_ptr<BoolVariable> isJumping;
    // The crosshair's spread, in its own units (kSpreadDegrees each).
    std::shared_ptr<FloatVariable> targetSpread;
    std::shared_ptr<FloatVariable> defaultSpread;
    std::shared_ptr<GameEvent> e_UpdateUI;
    std::shared_ptr<GameEvent> e_UpdateHealth;
    std::shared_ptr<GameEvent> e_StopDelay;
    std::shared_ptr<GameEvent> localKiller;
    std::shared_ptr<GameEvent> localDead;
    std::shared_ptr<GameEvent> teamPlayerRemove;
    std::shared_ptr<GameEvent> localTimerResEnd;
    std::shared_ptr<GameEvent> localRespawn;
    std::shared_ptr<FloatVariable> damage;
    std::shared_ptr<IntVariable> killsInRound;
    std::shared_ptr<IntVariable> killerId;
    std::shared_ptr<BoolVariable> inHead;

    // Clears what a new match starts without; everything else keeps its value.
    void Init();

    // A set of fresh assets, one per field: what the project's asset files hold.
    static std::shared_ptr<PlayerReferences> CreateAssets();
};

}  // namespace kravix
