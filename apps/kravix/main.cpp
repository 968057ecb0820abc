// The game client. Without a window it runs its scenes headless on a virtual clock.
#include <cstdio>
#include <cstdlib>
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
#include "engine/render/Screenshot.h"
#include "engine/ui/UiSystem.h"
#include "game/bots/launch/EmbeddedBotFiller.h"
#include "game/match/room/NetworkSystem.h"
#include "game/menus/MenuSettings.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LoadScene.h"
#include "services/device/Device.h"
#include "services/device/UrlOpener.h"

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
    // The room server: the flag, else the KRAVIX_SERVER setting, else one inside the game.
    net::ClientSettings net;
    net.serverAddress = o.serverHost;
    net.port = o.serverPort;
    if (const char* env = std::getenv("KRAVIX_SERVER"); o.serverHost.empty() && env && *env) {
        std::string error;
        if (!ParseServerAddress(env, net.serverAddress, net.port, error)) {
            std::fprintf(stderr, "kravix: KRAVIX_SERVER: %s\n", error.c_str());
            return 2;
        }
    }
    if (net.serverAddress.empty()) net.port = net::kDefaultServerPort;
    NetworkSystem::ConfigureShared(net);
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
    if (o.versionUrl) SetVersionUrl(*o.versionUrl);
    if (!o.afterLoad.empty()) {
        if (!SceneManager::HasScene(o.afterLoad)) {
            std::fprintf(stderr, "kravix: no scene \"%s\" is built into this client\n",
                         o.afterLoad.c_str());
            return 1;
        }
        SetSceneAfterLoad(o.afterLoad);
    }
    const bool shot = !o.screenshot.empty();
    // Without a display there is nobody to show a browser to: links are only recorded.
    if (o.headless || shot) SetUrlRecording(true);
    // Screenshots draw without a display, through SDL's offscreen driver.
    if (shot) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The UI routes pointers and lays out headless too; only drawing needs the window.
    RenderOptions render;
    render.headless = o.headless && !shot;
    render.window.hidden = shot;
    render.window.fullscreen = o.fullscreen && !shot;
    render.window.maximized = !shot && o.windowWidth == 0 && !o.fullscreen;
    if (shot) {
        render.window.width = o.width;
        render.window.height = o.height;
    } else if (o.windowWidth > 0) {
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
    if (o.headless) {
        // Nobody hears a headless run: it opens no sound device, and its null one keeps no log.
        auto quiet = std::make_unique<NullAudioDevice>();
        quiet->SetRecording(false);
        AudioSystem::Get().UseDevice(std::move(quiet));
    }
    UiSystem::Install();
    // Quick play on the server inside the game fills with bots when nobody else comes.
    std::unique_ptr<EmbeddedBotFiller> filler;
    if (o.botWait > 0 && !shot)
        filler = std::make_unique<EmbeddedBotFiller>(
            [] { return NetworkSystem::Shared().client().EmbeddedServerPort(); }, o.botWait,
            PersistentDataPath() / "bots");
    FpsOverlay fps;
    const bool overlay = !o.headless && !shot;
    if (overlay) Engine::AddSystem(&fps);
    SceneManager::LoadScene(o.scene);
    if (shot) {
        if (NullAudioDevice* d = AudioSystem::Get().nullDevice()) d->SetRecording(false);
        VirtualClock clock;
        const int64_t frames = o.frames > 0 ? o.frames : 60;
        Engine::Run(clock, frames - 1);
        bool written = false;
        RenderSystem::Get().CaptureNextFrame(
            [&](const PixelImage& img) { written = WritePng(o.screenshot, img); });
        Engine::Run(clock, 1);
        Engine::Reset();
        RenderSystem::Shutdown();
        if (!written) {
            std::fprintf(stderr, "kravix: no screenshot was written to %s\n", o.screenshot.c_str());
            return 1;
        }
        return 0;
    }
    if (o.headless) {
        VirtualClock clock;
        Engine::Run(clock, o.frames);
    } else {
        // The render system holds the target frame rate.
        RealClock clock;
        Engine::Run(clock, o.frames);
    }
    if (overlay) Engine::RemoveSystem(&fps);
    filler.reset();
    Engine::Reset();
    NetworkSystem::ShutdownShared();
    RenderSystem::Shutdown();
    return 0;
}
