/*
 * Creates the local player's shared variables and events, and resets some of them for a new match.
 * CreateAssets comes first: the pointers start null, and Init writes through them.
 */
#include "game/common/PlayerReferences.h"

namespace kravix {

// Raises no event, so a listener that redraws on e_UpdateUI shows the old numbers until someone
// raises it.
void PlayerReferences::Init() {
    curAmmo->value = 0;
    curCarrying->value = 0;
    damage->value = 0.0f;
    killsInRound->value = 0;
    isAiming->value = false;
    isCrouching->value = false;
    // 30 units of kSpreadDegrees (0.06) make 1.8 degrees of shot spread.
    targetSpread->value = 30.0f;
}

// Two calls give two unrelated sets; components that should see each other's changes must hold the
// same one.
std::shared_ptr<PlayerReferences> PlayerReferences::CreateAssets() {
    auto r = std::make_shared<PlayerReferences>();
    r->curAmmo = std::make_shared<IntVariable>();
    r->curCarrying = std::make_shared<IntVariable>();
    r->currentHealth = std::make_shared<FloatVariable>();
    r->currentBrone = std::make_shared<FloatVariable>();
    r->currentWeapon = std::make_shared<StringVariable>();
    r->isAiming = std::make_shared<BoolVariable>();
    r->isLeftPivot = std::make_shared<BoolVariable>();
    r->isCrouching = std::make_shared<BoolVariable>();
    r->isSlide = std::make_shared<BoolVariable>();
    r->isJumping = std::make_shared<BoolVariable>();
    r->targetSpread = std::make_shared<FloatVariable>();
    r->defaultSpread = std::make_shared<FloatVariable>();
    r->e_UpdateUI = std::make_shared<GameEvent>();
    r->e_UpdateHealth = std::make_shared<GameEvent>();
    r->e_StopDelay = std::make_shared<GameEvent>();
    r->localKiller = std::make_shared<GameEvent>();
    r->localDead = std::make_shared<GameEvent>();
    r->teamPlayerRemove = std::make_shared<GameEvent>();
    r->localTimerResEnd = std::make_shared<GameEvent>();
    r->localRespawn = std::make_shared<GameEvent>();
    r->damage = std::make_shared<FloatVariable>();
    r->killsInRound = std::make_shared<IntVariable>();
    r->killerId = std::make_shared<IntVariable>();
    r->inHead = std::make_shared<BoolVariable>();
    return r;
}

}  // namespace kravix
