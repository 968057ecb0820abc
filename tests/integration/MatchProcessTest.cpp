// A player whose client runs as a process of its own is killed mid-match (SIGKILL: no goodbye
// reaches the server, which finds him gone by his silence); every other client removes him, his
// soldier, plate and row, and counts his team one short. On a clean link and through the relay.
#include <string>

#include "engine/core/GameObject.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "tests/integration/ChildProcess.h"
#include "tests/integration/RoomHarness.h"
#include "tests/integration/UdpProxy.h"

namespace kravix::test {
namespace {

class MatchProcessTest : public RoomHarness, public ::testing::WithParamInterface<bool> {
  protected:
    std::unique_ptr<UdpProxy> proxy;
    ChildProcess child;
};

TEST_P(MatchProcessTest, AClientProcessKilledMidMatchIsRemovedEverywhere) {
    if (GetParam()) {
        proxy = std::make_unique<UdpProxy>(server->port(), LinkSettings{0.15, 0.03, 0.05, 0.01});
        ASSERT_NE(proxy->port(), 0);
    }
    const uint16_t port = proxy ? proxy->port() : server->port();
    std::vector<Player*> ps;
    for (int i = 0; i < 3; ++i)
        ps.push_back(&AddPlayer("", port));
    ASSERT_TRUE(Connect(ps));
    const std::string room = GetParam() ? "process-lossy" : "process";
    Choose(room, true, 4, 0);
    Enter(*ps[0]);
    ASSERT_TRUE(RunUntil([&] { return ps[0]->client().InRoom(); }));
    Choose(room, false, 4, 0);
    Enter(*ps[1]);
    Enter(*ps[2]);
    ASSERT_TRUE(child.Start(KRAVIX_MATCH_CLIENT, {"--port", std::to_string(port), "--room", room,
                                                  "--players", "4", "--nick", "Outsider"}));
    int32_t gone = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (auto line = child.ReadLine(); line && line->starts_with("playing "))
                gone = std::stoi(line->substr(8));
            if (gone == 0) return false;
            for (Player* p : ps)
                if (p->room().all_players.size() != 4 || p->entry.game->inLobby) return false;
            return true;
        },
        60.0))
        << "the process plays in the room";
    // He plays: his soldier moves on the others' screens before he dies.
    const Vector3 seen = ps[1]->room().GetPlayer(gone)->states->transform()->position();
    ASSERT_TRUE(RunUntil([&] {
        return Vector3::Distance(ps[1]->room().GetPlayer(gone)->states->transform()->position(),
                                 seen) > 0.1f;
    }));
    for (Player* p : ps) {
        EXPECT_EQ(p->room().GetPlayer(gone)->states->nikname, "Outsider");
        EXPECT_EQ(p->entry.game->team1Count + p->entry.game->team2Count, 4);
    }
    const bool hisTeam = ps[0]->room().GetPlayer(gone)->isGrimholde;
    const int32_t before = hisTeam ? ps[0]->entry.game->team2Count : ps[0]->entry.game->team1Count;
    std::vector<Ref<GameObject>> leftovers;
    for (Player* p : ps) {
        auto entry = p->room().GetPlayer(gone);
        leftovers.emplace_back(entry->playerInstance.get());
        if (playerInfoTab* row = entry->infoTab.get()) leftovers.emplace_back(row->gameObject());
    }
    child.Kill();
    // ENet gives a silent peer up after at most 30 s of unanswered reliable data (sooner on a
    // clean link); the removal then crosses the lossy link to every client.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Player* p : ps)
                if (p->room().GetPlayer(gone) || p->net->FindSoldier(gone)) return false;
            return true;
        },
        60.0));
    RunFor(0.2);
    for (Player* p : ps) {
        SCOPED_TRACE(p->actor());
        EXPECT_EQ(p->room().all_players.size(), 3u);
        MultiplayerGameMode& g = *p->entry.game;
        EXPECT_EQ(hisTeam ? g.team2Count : g.team1Count, before - 1);
        EXPECT_EQ(g.team1Count + g.team2Count, 3);
        EXPECT_FALSE(g.gameEnd) << "both teams still have players";
    }
    for (const Ref<GameObject>& o : leftovers)
        EXPECT_FALSE(o) << "his soldier and rows go with him";
    // The match goes on for the rest.
    EXPECT_TRUE(ps[0]->client().IsMasterClient());
}

INSTANTIATE_TEST_SUITE_P(Links, MatchProcessTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Lossy" : "Clean"; });

}  // namespace
}  // namespace kravix::test
