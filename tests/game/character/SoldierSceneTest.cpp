// A headless scene played through the soldier's inputs, as the input controller plays it: walk,
// jump, fall, shoot at walls and a target, reload.
#include <cmath>
#include <functional>

#include "game/character/combat/ShotTargets.h"
#include "tests/game/character/SoldierFixture.h"

namespace kravix {
namespace {

// Death marks the target as interacting and counts the call; nothing here brings the target back
// up.
class Dummy : public PolygonTarget {
  public:
    int deaths = 0;
    void Death() override {
        isInteracting = true;
        ++deaths;
    }
};

// Sets the inputs each frame from the scenario, ticks the soldier, and fires while the trigger
// is held and the weapon is ready, as the input controller does.
class ScriptedInput : public MonoBehaviour {
  public:
    // A default Frame is a soldier standing idle with the trigger released, so a script sets just
    // what differs. The aim is a point in the world, not a direction.
    struct Frame {
        float horizontal = 0, vertical = 0;
        bool run = false, jump = false, fire = false;
        Vector3 aim;
    };
    StatesManager* st = nullptr;
    std::function<Frame(double t)> script;
    int shots = 0;
    void Update() override {
        // Inputs are written before Tick so the soldier acts on them in the same frame, and firing
        // comes after it, with the state that Tick has left.
        const Frame f = script(Time::time);
        st->inp.horizontal = f.horizontal;
        st->inp.vertical = f.vertical;
        st->states.isRunning = f.run;
        st->states.isJump = f.jump;
        st->inp.aimPosition = st->inp.lookPosition = f.aim;
        // Runs from the soldier's root to the aim point and is not normalised, so its length is
        // the distance to that point.
        const Vector3 facing = f.aim - st->transform()->position();
        st->inp.rotateDirection = facing;
        st->Tick(Time::deltaTime);
        st->states.endJump = false;
        RuntimeWeapon* w = st->w_manager.GetCurrent();
        // The order of the tests matters: CheckShootWeapon is asked only when the trigger is held,
        // a weapon is in hand and the soldier is not busy, for instance reloading.
        if (f.fire && w && !st->states.isInteracting &&
            st->CheckShootWeapon(Time::realtimeSinceStartup, *w)) {
            st->inp.targetSpread = 0.06f * 30.0f;
            st->ShootWeapon(*w);
            ++shots;
        }
    }
};

class SoldierSceneTest : public SoldierTest {
  protected:
    size_t Made(const char* key) const {
        for (const Pool& p : room->objPool->pool)
            if (p.prefab == key) return p.createdObjects.size();
        return 0;
    }
};

TEST_F(SoldierSceneTest, OnTheTrainingGroundTheSoldierWalksJumpsShootsAndReloads) {
    // The three walls stand edge to edge from x = -6 to 6, with their front faces at z = 15.75.
    // The steel one keeps the default tag, and the test expects metal effects from it.
    Box("stone wall", {-4, 2, 16}, {4, 4, 0.5f}, "stone");
    Box("wood wall", {0, 2, 16}, {4, 4, 0.5f}, "wood");
    Box("steel wall", {4, 2, 16}, {4, 4, 0.5f});
    GameObject* target = Box("target", {0, 1, 10}, {0.6f, 2, 0.4f});
    // Moves the target aside to x = -6, out of the line to the walls. Its front face is then at z
    // = 9.8, which is the depth the last burst aims at.
    target->transform()->SetPosition({-6, 1, 10});
    auto* dummy = target->AddComponent<Dummy>();
    dummy->health = 100;
    room->inSingleMode = true;
    StatesManager* st = Soldier({.trainingGround = true});
    auto* input = st->gameObject()->AddComponent<ScriptedInput>();
    input->st = st;
    const Vector3 ahead(0, 1.5f, 16);
    input->script = [&](double t) {
        ScriptedInput::Frame f;
        f.aim = ahead;
        f.vertical = t < 1.0 ? 1.0f : 0.0f;
        // The window is 0.02 s, one frame long, so the jump is a tap and not a held button.
        f.jump = t >= 1.2 && t < 1.22;
        // Bursts at the stone, wood and steel walls, then at the target until it is down.
        const struct {
            double from, to;
            Vector3 aim;
        } bursts[] = {{2.5, 3.0, {-4, 1.5f, 15.7f}},
                      {3.0, 3.5, {0, 1.5f, 15.7f}},
                      {3.5, 4.0, {4, 1.5f, 15.7f}},
                      {4.2, 9.5, {-6, 1.2f, 9.8f}}};
        // Intervals are half open, so t = 3.0 belongs to the wood wall alone. Outside all of them
        // the soldier looks ahead and holds fire.
        for (const auto& b : bursts)
            if (t >= b.from && t < b.to) {
                f.aim = b.aim;
                f.fire = true;
            }
        return f;
    };
    const Vector3 start = st->transform()->position();
    Frames(50, kFrame);
    const float walked = st->transform()->position().z - start.z;
    EXPECT_NEAR(walked, 4.0f * 0.98f, 0.25f) << "four metres a second";
    float top = 0;
    bool airborne = false;
    // Stepped one frame at a time from 1.0 to 2.5 s, because the peak and the time in the air
    // would be lost if only the final state were read.
    for (int i = 0; i < 75; ++i) {
        Engine::Step(kFrame);
        top = std::max(top, st->transform()->position().y);
        airborne = airborne || !st->states.onGround;
    }
    EXPECT_TRUE(airborne);
    EXPECT_GT(top, 0.8f);
    EXPECT_TRUE(st->states.onGround) << "back on the floor";
    EXPECT_EQ(sounds_.jump, 1);
    EXPECT_EQ(sounds_.landing, 1);
    Frames(75, kFrame);  // to 4 s: the walls
    EXPECT_GT(Made("StoneEffect"), 2u);
    EXPECT_GT(Made("WoodEffect"), 2u);
    EXPECT_GT(Made("MetalEffect"), 2u);
    RuntimeWeapon& rw = *st->w_manager.m_weapon;
    // With fewer than 30 shots no reload can have mixed in, so the next line may count the
    // magazine directly: 12 shots would leave 18.
    ASSERT_LT(input->shots, 30);
    EXPECT_EQ(rw.curAmmo, 30 - input->shots);
    Frames(275, kFrame);  // to 9.5 s: the target
    EXPECT_GE(dummy->deaths, 1) << "the target went down";
    EXPECT_GE(room->p_references->killsInRound->value, 1);
    EXPECT_TRUE(calls.damage.empty());
    // An emptied magazine reloaded by itself; on the training ground spare rounds stay.
    EXPECT_EQ(rw.curCarrying, 120);
    // More shots than one magazine holds shows that a reload did take place.
    EXPECT_GT(input->shots, 30);
    // A reload by hand.
    input->script = [&](double) { return ScriptedInput::Frame{.aim = ahead}; };
    // If the magazine happens to be full it is cut to 7, so that the refill to 30 below proves
    // something.
    if (rw.curAmmo == rw.w_actual->stats.magAmmo) rw.curAmmo = 7;
    ASSERT_TRUE(st->Reload());
    // The cast drops a part frame, and the three extra frames cover that and the finish. A reload
    // of 2 s would give 100 + 3 = 103 frames.
    Frames(static_cast<int>(rw.w_actual->stats.reloadTime / kFrame) + 3, kFrame);
    EXPECT_FALSE(st->states.isInteracting);
    EXPECT_EQ(rw.curAmmo, 30);
    EXPECT_EQ(rw.curCarrying, 120);
}

TEST_F(SoldierSceneTest, InAMatchAFallFromAHighLedgeHurtsAndAnEnemyIsShot) {
    // The top is at y = 7 and the edge at z = 1.5. The soldier starts 0.05 m above it and runs off
    // towards the enemy during the first second.
    Box("tower", {0, 3.5f, 0}, {3, 7, 3}, "stone");
    StatesManager* st = Soldier({.netId = 3, .at = {0, 7.05f, 0}});
    StatesManager* enemy =
        Soldier({.local = false, .grimholde = true, .netId = 8, .at = {0, 0, 9}});
    enemy->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    auto* input = st->gameObject()->AddComponent<ScriptedInput>();
    input->st = st;
    input->script = [&](double t) {
        ScriptedInput::Frame f;
        f.aim = {0, 1.2f, 20};
        f.vertical = t < 1.0 ? 1.0f : 0.0f;
        f.run = t < 1.0;
        // The aim is read from the hip bone on each frame, so it follows the body if the animation
        // moves it.
        if (t >= 2.5 && t < 3.5) {
            f.aim = enemy->anim->GetBoneTransform(HumanBodyBones::Hips)->position() +
                    Vector3(0, 0.05f, 0);
            f.fire = true;
        }
        return f;
    };
    // 125 frames are 2.5 s, which ends as the shooting is due to begin, so the first damage entry
    // belongs to the fall.
    Frames(125, kFrame);
    ASSERT_TRUE(st->states.onGround);
    EXPECT_LT(st->transform()->position().y, 0.1f);
    ASSERT_FALSE(calls.damage.empty());
    const MatchLog::Damage fall = calls.damage[0];
    EXPECT_EQ(fall.killType, 2);
    // A fall is sent as damage the soldier does to himself: killer and victim are both net id 3.
    EXPECT_EQ(fall.kID, 3);
    EXPECT_EQ(fall.dID, 3);
    // Seven metres down: about 11.7 m/s at touch-down.
    EXPECT_NEAR(fall.d, std::sqrt(2 * 9.81f * 7) * 3.0f, 3.0f);
    EXPECT_EQ(sounds_.landing, 1);
    // Empties the log in place. The match keeps its pointer to this same object, so recording goes
    // on, now without the fall.
    calls = {};
    // 1.2 s, enough for the whole one-second burst and a little after it.
    Frames(60, kFrame);
    EXPECT_GT(input->shots, 5);
    ASSERT_FALSE(calls.damage.empty());
    for (const MatchLog::Damage& d : calls.damage) {
        EXPECT_EQ(d.kID, 3);
        EXPECT_EQ(d.dID, 8);
        EXPECT_GE(d.killType, 0);
    }
    EXPECT_GT(Made("BloodEffect2"), 0u);
}

}  // namespace
}  // namespace kravix
