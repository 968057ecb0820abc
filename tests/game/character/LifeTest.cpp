// Death and the ragdoll, the revive window, revive and removal, the end of the match, class
// changes, the loadout from the profile and the requests and animations of the class actions.
#include "engine/core/Templates.h"
#include "tests/game/character/SoldierFixture.h"

namespace kravix {
namespace {

// Keeps the engine time next to the seconds value of a call, so a test can check both what the
// countdown showed and when. Here `hidden` goes from false to true and is not reset, so a test
// needs a fresh plate to see a second hide.
class RecordingPlate : public PlayerUIView {
  public:
    std::vector<std::pair<double, int32_t>> shown;
    bool hidden = false;
    void ShowDeadTimer(int32_t s) override { shown.emplace_back(Time::time, s); }
    void Hide() override { hidden = true; }
};

class RecordingStatusBar : public StatusBarView {
  public:
    std::vector<std::pair<std::string, int32_t>> set;
    void SetStatusBar(const std::string& n, int32_t r) override { set.emplace_back(n, r); }
};

class LifeTest : public SoldierTest {
  protected:
    // What the match controller does when the damage kills the soldier.
    static void Kill(StatesManager* st) {
        // The flag is written after the call, so KillCharacter starts on a soldier this helper has
        // not yet marked dead. Tests that need a dead soldier should go through here, because
        // later steps such as the replay and the end of the match look at isDead.
        st->KillCharacter();
        st->states.isDead = true;
    }
    // True when no body is kinematic and no collider is a trigger; the first part that breaks the
    // rule ends the search. The last line rejects a soldier without ragdoll bodies, for which both
    // loops would pass without testing anything. A half-switched ragdoll fails this test and
    // RagdollFrozen alike, so neither is the negation of the other.
    static bool RagdollLoose(StatesManager* st) {
        for (const Ref<Rigidbody>& rb : st->RagdollBodies())
            if (rb->isKinematic()) return false;
        for (const Ref<Collider>& c : st->RagdollColliders())
            if (c->isTrigger()) return false;
        return !st->RagdollBodies().empty();
    }
    static bool RagdollFrozen(StatesManager* st) {
        for (const Ref<Rigidbody>& rb : st->RagdollBodies())
            if (!rb->isKinematic()) return false;
        for (const Ref<Collider>& c : st->RagdollColliders())
            if (!c->isTrigger()) return false;
        return !st->RagdollBodies().empty();
    }
    // Runs whole frames until the summed time reaches `s`, rounding up to the next frame. The
    // margin of 1e-4 absorbs the rounding error that builds up in `t`, which could otherwise add
    // one extra frame; zero seconds run no step.
    static void Seconds(float s) {
        for (float t = 0; t < s - 1e-4f; t += kFrame)
            Engine::Step(kFrame);
    }
};

TEST_F(LifeTest, DeathDropsTheBodyAndFreezesItFiveSecondsLater) {
    StatesManager* st = Soldier({});
    RecordingRig* rig = WithRig(st);
    Drive(st);
    Settle(st);
    // A magazine that is not full gives Reload something to do. The reload, the crouch, the aim
    // and the forward input are all started on purpose, so that the cleared values checked after
    // the kill prove that death reset them.
    st->w_manager.m_weapon->curAmmo = 3;
    ASSERT_TRUE(st->Reload());
    st->states.isCrouching = st->states.isAiming = true;
    st->inp.vertical = 1;
    const float hipsBefore = st->anim->GetBoneTransform(HumanBodyBones::Hips)->position().y;
    Kill(st);
    EXPECT_TRUE(RagdollLoose(st));
    EXPECT_FALSE(st->anim->enabled());
    EXPECT_FALSE(rig->enabled());
    EXPECT_FALSE(st->controllerCollider->enabled());
    EXPECT_FALSE(st->w_manager.m_weapon->m_instance->activeSelf());
    EXPECT_FALSE(st->states.isInteracting || st->states.isCrouching || st->states.isAiming);
    EXPECT_EQ(st->inp.vertical, 0.0f);
    EXPECT_EQ(st->death, 1);
    EXPECT_EQ(sounds_.death, 1);
    // The two waits bracket the five second mark: 4.9 s is still before the freeze, and 4.9 + 0.2
    // = 5.1 s is past it.
    Seconds(4.9f);
    EXPECT_TRUE(RagdollLoose(st)) << "still falling at 4.9 s";
    // The flags alone would not show that the body really falls. Hips more than 0.4 lower than
    // before the kill prove that the simulation moved the loose bodies.
    EXPECT_LT(st->anim->GetBoneTransform(HumanBodyBones::Hips)->position().y, hipsBefore - 0.4f);
    Seconds(0.2f);
    EXPECT_TRUE(RagdollFrozen(st)) << "frozen where it lies after 5 s";
}

// Time line in seconds from the first kill: revive at 2, second kill at 4, loose at 5.5 although
// the first freeze was due at 5, loose at 8.9, frozen at 9.1. The second freeze is thus counted
// from the second death, 4 + 5 = 9.
TEST_F(LifeTest, AReviveCancelsThePendingFreeze) {
    StatesManager* st = Soldier({});
    Drive(st);
    Settle(st);
    Kill(st);
    Seconds(2.0f);
    st->Res();
    EXPECT_TRUE(RagdollFrozen(st));
    EXPECT_FALSE(st->states.isDead);
    // A revive gives back part of the health. The full 125 comes from ResetCharacter, as the
    // countdown test below checks.
    EXPECT_EQ(st->health, 62.0f);
    EXPECT_TRUE(st->anim->enabled());
    EXPECT_TRUE(st->controllerCollider->enabled());
    EXPECT_TRUE(st->w_manager.m_weapon->m_instance->activeSelf());
    Seconds(2.0f);
    // Killed again at 4 s: the first death's freeze (due at 5 s) must not catch this one.
    Kill(st);
    Seconds(1.5f);
    EXPECT_TRUE(RagdollLoose(st));
    Seconds(3.4f);
    EXPECT_TRUE(RagdollLoose(st));
    Seconds(0.2f);
    EXPECT_TRUE(RagdollFrozen(st));
}

// With a window of 3 the plate receives 3, 3, 2, 1, 0 at about 0, 1, 2, 3 and 4 s, which is window
// + 2 calls, and the end is reported at 4 s. The window of 15 follows the same pattern with 17
// calls.
TEST_F(LifeTest, TheReviveWindowShowsItsCountdownAndClosesOneSecondLate) {
    for (int32_t window : {3, 15}) {
        // The log is emptied on each pass, since the checks below expect exactly one end call and
        // read it at index 0.
        calls = {};
        match()->resTime = window;
        StatesManager* st = Soldier({.netId = 4});
        auto* plate = st->gameObject()->AddComponent<RecordingPlate>();
        st->pUI = plate;
        Drive(st);
        Settle(st);
        const double died = Time::time;
        Kill(st);
        // Stopping at window + 0.9 and then at window + 1.1 brackets the closing moment. The exact
        // time is checked afterwards with a tolerance of one and a half frames, because the
        // countdown can only advance in whole steps.
        Seconds(static_cast<float>(window) + 0.9f);
        EXPECT_TRUE(calls.end.empty()) << "still open just before " << window + 1 << " s";
        Seconds(0.2f);
        ASSERT_EQ(calls.end.size(), 1u) << window;
        EXPECT_EQ(calls.end[0], 4);
        EXPECT_NEAR(calls.endTimes[0] - died, window + 1.0, kFrame * 1.5);
        ASSERT_EQ(plate->shown.size(), static_cast<size_t>(window) + 2);
        EXPECT_EQ(plate->shown[0].second, window);
        EXPECT_EQ(plate->shown[1].second, window) << "the first two seconds read the full window";
        for (size_t i = 1; i < plate->shown.size(); ++i) {
            EXPECT_EQ(plate->shown[i].second, window + 1 - static_cast<int32_t>(i));
            EXPECT_NEAR(plate->shown[i].first - died, static_cast<double>(i), kFrame * 1.5);
        }
        // The next pass creates another soldier with the same net id, so this one has to leave the
        // scene at once, not at the end of a frame.
        Object::DestroyImmediate(st->gameObject());
    }
    // A remote soldier's window ends on its own client, not here.
    calls = {};
    // A local soldier with a window of 1 would report its end at 2 s, so three seconds of silence
    // are enough to show that the remote one does not report at all.
    match()->resTime = 1;
    StatesManager* remote = Soldier({.local = false, .netId = 6});
    Kill(remote);
    Seconds(3.0f);
    EXPECT_TRUE(calls.end.empty());
}

TEST_F(LifeTest, AReviveStopsTheCountdownAndPutsTheSoldierBackOnTheGround) {
    StatesManager* st = Soldier({.at = {0, 0, 0}});
    Drive(st);
    Settle(st);
    // Left alone, this window would close 3 s after the kill. The revive comes at 1 s and the test
    // then waits 4 s more, well past that moment, before it checks that no end was reported.
    match()->resTime = 2;
    Kill(st);
    Seconds(1.0f);
    // The body is lifted three units so that the revive has a distance to correct. No step runs
    // between Res and the height check, so the drop to the ground is the work of Res itself and
    // not of gravity.
    st->transform()->SetPosition({0, 3, 0});
    st->Res();
    EXPECT_NEAR(st->transform()->position().y, 0.0f, 0.1f) << "moved down to the ground";
    Seconds(4.0f);
    EXPECT_TRUE(calls.end.empty());
    // A respawn is a revive followed by a reset.
    st->ResetCharacter();
    EXPECT_EQ(st->health, 125.0f);
    EXPECT_EQ(st->brone, 100.0f);
}

TEST_F(LifeTest, AnUnrevivedBodyIsHiddenAndTheEndOfMatchPosesTheWinners) {
    StatesManager* st = Soldier({});
    RecordingRig* rig = WithRig(st);
    auto* plate = st->gameObject()->AddComponent<RecordingPlate>();
    st->pUI = plate;
    Kill(st);
    // Called right after the kill without a step, so the pending five second freeze cannot be what
    // froze the ragdoll. The model is switched off and the ragdoll frozen by this call.
    st->DeactivateModel();
    EXPECT_FALSE(st->activeModel->activeSelf());
    EXPECT_TRUE(RagdollFrozen(st));
    EXPECT_FALSE(st->anim->enabled());
    match()->gameEnd = true;
    // Asking for the secondary slot before the end makes the later check meaningful: EndGame has
    // to leave the soldier with slot 0 in hand, whatever this request did.
    st->SwitchWeapon(kSlotSecondary);
    st->EndGame(true);
    EXPECT_TRUE(plate->hidden);
    EXPECT_TRUE(st->activeModel->activeSelf());
    EXPECT_TRUE(st->anim->enabled());
    EXPECT_EQ(st->w_manager.wType, 0);
    EXPECT_TRUE(st->w_manager.m_weapon->m_instance->activeSelf()) << "shown although dead";
    // The rig must show the same weapon object that the manager holds, otherwise the hands would
    // be posed for another weapon than the visible one.
    EXPECT_EQ(rig->displayed, st->w_manager.m_weapon.get());
    EXPECT_TRUE(st->states.isDead) << "winners stand still";
    StatesManager* loser = Soldier({.netId = 2, .at = {2, 0, 0}});
    Kill(loser);
    loser->EndGame(false);
    // The losing side takes the other path: the whole game object goes inactive, whereas a winner
    // gets its model and animator switched back on.
    EXPECT_FALSE(loser->gameObject()->activeSelf());
}

// The soldier adds its own net id, 12, as the last value of a request, so AddHp(10, 3) arrives as
// 10, 3, 12. For damage the id passed in becomes kID and the soldier's own becomes dID; the last
// argument selects weapon type 4 when true and 5 when false.
TEST_F(LifeTest, RequestsGoToTheRoomWithTheirIds) {
    StatesManager* st = Soldier({.netId = 12});
    st->AddHp(10, 3);
    st->AddBr(7, 4);
    st->ResCharactrer(5);
    st->ChangeGameClass(4);
    st->AddDamageExp(300, 8, true);
    st->AddDamageExp(150, 12, false);
    ASSERT_EQ(calls.addHp.size(), 1u);
    EXPECT_EQ(calls.addHp[0], (std::array<int32_t, 3>{10, 3, 12}));
    EXPECT_EQ(calls.addBr[0], (std::array<int32_t, 3>{7, 4, 12}));
    EXPECT_EQ(calls.res[0], std::make_pair(5, 12));
    EXPECT_EQ(calls.changeClass[0], std::make_pair(4, 12));
    ASSERT_EQ(calls.damage.size(), 2u);
    EXPECT_EQ(calls.damage[0].d, 300.0f);
    EXPECT_EQ(calls.damage[0].kID, 8);
    EXPECT_EQ(calls.damage[0].wType, 4);
    EXPECT_EQ(calls.damage[0].killType, 3);
    EXPECT_EQ(calls.damage[0].dID, 12);
    EXPECT_EQ(calls.damage[1].wType, 5);
}

TEST_F(LifeTest, TheReviveAnimationEndsAfterOneAndAHalfSeconds) {
    StatesManager* st = Soldier({.cls = 2});
    RecordingRig* rig = WithRig(st);
    Drive(st);
    Settle(st);
    st->SwitchWeapon(kSlotDop2);
    st->ResAnim();
    EXPECT_TRUE(rig->disable_m_h);
    EXPECT_TRUE(st->reser);
    EXPECT_EQ(st->TargetHash(), st->hash.res);
    // The animation ends at 1.5 s, between the checks at 1.45 s and 1.55 s. Until then `reser`
    // stays set and the main hand is released from the rig; at the end both are undone together
    // and endRes is raised.
    Seconds(1.45f);
    EXPECT_FALSE(st->endRes);
    Seconds(0.1f);
    EXPECT_TRUE(st->endRes);
    EXPECT_FALSE(st->reser);
    EXPECT_FALSE(rig->disable_m_h);
    // No step runs between these calls and the checks, so the target animation changes inside
    // SetGrenadeAnim. False picks the starting clip and true the ending one.
    st->SetGrenadeAnim(false);
    EXPECT_EQ(st->TargetHash(), st->hash.grenadeSt);
    st->SetGrenadeAnim(true);
    EXPECT_EQ(st->TargetHash(), st->hash.grenadeEnd);
}

TEST_F(LifeTest, PlantingHidesTheWeaponAndCancellingBringsItBack) {
    StatesManager* st = Soldier({});
    RecordingRig* rig = WithRig(st);
    // A nearly empty magazine lets the reload start, so that the check after SetupBomb shows the
    // planting aborting a reload in progress rather than finding none.
    st->w_manager.m_weapon->curAmmo = 1;
    ASSERT_TRUE(st->Reload());
    st->SetupBomb();
    EXPECT_FALSE(st->states.isInteracting);
    EXPECT_FALSE(st->w_manager.m_weapon->m_instance->activeSelf());
    EXPECT_TRUE(rig->disable_m_h && rig->disable_o_h);
    st->CanselSetupBomb();
    EXPECT_TRUE(st->w_manager.m_weapon->m_instance->activeSelf());
    EXPECT_FALSE(rig->disable_m_h || rig->disable_o_h);
    // The order counts as well as the values: 2 is logged before 4, and a sound played twice would
    // also fail the comparison.
    EXPECT_EQ(sounds_.bomb, (std::vector<int32_t>{2, 4}));
}

TEST_F(LifeTest, AClassChangeRebuildsBodyToolsAndPlate) {
    StatesManager* st = Soldier({.cls = 3});
    auto* bar = st->gameObject()->AddComponent<RecordingStatusBar>();
    st->statusBar = bar;
    st->rank = 7;
    RecordingRig* rig = WithRig(st);
    // Class 3 must own both tools at the start. Without these two asserts the later checks that
    // the tools are gone could pass on a soldier that had none to lose.
    ASSERT_TRUE(st->w_manager.dop1_weapon->w_actual);
    ASSERT_TRUE(st->w_manager.dop3_weapon->w_actual);
    // Kept for its address only. The old body is destroyed during the change, so this pointer may
    // be compared afterwards but must not be dereferenced.
    GameObject* oldModel = st->activeModel.get();
    // ChangeClass takes its target from this field, so it has to be written first; afterwards
    // character->gCl holds the same 1.
    st->oldClass = 1;
    st->ChangeClass();
    EXPECT_EQ(rig->destroyed, 1);
    EXPECT_NE(st->activeModel.get(), oldModel);
    EXPECT_EQ(st->character->gCl, 1);
    EXPECT_FALSE(st->w_manager.dop1_weapon->w_actual) << "the assault class has no tools";
    EXPECT_FALSE(st->w_manager.dop3_weapon->w_actual);
    EXPECT_TRUE(st->w_manager.dop4_weapon->w_actual);
    EXPECT_EQ(st->w_manager.m_weapon->w_actual->weaponType, 0);
    EXPECT_EQ(st->w_manager.m_weapon->m_instance->transform()->parent(),
              st->anim->GetBoneTransform(HumanBodyBones::RightHand));
    ASSERT_EQ(bar->set.size(), 1u);
    EXPECT_EQ(bar->set[0], std::make_pair(st->nikname, 7));
    // The new body is in place before this step, and the old one is expected to be gone after it.
    // The animator count includes inactive objects, so a body that was merely hidden would still
    // be found.
    Engine::Step(kFrame);
    EXPECT_FALSE(oldModel == st->activeModel.get());
    EXPECT_EQ(st->gameObject()->GetComponentsInChildren<Animator>(true).size(), 1u)
        << "the old body is gone";
    EXPECT_EQ(
        st->transform()->Find("audio holder")->gameObject()->GetComponents<AudioSource>().size(),
        1u);
}

TEST_F(LifeTest, TheControllerTemplateMakesASoldierRootReadyForItsLoadout) {
    // Instantiate finds the template by its name, so the registration has to come first or there
    // is nothing to build from.
    RegisterSoldierTemplate();
    GameObject* root = Instantiate("Controller", {1, 0, 2}, Quaternion::identity());
    ASSERT_TRUE(root);
    auto* st = root->GetComponent<StatesManager>();
    ASSERT_TRUE(st && st->character);
    EXPECT_TRUE(root->GetComponent<CharacterController>());
    EXPECT_EQ(st->controllerCollider.get(), root->GetComponent<CapsuleCollider>());
    EXPECT_EQ(st->mState, MultiplayerRoomState::Instance());
    EXPECT_EQ(root->layer, kPlayerLayer);
    EXPECT_EQ(Physics::LayerToName(kControllerLayer), "Controller");
    // A remote soldier keeps its plain collider and loses the controller.
    st->mState = room;
    st->Init(false);
    Engine::Step(kFrame);
    EXPECT_FALSE(root->GetComponent<CharacterController>());
    EXPECT_TRUE(st->controllerCollider);
    EXPECT_EQ(st->RagdollBodies().front()->gameObject()->layer, kRemoteRagdollLayer);
}

// The loadout passes through three stages: the profile's set for class 4, the weapon and skin ids
// that LoadPlayerProfile copies from it, and the objects that Init builds from those ids. The
// order matters, since a profile loaded after Init would come too late for the weapon already in
// hand.
TEST_F(LifeTest, TheTrainingGroundTakesTheLoadoutOfTheProfilesClass) {
    gameData::gameClass = 4;
    Loadout& set = gameData::Set(4);
    set["osnovW"] = 2;
    set["osnovKamo"] = 1;
    set["dopW"] = 1;
    set["dopKamo"] = 2;
    set["skinW"] = 1;
    GameObject* root = CreateSoldier();
    auto* st = root->GetComponent<StatesManager>();
    st->mState = room;
    st->isLocal = true;
    // A marker value in the slot of another class. It must still be 1 after the load, which shows
    // that the profile writes the fields of class 4 and leaves this one alone.
    st->w_manager.mw1_id = 1;
    st->LoadPlayerProfile();
    EXPECT_EQ(st->w_manager.mw4_id, 2);
    EXPECT_EQ(st->w_manager.mw4_kamo, 1);
    EXPECT_EQ(st->w_manager.sw4_id, 1);
    EXPECT_EQ(st->w_manager.sw4_kamo, 2);
    EXPECT_EQ(st->character->skin4Id, 1);
    EXPECT_EQ(st->w_manager.mw1_id, 1) << "other classes are not touched";
    EXPECT_EQ(st->character->gCl, 4);
    st->Init(true);
    EXPECT_TRUE(room->inSingleMode);
    EXPECT_EQ(room->controller.get(), root->GetComponent<CharacterController>());
    EXPECT_EQ(st->w_manager.m_weapon->w_actual->id, 2);
    EXPECT_NE(st->w_manager.m_weapon->m_instance->name.find("Пустынный"), std::string::npos);
    EXPECT_TRUE(st->character->isFemale) << "skin 1 of the sniper is a woman";
}

}  // namespace
}  // namespace kravix
