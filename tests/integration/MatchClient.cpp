// A headless match client in a process of its own: it joins the room the harness names on the
// server at the port given, plays (walks a circle and crouches now and then) and prints one line,
// "playing <actor>", once its match has started. Tests end it as they please, also without a
// goodbye (SIGKILL). It never outlives the test that started it.
#include <sys/prctl.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/match/room/NetworkSystem.h"
#include "game/profile/gameData.h"
#include "game/scenes/RoomEntryScene.h"

namespace {

using namespace kravix;

// Runs a game client without a window, controlled only by its command line. Parse fills the
// options; main then prepares the engine and the profile, starts the connection and writes the
// room choice before the room entry is built. From there one loop steps the engine, enters the
// room once the connection is ready and moves the soldier when the match is on. The exit code is 2
// for bad arguments, 0 when the time runs out after the match began and 1 when it never did.
struct Options {
    uint16_t port = 0;
    std::string room;
    int players = 0;
    std::string nick = "headless";
    double seconds = 120.0;
};

bool Parse(int argc, char** argv, Options& o) {
    // Arguments are read in pairs, so a last key without a value is skipped. With "--port 5000
    // --room" the room stays empty and the final check refuses it.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view k = argv[i];
        const char* v = argv[i + 1];
        if (k == "--port") {
            const long p = std::strtol(v, nullptr, 10);
            // Checked before narrowing, since 65536 would become 0 as a uint16_t. Text that is not
            // a number reads as 0 and is refused too.
            if (p <= 0 || p > 65535) return false;
            o.port = static_cast<uint16_t>(p);
        } else if (k == "--room") {
            o.room = v;
        } else if (k == "--players") {
            o.players = static_cast<int>(std::strtol(v, nullptr, 10));
        } else if (k == "--nick") {
            o.nick = v;
        } else if (k == "--seconds") {
            o.seconds = std::strtod(v, nullptr);
        } else {
            return false;
        }
    }
    // The upper limit also keeps the later cast to uint8_t exact.
    return o.port != 0 && !o.room.empty() && o.players >= 2 && o.players <= 10;
}

}  // namespace

int main(int argc, char** argv) {
    // Orphaned by a test that crashed, it goes too.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: kravix_match_client --port P --room NAME --players N "
                     "[--nick NAME] [--seconds S]\n");
        return 2;
    }
    Engine::Reset();
    gameData::ResetToInitial();
    gameData::local = 0;
    gameData::nikname = o.nick;
    RegisterMapLoader();
    InputSystem::Install();

    net::ClientSettings s;
    s.serverAddress = "127.0.0.1";
    s.port = o.port;
    NetworkSystem network(s, std::make_shared<MultiplayerRoomState>());
    network.client().ConnectUsingSettings();
    MultiplayerRoomData::roomName = o.room;
    MultiplayerRoomData::createRoom = false;
    MultiplayerRoomData::maxPlayers = static_cast<uint8_t>(o.players);
    MultiplayerRoomData::mapCode = 0;
    MultiplayerRoomData::viewPerson = 0;

    RoomEntry entry;
    bool entered = false;
    bool announced = false;
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    for (int frame = 0;; ++frame) {
        Engine::Step(1.0f / 60.0f);
        // The flag keeps the entry from being built again on later frames.
        if (!entered && network.client().IsConnectedAndReady()) {
            entry = BuildRoomEntry(&network);
            entered = true;
        }
        MultiplayerGameMode* game = entry.game.get();
        const auto& local = network.roomState()->localPlayer;
        // The local player and his states may not exist yet, so both are tested on every frame.
        StatesManager* own = local && local->states ? local->states.get() : nullptr;
        if (game && !game->inLobby && own) {
            if (!announced) {
                std::printf("playing %d\n", network.client().LocalActorNumber());
                // Output to a pipe is normally buffered, and a SIGKILL would lose a line that had
                // not been flushed.
                std::fflush(stdout);
                announced = true;
            }
            // The angle grows by 1/120 per frame and each step is 0.02 long, giving a circle of
            // radius 0.02 * 120 = 2.4 that closes after about 754 frames.
            const float a = static_cast<float>(frame) / 120.0f;
            own->transform()->SetPosition(own->transform()->position() +
                                          Vector3(std::cos(a), 0.0f, std::sin(a)) * 0.02f);
            // Frames 0 to 179 are spent standing, 180 to 359 crouching, and so on.
            own->states.isCrouching = (frame / 180) % 2 == 1;
        }
        // Counted from the planned time and not from now, so a slow frame is caught up instead of
        // delaying all later ones.
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(o.seconds))
            return announced ? 0 : 1;
    }
}
