#include "game/match/mode/BombHook.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/explosives/mina.h"
#include "game/match/room/MultiplayerGameMode.h"

namespace kravix {

void BombHook::Update() {
    MultiplayerGameMode* game = mGame.get();
    const auto* capsule = gameObject()->GetComponent<CharacterController>();
    const auto* st = gameObject()->GetComponent<StatesManager>();
    if (!game || !capsule || !capsule->enabled() || !st || st->states.isDead) return;
    const Bounds me = CapsuleBounds(*capsule);
    // The touched mine is kept aside: the call below may change the table.
    int32_t touched = -1;
    for (const auto& [id, ref] : game->minas) {
        mina* m = ref.get();
        // A mine of one's own or one that cannot hurt here has its root's collider off.
        const Collider* c = m ? m->root()->GetComponent<Collider>() : nullptr;
        if (!c || !c->enabled() || m->end || !m->gameObject()->activeSelf()) continue;
        if (!c->bounds().Intersects(me)) continue;
        m->gameObject()->SetActive(false);
        touched = id;
        break;
    }
    if (touched >= 0) game->ExpMina(touched, true);
}

Bounds CapsuleBounds(const CharacterController& c) {
    const Vector3 centre = c.transform()->position() + c.center();
    return Bounds(centre, Vector3(c.radius() * 2.0f, c.height(), c.radius() * 2.0f));
}

void AttachBombHook(MultiplayerGameMode& game) {
    const PlayerContainer2* local = game.m_room ? game.m_room->localPlayer.get() : nullptr;
    StatesManager* st = local ? local->states.get() : nullptr;
    if (!st || st->gameObject()->GetComponent<BombHook>()) return;
    st->gameObject()->AddComponent<BombHook>()->mGame = &game;
}

}  // namespace kravix
