/*
 * Checks each frame, while the local soldier lives, whether he touches a mine or the loose bomb,
 * and tells the game mode. Update finds the soldier through the room and passes him to both
 * checks, which rely on it for a valid room and local player. Mines are tested by overlapping
 * boxes, the bomb by distance.
 */
#include "game/match/mode/BombHook.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/explosives/mina.h"
#include "game/match/mode/bomb.h"
#include "game/match/room/MultiplayerGameMode.h"

namespace kravix {

void BombHook::Update() {
    MultiplayerGameMode* game = mGame.get();
    const PlayerContainer2* local =
        game && game->m_room ? game->m_room->localPlayer.get() : nullptr;
    StatesManager* st = local ? local->states.get() : nullptr;
    if (!st || st->states.isDead) return;
    TouchMines(*game, *st);
    TouchBomb(*game, *st);
}

void BombHook::TouchMines(MultiplayerGameMode& game, StatesManager& st) {
    const auto* capsule = st.gameObject()->GetComponent<CharacterController>();
    if (!capsule || !capsule->enabled()) return;
    const Bounds me = CapsuleBounds(*capsule);
    // The touched mine is kept aside: the call below may change the table.
    int32_t touched = -1;
    for (const auto& [id, ref] : game.minas) {
        mina* m = ref.get();
        // A mine of one's own or one that cannot hurt here has its root's collider off.
        const Collider* c = m ? m->root()->GetComponent<Collider>() : nullptr;
        if (!c || !c->enabled() || m->end || !m->gameObject()->activeSelf()) continue;
        if (!c->bounds().Intersects(me)) continue;
        // Switched off before the game is told, so the activeSelf test above skips this mine in
        // later frames. The loop ends at the first hit: one mine a frame at most.
        m->gameObject()->SetActive(false);
        touched = id;
        break;
    }
    if (touched >= 0) game.ExpMina(touched, true);
}

void BombHook::TouchBomb(MultiplayerGameMode& game, StatesManager& st) {
    bomb* b = target.get();
    // Only an id of -1 means a free bomb; the -2 that BombInput sets on a drop blocks picking it
    // up as well.
    if (!b || !game.checkBomb || !b->shown() || game.bombActivated || game.bombPlayerId != -1 ||
        game.roundEnd || game.inLobby)
        return;
    if (game.m_room->localPlayer->isGrimholde != game.plantedIsGh) return;
    if (Vector3::Distance(st.transform()->position(), b->transform()->position()) > kTouch) return;
    // One request; the answer sets the carrier.
    game.checkBomb = false;
    game.PickupBomb();
}

// Full sizes, not halves: radius 0.3 and height 1.8 give a box of 0.6 x 1.8 x 0.6.
Bounds CapsuleBounds(const CharacterController& c) {
    const Vector3 centre = c.transform()->position() + c.center();
    return Bounds(centre, Vector3(c.radius() * 2.0f, c.height(), c.radius() * 2.0f));
}

}  // namespace kravix
