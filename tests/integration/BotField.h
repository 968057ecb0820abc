#pragma once
// A squad of bots on a real embedded server in one process, run on the virtual clock: the
// headless engine, a fresh data folder for the test and the squad's own profiles under it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "game/bots/BotSquad.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/profile/gameData.h"
#include "game/scenes/GameScenes.h"
#include "services/device/Device.h"
#include "services/net/server/EmbeddedServer.h"

namespace kravix::test {

inline constexpr float kBotFrame = 1.0f / 30.0f;

inline StatesManager* Soldier(const SquadBot& b) {
    return b.entry.room && b.entry.room->localPlayer ? b.entry.room->localPlayer->states.get()
                                                     : nullptr;
}

inline bool Grimholde(const SquadBot& b) {
    return b.entry.room && b.entry.room->localPlayer && b.entry.room->localPlayer->isGrimholde;
}

class BotField : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        gameData::ResetToInitial();
        gameData::local = 0;
        StartHeadlessClient();
        folder = std::filesystem::temp_directory_path() /
                 ("kravix-bots-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        SetPersistentDataPath(folder / "player");
        server = std::make_unique<net::EmbeddedServer>(net::EmbeddedServerConfig("kravix"));
        ASSERT_TRUE(server->running());
    }
    void TearDown() override {
        squad.reset();
        Engine::Reset();
        server.reset();
        Resources::UnloadAll();
        gameData::ResetToInitial();
        SetPersistentDataPath({});
        std::filesystem::remove_all(folder);
    }

    BotSquadOptions Options(int count, uint8_t map, uint32_t seed) {
        BotSquadOptions o;
        o.port = server->port();
        o.count = count;
        o.mapCode = map;
        o.maxPlayers = static_cast<uint8_t>(count);
        o.seed = seed;
        o.profiles = folder / ("squad-" + std::to_string(seed));
        return o;
    }

    // Frames on the virtual clock until `done`, within `seconds` of real time.
    bool Run(
        const std::function<bool()>& done, double seconds,
        const std::function<void()>& each = [] {}) {
        const auto from = std::chrono::steady_clock::now();
        const auto until = from + std::chrono::duration<double>(seconds);
        double played = 0.0;
        while (std::chrono::steady_clock::now() < until) {
            squad->Tick();
            Engine::Step(kBotFrame);
            played += kBotFrame;
            each();
            if (done()) return true;
            if (pace > 0.0)
                std::this_thread::sleep_until(from + std::chrono::duration<double>(played / pace));
        }
        return done();
    }

    // The squad made (its profiles in place, `before` may change them), then in its room with
    // the match started on every bot.
    void Start(
        BotSquadOptions o, const std::function<void()>& before = [] {}) {
        squad = std::make_unique<BotSquad>(std::move(o));
        std::string error;
        ASSERT_TRUE(squad->Start(error)) << error;
        before();
        ASSERT_TRUE(Run(
            [&] {
                if (!squad->AllEntered()) return false;
                for (SquadBot& b : squad->bots())
                    if (b.entry.game->inLobby) return false;
                return true;
            },
            40.0))
            << "the bots fill their room and the match starts";
    }

    // Game seconds a real second plays at most (0: as fast as it goes). The service sends the
    // soldiers' moves on the real clock: a scene that hangs on where a copy stands keeps the
    // virtual clock within a few times of it.
    double pace = 0.0;
    std::filesystem::path folder;
    std::unique_ptr<net::EmbeddedServer> server;
    std::unique_ptr<BotSquad> squad;
};

}  // namespace kravix::test
