// What a hit does: damage by distance and body part, the kill kinds, the armour split, and the
// routing of hits to soldiers, training targets and explosives.
#include "game/character/combat/DamageRules.h"
#include "game/character/combat/ShotTargets.h"
#include "tests/game/character/SoldierFixture.h"

namespace kravix {
namespace {

// The damage rules are checked first as plain functions over tables of numbers, then through shots
// fired with ShootWeapon at soldiers, boxes and a mine. Shots at soldiers are judged by what
// reaches the match log in calls, while on the training ground the target's own health and
// counters change directly. Impact effects are counted from the object pools. The log is cleared
// before each case that reads it, but the pools keep growing through a test. TestDummy and
// TestMine count their callbacks, so a repeated death or blast shows up.
class TestDummy : public PolygonTarget {
  public:
    int deaths = 0;
    void Death() override {
        isInteracting = true;
        ++deaths;
    }
};

// Counts only blasts set off directly through ExplodeHere. In a match the test expects end to be
// true with exploded still 0, so the flag cannot come from this override there.
class TestMine : public ShootableExplosive {
  public:
    int exploded = 0;
    void ExplodeHere() override {
        end = true;
        ++exploded;
    }
};

TEST(DamageRulesTest, BulletDamageFallsWithDistanceAndScalesByBodyPart) {
    WeaponStat s;
    s.damage = 15;
    s.dist = 11;
    s.damageMinus = 2;
    // Indexed by body part. Part 3 is the head and loses 0.1 from its factor, so 2.0 acts as 1.9
    // and 15 becomes 28.5. The training ground keeps the head factor but drops the others: part 2
    // gives 15 there instead of 12.
    s.multiply = {1.0f, 0.8f, 0.8f, 2.0f};
    struct Case {
        int32_t part;
        float distance;
        int32_t minimal;
        bool trainingGround;
        float damage;
    };
    // Each metre past dist costs damageMinus: at 15 metres, 15 - (15 - 11) * 2 = 7, and being
    // closer than dist adds nothing. The minimum applies after the body factor, since a head hit
    // at 20 metres gives 10 and not 19. Part 7 lies outside the table and counts unscaled.
    const Case cases[] = {
        {0, 11, 0, false, 15.0f}, {0, 15, 0, false, 7.0f},   {0, 15, 10, false, 10.0f},
        {3, 11, 0, false, 28.5f}, {3, 15, 0, false, 13.3f},  {3, 11, 0, true, 28.5f},
        {3, 15, 0, true, 13.3f},  {2, 11, 0, false, 12.0f},  {2, 11, 0, true, 15.0f},
        {1, 4, 0, false, 12.0f},  {3, 20, 10, false, 10.0f}, {7, 11, 0, false, 15.0f},
    };
    for (const Case& c : cases) {
        s.minimalDamage = c.minimal;
        EXPECT_NEAR(BulletDamage(s, c.part, c.distance, c.trainingGround), c.damage, 1e-4f)
            << "part " << c.part << " at " << c.distance << (c.trainingGround ? " training" : "");
    }
}

TEST(DamageRulesTest, KillKindsFromTheHitZoneAndTheShootersSlide) {
    // A head hit gives 1 and another zone 0. A sliding shooter turns these into -1 and -2, so a
    // sliding body kill stays distinct from a plain one.
    EXPECT_EQ(BulletKillType(0, false), 0);
    EXPECT_EQ(BulletKillType(3, false), 1);
    EXPECT_EQ(BulletKillType(2, true), -2);
    EXPECT_EQ(BulletKillType(3, true), -1);
}

TEST(DamageRulesTest, ArmourTakesEightyPercentAndPassesOnWhatItCannotHold) {
    struct Case {
        float armour, health, damage;
        float armourAfter, healthAfter;
    };
    // With 10 armour and 50 damage, the armour's share is 40. It holds 10, and the other 30 join
    // the 10 meant for health, so 125 drops to 85. In the last row 20 - 7.2 would be 12.8, but
    // health ends on the whole number below.
    const Case cases[] = {
        {100, 125, 50, 60, 115}, {10, 125, 50, 0, 85}, {50, 125, 30, 26, 119},
        {10, 125, 30, 0, 105},   {0, 125, 30, 0, 95},  {0, 20, 7.2f, 0, 12},
    };
    for (const Case& c : cases) {
        float health = c.health, brone = c.armour;
        // Both values are changed in place, so each case works on copies.
        ApplyDamage(health, brone, c.damage);
        EXPECT_FLOAT_EQ(brone, c.armourAfter) << c.armour << "/" << c.damage;
        EXPECT_FLOAT_EQ(health, c.healthAfter) << c.armour << "/" << c.damage;
    }
}

class HitRoutingTest : public SoldierTest {
  protected:
    // The enemy stands 4 ahead facing the shooter; frames let the animator pose the hit boxes.
    void Face(StatesManager* shooter, StatesManager* target) {
        target->transform()->SetPosition({0, 0, 4});
        target->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
        for (int i = 0; i < 3; ++i)
            Engine::Step(kFrame);
        shooter->inp.targetSpread = 0.0f;
    }
    // Reads the pose as it is now, so call it after Face has run its frames. The offset is in
    // world axes and does not turn with the bone.
    static Vector3 Bone(StatesManager* st, HumanBodyBones b, const Vector3& offset = {}) {
        return st->anim->GetBoneTransform(b)->position() + offset;
    }
    // The total since the start of the test, not for one shot, so callers compare it with a
    // running count.
    size_t Blood() const { return room->objPool->pool[3].createdObjects.size(); }
};

TEST_F(HitRoutingTest, ABulletReportsTheBodyPartItMet) {
    StatesManager* st = Soldier({});
    StatesManager* enemy = Soldier({.local = false, .grimholde = true, .netId = 9});
    Face(st, enemy);
    RuntimeWeapon& rw = *st->w_manager.m_weapon;
    const WeaponStat& s = rw.w_actual->stats;
    struct Case {
        const char* what;
        HumanBodyBones bone;
        Vector3 offset;
        bool slide;
        int32_t kind;
        float factor;
    };
    // The factors follow the same body part indices as the damage rules, including the 0.1 taken
    // off the head. Sliding changes the kill kind but not the damage.
    const Case cases[] = {
        {"head", HumanBodyBones::Head, {0, 0.08f, 0}, false, 1, s.multiply[3] - 0.1f},
        {"pelvis", HumanBodyBones::Hips, {0, 0.05f, 0}, false, 0, s.multiply[0]},
        {"thigh", HumanBodyBones::LeftUpperLeg, {0, -0.2f, 0}, false, 0, s.multiply[2]},
        {"head sliding", HumanBodyBones::Head, {0, 0.08f, 0}, true, -1, s.multiply[3] - 0.1f},
        {"pelvis sliding", HumanBodyBones::Hips, {0, 0.05f, 0}, true, -2, s.multiply[0]},
    };
    for (const Case& c : cases) {
        calls = {};
        st->states.isSlide = c.slide;
        st->inp.aimPosition = Bone(enemy, c.bone, c.offset);
        st->ShootWeapon(rw);
        ASSERT_EQ(calls.damage.size(), 1u) << c.what;
        const MatchLog::Damage& d = calls.damage[0];
        EXPECT_EQ(d.killType, c.kind) << c.what;
        EXPECT_FLOAT_EQ(d.d, static_cast<float>(s.damage) * c.factor) << c.what << " inside dist";
        EXPECT_EQ(d.kID, 1);
        EXPECT_EQ(d.dID, 9);
    }
    st->SwitchWeapon(kSlotSecondary);
    calls = {};
    st->inp.aimPosition = Bone(enemy, HumanBodyBones::Chest, {0, 0.12f, 0});
    st->ShootWeapon(*st->w_manager.s_weapon);
    ASSERT_EQ(calls.damage.size(), 1u);
    EXPECT_EQ(calls.damage[0].wType, 1) << "the slot of the weapon in hand";
}

TEST_F(HitRoutingTest, OnlyEnemiesAliveInAStartedMatchHitByTheLocalShooterTakeDamage) {
    struct Case {
        const char* what;
        bool targetGrimholde, targetDead, inLobby, shooterLocal;
        size_t calls;
    };
    // Each row after the first changes one condition of the hit that counts, so a failure points
    // at the check that let it through.
    const Case cases[] = {
        {"enemy", true, false, false, true, 1},
        {"team mate", false, false, false, true, 0},
        {"dead enemy", true, true, false, true, 0},
        {"waiting room", true, false, true, true, 0},
        {"remote shooter", true, false, false, false, 0},
    };
    size_t blood = 0;
    for (const Case& c : cases) {
        calls = {};
        match()->inLobby = c.inLobby;
        StatesManager* st = Soldier({.local = c.shooterLocal});
        StatesManager* target =
            Soldier({.local = false, .grimholde = c.targetGrimholde, .netId = 5});
        Face(st, target);
        // Set after the frames in Face, so the hit boxes are posed before the target counts as
        // dead.
        target->states.isDead = c.targetDead;
        RuntimeWeapon& rw = *st->w_manager.m_weapon;
        st->inp.aimPosition = Bone(target, HumanBodyBones::Chest, {0, 0.12f, 0});
        st->ShootWeapon(rw);
        EXPECT_EQ(calls.damage.size(), c.calls) << c.what;
        EXPECT_EQ(Blood(), ++blood) << "every hit on a soldier bleeds: " << c.what;
        // Both soldiers go at once, or they would stand in the next case's line of fire.
        Object::DestroyImmediate(st->gameObject());
        Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(HitRoutingTest, TrainingTargetsTakeOnlyTheHeadFactorAndGoDownAtZero) {
    room->inSingleMode = true;
    StatesManager* st = Soldier({.trainingGround = true});
    Engine::Step(kFrame);
    GameObject* dummy = Box("dummy", {0, 1, 5}, {0.6f, 2, 0.4f}, "wood");
    auto* pm = dummy->AddComponent<TestDummy>();
    pm->health = 100;
    GameObject* head = Box("dummy head", {0, 2.3f, 5}, {0.3f, 0.3f, 0.3f});
    head->transform()->SetParent(dummy->transform());
    // Despite its name this holds a body part index, not a factor: 3 selects the head's entry in
    // the weapon's table, and the 2 on the body selects the legs', which training ignores.
    head->AddComponent<HitPosition>()->damageMultiply = 3;
    dummy->AddComponent<HitPosition>()->damageMultiply = 2;
    Engine::Step(kFrame);
    RuntimeWeapon& rw = *st->w_manager.m_weapon;
    const WeaponStat& s = rw.w_actual->stats;
    PlayerReferences& refs = *room->p_references;
    int killerRaised = 0;
    auto* listener = GameObject::Create("listener")->AddComponent<GameEventListener>();
    listener->response.AddListener([&] { ++killerRaised; });
    refs.localKiller->Register(listener);
    st->inp.targetSpread = 0;
    // The box is 0.4 deep around z = 5, so z = 4.8 is its front face. The head's 4.85 comes about
    // the same way.
    st->inp.aimPosition = {0, 1.0f, 4.8f};
    st->ShootWeapon(rw);
    EXPECT_FLOAT_EQ(pm->health, 100.0f - s.damage) << "the legs' factor is not applied here";
    EXPECT_FLOAT_EQ(refs.damage->value, 1.0f - pm->health / pm->baseHP);
    st->inp.aimPosition = {0, 2.3f, 4.85f};
    // The loop ends only if each head shot lowers the health. All of these shots hit the head, so
    // the killing one must set inHead.
    while (pm->health > 0)
        st->ShootWeapon(rw);
    EXPECT_EQ(pm->deaths, 1);
    EXPECT_EQ(refs.killsInRound->value, 1);
    EXPECT_TRUE(refs.inHead->value);
    EXPECT_EQ(killerRaised, 1);
    EXPECT_EQ(sounds_.kill, 1);
    EXPECT_TRUE(calls.damage.empty()) << "nothing goes to the room on the training ground";
    const float down = pm->health;
    st->ShootWeapon(rw);
    EXPECT_FLOAT_EQ(pm->health, down) << "a dummy that is down ignores hits";
    EXPECT_EQ(room->objPool->pool[1].createdObjects.size(), 1u) << "the wooden body, hit once";
    EXPECT_GE(room->objPool->pool[2].createdObjects.size(), 2u) << "the untagged head: metal";
}

TEST_F(HitRoutingTest, AShotMineGoesOffOnceThroughTheMatchOrAtOnceOnTheTrainingGround) {
    for (bool training : {false, true}) {
        calls = {};
        room->inSingleMode = training;
        StatesManager* st = Soldier({.trainingGround = training});
        GameObject* root = Box("mine", {0, 0.1f, 5}, {0.4f, 0.2f, 0.4f});
        auto* mine = GameObject::Create("body", root->transform())->AddComponent<TestMine>();
        // The explosive sits on an inactive child of the box that the bullet meets, so finding it
        // from the hit must take in inactive children.
        mine->gameObject()->SetActive(false);
        mine->minaId = 304;
        Engine::Step(kFrame);
        RuntimeWeapon& rw = *st->w_manager.m_weapon;
        st->inp.targetSpread = 0;
        st->inp.aimPosition = {0, 0.1f, 4.8f};
        st->ShootWeapon(rw);
        // The second shot meets a mine whose end is already set and must add neither a blast nor
        // another call.
        st->ShootWeapon(rw);
        EXPECT_TRUE(mine->end);
        if (training) {
            EXPECT_EQ(mine->exploded, 1);
            EXPECT_TRUE(calls.mines.empty());
        } else {
            // In a match the shot only reports the mine by its id, and nothing explodes on the
            // spot.
            EXPECT_EQ(mine->exploded, 0);
            ASSERT_EQ(calls.mines.size(), 1u);
            EXPECT_EQ(calls.mines[0], std::make_pair(304, false));
        }
        Object::DestroyImmediate(st->gameObject());
        Object::DestroyImmediate(root);
    }
}

TEST_F(HitRoutingTest, ASoldierThatMeetsItsOwnHitBoxesDoesNothing) {
    // A remote soldier's trace mask leaves its own hit boxes in; a ray into its own chest stops
    // there, before the wall behind.
    Box("wall behind", {0, 1, -1.5f}, {4, 3, 0.3f}, "stone");
    StatesManager* st = Soldier({.local = false});
    Engine::Step(kFrame);
    st->inp.targetSpread = 0;
    const Vector3 chest = Bone(st, HumanBodyBones::Chest, {0, 0.1f, 0});
    st->inp.aimPosition = chest;
    st->ShootWeapon(*st->w_manager.m_weapon);
    EXPECT_TRUE(calls.damage.empty());
    // Neither blood nor a mark on the wall may appear: the ray ends at the shooter's own body and
    // that hit is dropped without any effect.
    for (const Pool& p : room->objPool->pool)
        EXPECT_TRUE(p.createdObjects.empty()) << p.prefab;
}

}  // namespace
}  // namespace kravix
