/*
 * Runs the local player's plant and defuse button from press to result. Start subscribes to the
 * mode's events, and Update decides each frame whether the button shows, then handles a press, a
 * release and the progress, in that order. A press only sends a request to the mode; the progress
 * starts when the mode's event comes back to StartSetupBomb. Release, completion and a defuser's
 * death end in Cancel, which reports to the mode. The mode's `bombPlayerId` tells who has the bomb
 * in hand, so it steers most of these steps.
 */
#include "game/match/mode/BombInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/character/state/StatesManager.h"
#include "game/common/GameEvent.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/touch/BombActivatorManager.h"
#include "game/controls/touch/InfoTextBar.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/match/mode/GameModePtb.h"

namespace kravix {
namespace {

// Gives each event its own listener component on `host`. A missing event is skipped.
void Listen(GameObject* host, const std::shared_ptr<GameEvent>& e, std::function<void()> f) {
    if (!e) return;
    auto* l = host->AddComponent<GameEventListener>();
    // It registers when enabled, so the event goes in while it is off.
    l->SetEnabled(false);
    l->gameEvent = e;
    l->response.AddListener(std::move(f));
    l->SetEnabled(true);
}

void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// The bomb's angles as the calls carry them: lying, turned with the soldier.
Vector3 Angles(const StatesManager& st) {
    return {-90.0f, st.transform()->eulerAngles().y + 180.0f, 0.0f};
}

}  // namespace

void BombInput::Start() {
    // The mode must be set before Start runs, as the subscriptions are made only here.
    GameModePtb* g = mGame.get();
    if (!g) return;
    Listen(gameObject(), g->localSetupBomb, [this] { StartSetupBomb(); });
    Listen(gameObject(), g->localEndSetupBomb, [this] { BombActivated(); });
    Listen(gameObject(), g->localCanselSetupBomb, [this] { CanselBomb(); });
    Listen(gameObject(), g->bombaPickuped, [this] { BombPickup(); });
    Listen(gameObject(), g->restartRound, [this] { RestartRound(); });
    if (g->m_room && g->m_room->p_references)
        Listen(gameObject(), g->m_room->p_references->localDead, [this] { Death(); });
    if (GameObject* d = dropBut.get())
        if (auto* b = d->GetComponent<bombDropBut>())
            b->onClick.AddListener([this] { BombDropClick(); });
}

void BombInput::Update() {
    CheckBomb();
}

void BombInput::CheckBomb() {
    GameModePtb* g = mGame.get();
    BombActivatorManager* b = button.get();
    const PlayerContainer2* local = g && g->m_room ? g->m_room->localPlayer.get() : nullptr;
    StatesManager* st = local ? local->states.get() : nullptr;
    if (!g || !b || !st || g->roundEnd || g->inLobby) return;
    const Vector3 at = st->transform()->position();
    if (!g->LocalAttacks()) {
        if (!g->bombActivated) return;
        b->ChangeSprite(1);
        // While the bomb is planted, `bombPlayerId` holds the defuser, so -1 means that nobody is
        // working on it. When another player defuses, `near` is false and the button goes away.
        const bool near =
            g->bombPlayerId == -1 && Vector3::Distance(at, g->bombPos) <= kDefuseReach;
        // The button is left alone while the local player is the one defusing, so it can't vanish
        // under his finger.
        if (g->bombPlayerId == -1 || g->bombPlayerId != local->netID) {
            if (near)
                b->Activate();
            else if (!b->act)
                b->Deactivate();
        }
    } else {
        // For an attacker who isn't the carrier everything below is skipped, the button's clicks
        // and progress included.
        if (g->bombPlayerId != local->netID) return;
        b->ChangeSprite(0);
        const Transform* p1 = g->plant1.get();
        const Transform* p2 = g->plant2.get();
        const float reach = GameModePtb::kSiteReach;
        const bool near = (p1 && Vector3::Distance(at, p1->position()) <= reach) ||
                          (p2 && Vector3::Distance(at, p2->position()) <= reach);
        if (near)
            b->Activate();
        else if (!b->act)
            b->Deactivate();
    }
    // The press comes before the release, so a quick tap that sets both in one frame is first
    // requested and then cancelled.
    BombButCheckClick();
    BombButCheckEndClick();
    if (b->act) {
        b->Tick(Time::deltaTime);
        if (InfoTextBar* bar = infoBar.get()) bar->Tick(Time::deltaTime);
        if (b->currentAmount >= b->rT) {
            // Cleared first, so the finished action is reported once and not again next frame.
            // Cancel(true) is the report of success, despite its name.
            b->act = false;
            Cancel(true);
            b->EndClick();
            b->Deactivate();
            if (InfoTextBar* bar = infoBar.get()) bar->EndClick();
        }
    }
}

void BombInput::BombButCheckClick() {
    BombActivatorManager* b = button.get();
    InputHandler* in = input.get();
    StatesManager* st = in ? in->states.get() : nullptr;
    if (!b || !b->click || !st) return;
    // Pressed while reviving, throwing or holding a grenade: tried again next frame.
    if (st->reser || in->isGrenadeAnim || in->grenadeTime != 0.0f) return;
    // Held inputs are dropped before the panels disappear, since their buttons can't be released
    // once hidden. The panels come back in CanselBomb or RestartRound.
    in->ResetInputs(false);
    mGame->StartSetupBomb(st->NetID);
    b->click = false;
    ShowPanels(false);
}

void BombInput::BombButCheckEndClick() {
    BombActivatorManager* b = button.get();
    InputHandler* in = input.get();
    StatesManager* st = in ? in->states.get() : nullptr;
    if (!b || !b->endClick) return;
    // The release is used up even when there is no soldier to cancel for. While he is reviving
    // someone, nothing is sent to the mode.
    b->endClick = false;
    b->EndClick();
    if (InfoTextBar* bar = infoBar.get()) bar->EndClick();
    if (st && !st->reser) Cancel(false);
}

void BombInput::Cancel(bool completed) {
    InputHandler* in = input.get();
    StatesManager* st = in ? in->states.get() : nullptr;
    if (!st || !mGame) return;
    mGame->CallCanselSetupBomb(st->NetID, completed, st->transform()->position(), Angles(*st));
}

void BombInput::StartSetupBomb() {
    BombActivatorManager* b = button.get();
    InputHandler* in = input.get();
    // The answer may come after the button was let go; then no progress starts.
    if (!b || !b->isClick || !mGame) return;
    const StatesManager* st = in ? in->states.get() : nullptr;
    const bool defuse = mGame->bombActivated;
    const bool engineer = st && st->character && st->character->gCl == 3;
    // Only an engineer who defuses gets the short time of 3.5 s; an engineer who plants needs 7 s
    // like the others.
    const float t = defuse && engineer ? kEngineerDefuseTime : kPlantTime;
    b->StClick(t);
    if (InfoTextBar* bar = infoBar.get()) bar->StClick(t, defuse ? 2 : 1);
}

void BombInput::BombActivated() {
    Show(dropBut.get(), false);
    if (BombActivatorManager* b = button.get()) b->Deactivate();
}

void BombInput::CanselBomb() {
    ShowPanels(true);
}

void BombInput::BombPickup() {
    Show(dropBut.get(), true);
}

void BombInput::BombDropClick() {
    InputHandler* in = input.get();
    StatesManager* st = in ? in->states.get() : nullptr;
    GameModePtb* g = mGame.get();
    if (!st || !g) return;
    Show(dropBut.get(), false);
    // Neither the local player's id nor the -1 of a free bomb: CheckBomb stops treating him as the
    // carrier at once, and BombHook doesn't pick the bomb up again while this value stands.
    g->bombPlayerId = -2;
    if (BombActivatorManager* b = button.get()) b->Deactivate();
    // The bomb is put half a metre behind the soldier.
    g->BombDropClick(st->transform()->position() - st->transform()->forward() * 0.5f, Angles(*st));
}

void BombInput::Death() {
    InputHandler* in = input.get();
    StatesManager* st = in ? in->states.get() : nullptr;
    GameModePtb* g = mGame.get();
    // Nothing to do unless the dead soldier was carrying or defusing.
    if (!st || !g || g->bombPlayerId != st->NetID) return;
    // A defuser who dies breaks it off; a carrier lets the bomb fall where he died.
    if (g->bombActivated)
        Cancel(false);
    else
        BombDropClick();
}

// Puts the controls back to their state without a bomb, whatever was going on when the round
// ended.
void BombInput::RestartRound() {
    Show(dropBut.get(), false);
    if (BombActivatorManager* b = button.get()) {
        b->EndClick();
        b->Deactivate();
    }
    ShowPanels(true);
}

void BombInput::ShowPanels(bool on) {
    Show(weaponPanel.get(), on);
    Show(joystickPanel.get(), on);
    Show(actionPanel.get(), on);
    Show(crosshairPanel.get(), on);
}

}  // namespace kravix
