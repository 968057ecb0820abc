/*
 * Connects match events to the local player's input handler and to a death panel built on the
 * player's canvas. Each connection is a listener component on the panel's object, so the wiring
 * lasts as long as that object. The handlers reach input, panel and match through Refs and skip
 * those already gone.
 */
#include "game/scenes/MatchLife.h"

#include "engine/core/GameObject.h"
#include "game/common/GameEvent.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/input/InputHandler.h"
#include "game/match/life/DeathPanel.h"
#include "game/match/room/MultiplayerGameMode.h"

namespace kravix {
namespace {

template <class F>
void Listen(const std::shared_ptr<GameEvent>& e, GameObject* on, F&& f) {
    // An absent event is simply not wired. The response is also added before enabling, so no event
    // can arrive with nothing to run.
    if (!e) return;
    auto* l = on->AddComponent<GameEventListener>();
    // It registers when enabled, so the event goes in while it is off.
    l->SetEnabled(false);
    l->gameEvent = e;
    l->response.AddListener(std::forward<F>(f));
    l->SetEnabled(true);
}

}  // namespace

// Does nothing, not even building the panel, unless game, input, room references and canvas are
// all present. Every call adds another panel and set of listeners.
void WireMatchLife(RoomEntry& r, const PlayerView& view) {
    MultiplayerGameMode* game = r.game.get();
    InputHandler* in = view.input.get();
    const PlayerReferences* refs = r.room ? r.room->p_references.get() : nullptr;
    if (!game || !in || !refs || !view.canvas) return;
    const Ref<InputHandler> input(in);
    DeathPanel* panel = BuildDeathPanel(view.canvas.get(), [input] {
        if (InputHandler* i = input.get()) i->SwitchCamera();
    });
    game->deathBar = panel->bar;
    const Ref<DeathPanel> death(panel);
    const Ref<MultiplayerGameMode> match(game);
    GameObject* on = panel->gameObject();
    // The respawn time is read when the death happens, so later changes to resTime count; without
    // a match it is 0.
    Listen(refs->localDead, on, [input, death, match] {
        if (InputHandler* i = input.get()) i->Death();
        if (DeathPanel* d = death.get()) d->Died(match ? match->resTime : 0);
    });
    Listen(refs->localRespawn, on, [input, death] {
        if (InputHandler* i = input.get()) i->Res();
        if (DeathPanel* d = death.get()) {
            d->Back();
            if (GameObject* bar = d->bar.get()) bar->SetActive(false);
        }
    });
    Listen(refs->teamPlayerRemove, on, [input] {
        if (InputHandler* i = input.get()) i->TeamPlayerExit();
    });
    Listen(game->restartRound, on, [input] {
        if (InputHandler* i = input.get()) i->RestartRound();
    });
}

}  // namespace kravix
