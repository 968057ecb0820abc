// The bomb marker of plant-the-bomb drawn through SDL's offscreen driver on an attacker's HUD, in
// both languages and at three screen shapes: over the bomb on the ground, over a team mate who
// carries it, and at the screen's edge while the carrier is behind the player. Each picture is
// written as a PNG (into KRAVIX_SHOTS when it is set) and checked.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/explosives/WayPoints.h"
#include "game/match/mode/GameModePtb.h"
#include "game/match/mode/bomb.h"
#include "game/profile/gameData.h"
#include "tests/integration/DrawHarness.h"
#include "tests/integration/TdmFight.h"

namespace kravix::test {
namespace {

// The first plant-the-bomb map.
constexpr uint8_t kPtbMap = 2;

class BombMarkerDrawTest : public DrawHarness {
  protected:
    // Pixels of the marker's orange ring inside its box.
    static int Accent(const PixelImage& img, RectTransform* rt) {
        return Count(img, rt, [](const Color32& c) { return c.r > 200 && c.g < 140 && c.b < 80; });
    }
    static Vector3 Flat(Vector3 v) {
        v.y = 0.0f;
        return v.normalized();
    }
};

TEST_P(BombMarkerDrawTest, AnAttackerSeesTheBombMarkerOnTheBombOnItsCarrierAndAtTheEdge) {
    const Shape& shape = kShapes[GetParam()];
    NetworkSystem* service = OpenForMatch(shape);
    if (!service) GTEST_SKIP() << "no GL context from SDL's offscreen driver";
    NetworkSystem& shared = *service;
    ASSERT_TRUE(shared.client().IsConnectedAndReady());
    for (int local : {0, 1}) {
        gameData::local = local;
        const std::string room = local ? "bomb" : "бомба";
        gameData::nikname = local ? "Hawk" : "Сокол";
        ASSERT_TRUE(EnterMatchScene(shared, room, true, 4, kPtbMap));
        std::vector<Player*> others;
        for (int i = 1; i < 4; ++i) {
            Player* p = JoinMatch(room, 4, kPtbMap, (local ? "Wolf" : "Волк") + std::to_string(i));
            ASSERT_TRUE(p);
            others.push_back(p);
        }
        auto* game = dynamic_cast<GameModePtb*>(shared.roomState()->mGame.get());
        ASSERT_TRUE(game);
        ASSERT_TRUE(RunUntil([&] { return TdmFight::Running(*game); }, 30.0));
        ASSERT_TRUE(game->LocalAttacks()) << "the room's creator takes the first slot: team 1";
        WayPoints* marker = game->bombWaypoint.get();
        ASSERT_TRUE(marker);
        ASSERT_TRUE(Shown(marker->gameObject()));
        const auto me = shared.roomState()->localPlayer;
        Player* mate = nullptr;
        for (Player* p : others)
            if (shared.roomState()->GetPlayer(p->actor())->isGrimholde == me->isGrimholde) mate = p;
        ASSERT_TRUE(mate);
        for (Player* p : others)
            p->entry.waitingRoom->transform()->parent()->gameObject()->SetActive(false);
        const std::string tag = std::string(local ? "en_" : "ru_") + shape.name;
        RectTransform* box = RectTransform::Of(marker->gameObject());

        // The bomb on the ground a few steps ahead, a little to the right.
        const Camera* eye = Camera::main();
        ASSERT_TRUE(eye);
        const Vector3 ahead = Flat(eye->transform()->forward());
        const Vector3 right = Flat(eye->transform()->right());
        const Vector3 at = me->states->transform()->position();
        game->bomba->BombDrop(at + ahead * 7.0f + right * 1.5f, {-90.0f, 0.0f, 0.0f});
        PlayFor(0.3);
        PixelImage ground = Draw("bomb_marker_ground_" + tag + ".png");
        EXPECT_FALSE(marker->onEdge());
        EXPECT_GT(Accent(ground, box), 60) << "the marker is drawn over the bomb";

        // A team mate takes it and walks ahead: the marker rides over his head.
        mate->entry.game->PickupBomb();
        ASSERT_TRUE(RunUntil([&] { return game->bombPlayerId == mate->actor(); }));
        mate->room().localPlayer->states->transform()->SetPositionAndRotation(
            at + ahead * 8.0f + right * 3.0f, Quaternion::LookRotation(ahead));
        RunFor(0.6);
        PlayFor(0.5);
        PixelImage carried = Draw("bomb_marker_carrier_" + tag + ".png");
        EXPECT_FALSE(marker->onEdge());
        EXPECT_GT(Accent(carried, box), 60) << "the marker is drawn over the carrier";

        // He goes behind the player: the marker keeps to the lower half of its ring, pointing.
        mate->room().localPlayer->states->transform()->SetPositionAndRotation(
            at - ahead * 8.0f, Quaternion::LookRotation(ahead));
        RunFor(0.6);
        PlayFor(0.5);
        PixelImage edge = Draw("bomb_marker_edge_" + tag + ".png");
        EXPECT_TRUE(marker->onEdge());
        EXPECT_TRUE(Shown(marker->edgeArrow->gameObject()));
        EXPECT_GT(Accent(edge, box), 60) << "the marker is drawn at the edge";
        const Vector3 p = marker->transform()->position();
        EXPECT_LT(p.y, static_cast<float>(shape.height) * 0.5f) << "in the lower half";
        EXPECT_GT(p.y, static_cast<float>(shape.height) * 0.15f) << "clear of the counters";

        ASSERT_TRUE(LeaveMatchScene(shared));
    }
    NetworkSystem::ShutdownShared();
}

INSTANTIATE_TEST_SUITE_P(Shapes, BombMarkerDrawTest, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace kravix::test
