#include "tests/integration/DrawHarness.h"

#include <cstdlib>
#include <filesystem>

#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace kravix::test {

void DrawHarness::SetUp() {
    RoomHarness::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

void DrawHarness::TearDown() {
    RoomHarness::TearDown();
    RenderSystem::Shutdown();
}

bool DrawHarness::Open(const Shape& s) {
    RenderOptions o;
    o.headless = false;
    o.window.width = s.width;
    o.window.height = s.height;
    o.window.hidden = true;
    if (!RenderSystem::Start(o) || !RenderSystem::Get().hasGpu()) return false;
    UiSystem::Install();
    return true;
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

PixelImage DrawHarness::Draw(const std::string& file) {
    PixelImage img;
    RenderSystem::Get().CaptureNextFrame([&](const PixelImage& p) { img = p; });
    RunFor(0.05);
    const char* dir = std::getenv("KRAVIX_SHOTS");
    WritePng(std::filesystem::path(dir && *dir ? dir : ::testing::TempDir()) / file, img);
    return img;
}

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

int DrawHarness::Changed(const PixelImage& a, const PixelImage& b, RectTransform* rt) {
    if (a.width != b.width || a.height != b.height) return 0;
    return CountIn(a, rt, 1, [&](int x, int y) {
        const Color32 p = a.At(x, y), q = b.At(x, y);
        return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
    });
}

}  // namespace kravix::test
