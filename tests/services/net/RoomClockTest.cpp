// The room clock: the server stamps each room's phase, members write and send on its ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "services/net/protocol/RoomClock.h"
#include "tests/services/net/NetTestKit.h"

namespace kravix::net::test {
namespace {

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// How far apart two phases within a second are, the short way round.
double PhaseGap(double a, double b) {
    return std::abs(std::remainder(a - b, 1.0));
}

TEST(NetRoomClock, TheOffsetFitsTheStampAndNeverJumpsBySeconds) {
    struct Case {
        double previous;
        int32_t phaseUs;
        double now;
        double offset;
    };
    const Case cases[] = {
        {0.0, 250000, 1000.0, 0.25},
        {0.0, 250000, 1000.5, -0.25},
        // Across the end of the room's second the offset moves a little, not by a second.
        {0.999, 0, 1000.0, 1.0},
        {0.001, 999000, 1000.0, -0.001},
        {-0.25, 750000, 1000.0, -0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phaseUs);
        const double offset = NearestRoomClockOffset(c.previous, c.phaseUs, c.now);
        EXPECT_NEAR(offset, c.offset, 1e-9);
        EXPECT_NEAR(std::fmod(c.now + offset + 10.0, 1.0), c.phaseUs / 1e6, 1e-9);
    }
}

TEST(NetRoomClock, RoomsKeepTheirOwnPhaseAndSendItAgain) {
    ServerConfig config = LoopbackConfig();
    config.roomClockIntervalMs = 200;
    Server server(config);
    ASSERT_TRUE(server.Start());
    RawPeer first, second;
    ASSERT_TRUE(RawEnterRoom(server, first, "one", true));
    const double joinedAt = Seconds();
    ASSERT_TRUE(RawEnterRoom(server, second, "two", true));
    const double phase = first.Last<Joined>()->tickPhaseUs / 1e6;
    // Rooms made one after the other tick far apart, which spreads the server's work.
    EXPECT_GT(PhaseGap(phase, second.Last<Joined>()->tickPhaseUs / 1e6), 0.2);

    // The second one that comes, so that it is timed as it arrives rather than as it waited.
    const auto nextClock = [&] {
        first.received.clear();
        return Pump(server, {}, [&] { return first.Last<RoomClock>() != nullptr; }, 3000,
                    {&first, &second});
    };
    ASSERT_TRUE(nextClock());
    ASSERT_TRUE(nextClock());
    const double clockAt = Seconds();
    // The clock went on as ours did, within the steps of the test's loop.
    const double expected = phase + (clockAt - joinedAt);
    EXPECT_LT(PhaseGap(first.Last<RoomClock>()->tickPhaseUs / 1e6, expected), 0.01);
}

TEST(NetRoomClock, MembersWriteTheirStreamsOnTheSameTicks) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient a(server.port()), b(server.port()), c(server.port());
    const std::vector<TestClient*> all{&a, &b, &c};
    ASSERT_TRUE(EnterRoom(server, a, "r", true));
    ASSERT_TRUE(EnterRoom(server, b, "r", false));
    ASSERT_TRUE(EnterRoom(server, c, "r", false));
    // Ten a second, as the game writes, and joined at different moments.
    std::vector<std::vector<double>> writes(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        Client& client = all[i]->client;
        client.SetSerializationRate(10);
        client.SetSendRate(30);
        const int32_t id = client.Instantiate("Controller", {}, {}, 0, {});
        client.SetStreamHandlers(
            id, [&writes, i](StreamWriter&) { writes[i].push_back(Seconds()); }, nullptr);
    }
    const bool wrote = Pump(server, all, [&] {
        return std::all_of(writes.begin(), writes.end(),
                           [](const std::vector<double>& w) { return w.size() >= 12; });
    });
    ASSERT_TRUE(wrote);
    // Past the first write (at once, on entering), a's ticks are 0.1 s apart and every other
    // member has a write close to each of them.
    std::vector<double> gaps, intervals;
    for (size_t k = 2; k + 1 < writes[0].size(); ++k) {
        intervals.push_back(writes[0][k + 1] - writes[0][k]);
        for (size_t i = 1; i < all.size(); ++i) {
            double nearest = 1.0;
            for (size_t j = 1; j < writes[i].size(); ++j)
                nearest = std::min(nearest, std::abs(writes[i][j] - writes[0][k]));
            gaps.push_back(nearest);
        }
    }
    ASSERT_FALSE(gaps.empty());
    std::sort(gaps.begin(), gaps.end());
    std::sort(intervals.begin(), intervals.end());
    // A busy machine may stall a step of the test's loop; the middle shows the rule.
    EXPECT_NEAR(intervals[intervals.size() / 2], 0.1, 0.01);
    EXPECT_LT(gaps[gaps.size() / 2], 0.004);
}

}  // namespace
}  // namespace kravix::net::test
