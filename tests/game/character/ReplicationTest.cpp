// The soldier's state stream and a remote copy's replay: what goes in each update, what a copy
// takes from it, and the updates a copy refuses whole.
#include <cmath>
#include <functional>
#include <limits>

#include "services/net/client/Stream.h"
#include "tests/game/character/SoldierFixture.h"

namespace kravix {
namespace {

// Joins the writing and the reading side without a network: one soldier's update becomes a plain
// array of values, which a test can count, alter and then hand to a copy.
class ReplicationTest : public SoldierTest {
  protected:
    // Writing is not a pure query. An update that carries a shot also uses it up, so a test that
    // needs the same update twice must keep the array instead of calling this again.
    static net::ValueArray Written(StatesManager* st) {
        net::StreamWriter out;
        st->WriteState(out);
        return out.values();
    }
    // Returns false when the copy refuses the update. A true result means the values were taken
    // over, but aim smoothing and shots wait for the next NetworkTick.
    static bool Read(StatesManager* st, const net::ValueArray& values) {
        net::StreamReader in(values, 1);
        return st->ReadState(in);
    }
};

TEST_F(ReplicationTest, TheFallFlagTravelsOnlyWhileAirborne) {
    StatesManager* st = Soldier({});
    st->states.onGround = true;
    EXPECT_EQ(Written(st).size(), 13u);
    st->states.onGround = false;
    st->states.faller = true;
    const net::ValueArray air = Written(st);
    ASSERT_EQ(air.size(), 14u);
    // The flag is inserted at index 8, not appended, so every value behind it moves up by one. The
    // tests that edit values by index therefore work on a grounded update of 13 values.
    EXPECT_TRUE(air[8].AsBool());
}

TEST_F(ReplicationTest, EachEventGoesInExactlyOneUpdate) {
    StatesManager* st = Soldier({.cls = 2, .mainId = 2});
    Engine::Step(kFrame);
    // Being on the ground keeps the fall flag out of the update, which fixes the ray count at
    // index 10 and the total at 13 + 1 + 16 = 30.
    st->states.onGround = true;
    st->inp.aimPosition = {0, 1, 10};
    st->ShootWeapon(*st->w_manager.m_weapon);
    st->states.isJump = false;
    const size_t rays = st->Rays().size();
    ASSERT_EQ(rays, 8u);
    const net::ValueArray first = Written(st);
    // Thirteen fields, the ray count and two vectors per ray.
    EXPECT_EQ(first.size(), 13u + 1u + 2u * rays);
    EXPECT_EQ(first[10].AsInt(), 8);
    // The shot left with the first update, so the second one shrinks back to the thirteen basic
    // fields.
    EXPECT_EQ(Written(st).size(), 13u);
}

TEST_F(ReplicationTest, ACopyTakesTheOwnersInputsAndFlagsAndSmoothsItsAim) {
    StatesManager* owner = Soldier({});
    StatesManager* copy = Soldier({.local = false, .netId = 2, .at = {5, 0, 0}});
    owner->inp.horizontal = 0.5f;
    owner->inp.vertical = -1.0f;
    owner->inp.aimPosition = {1, 2, 3};
    owner->inp.lookPosition = {4, 5, 6};
    owner->states.isAiming = true;
    owner->states.isCrouching = true;
    owner->states.onGround = true;
    copy->states.onGround = true;
    ASSERT_TRUE(Read(copy, Written(owner)));
    EXPECT_FLOAT_EQ(copy->inp.horizontal, 0.5f);
    EXPECT_FLOAT_EQ(copy->inp.vertical, -1.0f);
    EXPECT_TRUE(copy->states.isAiming);
    EXPECT_TRUE(copy->states.isCrouching);
    EXPECT_FALSE(copy->states.isRunning);
    // The received points are stored as targets. The copy's own aim does not jump to them but
    // moves there in NetworkTick.
    EXPECT_EQ(copy->targetAimPosition, Vector3(1, 2, 3));
    EXPECT_EQ(copy->targetLookPosition, Vector3(4, 5, 6));
    copy->inp.aimPosition = Vector3::zero();
    copy->NetworkTick(0.05f);
    // One step of factor 0.05 x 9 toward the target.
    EXPECT_NEAR(copy->inp.aimPosition.z, 3.0f * 0.45f, 1e-4f);
    // Each tick leaves 55 percent of the remaining distance, so after sixty more ticks practically
    // nothing of it is left.
    for (int i = 0; i < 60; ++i)
        copy->NetworkTick(0.05f);
    EXPECT_LT(Vector3::Distance(copy->inp.aimPosition, {1, 2, 3}), 1e-3f);
}

TEST_F(ReplicationTest, ACopyLandingFromAFallPlaysTheLandingSoundOnce) {
    StatesManager* owner = Soldier({});
    StatesManager* copy = Soldier({.local = false, .netId = 2, .at = {5, 0, 0}});
    copy->states.onGround = true;
    // The first update puts the copy in the air with the fall flag set. A grounded update no
    // longer carries that flag, so the copy has to remember it in order to play the sound on
    // landing, and must not play it again when the same grounded state arrives once more.
    owner->states.onGround = false;
    owner->states.faller = true;
    ASSERT_TRUE(Read(copy, Written(owner)));
    EXPECT_TRUE(copy->states.faller);
    EXPECT_EQ(sounds_.landing, 0);
    owner->states.onGround = true;
    ASSERT_TRUE(Read(copy, Written(owner)));
    ASSERT_TRUE(Read(copy, Written(owner)));
    EXPECT_EQ(sounds_.landing, 1);
}

TEST_F(ReplicationTest, ACopySwitchesWeaponsOnlyWhenTheSlotDiffers) {
    StatesManager* owner = Soldier({});
    StatesManager* copy = Soldier({.local = false, .netId = 2, .at = {5, 0, 0}});
    // Creating the soldiers may already have played selection sounds, so the count is compared
    // with this starting value rather than with zero.
    const int selects = sounds_.select;
    ASSERT_TRUE(Read(copy, Written(owner)));
    EXPECT_EQ(copy->w_manager.wType, kSlotMain);
    EXPECT_EQ(sounds_.select, selects);
    owner->w_manager.wType = kSlotSecondary;
    ASSERT_TRUE(Read(copy, Written(owner)));
    EXPECT_EQ(copy->w_manager.wType, kSlotSecondary);
    EXPECT_EQ(copy->networkWType, kSlotSecondary);
    EXPECT_EQ(copy->w_manager.GetCurrent(), copy->w_manager.s_weapon.get());
}

TEST_F(ReplicationTest, ACopyDrawsEveryPelletOfAShotAndDealsNoDamage) {
    // Owner and copy carry the same shotgun. The eight rays of the update then match the copy's
    // own weapon, and both sides place the same number of effects.
    StatesManager* owner = Soldier({.cls = 2, .mainId = 2});
    StatesManager* copy = Soldier({.local = false, .cls = 2, .netId = 2, .mainId = 2});
    Box("wall", {0, 1, 6}, {10, 4, 0.5f}, "stone");
    for (int i = 0; i < 3; ++i)
        Engine::Step(kFrame);
    owner->inp.aimPosition = {0, 1.2f, 6};
    owner->inp.targetSpread = 0.5f;
    owner->ShootWeapon(*owner->w_manager.m_weapon);
    const size_t ownerEffects = PoolSize("StoneEffect");
    ASSERT_EQ(ownerEffects, 8u);
    ASSERT_TRUE(Read(copy, Written(owner)));
    ASSERT_EQ(copy->Rays().size(), 8u);
    // Taken after Read and before the tick: reading merely stores the shot, and NetworkTick is
    // what spends the round and draws the effects.
    const int32_t ammo = copy->w_manager.m_weapon->curAmmo;
    copy->NetworkTick(kFrame);
    EXPECT_EQ(PoolSize("StoneEffect"), 16u) << "the copy places one effect per pellet";
    EXPECT_EQ(copy->w_manager.m_weapon->curAmmo, ammo - 1);
    EXPECT_TRUE(calls.damage.empty());
    copy->NetworkTick(kFrame);
    EXPECT_EQ(PoolSize("StoneEffect"), 16u) << "a shot is replayed once";
}

TEST_F(ReplicationTest, ADeadCopyNeitherSmoothsNorReplaysUntilItLivesAgain) {
    StatesManager* owner = Soldier({});
    StatesManager* copy = Soldier({.local = false, .netId = 2, .at = {5, 0, 0}});
    RecordingRig* rig = WithRig(copy);
    Engine::Step(kFrame);
    owner->inp.aimPosition = {0, 0, 10};
    owner->ShootWeapon(*owner->w_manager.m_weapon);
    ASSERT_TRUE(Read(copy, Written(owner)));
    // The copy dies after it has received the shot but before replaying it. While it is dead the
    // shot stays pending, the aim stands still and the rig gets no tick; the first tick after its
    // return catches up on all three.
    copy->states.isDead = true;
    copy->inp.aimPosition = Vector3::zero();
    const int ticks = rig->ticks;
    copy->NetworkTick(kFrame);
    EXPECT_EQ(copy->inp.aimPosition, Vector3::zero());
    EXPECT_TRUE(copy->BroadcastShootWeapon());
    EXPECT_EQ(rig->ticks, ticks);
    copy->states.isDead = false;
    copy->NetworkTick(kFrame);
    EXPECT_GT(copy->inp.aimPosition.z, 0.0f);
    EXPECT_FALSE(copy->BroadcastShootWeapon());
    EXPECT_EQ(rig->ticks, ticks + 1);
}

// One way to damage a valid update: a label for the failure message and a function that edits the
// array in place.
struct Spoil {
    const char* what;
    std::function<void(net::ValueArray&)> apply;
};

// An update of the wrong shape is dropped whole: nothing of it reaches the copy.
TEST_F(ReplicationTest, AMalformedUpdateChangesNothingOnTheCopy) {
    // The owner's input, aim and slot all differ from the copy's starting values. If any of them
    // were applied before the update was refused, the checks in the loop would see it.
    StatesManager* owner = Soldier({});
    StatesManager* copy = Soldier({.local = false, .netId = 2, .at = {5, 0, 0}});
    owner->inp.horizontal = 1.0f;
    owner->inp.aimPosition = {7, 7, 7};
    owner->states.onGround = true;
    owner->w_manager.wType = kSlotSecondary;
    const net::ValueArray good = Written(owner);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Spoil spoils[] = {
        {"truncated", [](net::ValueArray& v) { v.pop_back(); }},
        {"empty", [](net::ValueArray& v) { v.clear(); }},
        {"trailing value", [](net::ValueArray& v) { v.emplace_back(int32_t{1}); }},
        {"wrong type", [](net::ValueArray& v) { v[0] = net::Value("left"); }},
        {"not a number", [nan](net::ValueArray& v) { v[1] = net::Value(nan); }},
        {"endless aim", [nan](net::ValueArray& v) { v[2] = net::Value(Vector3(nan, 0, 0)); }},
        {"no such slot", [](net::ValueArray& v) { v[11] = net::Value(uint8_t{9}); }},
        {"too many rays",
         [](net::ValueArray& v) {
             // Index 9 is the shot flag, and a ray count is expected right behind it when the flag
             // is set. The count is inserted without any rays to follow, so the reader must not
             // trust it for a loop or an allocation.
             v[9] = net::Value(true);
             v.insert(v.begin() + 10, net::Value(int32_t{1000}));
         }},
        {"negative rays",
         [](net::ValueArray& v) {
             v[9] = net::Value(true);
             v.insert(v.begin() + 10, net::Value(int32_t{-1}));
         }},
    };
    for (const Spoil& s : spoils) {
        SCOPED_TRACE(s.what);
        // Each row starts from an unspoiled array, so a refusal comes from that row's edit alone.
        net::ValueArray bad = good;
        s.apply(bad);
        EXPECT_FALSE(Read(copy, bad));
        EXPECT_FLOAT_EQ(copy->inp.horizontal, 0.0f);
        EXPECT_EQ(copy->targetAimPosition, Vector3::zero());
        EXPECT_EQ(copy->w_manager.wType, kSlotMain);
        EXPECT_FALSE(copy->BroadcastShootWeapon());
    }
    // The counterpart to the refusals: the same array without an edit is accepted, and the copy is
    // still able to take an update after the refused ones.
    EXPECT_TRUE(Read(copy, good));
    EXPECT_EQ(copy->w_manager.wType, kSlotSecondary);
}

}  // namespace
}  // namespace kravix
