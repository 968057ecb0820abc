// Bots on loopback: squads of real clients on a real server, each working the controls of his
// own soldier. Ten of them fill a room on every map and fight: kills on both sides, and nobody
// stays stuck while alive. Short matches end by their mode's rule and pay every bot. Over ten
// seeded matches the best bots beat the weakest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/bots/BotPilot.h"
#include "game/bots/BotSquad.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/end/ProfileScope.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/NetworkSystem.h"
#include "game/profile/gameData.h"
#include "services/device/Device.h"
#include "services/net/server/EmbeddedServer.h"
#include "tests/integration/BotField.h"

namespace kravix::test {
namespace {

// Each test's squad on its own server, run on the virtual clock.
class BotMatch : public BotField {};

class BotMapMatch : public BotMatch, public ::testing::WithParamInterface<int> {};

TEST_P(BotMapMatch, TenBotsFightWithKillsOnBothSidesAndNobodyStuck) {
    BotSquadOptions o =
        Options(10, static_cast<uint8_t>(GetParam()), 11 + static_cast<uint32_t>(GetParam()));
    o.skill = 5;
    Start(std::move(o));
    if (HasFatalFailure()) return;
    // Each bot's place at the start of its current 30 s window, and whether it has lived
    // through the whole window so far.
    struct Watch {
        Vector3 from;
        float moved = 0.0f;
        int deaths = 0;
        bool alive = true;
    };
    const size_t n = squad->bots().size();
    std::vector<Watch> watch(n);
    std::vector<int> stuckWindows(n, 0);
    static constexpr int kWindow = 30 * 30;
    // At least three windows; up to six while a side has yet to kill (a round can go one way).
    static constexpr int kWindows = 3;
    static constexpr int kMostWindows = 6;
    int kills[2] = {0, 0};
    auto count = [&] {
        kills[0] = kills[1] = 0;
        for (const SquadBot& b : squad->bots())
            kills[Grimholde(b) ? 1 : 0] += Soldier(b)->killsForGame;
    };
    int frame = 0;
    auto begin = [&] {
        for (size_t i = 0; i < n; ++i) {
            StatesManager* st = Soldier(squad->bots()[i]);
            watch[i] = {st->transform()->position(), 0.0f, st->death, !st->states.isDead};
        }
    };
    begin();
    auto done = [&] {
        return frame >= kWindow * kMostWindows ||
               (frame >= kWindow * kWindows && kills[0] > 0 && kills[1] > 0);
    };
    Run(done, 240.0, [&] {
        ++frame;
        for (size_t i = 0; i < n; ++i) {
            StatesManager* st = Soldier(squad->bots()[i]);
            if (st->states.isDead || st->death != watch[i].deaths) watch[i].alive = false;
            watch[i].moved = std::max(
                watch[i].moved, Vector3::Distance(st->transform()->position(), watch[i].from));
        }
        if (frame % kWindow == 0) {
            count();
            for (size_t i = 0; i < n; ++i)
                if (watch[i].alive && watch[i].moved < 5.0f) ++stuckWindows[i];
            begin();
        }
    });
    ASSERT_GE(frame, kWindow * kWindows) << "the match ran its time";
    count();
    std::printf("kills in %d s: Vortane %d, Grimholde %d\n", frame / 30, kills[0], kills[1]);
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(stuckWindows[i], 0)
            << squad->bots()[i].profile.nikname << " stood within 5 m for 30 s alive";
    EXPECT_GT(kills[0], 0) << "Vortane kill";
    EXPECT_GT(kills[1], 0) << "Grimholde kill";
}

INSTANTIATE_TEST_SUITE_P(Maps, BotMapMatch, ::testing::Values(0, 1, 2, 3));

// A match cut short for a test: the map's clock and the rounds a side needs, set in the map data
// this process has loaded, which every bot's match reads.
struct ShortMatch {
    uint8_t map = 0;
    int32_t roundTime = 0;
    int32_t rounds = 1;
};

class BotModeMatch : public BotMatch, public ::testing::WithParamInterface<ShortMatch> {};

TEST_P(BotModeMatch, EndsByTheModesRuleWithAResultLineAndAPrizeForEachBot) {
    const ShortMatch m = GetParam();
    const std::shared_ptr<Map> data = LoadMap(m.map);
    ASSERT_TRUE(data);
    data->roundTime = m.roundTime;
    data->maxRounds = m.rounds;
    const bool ptb = data->type == MapType::ptb;
    BotSquadOptions o = Options(6, m.map, 40 + m.map);
    o.skill = 4;
    Start(std::move(o));
    if (HasFatalFailure()) return;
    for (SquadBot& b : squad->bots()) {
        b.entry.game->roundPause = 2.0f;
        b.entry.game->endGrace = 3.0f;
    }
    const bool ended = Run(
        [&] {
            for (SquadBot& b : squad->bots())
                if (!b.entry.game->gameEnded()) return false;
            return true;
        },
        ptb ? 200.0 : 90.0);
    const std::vector<std::string> lines = squad->Results(true);
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    ASSERT_TRUE(ended) << "every bot's match ended";
    ASSERT_EQ(lines.size(), squad->bots().size());
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("unfinished"), std::string::npos) << line;

    const MultiplayerGameMode& first = *squad->bots().front().entry.game;
    if (ptb)
        EXPECT_EQ(std::max(first.team1Win, first.team2Win), m.rounds) << "won by rounds";
    else
        EXPECT_TRUE(first.timerEnd || std::max(first.team1Win, first.team2Win) >= 150)
            << "ended by the clock or the kill limit";
    for (SquadBot& b : squad->bots()) {
        SCOPED_TRACE(b.profile.nikname);
        const MultiplayerGameMode& g = *b.entry.game;
        EXPECT_EQ(g.team1Win, first.team1Win);
        EXPECT_EQ(g.team2Win, first.team2Win);
        // His own folder holds the prize; the process's player got nothing of it.
        ProfileScope profile(b.profile.folder);
        ASSERT_TRUE(profile.ok());
        EXPECT_GT(gameData::xp, 0);
        EXPECT_GT(gameData::vb, 50000);
    }
    EXPECT_EQ(gameData::xp, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, BotModeMatch,
                         ::testing::Values(ShortMatch{0, 30, 1}, ShortMatch{2, 45, 2}),
                         [](const ::testing::TestParamInfo<ShortMatch>& i) {
                             return "map" + std::to_string(i.param.map);
                         });

TEST_F(BotMatch, AttackersCarryTheBombToASiteAndPlantIt) {
    const std::shared_ptr<Map> data = LoadMap(2);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->type, MapType::ptb);
    data->roundTime = 90;
    data->maxRounds = 3;
    BotSquadOptions o = Options(6, 2, 77);
    o.skill = 3;
    Start(std::move(o));
    if (HasFatalFailure()) return;
    for (SquadBot& b : squad->bots())
        b.entry.game->roundPause = 2.0f;
    bool carried = false;
    auto planted = [&] {
        for (SquadBot& b : squad->bots()) {
            const MultiplayerGameMode& g = *b.entry.game;
            if (g.bombPlayerId >= 0 && !g.bombActivated) carried = true;
            if (Soldier(b)->bombSetupCount > 0) return true;
        }
        return false;
    };
    const bool done = Run(planted, 150.0, [] {});
    for (const std::string& line : squad->Results(true))
        std::printf("%s\n", line.c_str());
    EXPECT_TRUE(carried) << "an attacker picked the bomb up";
    EXPECT_TRUE(done) << "the bomb was planted";
    int32_t plants = 0;
    for (SquadBot& b : squad->bots())
        plants += Soldier(b)->bombSetupCount;
    EXPECT_GT(plants, 0);
}

TEST_F(BotMatch, SkillFiveBeatsSkillOneOverTenSeededMatches) {
    int strongKills = 0;
    int weakKills = 0;
    int strongWins = 0;
    int weakWins = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        // The strong side changes every match, so neither team's spawn decides it.
        const bool strongFirst = seed % 2 == 1;
        BotSquadOptions o = Options(6, 0, 100 + seed);
        o.skillOf = [strongFirst](int i) { return (i < 3) == strongFirst ? 5 : 1; };
        Start(std::move(o));
        if (HasFatalFailure()) return;
        int frame = 0;
        Run([&] { return frame >= 30 * 60; }, 60.0, [&] { ++frame; });
        int strong = 0;
        int weak = 0;
        for (const SquadBot& b : squad->bots())
            (b.skill == 5 ? strong : weak) += Soldier(b)->killsForGame;
        strongKills += strong;
        weakKills += weak;
        if (strong > weak) ++strongWins;
        if (weak > strong) ++weakWins;
        squad.reset();
        Engine::Reset();
    }
    EXPECT_GT(strongKills, weakKills);
    EXPECT_GT(strongWins, weakWins) << "strong " << strongKills << " weak " << weakKills;
}

}  // namespace
}  // namespace kravix::test
