// Firing: the fire-rate gate, the rays of a shot, the reload after the last round, the impact
// effects and their pool.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/character/rig/AnimatorHook.h"
#include "tests/game/character/SoldierFixture.h"

namespace kravix {
namespace {

class ShootingTest : public SoldierTest {
  protected:
    // A copy of the weapon in hand whose statistics the test may change.
    static WeaponStat& OwnStats(RuntimeWeapon& rw) {
        // The weapon object may be shared with other holders, so the test changes a private copy
        // and puts it in the soldier's hand. The returned reference stays valid as long as the
        // runtime weapon keeps this w_actual.
        auto copy = std::make_shared<Weapon>(*rw.w_actual);
        WeaponStat& s = copy->stats;
        rw.w_actual = copy;
        return s;
    }
};

TEST_F(ShootingTest, TheFireRateTestIsStrictAndNeedsRoundsAndAReadyWeapon) {
    StatesManager* st = Soldier({});
    RuntimeWeapon& rw = *st->w_manager.m_weapon;
    OwnStats(rw).fireRate = 0.15f;
    struct Case {
        const char* what;
        double t;
        int32_t ammo;
        bool ready;
        bool fires;
    };
    // The last shot was at 10.0 and the rate is 0.15, so more than 0.15 s must have passed: 10.15
    // is refused and 10.1501 fires. The last two rows are long past the rate and fail for want of
    // rounds or of a ready weapon.
    const Case cases[] = {
        {"too soon", 10.10, 5, true, false},           {"exactly the rate", 10.15, 5, true, false},
        {"just past it", 10.1501, 5, true, true},      {"empty magazine", 20.0, 0, true, false},
        {"pump still working", 20.0, 5, false, false},
    };
    for (const Case& c : cases) {
        rw.lastFired = 10.0;
        rw.curAmmo = c.ammo;
        rw.canShot = c.ready;
        EXPECT_EQ(st->CheckShootWeapon(c.t, rw), c.fires) << c.what;
        // A successful test also books the shot by writing its time, while a refused one leaves
        // 10.0 in place. CheckShootWeapon therefore must not be called just to ask whether firing
        // is possible.
        EXPECT_EQ(rw.lastFired, c.fires ? c.t : 10.0) << c.what;
    }
}

TEST_F(ShootingTest, TheArmsCannotAimBeyondFiftyFiveDegreesOffTheBody) {
    StatesManager* st = Soldier({});
    // This test needs the real rig, since the recording one would not work out the angle to the
    // aim point.
    ASSERT_TRUE(dynamic_cast<AnimatorHook*>(st->a_hook.get())) << "the body's own rig";
    const Vector3 at = st->transform()->position();
    for (float deg : {0.0f, 30.0f, 54.0f, 56.0f, 90.0f, 180.0f, -54.0f, -56.0f}) {
        st->inp.aimPosition = at + Quaternion::Euler(0, deg, 0) * Vector3(0, 0, 10);
        // The flag starts as the opposite of the expected result, so a step that left it untouched
        // would fail for every angle. The angles 54 and 56 close in on the limit from both sides,
        // to the left and to the right.
        st->states.canShot = !(std::fabs(deg) <= 55.0f);
        Engine::Step(kFrame);
        EXPECT_EQ(st->states.canShot, std::fabs(deg) <= 55.0f) << deg;
    }
}

TEST_F(ShootingTest, ZeroSpreadSendsEveryRayStraightToTheAimPoint) {
    Box("wall", {0, 1.5f, 8}, {10, 3, 0.5f}, "stone");
    StatesManager* st = Soldier({});
    Engine::Step(kFrame);
    RuntimeWeapon& rw = *st->w_manager.m_weapon;
    // The wall is centred at z = 8 and 0.5 thick, so its near face lies at 7.75 and the aim point
    // is on the surface. That is why the effect must appear exactly at `aim`.
    const Vector3 aim(0.7f, 1.2f, 7.75f);
    st->inp.aimPosition = aim;
    st->inp.targetSpread = 0.0f;
    EXPECT_TRUE(st->ShootWeapon(rw));
    EXPECT_EQ(rw.curAmmo, 29);
    EXPECT_TRUE(st->BroadcastShootWeapon());
    ASSERT_EQ(st->Rays().size(), 1u);
    const ShootingRay ray = st->Rays()[0];
    const Vector3 muzzle = rw.w_hook->particles[0]->transform()->position();
    EXPECT_EQ(ray.origin, muzzle) << "the streamed origin is the muzzle itself";
    const Vector3 barrel = rw.m_instance->transform()->forward();
    // The trace starts half a unit behind the muzzle, while the streamed origin is the muzzle
    // itself. The direction keeps the full length from the trace start to the aim point, so code
    // that needs a unit vector has to normalise it first.
    const Vector3 traceFrom = muzzle - barrel * 0.5f;
    EXPECT_LT(Vector3::Angle(ray.direction, aim - traceFrom), 1e-3f);
    EXPECT_NEAR(ray.direction.magnitude(), (aim - traceFrom).magnitude(), 1e-4f)
        << "traced from behind the muzzle; the direction is not normalised";
    ASSERT_EQ(PoolSize("StoneEffect"), 1u);
    GameObject* first = room->objPool->pool[0].createdObjects[0].get();
    EXPECT_NEAR(Vector3::Distance(first->transform()->position(), aim), 0.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(first->transform()->forward(), Vector3::back()), 0.0f, 1e-2f)
        << "the effect faces out of the wall";
}

TEST_F(ShootingTest, EightPelletsScatterAndEachHitCountsOnItsOwn) {
    // A fixed seed makes the scatter repeatable; otherwise a pellet could miss the enemy on some
    // runs and change the counts below.
    Random::InitState(42);
    StatesManager* st = Soldier({.cls = 2, .mainId = 2});
    StatesManager* enemy =
        Soldier({.local = false, .grimholde = true, .netId = 2, .at = {0, 0, 4}});
    // Turned round to face the shooter, then given three steps so that its pose and colliders are
    // in place before the rays are cast.
    enemy->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    for (int i = 0; i < 3; ++i)
        Engine::Step(kFrame);
    RuntimeWeapon& rw = *st->w_manager.m_weapon;
    ASSERT_EQ(rw.w_actual->stats.bulletAmount, 8);
    st->inp.aimPosition = enemy->transform()->position() + Vector3(0, 1.2f, 0);
    st->inp.targetSpread = 1.0f;
    st->ShootWeapon(rw);
    ASSERT_EQ(st->Rays().size(), 8u);
    // Compares all 28 pairs of the eight rays, so two pellets sharing one direction would be
    // noticed.
    for (size_t i = 0; i < 8; ++i)
        for (size_t j = i + 1; j < 8; ++j)
            EXPECT_GT(Vector3::Angle(st->Rays()[i].direction, st->Rays()[j].direction), 1e-4f);
    EXPECT_EQ(calls.damage.size(), 8u) << "every pellet that meets the enemy is one call";
    for (const MatchLog::Damage& d : calls.damage) {
        EXPECT_EQ(d.kID, 1);
        EXPECT_EQ(d.dID, 2);
        EXPECT_EQ(d.wType, 0);
    }
    EXPECT_EQ(PoolSize("BloodEffect2"), 8u);
}

TEST_F(ShootingTest, TheLastRoundStartsTheReloadWhenSpareRoundsRemain) {
    StatesManager* st = Soldier({});
    RuntimeWeapon& rw = *st->w_manager.m_weapon;
    st->inp.aimPosition = {0, 1, 20};
    rw.curAmmo = 1;
    rw.curCarrying = 0;
    EXPECT_TRUE(st->ShootWeapon(rw));
    EXPECT_FALSE(st->states.isInteracting);
    // The same last shot with spare rounds now returns false, although the round was spent and
    // curAmmo is 0. The result therefore does not tell whether a shot was fired. Both shots run
    // without a step between them because ShootWeapon does not apply the fire-rate test itself.
    rw.curAmmo = 1;
    rw.curCarrying = 10;
    EXPECT_FALSE(st->ShootWeapon(rw));
    EXPECT_TRUE(st->states.isInteracting);
    EXPECT_EQ(rw.curAmmo, 0);
}

TEST_F(ShootingTest, TheShotSoundsOnTheBodyAndTheReloadOnTheWeapon) {
    // Tones stand in for the weapon's sounds, which a full build synthesizes.
    auto tone = [](const char* name) {
        // 22050 samples at 22050 Hz make one second of sound, long enough to be still playing at
        // the checks, which run without an engine step. The clips are registered before the
        // soldier exists, ahead of any lookup by its weapon.
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->frequency = 22050;
        c->samples.assign(22050, 1000);
        Resources::Register<AudioClip>(name, c);
    };
    tone("sounds/weapons/vepr_fire");
    tone("sounds/weapons/rifle_reload");
    StatesManager* st = Soldier({});
    RuntimeWeapon& rw = *st->w_manager.m_weapon;
    AudioSource* weaponSource = rw.w_hook->audioSource();
    ASSERT_TRUE(st->BodySource() && weaponSource);
    EXPECT_EQ(weaponSource->maxDistance, 20.0f);
    EXPECT_EQ(weaponSource->spatialBlend, 1.0f);
    st->inp.aimPosition = {0, 1, 20};
    st->ShootWeapon(rw);
    EXPECT_TRUE(st->BodySource()->isPlaying());
    EXPECT_FALSE(weaponSource->isPlaying());
    ASSERT_TRUE(st->Reload());
    EXPECT_TRUE(weaponSource->isPlaying());
    st->StopReload();
    EXPECT_FALSE(weaponSource->isPlaying()) << "an aborted reload falls silent";
}

TEST_F(ShootingTest, SurfaceTagsPickTheImpactEffect) {
    Box("stone wall", {-3, 1.5f, 6}, {2, 3, 0.5f}, "stone");
    Box("wood wall", {0, 1.5f, 6}, {2, 3, 0.5f}, "wood");
    // This wall has no surface tag, and its hit must give the metal effect, which serves as the
    // fallback.
    Box("steel wall", {3, 1.5f, 6}, {2, 3, 0.5f});
    StatesManager* st = Soldier({});
    Engine::Step(kFrame);
    RuntimeWeapon& rw = *st->w_manager.m_weapon;
    st->inp.targetSpread = 0.0f;
    // The middle wall is hit twice, so its count of 2 shows that a second hit takes a new object
    // while the pool is still filling. The depth of 5.75 is the near face of the walls, 6 - 0.25.
    for (float x : {-3.0f, 0.0f, 0.0f, 3.0f}) {
        st->inp.aimPosition = {x, 1.2f, 5.75f};
        st->ShootWeapon(rw);
    }
    EXPECT_EQ(PoolSize("StoneEffect"), 1u);
    EXPECT_EQ(PoolSize("WoodEffect"), 2u);
    EXPECT_EQ(PoolSize("MetalEffect"), 1u);
    EXPECT_EQ(PoolSize("BloodEffect2"), 0u);
}

TEST_F(ShootingTest, PoolsRecycleRoundRobinAfterBudgetPlusOne) {
    ObjectPooler& pool = *room->objPool;
    std::vector<GameObject*> made;
    for (int i = 0; i < 16; ++i)
        made.push_back(pool.RequestObject("StoneEffect"));
    for (GameObject* go : made)
        ASSERT_TRUE(go);
    EXPECT_EQ(made.front()->transform()->parent(), pool.poolParent()->transform());
    // The 17th returns the second made, then on in order, wrapping to the first.
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(pool.RequestObject("StoneEffect"), made[i]) << i;
    // One full round has passed: requests 17 to 31 gave objects 1 to 15, and number 32 wraps to
    // object 0. Callers must expect an effect still in use to be taken away and placed elsewhere.
    EXPECT_EQ(pool.RequestObject("StoneEffect"), made[0]);
    EXPECT_EQ(pool.RequestObject("StoneEffect"), made[1]);
    EXPECT_TRUE(made[1]->activeSelf());
    // An unknown name yields null instead of an object, so callers have to check the result.
    EXPECT_FALSE(pool.RequestObject("GlassEffect"));
    GameObject* marker = pool.RequestObject("damager");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->transform()->parent(), pool.damageParent());
}

TEST_F(ShootingTest, AReusedEffectBurstsAgainWhereItWasPut) {
    ObjectPooler& pool = *room->objPool;
    // The budget is changed before Init, which sets the pools up again. Zero counts as one, and
    // with the extra object the pool holds two, so `a` and `b` differ and the third request
    // already reuses one.
    pool.pool[0].budget = 0;
    pool.Init(pool.damageParent());
    GameObject* a = pool.RequestObject("StoneEffect");
    GameObject* b = pool.RequestObject("StoneEffect");
    ASSERT_NE(a, b) << "a budget below one is one";
    // The position is set after the request and before the step. The burst must wait for that
    // step, or its particles would appear at the place where the object was before.
    b->transform()->SetPosition({5, 0, 0});
    Engine::Step(kFrame);
    auto* burst = b->GetComponentInChildren<ParticleSystem>();
    ASSERT_TRUE(burst && burst->isPlaying());
    EXPECT_NEAR(Vector3::Distance(burst->particles()[0].position, {5, 0, 0}), 0.0f, 0.2f);
    // Sixty frames let the first burst run out, so that playing again after the reuse can only
    // come from a restart.
    for (int i = 0; i < 60; ++i)
        Engine::Step(kFrame);
    ASSERT_FALSE(burst->isPlaying());
    // The first reuse hands out the second-oldest object.
    GameObject* again = pool.RequestObject("StoneEffect");
    ASSERT_EQ(again, b);
    again->transform()->SetPosition({-5, 0, 0});
    Engine::Step(kFrame);
    ASSERT_TRUE(burst->isPlaying());
    EXPECT_NEAR(Vector3::Distance(burst->particles()[0].position, {-5, 0, 0}), 0.0f, 0.2f);
    EXPECT_EQ(pool.RequestObject("StoneEffect"), a);
}

TEST_F(ShootingTest, ADuplicatePoolIsLoggedAndLeftOut) {
    ObjectPooler& pool = *room->objPool;
    pool.pool.push_back({"StoneEffect", 3, 0, {}});
    // Capturing has to begin before Init, because that is where the duplicate is reported.
    Log::Capture log;
    pool.Init(pool.damageParent());
    EXPECT_TRUE(log.Contains("Entry with id StoneEffect is a duplicate!"));
    for (int i = 0; i < 16; ++i)
        pool.RequestObject("StoneEffect");
    EXPECT_EQ(pool.pool[0].createdObjects.size(), 16u) << "the first pool of the name serves";
    EXPECT_TRUE(pool.pool.back().createdObjects.empty());
}

}  // namespace
}  // namespace kravix
