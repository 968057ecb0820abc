// kravix-bot: N bots headless in one process, in one room of a room server, each frame at 30 Hz
// of real time.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/kravix-bot/BotOptions.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "game/bots/BotSquad.h"
#include "game/bots/RoomLookup.h"
#include "game/scenes/GameScenes.h"
#include "services/device/Device.h"

namespace {

// Set by the signal handler and read by the frame loop, which ends at its next check.
std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop = true;
}

// Seconds the bots have to reach their room and create their soldiers.
constexpr double kEntryWait = 60.0;

}  // namespace

// Exits with 2 for a bad command line, 1 when the room lookup, the start or the run fails, and 0
// otherwise, including after a signal or when the time runs out.
int main(int argc, char** argv) {
    using namespace kravix;
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> rest;
    std::string error;
    // The device options are taken out first; ParseBotOptions would reject them as unknown.
    if (!ApplyDeviceArgs(args, rest, error)) {
        std::fprintf(stderr, "kravix-bot: %s\n%s", error.c_str(), BotUsage());
        return 2;
    }
    const ParsedBotOptions parsed = ParseBotOptions(rest);
    if (!parsed.options) {
        std::fprintf(stderr, "kravix-bot: %s\n%s", parsed.error.c_str(), BotUsage());
        return 2;
    }
    const BotOptions& o = *parsed.options;
    if (o.help) {
        std::fputs(BotUsage(), stdout);
        return 0;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // From here on SIGINT and SIGTERM only set the flag, so an interrupted run still prints its
    // results and goes through the shutdown calls at the end.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    BotSquadOptions squad;
    squad.address = o.serverHost;
    squad.port = o.serverPort;
    squad.region = o.region;
    squad.count = o.count;
    squad.skill = o.skill;
    squad.seed = o.seed;
    // ParseBotOptions has limited the map code to 0 to 255 and the players to 2 to 254, so neither
    // cast loses anything.
    squad.mapCode = static_cast<uint8_t>(o.mapCode);
    squad.maxPlayers = static_cast<uint8_t>(o.players);
    squad.profiles =
        o.profiles.empty() ? PersistentDataPath() / "bots" : std::filesystem::path(o.profiles);
    if (!o.room.empty()) {
        net::ClientSettings s;
        s.serverAddress = o.serverHost;
        s.port = o.serverPort;
        s.fixedRegion = o.region;
        const std::optional<ListedRoom> room = LookUpRoom(s, o.room, 10.0, error);
        if (!room) {
            std::fprintf(stderr, "kravix-bot: %s\n", error.c_str());
            return 1;
        }
        // For a named room, the map and size found by the lookup replace the ones from the command
        // line.
        squad.room = room->name;
        squad.mapCode = room->mapCode;
        squad.maxPlayers = room->maxPlayers;
    }

    StartHeadlessClient();

    int status = 0;
    {
        // The inner block ends the squad's lifetime before Engine::Reset and
        // RenderSystem::Shutdown run below.
        BotSquad bots(squad);
        if (!bots.Start(error)) {
            std::fprintf(stderr, "kravix-bot: %s\n", error.c_str());
            status = 1;
        } else {
            RealClock clock;
            clock.SetTargetFrameRate(30);
            const auto t0 = std::chrono::steady_clock::now();
            auto elapsed = [&] {
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            };
            // Counts the result lines printed so far. With --count 3 the loop ends after the third
            // line, even if much of the duration is left.
            size_t reported = 0;
            while (!g_stop && elapsed() < o.duration && reported < bots.bots().size()) {
                bots.Tick();
                Engine::Step(clock.NextFrame());
                for (const std::string& line : bots.Results(false)) {
                    std::printf("%s\n", line.c_str());
                    ++reported;
                }
                // When stdout is a pipe it is buffered in full, so without this a reader would not
                // see a result when its match ends.
                std::fflush(stdout);
                // The 60 seconds count from t0, taken after Start succeeded, and matter only while
                // some bot is still outside the room.
                if (!bots.AllEntered() && elapsed() > kEntryWait) {
                    std::fprintf(stderr, "kravix-bot: the bots did not all reach the room\n");
                    status = 1;
                    break;
                }
                if (bots.AnyFailed()) {
                    std::fprintf(stderr, "kravix-bot: a bot lost its connection or its room\n");
                    status = 1;
                    break;
                }
            }
            // Reached from both breaks as well as from the normal end of the loop, so bots still
            // playing get their line after a failure too.
            for (const std::string& line : bots.Results(true))
                std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
    }
    Engine::Reset();
    RenderSystem::Shutdown();
    return status;
}
