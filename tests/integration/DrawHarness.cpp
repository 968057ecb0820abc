/*
 * Runs the game's room tests with pictures: the simulation steps without a window, and one is
 * opened just for the frame a test wants to see. Open probes for a GL context and remembers the
 * shape that Draw later uses, so it has to come first. The process's own player goes through
 * ConnectShared and EnterMatchScene, further headless players through JoinMatch, and
 * LeaveMatchScene takes both down again. The counting helpers then compare pixels inside a UI
 * element's box.
 */
#include "tests/integration/DrawHarness.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/scenes/SessionManager.h"
#include "game/profile/gameData.h"
#include "game/scenes/GameScenes.h"
#include "tests/engine/render/Offscreen.h"

namespace kravix::test {

void DrawHarness::SetUp() {
    RoomHarness::SetUp();
    // The last argument keeps a driver already set in the environment; "offscreen" is just the
    // default.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

void DrawHarness::TearDown() {
    RoomHarness::TearDown();
    RenderSystem::Shutdown();
}

bool DrawHarness::Open(const Shape& s) {
    // The room runs headless between pictures: drawing every frame offscreen in software would
    // take most of the test's time. A window is opened here once to learn there is a GL context
    // and to give the UI the screen's size, and again for each picture.
    shape_ = s;
    const bool gpu = StartOffscreen(s.width, s.height);
    StopOffscreen(s.width, s.height);
    if (!gpu) return false;
    UiSystem::Install();
    return true;
}

void DrawHarness::PlayFor(double seconds) {
    // The product is cut to whole frames: 0.5 seconds gives 30 steps, which sleep for at least 60
    // ms of real time in total.
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
        Engine::Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

NetworkSystem& DrawHarness::ConnectShared() {
    net::ClientSettings s;
    s.serverAddress = "127.0.0.1";
    s.port = server->port();
    NetworkSystem::ConfigureShared(s);
    NetworkSystem& shared = NetworkSystem::Shared();
    shared.client().ConnectUsingSettings();
    RunUntil([&] { return shared.client().IsConnectedAndReady(); });
    return shared;
}

NetworkSystem* DrawHarness::OpenForMatch(const Shape& s) {
    if (!Open(s)) return nullptr;
    RegisterGameScenes();
    return &ConnectShared();
}

bool DrawHarness::EnterMatchScene(NetworkSystem& shared, const std::string& room, bool create,
                                  uint8_t size, uint8_t map) {
    // The component has to exist before singleton() is used two lines down, and the choice of room
    // is made before the level is loaded from the settings.
    GameObject::Create("SessionManager")->AddComponent<SessionManager>();
    Choose(room, create, size, map);
    if (!SessionManager::singleton()->LoadLevelFromGameSettings()) return false;
    return RunUntil([&] {
        const auto& p = shared.roomState()->localPlayer;
        return p && p->states && shared.client().InRoom();
    });
}

Player* DrawHarness::JoinMatch(const std::string& room, uint8_t size, uint8_t map,
                               const std::string& nik) {
    Player& p = AddPlayer();
    if (!Connect({&p})) return nullptr;
    // The name belongs to the process and not to `p`, so it replaces whatever name was set before.
    gameData::nikname = nik;
    Choose(room, false, size, map);
    Enter(p);
    const bool in = RunUntil([&] { return p.room().localPlayer && p.room().localPlayer->states; });
    return in ? &p : nullptr;
}

// The wait for the service comes before the reset, and the scene and players are cleared even when
// that wait fails. Pointers that JoinMatch returned must not be used after this.
bool DrawHarness::LeaveMatchScene(NetworkSystem& shared) {
    shared.client().LeaveRoom();
    const bool ready = RunUntil([&] { return shared.client().IsConnectedAndReady(); });
    Engine::Reset();
    players.clear();
    return ready;
}

PixelImage DrawHarness::Draw(const std::string& file) {
    // With no context the result is an empty picture, and no file is written.
    if (!StartOffscreen(shape_.width, shape_.height)) return {};
    // One frame is drawn for the picture; the rest of the moment runs headless.
    const PixelImage img = CaptureFrame([] { Engine::Step(1.0f / 60.0f); });
    StopOffscreen(shape_.width, shape_.height);
    RunFor(0.05);
    // An unset or empty KRAVIX_SHOTS falls back to the test framework's temporary directory.
    const char* dir = std::getenv("KRAVIX_SHOTS");
    WritePng(std::filesystem::path(dir && *dir ? dir : ::testing::TempDir()) / file, img);
    return img;
}

// Edges are truncated to whole pixels, and the right and bottom ones are left out: x 10.6 with
// width 4 covers columns 10 to 13, or 10 and 12 at step 2. Parts of the box outside the picture
// add nothing. `step` must be positive, or the loops would not advance.
int DrawHarness::CountIn(const PixelImage& img, RectTransform* rt, int step,
                         const std::function<bool(int, int)>& f) {
    const Rect r = rt->worldRect();
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); y += step)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); x += step) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            if (f(x, y)) ++n;
        }
    return n;
}

int DrawHarness::Count(const PixelImage& img, RectTransform* rt,
                       const std::function<bool(const Color32&)>& match, int step) {
    return CountIn(img, rt, step, [&](int x, int y) { return match(img.At(x, y)); });
}

// Pictures of different sizes give 0, the same answer as no change, so a test that expects 0
// should check the sizes itself. The red, green and blue differences are summed: 20 + 20 + 20 is
// 60 and does not count, 61 does.
int DrawHarness::Changed(const PixelImage& a, const PixelImage& b, RectTransform* rt) {
    if (a.width != b.width || a.height != b.height) return 0;
    return CountIn(a, rt, 1, [&](int x, int y) {
        const Color32 p = a.At(x, y), q = b.At(x, y);
        return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
    });
}

}  // namespace kravix::test
