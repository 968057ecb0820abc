// The input controller's edge cases, on the training ground's soldier.
#include <unistd.h>

#include <functional>

#include "game/character/camera/CameraHandler.h"
#include "game/common/GameEvent.h"
#include "game/common/MatchController.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/InfoTextBar.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

class InputHandlerTest : public TrainingTest {};

// One way of being busy: set puts the freshly built scene into that state, and what names it in a
// failure's trace.
struct Busy {
    const char* what;
    std::function<void(InputHandlerTest&, InputHandler&, StatesManager&, TrainingGround&)> set;
};

// A refused press must be used up, not queued. The slot is checked in the frame of the press, and
// again after the busy state has ended, when a queued press would take effect.
TEST_F(InputHandlerTest, ASlotPressWhileBusyIsRefusedAndNotRemembered) {
    const Busy cases[] = {
        {"burst", [](auto&, InputHandler& in, StatesManager&, auto&) { in.isShooting = true; }},
        {"fire held", [](auto&, auto&, auto&, TrainingGround& g) { g.controls.fire->Press(); }},
        {"reviving", [](auto&, auto&, StatesManager& st, auto&) { st.reser = true; }},
    };
    for (const Busy& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds the scene, so the busy state and timers of the one before can't carry
        // over.
        Engine::Reset();
        Build(1);
        c.set(*this, *in(), *st(), g);
        // Keep the soldier from firing at anything during the check.
        st()->states.canShot = false;
        g.controls.switches[1]->click = true;
        Frames(1, kFrame);
        EXPECT_FALSE(g.controls.switches[1]->click);
        EXPECT_EQ(in()->wType, 0);
        // All three busy states are cleared whichever case set one, so nothing but a forgotten
        // press could decide the slot in the next 0.2 s.
        in()->isShooting = false;
        st()->reser = false;
        g.controls.fire->Release();
        Run(0.2f);
        EXPECT_EQ(in()->wType, 0);
        EXPECT_EQ(weaponType(), 0);
    }
}

// Unlike a slot press, an aim press is kept. The button's click stays set while runAct holds, and
// is used up only when the aim really comes on.
TEST_F(InputHandlerTest, AimPressedWhileSprintingAppliesWhenTheSprintEnds) {
    Build(1);
    FloatingJoystick* stick = g.controls.joysMove.get();
    stick->runAct = true;
    g.controls.aim->Click();
    Run(0.1f);
    EXPECT_TRUE(g.controls.aim->click);
    EXPECT_FALSE(st()->states.isAiming);
    stick->runAct = false;
    Run(0.1f);
    EXPECT_FALSE(g.controls.aim->click);
    EXPECT_TRUE(st()->states.isAiming);
    // The crosshair is hidden while the soldier aims.
    EXPECT_FALSE(IsShown(g.hud.crosshair.get()));
}

// With fireType 1 the controller clears isFiring after the shot, so holding the button gives no
// second one. Three presses give two shots here, because the middle one falls inside the cooldown.
TEST_F(InputHandlerTest, AOneShotWeaponDuringItsCooldownNeedsANewPress) {
    Build(1);
    Select(1);
    ASSERT_EQ(weapon()->w_actual->stats.fireType, 1);
    const int32_t ammo = weapon()->curAmmo;
    g.controls.fire->Press();
    Frames(1, kFrame);
    EXPECT_EQ(weapon()->curAmmo, ammo - 1);
    EXPECT_FALSE(g.controls.fire->isFiring);
    // Pressed again inside the fire-rate wait: no shot, and the press is spent.
    g.controls.fire->Press();
    Frames(1, kFrame);
    EXPECT_EQ(weapon()->curAmmo, ammo - 1);
    EXPECT_FALSE(g.controls.fire->isFiring);
    // Waits out the whole fire rate, with 0.1 s to spare, to show that the spent press doesn't
    // fire late.
    Run(weapon()->w_actual->stats.fireRate + 0.1f);
    EXPECT_EQ(weapon()->curAmmo, ammo - 1);
    g.controls.fire->Press();
    Frames(1, kFrame);
    EXPECT_EQ(weapon()->curAmmo, ammo - 2);
}

// Both halves press fire 0.1 s into a reload. With reloadType 1 the press ends the reload and
// shoots in the same frame; with the class 1 weapon the reload goes on and the press is spent.
TEST_F(InputHandlerTest, FiringInterruptsAShellReloadButNotAMagazineReload) {
    Build(3);
    ASSERT_EQ(weapon()->w_actual->stats.reloadType, 1);
    // Two shells leave room to reload and one to fire. The count of 1 after the shot also shows
    // that no shell had gone in yet, since 2 + 1 - 1 would be 2.
    weapon()->curAmmo = 2;
    Run(weapon()->w_actual->stats.fireRate + 0.1f);
    g.controls.reload->Click();
    Run(0.1f);
    ASSERT_TRUE(st()->states.isInteracting);
    g.controls.fire->Press();
    Frames(1, kFrame);
    EXPECT_FALSE(st()->states.isInteracting);
    EXPECT_EQ(weapon()->curAmmo, 1);
    g.controls.fire->Release();

    Engine::Reset();
    Build(1);
    weapon()->curAmmo = 5;
    g.controls.reload->Click();
    Run(0.1f);
    ASSERT_TRUE(st()->states.isInteracting);
    g.controls.fire->Press();
    Run(0.2f);
    EXPECT_TRUE(st()->states.isInteracting);
    EXPECT_EQ(weapon()->curAmmo, 5);
    EXPECT_FALSE(g.controls.fire->isFiring);
}

// moveStopped goes from 2 (held) to 1 (easing in) to 0 (free). Each wait is bracketed by a check
// just before and just after its end, so a change to either duration fails here.
TEST_F(InputHandlerTest, AfterASlideMovementIsHeldThenEasesInAndALandingEasesIn) {
    Build(1);
    FloatingJoystick* stick = g.controls.joysMove.get();
    // The soldier still slides while the stick no longer does, which is how the controller sees
    // that a slide has just ended.
    st()->states.isSlide = true;
    stick->isSliding = false;
    Frames(1, kFrame);
    EXPECT_EQ(stick->moveStopped, 2);
    EXPECT_EQ(in()->vertical, 0.0f);
    // The hold still lasts after 0.16 s and is over by 0.22 s. The easing still lasts 0.26 s after
    // that and is over by 0.32 s.
    Run(0.16f);
    EXPECT_EQ(stick->moveStopped, 2);
    Run(0.06f);
    EXPECT_EQ(stick->moveStopped, 1);
    Run(0.26f);
    EXPECT_EQ(stick->moveStopped, 1);
    Run(0.06f);
    EXPECT_EQ(stick->moveStopped, 0);

    stick->act = true;
    // A landing skips the hold and goes straight to easing in, which lasts as long as it does
    // after a slide.
    st()->states.endJump = true;
    Frames(1, kFrame);
    EXPECT_EQ(stick->moveStopped, 1);
    Run(0.26f);
    EXPECT_EQ(stick->moveStopped, 1);
    Run(0.06f);
    EXPECT_EQ(stick->moveStopped, 0);
}

TEST_F(InputHandlerTest, ASlideInTheAirIsCancelledAndASlideEndsAfterOneAndAHalfSeconds) {
    Build(1);
    FloatingJoystick* stick = g.controls.joysMove.get();
    st()->states.onGround = false;
    stick->isSliding = true;
    // Calls the input step directly instead of running a frame, so no other component's update can
    // change the forced onGround before it is read.
    in()->GetInpit_Update();
    EXPECT_FALSE(stick->isSliding);
    EXPECT_FALSE(st()->states.isSlide);

    st()->states.onGround = true;
    stick->isSliding = true;
    in()->GetInpit_Update();
    EXPECT_TRUE(st()->states.isSlide);
    Run(1.45f);
    // A slide is also cancelled in the air, so an early end is accepted if the soldier has left
    // the ground. By 1.55 s it must be over either way.
    EXPECT_TRUE(stick->isSliding || !st()->states.onGround);
    Run(0.1f);
    EXPECT_FALSE(stick->isSliding);
}

// Standing still gives the weapon's own spread, running gives it times speed / 2, and sliding a
// flat 1.2 times. At the full speed of 5 that is 5 / 2 = 2.5 times the base.
TEST_F(InputHandlerTest, SpreadGrowsWithTheRunAndTheSlide) {
    Build(1);
    FloatingJoystick* stick = g.controls.joysMove.get();
    PlayerReferences* refs = in()->refs();
    const float base = weapon()->w_actual->stats.spread;
    Run(0.1f);
    EXPECT_FLOAT_EQ(refs->defaultSpread->value, base);
    stick->act = true;
    stick->runAct = true;
    stick->SetKeyInput({0.0f, 1.0f});
    Run(1.0f);
    ASSERT_NEAR(st()->inp.move.magnitude(), 5.0f, 0.05f);
    EXPECT_NEAR(refs->defaultSpread->value, base * st()->inp.move.magnitude() / 2.0f, 1e-4f);
    // The speed may be off by 0.05, which moves the factor by 0.025, so a tolerance of 0.03 covers
    // it.
    EXPECT_NEAR(refs->defaultSpread->value, base * 2.5f, base * 0.03f);
    stick->isSliding = true;
    Run(0.1f);
    ASSERT_TRUE(st()->states.isSlide);
    EXPECT_FLOAT_EQ(refs->defaultSpread->value, base * 1.2f);
}

// The ground's soldier handed to a match instead: a controller with a room state and a view rule
// and nothing else behind it, which is all the input controller reads of a match.
class InputHandlerMatchTest : public InputHandlerTest {
  protected:
    // The match must be in place before the first frame runs, because the controller starts up
    // then. With registeredBeforeStart false, the test calls Register itself later.
    void BuildMatch(uint8_t view, bool registeredBeforeStart) {
        gameData::gameClass = 1;
        g = BuildTrainingGround();
        match = GameObject::Create("match")->AddComponent<MatchController>();
        match->m_room = MultiplayerRoomState::Instance();
        match->m_room->inSingleMode = false;
        match->viewPerson = view;
        in()->mGame = match;
        // The ground's own soldier stands in for the one the room would register.
        in()->states.reset();
        if (registeredBeforeStart) Register();
    }
    // Does the room's part of creating the local soldier: loads the profile, initialises the
    // soldier, then puts one shared container in both localPlayer and all_players. It raises no
    // event, so a late registration must raise onLocalCreate afterwards.
    void Register() {
        auto local = std::make_shared<PlayerContainer2>();
        local->netID = 1001;
        local->states = g.soldier;
        local->playerInstance = g.soldier->gameObject();
        st()->LoadPlayerProfile();
        st()->Init(false);
        match->m_room->localPlayer = local;
        match->m_room->all_players.push_back(local);
    }
    // Pushes the stick forward and returns the distance gained along z. The 0.3 s after letting go
    // lets the soldier come to rest, so the result includes the run-out and the next walk starts
    // from a standstill.
    float WalkFor(float seconds) {
        const float z = st()->transform()->position().z;
        FloatingJoystick* stick = g.controls.joysMove.get();
        stick->act = true;
        stick->SetKeyInput({0.0f, 1.0f});
        Run(seconds);
        stick->SetKeyInput({0.0f, 0.0f});
        stick->act = false;
        Run(0.3f);
        return st()->transform()->position().z - z;
    }
    Ref<MatchController> match;
};

// The soldier may be registered before or after the controller starts, and both orders must end in
// the same working state.
TEST_F(InputHandlerMatchTest, TheControllerWaitsForTheLocalSoldierAndStopsOnDisconnect) {
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "registered before the controller starts" : "registered later");
        Engine::Reset();
        BuildMatch(0, early);
        Run(0.6f);
        if (!early) {
            // With no local soldier the controller stays uninitialised, however many frames pass.
            // Raising onLocalCreate then completes the start without another frame.
            EXPECT_FALSE(in()->isInit);
            Register();
            match->m_room->onLocalCreate->Raise();
        }
        ASSERT_TRUE(in()->isInit);
        EXPECT_EQ(in()->states.get(), st());
        EXPECT_FALSE(in()->room()->inSingleMode);
        EXPECT_TRUE(IsShown(g.controls.switchView->gameObject()));
        EXPECT_GT(WalkFor(0.5f), 0.5f);

        // The same stick input that moved the soldier more than 0.5 before must now move it
        // nowhere.
        in()->Disconnect();
        EXPECT_NEAR(WalkFor(0.5f), 0.0f, 1e-3f);
    }
}

// Rule 0 starts in third person and offers both buttons. Rule 1 fixes first person, where neither
// button is shown. Rule 2 fixes third person, so the view button goes but the pivot button stays.
TEST_F(InputHandlerMatchTest, TheRoomsViewRuleDecidesTheViewAndItsButtons) {
    struct Case {
        uint8_t view;
        bool firstPerson, viewButton, pivotButton;
    };
    for (const Case& c :
         {Case{0, false, true, true}, Case{1, true, false, false}, Case{2, false, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.view));
        Engine::Reset();
        BuildMatch(c.view, true);
        Run(0.2f);
        ASSERT_TRUE(in()->isInit);
        CameraHandler* cam = g.camera.get();
        EXPECT_EQ(cam->isFirstPerson, c.firstPerson);
        EXPECT_EQ(cam->isFirstActivate->value, c.firstPerson);
        EXPECT_EQ(IsShown(g.controls.switchView->gameObject()), c.viewButton);
        EXPECT_EQ(IsShown(g.controls.pivot->gameObject()), c.pivotButton);
    }
}

// Uses rule 1, which forces first person in a match, so a rule wrongly applied here would show.
// InitUI is called again because the match is attached after the build.
TEST_F(InputHandlerTest, TheViewRuleDoesNotApplyOnTheTrainingGround) {
    Build(1);
    auto* match = GameObject::Create("match")->AddComponent<MatchController>();
    match->viewPerson = 1;
    in()->mGame = match;
    in()->InitUI();
    EXPECT_FALSE(g.camera->isFirstPerson);
    EXPECT_TRUE(IsShown(g.controls.switchView->gameObject()));
}

TEST_F(InputHandlerTest, APumpCycleBlocksAimingAndTheNextShotUntilTheFireRateHasPassed) {
    Build(3);
    ASSERT_EQ(weaponType(), kPumpShotgun);
    const float rate = weapon()->w_actual->stats.fireRate;
    // The canShot check below comes about 0.25 s after the shot, so the fire rate must be longer
    // than that for it to fall inside the cycle.
    ASSERT_GT(rate, 0.3f);
    Run(rate);
    const int32_t ammo = weapon()->curAmmo;
    g.controls.fire->Press();
    Frames(1, kFrame);
    EXPECT_EQ(weapon()->curAmmo, ammo - 1);
    Run(0.25f);
    EXPECT_FALSE(weapon()->canShot);
    g.controls.aim->Click();
    Run(0.1f);
    EXPECT_FALSE(st()->states.isAiming);
    g.controls.fire->Press();
    Frames(1, kFrame);
    EXPECT_EQ(weapon()->curAmmo, ammo - 1);
    // If the refused press fired when the cycle ended, a new cycle would be running now and
    // canShot would be false.
    Run(rate);
    EXPECT_TRUE(weapon()->canShot);
    // The aim asked for during the cycle comes on when it ends.
    EXPECT_TRUE(st()->states.isAiming);
}

TEST_F(InputHandlerTest, TheSharedVariablesMirrorTheSoldierAndRaiseTheirEvents) {
    Build(1);
    PlayerReferences* refs = in()->refs();
    int healthEvents = 0;
    auto* listener = GameObject::Create("listener")->AddComponent<GameEventListener>();
    // The event is assigned while the listener is off, so that switching it on subscribes it to
    // this event.
    listener->SetEnabled(false);
    listener->gameEvent = refs->e_UpdateHealth;
    listener->SetEnabled(true);
    listener->response.AddListener([&] { ++healthEvents; });
    Frames(1, kFrame);
    // The first frame may raise the event while the variables take their starting values, so
    // counting begins after it.
    healthEvents = 0;
    st()->health = 80.0f;
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(refs->currentHealth->value, 80.0f);
    EXPECT_EQ(healthEvents, 1);
    // A frame without a change raises nothing: the event follows a change of value, not each
    // update.
    Frames(1, kFrame);
    EXPECT_EQ(healthEvents, 1);
    // brone shares the health event, so the count goes from 1 to 2.
    st()->brone = 40.0f;
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(refs->currentBrone->value, 40.0f);
    EXPECT_EQ(healthEvents, 2);
    EXPECT_EQ(refs->curAmmo->value, weapon()->curAmmo);
    EXPECT_EQ(*refs->currentWeapon->value, weapon()->w_actual->weaponName);

    // The pivot button flips the side, whatever it was, and its act flag is cleared so that one
    // press flips it once.
    const bool left = refs->isLeftPivot->value;
    g.controls.pivot->act = true;
    Frames(1, kFrame);
    EXPECT_EQ(refs->isLeftPivot->value, !left);
    EXPECT_FALSE(g.controls.pivot->act);
    g.controls.switchView->act = true;
    Frames(1, kFrame);
    EXPECT_TRUE(g.camera->isFirstPerson);
    EXPECT_TRUE(g.camera->isFirstActivate->value);
    EXPECT_FALSE(IsShown(g.controls.pivot->gameObject()));
}

TEST_F(InputHandlerTest, AJumpIsTakenOnTheGroundOnlyAndCrouchFollowsItsButton) {
    Build(1);
    g.controls.jump->act = true;
    Frames(1, kFrame);
    EXPECT_FALSE(g.controls.jump->act);
    Run(0.2f);
    EXPECT_FALSE(st()->states.onGround);
    // The second jump button is pressed in mid-air. The jump is dropped and not kept for the
    // landing, so the soldier is back on the ground a second later.
    g.controls.jump2->act = true;
    Frames(1, kFrame);
    EXPECT_FALSE(in()->jumpInput);
    EXPECT_FALSE(st()->states.isJump);
    Run(1.0f);
    EXPECT_TRUE(st()->states.onGround);
    g.controls.sit->Click();
    Frames(1, kFrame);
    EXPECT_TRUE(st()->states.isCrouching);
    EXPECT_TRUE(in()->refs()->isCrouching->value);
}

// The crouch is a lasting stance and not a held control, so it survives. The shared isAiming must
// be cleared too, as the HUD reads the shared variables.
TEST_F(InputHandlerTest, AResetLetsGoOfEveryControlButKeepsTheCrouch) {
    Build(1);
    g.controls.sit->Click();
    g.controls.fire->Press();
    g.controls.aim->Click();
    g.controls.joysMove->act = true;
    g.controls.joysMove->SetKeyInput({0.0f, 1.0f});
    Run(0.2f);
    ASSERT_TRUE(in()->refs()->isAiming->value);
    // No frame runs after this call, so the checks see what the reset does itself, not what a
    // later update tidies up.
    in()->ResetInputs(true);
    EXPECT_FALSE(g.controls.fire->isFiring);
    EXPECT_FALSE(g.controls.aim->act);
    EXPECT_FALSE(g.controls.joysMove->act);
    EXPECT_FALSE(in()->refs()->isAiming->value);
    EXPECT_FALSE(in()->shootInput || in()->aimInput || in()->sprintInput);
    EXPECT_EQ(in()->vertical, 0.0f);
    EXPECT_TRUE(in()->crouchInput);
    EXPECT_FALSE(IsShown(g.hud.crosshairPanel.get()));
    EXPECT_FALSE(IsShown(g.controls.infoBar->gameObject()));
}

// A class change in the middle of a pump cycle frees the shotgun: the cycle's waits end on the
// freed weapon and must leave the new class's weapons alone.
class PumpClassChangeTest : public TrainingTest, public ::testing::WithParamInterface<float> {};

TEST_P(PumpClassChangeTest, TheCycleEndsWithoutTouchingTheNewWeapons) {
    Build(3);
    ASSERT_EQ(weaponType(), kPumpShotgun);
    const float rate = weapon()->w_actual->stats.fireRate;
    Run(rate);
    g.controls.fire->Press();
    Frames(1, kFrame);
    Run(GetParam());
    // A weak handle, so the test itself doesn't keep the shotgun alive. Its expiry shows that the
    // class change really freed the weapon while a wait was pending.
    std::weak_ptr<RuntimeWeapon> shotgun = st()->w_manager.GetCurrentHandle();
    st()->oldClass = 1;
    st()->ChangeClass();
    ASSERT_TRUE(shotgun.expired());
    EXPECT_EQ(in()->weap.get(), nullptr);
    ASSERT_NE(weapon(), nullptr);
    // Marks the new weapon as not ready. A leftover wait that reached the current weapon, not its
    // own, would set this back to true.
    weapon()->canShot = false;
    // Longer than a whole cycle, so whichever wait was pending at the change has run out.
    Run(rate + 0.5f);
    // Only a cycle of the new weapon may make it ready again; none was started.
    EXPECT_FALSE(weapon()->canShot);
    EXPECT_NE(weaponType(), kPumpShotgun);
}

// During the pump stroke's wait, and during the fire-rate wait after it.
INSTANTIATE_TEST_SUITE_P(Waits, PumpClassChangeTest, ::testing::Values(0.05f, 0.3f));

}  // namespace
}  // namespace kravix
