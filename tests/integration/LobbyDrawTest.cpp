// The lobby and the waiting room drawn through SDL's offscreen driver, in both languages and at
// three screen shapes; each picture is written as a PNG (into KRAVIX_SHOTS when it is set) and
// checked: the lobby's panels stand out from the backdrop and the texts are drawn.
#include <set>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/lobby/MapsSelected.h"
#include "game/match/lobby/MultiplayerLauncher.h"
#include "game/match/room/MultiplayerConnecter.h"
#include "game/profile/gameData.h"
#include "tests/integration/DrawHarness.h"

namespace kravix::test {
namespace {

class LobbyDrawTest : public DrawHarness {
  protected:
    // Pixels inside an element's box in the lobby's warning red.
    static int Red(const PixelImage& img, RectTransform* rt) {
        return Count(img, rt, [](const Color32& c) { return c.r > 180 && c.g < 130 && c.b < 110; });
    }
    // Pixels inside an element's box that differ from the plain backdrop's darkest tone.
    static int Bright(const PixelImage& img, RectTransform* rt) {
        return Count(
            img, rt, [](const Color32& c) { return c.r > 200 && c.g > 200 && c.b > 200; }, 2);
    }
};

TEST_P(LobbyDrawTest, EveryScreenOfTheLobbyIsDrawnInBothLanguages) {
    const Shape& shape = kShapes[GetParam()];
    if (!Open(shape)) GTEST_SKIP() << "no GL context from SDL's offscreen driver";
    for (int local : {0, 1}) {
        Engine::Reset();
        gameData::local = local;
        const std::string tag = std::string(local ? "en_" : "ru_") + shape.name;
        Player& lobby = AddPlayer();
        LobbyScreen screen = BuildLobby(lobby.net.get());
        ASSERT_TRUE(RunUntil([&] { return lobby.client().IsConnectedAndReady(); }));
        MultiplayerLauncher* l = screen.launcher.get();
        screen.maps->Sel(2);
        PixelImage quick = Draw("lobby_quick_" + tag + ".png");
        ASSERT_EQ(quick.width, shape.width);
        EXPECT_GT(Bright(quick, l->roomList->rectTransform()), 10) << "the tab text is drawn";
        EXPECT_GT(Bright(quick, screen.maps->mainT->rectTransform()), 10) << "the description";

        for (const char* name : {"Штаб", "Alpha squad"}) {
            Player& host = AddPlayer();
            ASSERT_TRUE(Connect({&host}));
            Choose(name, true, 8, 1);
            Enter(host);
            ASSERT_TRUE(RunUntil([&] { return host.client().InRoom(); }));
        }
        Player& quickHost = AddPlayer();
        ASSERT_TRUE(Connect({&quickHost}));
        Choose("", false, 10, 0);
        Enter(quickHost);
        ASSERT_TRUE(RunUntil([&] { return quickHost.client().InRoom(); }));
        // The match scene's own canvases are not part of the lobby's pictures.
        for (auto& p : players)
            if (p.get() != &lobby && p->entry.waitingRoom)
                p->entry.waitingRoom->transform()->parent()->gameObject()->SetActive(false);
        l->RoomListActivate();
        ASSERT_TRUE(RunUntil([&] { return l->roomItems.size() == 3; }));
        l->RoomClick("Alpha squad");
        PixelImage list = Draw("lobby_rooms_" + tag + ".png");
        EXPECT_GT(Bright(list, l->roomContent.get()), 50) << "the room lines are drawn";
        l->OnRoomListAvailability(false);
        PixelImage unavailable = Draw("lobby_rooms_unavailable_" + tag + ".png");
        EXPECT_GT(Red(unavailable, l->listUnavailable->rectTransform()), 20) << "the note is drawn";
        l->OnRoomListAvailability(true);

        l->CreateRoomPanelActivate();
        l->CreateRoom();
        Draw("lobby_create_" + tag + ".png");
        l->MapSelect(3);
        Draw("lobby_create_map_" + tag + ".png");

        // The waiting room of a match, three players in.
        for (auto& p : players)
            if (p.get() != &lobby && p->entry.waitingRoom)
                p->entry.waitingRoom->transform()->parent()->gameObject()->SetActive(false);
        GameObject* lobbyCanvas = l->transform()->parent()->parent()->gameObject();
        lobbyCanvas->SetActive(false);
        Player& a = AddPlayer();
        Player& b = AddPlayer();
        ASSERT_TRUE(Connect({&a, &b}));
        gameData::nikname = "Сокол";
        Choose("Штаб", false, 8, 1);
        Enter(a);
        ASSERT_TRUE(RunUntil([&] { return a.room().all_players.size() == 2; }));
        gameData::nikname = "Hawk";
        Enter(b);
        ASSERT_TRUE(RunUntil([&] { return b.room().all_players.size() == 3; }));
        a.entry.waitingRoom->transform()->parent()->gameObject()->SetActive(false);
        b.entry.waitingRoom->transform()->parent()->gameObject()->SetActive(true);
        PixelImage wait = Draw("match_waiting_" + tag + ".png");
        EXPECT_GT(Bright(wait, b.entry.connecter->team1Count->rectTransform()), 10);
        EXPECT_FALSE(b.entry.addBots) << "only the creator fills his room with bots";

        // The creator of "Штаб" sees the button that fills the free places with bots.
        Player& creator = *players[1];
        b.entry.waitingRoom->transform()->parent()->gameObject()->SetActive(false);
        creator.entry.waitingRoom->transform()->parent()->gameObject()->SetActive(true);
        ASSERT_TRUE(creator.entry.addBots);
        ASSERT_TRUE(RunUntil([&] { return Shown(creator.entry.addBots->gameObject()); }));
        PixelImage own = Draw("match_waiting_creator_" + tag + ".png");
        EXPECT_GT(Bright(own, creator.entry.addBots->gameObject()
                                  ->GetComponentInChildren<Text>()
                                  ->rectTransform()),
                  10)
            << "the button's label is drawn";
        players.clear();
    }
}

// From the lobby's choice to the match scene: the map's world, the player's HUD and the waiting
// room over it, the local soldier on his spawn point.
TEST_P(LobbyDrawTest, TheMatchSceneShowsTheMapTheHudAndTheWaitingRoom) {
    const Shape& shape = kShapes[GetParam()];
    NetworkSystem* service = OpenForMatch(shape);
    if (!service) GTEST_SKIP() << "no GL context from SDL's offscreen driver";
    NetworkSystem& shared = *service;
    ASSERT_TRUE(shared.client().IsConnectedAndReady());
    for (int local : {0, 1}) {
        gameData::local = local;
        gameData::nikname = local ? "Hawk" : "Сокол";
        ASSERT_TRUE(EnterMatchScene(shared, local ? "english" : "русская", true, 6,
                                    static_cast<uint8_t>(local)));
        RunFor(0.5);
        const std::string tag = std::string(local ? "en_" : "ru_") + shape.name;
        PixelImage img = Draw("match_" + tag + ".png");
        ASSERT_EQ(img.width, shape.width);
        std::set<uint32_t> tones;
        for (int y = 4; y < img.height; y += img.height / 12)
            for (int x = 4; x < img.width; x += img.width / 16) {
                const Color32 c = img.At(x, y);
                tones.insert((uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b);
            }
        EXPECT_GT(tones.size(), 14u) << "the world is drawn behind the panels";
        GameObject* soldier = shared.roomState()->localPlayer->playerInstance.get();
        ASSERT_NE(soldier, nullptr);
        EXPECT_GT(soldier->transform()->position().sqrMagnitude(), 1.0f) << "on a spawn point";
        ASSERT_TRUE(LeaveMatchScene(shared));
    }
    NetworkSystem::ShutdownShared();
}

INSTANTIATE_TEST_SUITE_P(Shapes, LobbyDrawTest, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace kravix::test
