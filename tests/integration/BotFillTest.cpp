// A player alone in quick play on loopback: the filler watching the lobby starts bot processes
// once his room has waited its time, they join his room by name, it fills and the match starts;
// his own soldier answers his controls throughout, and the match runs to its end and pays him.
// Nobody joins before the wait is over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Engine.h"
#include "game/bots/launch/BotLauncher.h"
#include "game/bots/launch/QuickPlayFiller.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/match/end/ProfileScope.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MatchSceneBuilder.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/profile/gameData.h"
#include "game/scenes/PlayerView.h"
#include "tests/integration/RoomHarness.h"

namespace kravix::test {
namespace {

float Flat(const Vector3& v) {
    return Vector3(v.x, 0.0f, v.z).magnitude();
}

class BotFill : public RoomHarness {
  protected:
    std::filesystem::path Folder() const {
        return std::filesystem::temp_directory_path() /
               ("kravix-fill-" + std::to_string(::getpid()));
    }
    void TearDown() override {
        RoomHarness::TearDown();
        std::filesystem::remove_all(Folder());
    }
};

TEST_F(BotFill, APlayerAloneInQuickPlayGetsAFullRoomOnceTheWaitIsOver) {
    Player& human = AddPlayer();
    ASSERT_TRUE(Connect({&human}));
    Choose("", false, 4, 0);
    const MatchScene map = BuildMatchScene(0);
    ASSERT_TRUE(map.level);
    // His clock (the room master's, which the others follow) is cut short so the match ends.
    const std::shared_ptr<Map> data = LoadMap(0);
    ASSERT_TRUE(data);
    data->roundTime = 30;
    Enter(human);
    MultiplayerGameMode& game = *human.entry.game;
    game.profileDir = Folder() / "player";
    std::filesystem::create_directories(game.profileDir);
    {
        ProfileScope first(game.profileDir);
        ASSERT_TRUE(first.ok());
    }
    game.roundPause = 2.0f;
    game.endGrace = 3.0f;
    human.entry.game->spawnPos1 = map.spawnPos1;
    human.entry.game->spawnPos2 = map.spawnPos2;
    PlayerView view = BuildPlayerView(*human.net->roomState());
    view.input->mGame = human.entry.game.get();

    BotLauncher launcher(KRAVIX_BOT_PROGRAM);
    FillerSettings fs;
    fs.client.serverAddress = "127.0.0.1";
    fs.client.port = server->port();
    fs.wait = 2.0;
    fs.profiles = Folder() / "bots";
    QuickPlayFiller filler(fs, launcher);

    const auto t0 = std::chrono::steady_clock::now();
    double firstOther = -1.0;
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    const bool started = RunUntil(
        [&] {
            filler.Tick();
            const net::RoomState* r = human.client().CurrentRoom();
            if (r && r->playerCount > 1 && firstOther < 0.0) firstOther = seconds();
            return r && r->playerCount == 4 && !human.entry.game->inLobby;
        },
        60.0);
    ASSERT_TRUE(started) << "the room fills and the match starts";
    EXPECT_GE(firstOther, fs.wait) << "bots come only after the wait";
    ASSERT_EQ(filler.filled().size(), 1u);
    EXPECT_EQ(filler.filled().front(), human.client().CurrentRoom()->name);
    EXPECT_EQ(human.room().all_players.size(), 4u);
    EXPECT_EQ(human.entry.game->guard().refused(), 0u);

    // His controls still drive his soldier: the stick held ahead walks him.
    StatesManager* own = human.room().localPlayer->states.get();
    ASSERT_TRUE(own);
    const Vector3 from = own->transform()->position();
    FloatingJoystick* stick = view.controls.joysMove.get();
    ASSERT_TRUE(stick);
    PointerEventData touch;
    touch.pointerId = 3;
    touch.position = touch.pressPosition = {300.0f, 300.0f};
    touch.pressed = true;
    stick->OnPointerDown(touch);
    RunUntil(
        [&] {
            stick->SetKeyInput({0.0f, 1.0f});
            filler.Tick();
            return Flat(own->transform()->position() - from) > 2.0f;
        },
        10.0);
    stick->OnPointerUp(touch);
    EXPECT_GT(Flat(own->transform()->position() - from), 2.0f);

    // The match ends by its clock, and the prize is in his profile.
    EXPECT_TRUE(human.client().IsMasterClient());
    ASSERT_TRUE(RunUntil(
        [&] {
            filler.Tick();
            return game.gameEnded();
        },
        60.0))
        << "the match ends";
    EXPECT_TRUE(game.timerEnd);
    ProfileScope profile(game.profileDir);
    ASSERT_TRUE(profile.ok());
    EXPECT_GT(gameData::xp, 0);
    EXPECT_GT(gameData::vb, 50000);
}

}  // namespace
}  // namespace kravix::test
