// The soldier's loadout, equipping, switching and reloading.
#include "tests/game/character/SoldierFixture.h"

namespace kravix {
namespace {

// Soldiers made by the fixture are put through spawning, reloading, switching and a round restart,
// and the results are read from the WeaponManager slots, the animator and the fixture's sound
// counters. Most tests write curAmmo and curCarrying straight into a RuntimeWeapon, call one
// action on the StatesManager and check what moved. The reload tests call Drive on the soldier
// first and then step the engine until states.isInteracting drops, because rounds arrive only when
// the timer ends. Loops that make a soldier per case destroy it at the end of the pass.
class WeaponsTest : public SoldierTest {
  protected:
    // Runs the soldier's own frames until the reload timer ends it (or `limit` seconds).
    void RunReload(StatesManager* st, float limit = 10.0f) {
        // The limit keeps a reload that never finishes from hanging the test run; the ammo checks
        // in the caller then fail instead.
        for (float t = 0; t < limit && st->states.isInteracting; t += kFrame)
            Engine::Step(kFrame);
    }
    // The animator reports only the hash of its current state, so the known names are hashed in
    // turn until one matches. A state missing from this list comes back as "?", so a new pose has
    // to be added here before a test can expect it.
    static std::string StateOn(StatesManager* st, int layer) {
        const int32_t h = st->anim->GetCurrentAnimatorStateInfo(layer).shortNameHash;
        for (const char* n : {"no", "grenade", "grenadeRun", "resIdle", "lh_rifle", "lh_pistol",
                              "lh_grenade", "lh_tool", "lh_smg", "lh_shotgun"})
            if (StringToHash(n) == h) return n;
        return "?";
    }
};

TEST_F(WeaponsTest, EachClassCarriesItsMainSecondaryToolsAndGrenade) {
    struct Case {
        int32_t cls;
        // -1 marks an empty slot, the same value the kind lambda gives when w_actual is null.
        int32_t dop1Kind, dop2Kind, dop3Kind;
    };
    // Slots go by kind and are not packed: class 3 has its armour kit in the first extra slot and
    // its mine in the third, with the second left empty.
    const Case cases[] = {{1, -1, -1, -1},
                          {2, kMedKit, kReviveTool, -1},
                          {3, kArmourKit, -1, kMine},
                          {4, -1, -1, -1}};
    for (const Case& c : cases) {
        StatesManager* st = Soldier({.cls = c.cls, .mainId = 1, .secondaryId = 2});
        WeaponManager& w = st->w_manager;
        // Stops the test here, since the lines below dereference w_actual.
        ASSERT_TRUE(w.m_weapon->w_actual);
        EXPECT_EQ(w.m_weapon->w_actual->id, 1);
        EXPECT_EQ(w.s_weapon->w_actual->weaponType, 5);
        EXPECT_EQ(w.s_weapon->w_actual->id, 2);
        // An empty slot still has its RuntimeWeapon object; only w_actual inside it is null, so
        // that is the pointer to test.
        auto kind = [](const std::shared_ptr<RuntimeWeapon>& rw) {
            return rw->w_actual ? rw->w_actual->weaponType : -1;
        };
        EXPECT_EQ(kind(w.dop1_weapon), c.dop1Kind) << c.cls;
        EXPECT_EQ(kind(w.dop2_weapon), c.dop2Kind) << c.cls;
        EXPECT_EQ(kind(w.dop3_weapon), c.dop3Kind) << c.cls;
        EXPECT_EQ(kind(w.dop4_weapon), kGrenade);
        EXPECT_EQ(w.GetCurrent(), w.m_weapon.get());
        EXPECT_EQ(w.wType, 0);
        EXPECT_EQ(w.m_weapon->curAmmo, w.m_weapon->w_actual->stats.magAmmo);
        EXPECT_EQ(w.m_weapon->curCarrying, w.m_weapon->w_actual->stats.maxCarrying);
        EXPECT_TRUE(w.m_weapon->canShot);
        // Only the weapon in hand is shown, in the right hand, on the local soldier's layer.
        EXPECT_TRUE(w.m_weapon->m_instance->activeSelf());
        // The pistol's model already exists at spawn and is merely inactive, so a switch has an
        // instance to show.
        EXPECT_FALSE(w.s_weapon->m_instance->activeSelf());
        EXPECT_EQ(w.m_weapon->m_instance->transform()->parent(),
                  st->anim->GetBoneTransform(HumanBodyBones::RightHand));
        EXPECT_EQ(w.m_weapon->m_instance->layer, kControllerLayer);
        EXPECT_TRUE(w.m_weapon->m_instance->transform()->Find("audio holder"));
        // Removed at once rather than at the end of a frame, so the next class starts without this
        // soldier in the scene.
        Object::DestroyImmediate(st->gameObject());
    }
}

TEST_F(WeaponsTest, ReloadMovesRoundsDifferentlyInAMatchAndOnTheTrainingGround) {
    struct Case {
        int32_t loaded, spare;
        bool trainingGround;
        int32_t loadedAfter, spareAfter;
    };
    // With 25 of 30 loaded and 10 spare, 5 rounds are missing: a match ends at 30 and 5, the
    // training ground at 30 and 10. With only 3 spare both modes end at 28 and 0, so the training
    // ground keeps the reserve only when it can fill the magazine, as the exact fit of 0 and 30
    // also shows.
    const Case cases[] = {
        {25, 10, false, 30, 5}, {25, 10, true, 30, 10},  {25, 3, false, 28, 0},
        {25, 3, true, 28, 0},   {25, 40, false, 30, 35}, {25, 40, true, 30, 40},
        {0, 30, false, 30, 0},  {0, 30, true, 30, 30},
    };
    for (const Case& c : cases) {
        // Reset before each spawn so that no case inherits a mode the previous one left in the
        // room.
        room->inSingleMode = false;
        StatesManager* st = Soldier({.trainingGround = c.trainingGround});
        Drive(st);
        RuntimeWeapon& rw = *st->w_manager.m_weapon;
        // The expected numbers in the table assume a magazine of 30, so a change in the weapon
        // data stops the test here.
        ASSERT_EQ(rw.w_actual->stats.magAmmo, 30);
        rw.curAmmo = c.loaded;
        rw.curCarrying = c.spare;
        ASSERT_TRUE(st->Reload());
        EXPECT_TRUE(st->SendReload());
        RunReload(st);
        EXPECT_EQ(rw.curAmmo, c.loadedAfter)
            << c.loaded << "+" << c.spare << " " << c.trainingGround;
        EXPECT_EQ(rw.curCarrying, c.spareAfter)
            << c.loaded << "+" << c.spare << " " << c.trainingGround;
        EXPECT_TRUE(st->endInteracting);
        Object::DestroyImmediate(st->gameObject());
    }
}

TEST_F(WeaponsTest, AReloadTakesItsTimeAndIsRefusedWhenPointless) {
    StatesManager* st = Soldier({});
    Drive(st);
    RuntimeWeapon& rw = *st->w_manager.m_weapon;
    // A new soldier spawns with a full magazine, so this refusal needs no setup.
    EXPECT_FALSE(st->Reload()) << "full magazine";
    rw.curAmmo = 10;
    rw.curCarrying = 0;
    EXPECT_FALSE(st->Reload()) << "nothing to load";
    rw.curCarrying = 50;
    ASSERT_TRUE(st->Reload());
    EXPECT_FALSE(st->Reload()) << "a magazine reload is not started twice";
    const float reloadTime = rw.w_actual->stats.reloadTime;
    // Runs to about 0.05 s before the end, where the reload must still be pending. The three
    // single frames further down have to carry it over the end.
    for (float t = 0; t < reloadTime - 0.05f; t += kFrame)
        Engine::Step(kFrame);
    EXPECT_TRUE(st->states.isInteracting);
    // The count is still the old one: a magazine reload moves its rounds in one go at the end, not
    // bit by bit.
    EXPECT_EQ(rw.curAmmo, 10);
    Engine::Step(kFrame);
    Engine::Step(kFrame);
    Engine::Step(kFrame);
    EXPECT_FALSE(st->states.isInteracting);
    EXPECT_EQ(rw.curAmmo, 30);
    // A weapon that cannot be reloaded at all.
    rw.curAmmo = 0;
    auto melee = room->r_manager->GetWeapon(0, 6);
    ASSERT_TRUE(melee);
    rw.w_actual = melee;
    EXPECT_FALSE(st->Reload());
}

TEST_F(WeaponsTest, ARoundByRoundReloadAddsOneRoundPerReloadTime) {
    // The engineer's pump shotgun loads shell by shell: 6 in the tube.
    StatesManager* st = Soldier({.cls = 3, .mainId = 0});
    Drive(st);
    RuntimeWeapon& rw = *st->w_manager.m_weapon;
    ASSERT_EQ(rw.w_actual->stats.reloadType, 1);
    const float per = rw.w_actual->stats.reloadTime;
    struct Case {
        int32_t loaded, spare, rounds;
    };
    // From 2 loaded, 10 spare fill the tube of 6 after 4 rounds and leave 6 spare. With 3 spare
    // the reserve runs out first, at 5 loaded, so the loop below ends once by each of the two
    // refusals.
    for (const Case& c : {Case{2, 10, 4}, Case{2, 3, 3}}) {
        rw.curAmmo = c.loaded;
        rw.curCarrying = c.spare;
        int rounds = 0;
        // The input controller re-arms the reload each time one round is in.
        while (st->Reload()) {
            const int32_t before = rw.curAmmo;
            const double started = Time::time;
            RunReload(st);
            // A reload can end only on a frame boundary, hence a tolerance of one and a half
            // frames.
            EXPECT_NEAR(Time::time - started, per, kFrame * 1.5);
            EXPECT_EQ(rw.curAmmo, before + 1);
            ++rounds;
            // Ends the test if Reload never refuses, which would otherwise loop forever.
            ASSERT_LT(rounds, 20);
        }
        EXPECT_EQ(rounds, c.rounds);
        EXPECT_EQ(rw.curAmmo, c.loaded + c.rounds);
        EXPECT_EQ(rw.curCarrying, c.spare - c.rounds);
    }
    // Re-arming a running round-by-round reload is allowed.
    rw.curAmmo = 1;
    rw.curCarrying = 5;
    ASSERT_TRUE(st->Reload());
    // No frame passes between the two calls, so the first reload is still running; a magazine
    // weapon refuses this same call.
    EXPECT_TRUE(st->Reload());
}

TEST_F(WeaponsTest, SwitchingAbortsTheReloadAndStartsTheEmptyWeaponsOwn) {
    StatesManager* st = Soldier({});
    Drive(st);
    RuntimeWeapon& main = *st->w_manager.m_weapon;
    RuntimeWeapon& pistol = *st->w_manager.s_weapon;
    main.curAmmo = 5;
    ASSERT_TRUE(st->Reload());
    // One frame gives the timer a value above zero, without which the later check for 0 would
    // prove nothing.
    Engine::Step(kFrame);
    EXPECT_GT(st->ReloadTimer(), 0.0f);
    pistol.curAmmo = 0;
    // Cleared so that the select count below covers this switch alone.
    sounds_ = {};
    EXPECT_TRUE(st->SwitchWeapon(kSlotSecondary)) << "an empty weapon starts its reload";
    EXPECT_EQ(st->w_manager.GetCurrent(), &pistol);
    // Already true again through the pistol's own reload, whose timer still reads 0 because no
    // frame has been stepped since the switch.
    EXPECT_TRUE(st->states.isInteracting);
    EXPECT_EQ(st->ReloadTimer(), 0.0f) << "the main weapon's reload was stopped first";
    // An aborted reload moves no rounds, so the main weapon keeps its 5.
    EXPECT_EQ(main.curAmmo, 5);
    EXPECT_EQ(sounds_.select, 1);
    EXPECT_FALSE(main.m_instance->activeSelf());
    EXPECT_TRUE(pistol.m_instance->activeSelf());
    RunReload(st);
    EXPECT_EQ(pistol.curAmmo, pistol.w_actual->stats.magAmmo);
    // With no spare rounds nothing is asked for.
    main.curAmmo = 0;
    main.curCarrying = 0;
    EXPECT_FALSE(st->SwitchWeapon(kSlotMain));
    EXPECT_FALSE(st->states.isInteracting);
    // A slot the class lacks keeps the weapon in hand, hidden.
    EXPECT_FALSE(st->SwitchWeapon(kSlotDop1));
    EXPECT_EQ(st->w_manager.GetCurrent(), &main);
    EXPECT_FALSE(main.m_instance->activeSelf());
}

TEST_F(WeaponsTest, TheGrenadeFreesTheOffHandAndPlaysItsOwnPose) {
    StatesManager* st = Soldier({});
    RecordingRig* rig = WithRig(st);
    for (bool running : {false, true}) {
        st->states.isRunning = running;
        // Running is set both in the soldier's flags and in the animator, so the two agree when
        // the pose is chosen.
        st->anim->SetBool("sprint", running);
        st->SwitchWeapon(kSlotGrenade);
        EXPECT_TRUE(rig->disable_o_h);
        EXPECT_EQ(rig->equipped, st->w_manager.dop4_weapon.get());
        // A tick of zero length lets the animator take up the new state without moving time on.
        st->anim->Tick(0.0f);
        // Running changes the pose on layer 2 only; layer 6 shows the same grenade state in both
        // passes.
        EXPECT_EQ(StateOn(st, 2), running ? "grenadeRun" : "grenade");
        EXPECT_EQ(StateOn(st, 6), "lh_grenade");
        EXPECT_EQ(st->anim->GetInteger("wType"), kGrenade);
        st->SwitchWeapon(kSlotMain);
        EXPECT_FALSE(rig->disable_o_h);
        st->anim->Tick(0.0f);
        EXPECT_EQ(StateOn(st, 2), "no");
        EXPECT_EQ(StateOn(st, 6), "lh_rifle");
    }
    // One per pass of the loop; the switches back to the main weapon do not add to this counter.
    EXPECT_EQ(sounds_.selectGrenade, 2);
    st->SwitchWeapon(kSlotSecondary);
    st->anim->Tick(0.0f);
    // The pistol's weaponType is 5, which puts it just over that limit.
    EXPECT_EQ(StateOn(st, 2), "resIdle") << "kinds above 4 hold the one-handed pose";
}

TEST_F(WeaponsTest, ARoundRestartRefillsAndReturnsToTheMainWeapon) {
    StatesManager* st = Soldier({});
    StatesManager* remote = Soldier({.local = false, .netId = 2, .at = {3, 0, 0}});
    for (StatesManager* s : {st, remote}) {
        s->health = 20;
        s->brone = 0;
        s->w_manager.m_weapon->curAmmo = 3;
        s->w_manager.m_weapon->curCarrying = 4;
        s->states.isCrouching = s->states.isAiming = s->states.faller = true;
        s->reser = true;
        // Leaves both soldiers on the secondary weapon, so a return to the main one shows up in
        // wType as a change from 1 to 0.
        s->SwitchWeapon(kSlotSecondary);
        s->ResetCharacter();
        // Health, armour and the stance flags are restored for both soldiers; the ammunition and
        // the weapon in hand differ, and are checked after the loop.
        EXPECT_EQ(s->health, 125.0f);
        EXPECT_EQ(s->brone, 100.0f);
        EXPECT_FALSE(s->states.isCrouching || s->states.isAiming || s->states.faller || s->reser);
    }
    EXPECT_EQ(st->w_manager.m_weapon->curAmmo, 30);
    EXPECT_EQ(st->w_manager.m_weapon->curCarrying, 120);
    EXPECT_EQ(st->w_manager.wType, 0);
    EXPECT_EQ(remote->w_manager.m_weapon->curAmmo, 3)
        << "a remote soldier's weapons are left alone";
    EXPECT_EQ(remote->w_manager.wType, 1);
}

}  // namespace
}  // namespace kravix
