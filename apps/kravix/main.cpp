// The game client. Without a window it runs its scenes headless on a virtual clock.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apps/kravix/ClientOptions.h"
#include "apps/kravix/FpsOverlay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/GameScenes.h"
#include "services/device/Device.h"

namespace {

// Saves the last of --frames N frames: the scene has loaded and settled by then.
struct FrameShot : kravix::EngineSystem {
    std::string file;
    int64_t left = 0;
    void OnFrameBegin() override {
        if (--left == 0) kravix::RenderSystem::Get().RequestScreenshot(file);
    }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace kravix;
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> rest;
    std::string deviceError;
    if (!ApplyDeviceArgs(args, rest, deviceError)) {
        std::fprintf(stderr, "kravix: %s\n%s", deviceError.c_str(), ClientUsage());
        return 2;
    }
    const ParsedOptions parsed = ParseClientOptions(rest);
    if (!parsed.options) {
        std::fprintf(stderr, "kravix: %s\n%s", parsed.error.c_str(), ClientUsage());
        return 2;
    }
    const ClientOptions& o = *parsed.options;
    if (o.help) {
        std::fputs(ClientUsage(), stdout);
        return 0;
    }
    RegisterGameScenes();
    const std::vector<std::string> scenes = SceneManager::SceneNames();
    if (o.listScenes) {
        for (const std::string& s : scenes)
            std::printf("%s\n", s.c_str());
        return 0;
    }
    if (!SceneManager::HasScene(o.scene)) {
        std::fprintf(stderr, "kravix: no scene \"%s\" is built into this client (%zu scenes)\n",
                     o.scene.c_str(), scenes.size());
        return 1;
    }
    // The UI routes pointers and lays out headless too; only drawing needs the window.
    FrameShot shot;
    RenderOptions render;
    render.headless = o.headless;
    render.window.fullscreen = o.fullscreen;
    render.window.maximized = o.windowWidth == 0 && !o.fullscreen;
    if (o.windowWidth > 0) {
        render.window.width = o.windowWidth;
        render.window.height = o.windowHeight;
    }
    render.chooseQuality = o.quality < 0;
    render.printFps = o.printFps;
    if (!RenderSystem::Start(render)) {
        std::fprintf(stderr,
                     "kravix: no display to open the game's window on (is DISPLAY or "
                     "WAYLAND_DISPLAY set?); --headless runs without one\n");
        return 1;
    }
    if (o.quality >= 0) QualitySettings::SetDeviceLevel(o.quality);
    if (!o.screenshot.empty()) {
        if (o.headless || o.frames < 1) {
            std::fprintf(
                stderr, "kravix: --screenshot needs a window and --frames N to know which frame\n");
            return 2;
        }
        shot.file = o.screenshot;
        shot.left = o.frames;
        Engine::AddSystem(&shot);
    }
    if (o.headless) {
        // Nobody hears a headless run: it opens no sound device, and its null one keeps no log.
        auto quiet = std::make_unique<NullAudioDevice>();
        quiet->SetRecording(false);
        AudioSystem::Get().UseDevice(std::move(quiet));
    }
    UiSystem::Install();
    FpsOverlay fps;
    if (!o.headless) Engine::AddSystem(&fps);
    SceneManager::LoadScene(o.scene);
    if (o.headless) {
        VirtualClock clock;
        Engine::Run(clock, o.frames);
    } else {
        // The render system holds the target frame rate.
        RealClock clock;
        Engine::Run(clock, o.frames);
    }
    if (!o.screenshot.empty()) Engine::RemoveSystem(&shot);
    if (!o.headless) Engine::RemoveSystem(&fps);
    Engine::Reset();
    RenderSystem::Shutdown();
    return 0;
}
