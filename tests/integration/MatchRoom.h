#pragma once
// A room of the players `ps`, filled and its match started on every client.
#include <memory>
#include <string>
#include <vector>

#include "game/match/room/MultiplayerGameMode.h"
#include "tests/integration/RoomHarness.h"
#include "tests/integration/UdpProxy.h"

namespace kravix::test {

// The players `ps`, connected, fill a room of their number and the match starts on every client;
// the first of them is the master.
class MatchRoom : public RoomHarness {
  protected:
    void FillAndStart(const std::string& name, uint8_t mapCode = 0) {
        ASSERT_TRUE(Connect(ps));
        const auto n = static_cast<uint8_t>(ps.size());
        Choose(name, true, n, mapCode);
        Enter(*ps[0]);
        Entered(*ps[0]);
        ASSERT_TRUE(RunUntil([&] { return ps[0]->client().InRoom(); }));
        Choose(name, false, n, mapCode);
        for (size_t i = 1; i < ps.size(); ++i) {
            Enter(*ps[i]);
            Entered(*ps[i]);
        }
        ASSERT_TRUE(RunUntil(
            [&] {
                for (Player* p : ps)
                    if (p->room().all_players.size() != ps.size() || p->entry.game->inLobby)
                        return false;
                return true;
            },
            30.0));
        ASSERT_TRUE(ps[0]->client().IsMasterClient());
    }
    // Four players in a full room named `name`, the match started on every client; through the
    // relay with 150 ms of delay, 30 ms of jitter, 5 % loss and 1 % duplication each way when
    // `lossy`. For frames that run `speed` times faster than the wall clock, the relay's delay
    // and jitter shrink as much.
    void StartFour(const std::string& name, bool lossy, double speed = 1.0) {
        if (lossy) {
            proxy = std::make_unique<UdpProxy>(
                server->port(), LinkSettings{0.15 / speed, 0.03 / speed, 0.05, 0.01});
            ASSERT_NE(proxy->port(), 0);
        }
        for (int i = 0; i < 4; ++i)
            ps.push_back(&AddPlayer("", proxy ? proxy->port() : 0));
        FillAndStart(name);
    }
    // After a player's room entry is built, before his soldier registers.
    virtual void Entered(Player&) {}
    std::vector<Player*> ps;
    std::unique_ptr<UdpProxy> proxy;
};

}  // namespace kravix::test
