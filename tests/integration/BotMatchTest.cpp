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
#include "game/common/PlayerReferences.h"
#include "game/match/chat/ChatManager.h"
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
class BotMatch : public BotField {
  protected:
    // Kills and damage each side dealt (Vortane 0, Grimholde 1) over `frames` frames of the
    // squad's match: damage as the health and armour its victims lost.
    struct Tally {
        int kills[2] = {0, 0};
        float damage[2] = {0.0f, 0.0f};
    };
    Tally Play(int frames) {
        Tally t;
        std::vector<float> left(squad->bots().size(), 0.0f);
        int frame = 0;
        Run([&] { return frame >= frames; }, 120.0,
            [&] {
                ++frame;
                for (size_t i = 0; i < left.size(); ++i) {
                    const SquadBot& b = squad->bots()[i];
                    const StatesManager* st = Soldier(b);
                    const float now = std::max(st->health + st->brone, 0.0f);
                    if (now < left[i]) t.damage[Grimholde(b) ? 0 : 1] += left[i] - now;
                    left[i] = now;
                }
            });
        for (const SquadBot& b : squad->bots())
            t.kills[Grimholde(b) ? 1 : 0] += Soldier(b)->killsForGame;
        return t;
    }
};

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
    // Rounds won by wiping the other side out end before any plant: enough of them that one
    // round comes to the bomb.
    data->maxRounds = 6;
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
    auto over = [&] {
        for (SquadBot& b : squad->bots())
            if (b.entry.game->gameEnded()) return true;
        return false;
    };
    const bool done = Run([&] { return planted() || over(); }, 150.0, [] {}) && planted();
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
    std::printf("skill 5: %d kills, %d matches won; skill 1: %d kills, %d matches won\n",
                strongKills, strongWins, weakKills, weakWins);
    EXPECT_GT(strongKills, weakKills);
    EXPECT_GT(strongWins, weakWins) << "strong " << strongKills << " weak " << weakKills;
}

// Every bot of a squad has his HUD in the one scene: each one's crosshair eases back to its
// resting spread after shots have opened it, so each one's next shots are as tight as a
// player's.
TEST_F(BotMatch, EveryBotsCrosshairEasesBackAfterShots) {
    Start(Options(6, 0, 31));
    if (HasFatalFailure()) return;
    // Hands off the controls, so that no new shot opens a crosshair again.
    for (SquadBot& b : squad->bots()) {
        b.pilot->SetEnabled(false);
        b.entry.room->p_references->targetSpread->value = 200.0f;
    }
    int frame = 0;
    Run([&] { return frame >= 30; }, 20.0, [&] { ++frame; });
    for (SquadBot& b : squad->bots()) {
        SCOPED_TRACE(b.profile.nikname);
        const PlayerReferences& refs = *b.entry.room->p_references;
        EXPECT_LT(refs.targetSpread->value, refs.defaultSpread->value + 5.0f);
    }
}

// The bots' chat, match and soldiers hold their clients: the squad takes them with it, so that
// nothing left in the scene later reaches a client that is gone.
TEST_F(BotMatch, ASquadTakesItsObjectsWithItBeforeItsClientsGo) {
    Start(Options(4, 0, 41));
    if (HasFatalFailure()) return;
    std::vector<ObjectId> held;
    for (SquadBot& b : squad->bots()) {
        held.push_back(b.entry.chat->gameObject()->GetInstanceId());
        held.push_back(b.entry.game->gameObject()->GetInstanceId());
        held.push_back(Soldier(b)->gameObject()->GetInstanceId());
        held.push_back(b.pilot->gameObject()->GetInstanceId());
    }
    squad.reset();
    for (ObjectId id : held)
        EXPECT_EQ(Object::Resolve(id), nullptr);
}

// At equal skill neither side is favoured by entering the room first, by its map side or by
// sharing the process: over seeded matches each deals about half the damage and kills.
TEST_F(BotMatch, TeamsAreEvenAtEqualSkillOverSeededMatches) {
    Tally total;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        BotSquadOptions o = Options(6, 0, 200 + seed);
        o.skill = 5;
        Start(std::move(o));
        if (HasFatalFailure()) return;
        const Tally t = Play(30 * 45);
        for (int side = 0; side < 2; ++side) {
            total.kills[side] += t.kills[side];
            total.damage[side] += t.damage[side];
        }
        squad.reset();
        Engine::Reset();
    }
    std::printf("Vortane %d kills %.0f damage, Grimholde %d kills %.0f damage\n", total.kills[0],
                total.damage[0], total.kills[1], total.damage[1]);
    const float damage = total.damage[0] + total.damage[1];
    const int kills = total.kills[0] + total.kills[1];
    ASSERT_GT(damage, 0.0f);
    ASSERT_GT(kills, 0);
    // A single match goes one way or the other by its first kills: the bounds hold the sum of
    // twelve at more than three of its standard deviations.
    EXPECT_NEAR(total.damage[0] / damage, 0.5f, 0.15f) << "each side deals about half the damage";
    EXPECT_NEAR(static_cast<float>(total.kills[0]) / static_cast<float>(kills), 0.5f, 0.25f);
}

}  // namespace
}  // namespace kravix::test
