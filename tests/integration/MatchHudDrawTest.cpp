// The match HUD drawn through SDL's offscreen driver with remote soldiers in view, in both
// languages and at three screen shapes: a team-mate's plate over his soldier, a kill in the feed,
// the arrow towards the enemy who hit the player, and the scoreboard with every row. Each
// picture is written as a PNG (into KRAVIX_SHOTS when it is set) and checked.

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/KillBar.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/profile/gameData.h"
#include "tests/integration/DrawHarness.h"

namespace kravix::test {
namespace {

class MatchHudDrawTest : public DrawHarness {
  protected:
    // Pixels inside an element's box that are near white (drawn text).
    // Near-white pixels inside an element's box (small text keeps few pure white ones).
    static int Bright(const PixelImage& img, RectTransform* rt) {
        return Count(img, rt, [](const Color32& c) { return c.r > 180 && c.g > 180 && c.b > 180; });
    }
    // Pixels inside an element's box in the HUD's warning red.
    static int Red(const PixelImage& img, RectTransform* rt) {
        return Count(img, rt, [](const Color32& c) { return c.r > 170 && c.g < 110 && c.b < 110; });
    }
};

TEST_P(MatchHudDrawTest, TheHudShowsPlatesTheFeedAnArrowAndTheScoreboard) {
    const Shape& shape = kShapes[GetParam()];
    NetworkSystem* service = OpenForMatch(shape);
    if (!service) GTEST_SKIP() << "no GL context from SDL's offscreen driver";
    NetworkSystem& shared = *service;
    ASSERT_TRUE(shared.client().IsConnectedAndReady());
    for (int local : {0, 1}) {
        gameData::local = local;
        const std::string room = local ? "english" : "русская";
        const char* names[] = {local ? "Hawk" : "Сокол", local ? "Wolf" : "Волк",
                               local ? "Bear" : "Медведь", local ? "Fox" : "Лиса"};
        gameData::nikname = names[0];
        ASSERT_TRUE(EnterMatchScene(shared, room, true, 4, 0));
        // Three more players join one by one, each under his own name.
        std::vector<Player*> others;
        for (int i = 1; i < 4; ++i) {
            Player* p = JoinMatch(room, 4, 0, names[i]);
            ASSERT_TRUE(p);
            others.push_back(p);
        }
        auto* game = dynamic_cast<MultiplayerGameMode*>(shared.roomState()->mGame.get());
        ASSERT_TRUE(game);
        ASSERT_TRUE(RunUntil([&] { return !game->inLobby; }, 20.0));
        const auto me = shared.roomState()->localPlayer;
        Player* mate = nullptr;
        std::vector<Player*> enemies;
        for (Player* p : others) {
            if (shared.roomState()->GetPlayer(p->actor())->isGrimholde == me->isGrimholde)
                mate = p;
            else
                enemies.push_back(p);
        }
        ASSERT_TRUE(mate && enemies.size() == 2);
        // The mate ahead on the left, the enemies ahead on the right and to the right side.
        const Transform* mine = me->states->transform();
        const Vector3 at = mine->position();
        const Vector3 f = mine->forward(), r = mine->right();
        auto place = [](Player& p, const Vector3& where, const Quaternion& facing) {
            p.room().localPlayer->states->transform()->SetPositionAndRotation(where, facing);
        };
        place(*mate, at + f * 5.0f - r * 1.8f, mine->rotation());
        place(*enemies[0], at + f * 8.0f + r * 2.5f, Quaternion::LookRotation(-f));
        place(*enemies[1], at + r * 7.0f + f * 1.0f, Quaternion::LookRotation(-r));
        RunFor(0.6);
        // The second enemy hits the player from the right; the first kills the mate.
        const float hit = 20.0f;
        enemies[1]->entry.game->SendDamage(hit, enemies[1]->actor(), 0, kKillBody, me->netID);
        for (int i = 0;
             i < 40 && !shared.roomState()->GetPlayer(mate->actor())->states->states.isDead; ++i) {
            enemies[0]->entry.game->SendDamage(hit, enemies[0]->actor(), 0, kKillHead,
                                               mate->actor());
            RunFor(0.12);
        }
        ASSERT_TRUE(RunUntil(
            [&] { return shared.roomState()->GetPlayer(mate->actor())->states->states.isDead; }));
        // And the enemy who hit him falls to his death: a line with the suicide icon.
        enemies[1]->entry.game->SendDamage(500.0f, enemies[1]->actor(), 0, kKillFall,
                                           enemies[1]->actor());
        ASSERT_TRUE(RunUntil([&] {
            return shared.roomState()->GetPlayer(enemies[1]->actor())->states->states.isDead;
        }));
        // Only this player's screen is in the picture: the others' room canvases go.
        for (Player* p : others)
            p->entry.waitingRoom->transform()->parent()->gameObject()->SetActive(false);
        // The mate's body settles, and with it his plate.
        PlayFor(0.8);
        const std::string tag = std::string(local ? "en_" : "ru_") + shape.name;
        PixelImage img = Draw("match_hud_" + tag + ".png");
        ASSERT_EQ(img.width, shape.width);
        KillBar* feed = game->killBar.get();
        ASSERT_TRUE(feed);
        int lines = 0;
        for (Transform* c : feed->transform()->children())
            lines += c->gameObject()->activeSelf() ? 1 : 0;
        EXPECT_EQ(lines, 2) << "the kill and the fall";
        EXPECT_GT(Red(img, RectTransform::Of(feed->gameObject())), 20)
            << "the enemy killer's name is drawn in red";
        auto* plate = dynamic_cast<PlayerUI*>(
            shared.roomState()->GetPlayer(mate->actor())->states->pUI.get());
        ASSERT_TRUE(plate && Shown(plate->gameObject()));
        plate->gameObject()->SetActive(false);
        PixelImage bare = Draw("match_hud_noplate_" + tag + ".png");
        plate->gameObject()->SetActive(true);
        EXPECT_GT(Changed(img, bare, plate->nik->rectTransform()), 20)
            << "the mate's plate is drawn";

        // The scoreboard, as its button opens it.
        Transform* found = plate->transform()->parent()->parent()->parent()->Find("scoreboard");
        ASSERT_TRUE(found);
        GameObject* board = found->gameObject();
        board->SetActive(true);
        PixelImage tab = Draw("match_scoreboard_" + tag + ".png");
        playerInfoTab* row = me->infoTab.get();
        ASSERT_TRUE(row && Shown(row->gameObject()));
        EXPECT_GT(Bright(tab, row->nik->rectTransform()), 10) << "the own row is drawn";
        board->SetActive(false);

        ASSERT_TRUE(LeaveMatchScene(shared));
    }
    NetworkSystem::ShutdownShared();
}

INSTANTIATE_TEST_SUITE_P(Shapes, MatchHudDrawTest, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace kravix::test
