/*
 * Plays a team fight by sending damage calls for every fighter, one Step per frame. Each living
 * fighter counts down to a blast that kills him in an enemy's name, and until then now and then
 * shoots an enemy. Countdowns are kept per fighter id between steps and start afresh after a death
 * or a pause in play.
 */
#include "tests/integration/TdmFight.h"

#include "game/character/combat/DamageRules.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/mode/CallGuard.h"
#include "game/match/room/MultiplayerGameMode.h"

namespace kravix::test {

bool TdmFight::Running(const MultiplayerGameMode& g) {
    return !g.inLobby && !g.waitStart && !g.roundEnd && !g.gameEnd && !g.timer->isStopped;
}

void TdmFight::Step(const std::vector<Fighter>& fighters) {
    // Hits are paced by the real clock, which the call checks measure.
    const auto now = std::chrono::steady_clock::now();
    // One gate for the whole group: at most one step in 300 ms lets fighters shoot, and in it each
    // shoots with a chance of one in three.
    const bool shoot = now - lastShot_ > std::chrono::milliseconds(300);
    if (shoot) lastShot_ = now;
    for (const Fighter& f : fighters) {
        MultiplayerGameMode& g = *f.game;
        std::shared_ptr<PlayerContainer2> self = g.m_room->GetPlayer(f.id);
        StatesManager* me = self ? self->states.get() : nullptr;
        int& wait = wait_[f.id];
        if (!Running(g) || !me || me->states.isDead) {
            wait = 0;
            continue;
        }
        std::vector<int32_t> enemies;
        for (const auto& e : g.m_room->all_players)
            if (e->isGrimholde != self->isGrimholde) enemies.push_back(e->netID);
        if (enemies.empty()) continue;
        const int32_t enemy = enemies[rng_() % enemies.size()];
        // Soldiers with isGrimholde set wait 1 to 4 steps, the others 30 to 59, so the first side
        // keeps dying sooner. A wait of 1 fires in this same step.
        if (wait == 0)
            wait = self->isGrimholde ? 1 + static_cast<int>(rng_() % 4)
                                     : 30 + static_cast<int>(rng_() % 30);
        if (wait == kBlastSent) continue;
        if (--wait == 0) {
            // The last argument is the one hit: here the fighter himself, with the enemy named as
            // the source, the reverse of the shot below.
            g.SendDamage(CallGuard::kMaxExplosionDamage, enemy, kSlotGrenade, kKillExplosion, f.id);
            // No second blast, and no more shots, before this one has been applied.
            wait = kBlastSent;
            continue;
        }
        std::shared_ptr<PlayerContainer2> other = g.m_room->GetPlayer(enemy);
        StatesManager* target = other ? other->states.get() : nullptr;
        if (shoot && rng_() % 3 == 0 && target && !target->states.isDead &&
            me->w_manager.m_weapon && me->w_manager.m_weapon->w_actual) {
            const float hit = BulletDamage(me->w_manager.m_weapon->w_actual->stats, 0, 5.0f, false);
            g.SendDamage(hit, f.id, kSlotMain, kKillBody, enemy);
        }
    }
}

}  // namespace kravix::test
