// Explosives and markers come back from the pool ready for a new throw, and a match's steady
// throwing makes no new ones.
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/explosives/ExplosivePool.h"
#include "game/explosives/ExplosiveTemplates.h"
#include "game/explosives/WayPoints.h"
#include "game/explosives/mina.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// Holds a room with only what explosives need: the pooler, the templates and a pool filled in
// advance. The tests throw through Throw() and compare Made() before and after, because a rising
// count is how a missed reuse shows.
class ExplosivePoolTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        Physics::ResetSettings();
        room.objPool = std::make_shared<ObjectPooler>();
        Transform* hud = GameObject::Create("hud")->transform();
        room.objPool->Init(GameObject::Create("damage markers", hud)->transform());
        // The templates come before the prewarming, which makes its copies from the room's
        // prefabs.
        UseExplosiveTemplates(room);
        PrewarmExplosives(room);
    }
    void TearDown() override {
        CoreTest::TearDown();
        Physics::ResetSettings();
    }
    // Follows the order of a throw: the grenade, then its marker, then Init(). The null result of
    // a failed spawn goes back to the caller, so tests check it before use.
    mina* Throw(const Vector3& at) {
        mina* g = SpawnExplosive(room, room.grenadePrefab, at, Quaternion::identity());
        if (g) g->wp = SpawnMarker(room, room.grenadeWayPoint);
        if (g) g->Init(true, false);
        return g;
    }
    // Grenades and markers are added up, so a new one of either kind is noticed. Without a pool
    // the answer is -1, which fails the check that something was prewarmed.
    int Made() const {
        const ExplosivePool* p = room.explosives.get();
        return p ? p->Made(room.grenadePrefab) + p->Made(room.grenadeWayPoint) : -1;
    }
    MultiplayerRoomState room;
};

TEST_F(ExplosivePoolTest, AGrenadeBackFromItsBlastIsThrownAgainAsNew) {
    const int made = Made();
    ASSERT_GT(made, 0);
    mina* first = Throw({0, 5, 0});
    ASSERT_NE(first, nullptr);
    GameObject* root = first->root();
    // Damage flag, owner and speed are all changed from their starting values, so the checks in
    // the loop below would show anything carried over into a later throw.
    first->damage = true;
    first->playerId = 7;
    root->GetComponent<Rigidbody>()->AddForce({0, 0, 20}, ForceMode::VelocityChange);
    Frames(10);
    first->end = true;
    first->Explode();
    // After the blast the body is hidden and the effect is on, while the root stays active to
    // carry the effect. The marker is released at once.
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_TRUE(first->exp->activeSelf());
    EXPECT_EQ(first->wp.get(), nullptr);
    // The remains stay their time; a grenade thrown meanwhile is another one.
    Frames(60);
    EXPECT_TRUE(root->activeSelf());
    mina* second = Throw({3, 5, 0});
    ASSERT_NE(second, nullptr);
    // The first root is still showing its remains, so the pool must not hand it out yet.
    EXPECT_NE(second->root(), root);
    // Ends a throw without a blast, so the root goes straight back with no time for remains.
    second->PutAway();
    EXPECT_FALSE(second->root()->activeSelf());

    Frames(static_cast<int>(mina::kRemainsTime * 60.0f));
    EXPECT_FALSE(root->activeSelf());
    // Ten more throws, each ended before the next: the pool makes nothing new.
    for (int i = 0; i < 10; ++i) {
        // Each throw gets its own x, so the position check cannot pass on a place left from the
        // throw before.
        mina* g = Throw({static_cast<float>(i), 5, 0});
        ASSERT_NE(g, nullptr);
        GameObject* r = g->root();
        auto* rb = r->GetComponent<Rigidbody>();
        EXPECT_TRUE(g->gameObject()->activeSelf());
        EXPECT_FALSE(g->exp->activeSelf());
        EXPECT_FALSE(g->end);
        EXPECT_FALSE(g->damage);
        EXPECT_EQ(g->playerId, 0);
        EXPECT_TRUE(rb->enabled() && rb->inWorld());
        // The first grenade was given a speed of 20; one taken from the pool must start at rest.
        EXPECT_EQ(rb->velocity().magnitude(), 0.0f);
        EXPECT_TRUE(r->GetComponent<Collider>()->enabled());
        EXPECT_EQ(r->transform()->position().x, static_cast<float>(i));
        ASSERT_NE(g->wp.get(), nullptr);
        EXPECT_TRUE(g->wp->gameObject()->activeSelf());
        EXPECT_EQ(g->wp->target.get(), r->transform());
        g->Explode();
        // The cast cuts off any part of a frame, and the two extra frames make sure the remains
        // have gone before the next throw.
        Frames(static_cast<int>(mina::kRemainsTime * 60.0f) + 2);
    }
    EXPECT_EQ(Made(), made);
}

TEST_F(ExplosivePoolTest, MoreAtOnceThanPrewarmedAreMadeAndKept) {
    const int made = Made();
    std::vector<mina*> live;
    // None is put away until all twelve are out, so the pool cannot serve one throw with another's
    // grenade and has to grow.
    for (int i = 0; i < 12; ++i)
        live.push_back(Throw({static_cast<float>(i), 1, 0}));
    for (mina* g : live) {
        ASSERT_NE(g, nullptr);
        g->PutAway();
    }
    const int grown = Made();
    EXPECT_GT(grown, made);
    // Twelve are out together again, the same peak as before, so the grown pool covers them and
    // the count must not move.
    for (int i = 0; i < 12; ++i)
        ASSERT_NE(Throw({0, 1, static_cast<float>(i)}), nullptr);
    EXPECT_EQ(Made(), grown);
}

TEST_F(ExplosivePoolTest, ABlastInTheHandShowsOnlyItsEffectAndGoesBack) {
    Transform* blast = ShowBlast(room, room.grenadePrefab, {2, 1, 2});
    ASSERT_NE(blast, nullptr);
    EXPECT_TRUE(blast->gameObject()->activeInHierarchy());
    EXPECT_EQ(blast->position(), Vector3(2, 1, 2));
    // The passed true includes inactive objects in the search; the body is hidden during such a
    // blast and would not be found otherwise.
    const mina* body = blast->parent()->gameObject()->GetComponentInChildren<mina>(true);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->gameObject()->activeSelf());
    // The effect hangs under the root, so a body left in the physics world could fall and take the
    // effect with it.
    EXPECT_FALSE(blast->parent()->gameObject()->GetComponent<Rigidbody>()->inWorld());
    Frames(static_cast<int>(mina::kRemainsTime * 60.0f) + 2);
    // Nobody puts this blast away by hand; it has to go by itself once the time for remains is
    // over.
    EXPECT_FALSE(blast->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace kravix
