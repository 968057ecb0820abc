// What one frame of the training ground asks the GPU to draw with ten soldiers in view: the yard,
// the dummies, the player's soldier and weapon, ten more soldiers of both teams and several skins
// standing ahead of the camera, the particles and the whole HUD. Counted on the null backend,
// which receives the same draw lists as the GL backend (the sky is one call; shadow-map casters
// are counted apart and not included).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/common/Figures.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/character/body/SkinContainer.h"
#include "game/profile/gameData.h"
#include "game/scenes/TrainingScene.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

int Run() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kravix_render_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SetPersistentDataPath(folder);
    Engine::Reset();
    Physics::ResetSettings();
    gameData::ResetToInitial();
    RenderSystem::Start({});
    UiSystem::Install();
    if (NullAudioDevice* d = AudioSystem::Get().nullDevice()) d->SetRecording(false);
    TrainingGround g = BuildTrainingGround();
    for (int i = 0; i < 40; ++i)
        Engine::Step(kFrame);
    RegisterSkinLoader();
    // Two rows of five, 6 to 12 m ahead, alternating teams and skins.
    const char* skins[] = {"skins/1/0", "skins/1/1", "skins/2/2", "skins/3/1", "skins/4/0"};
    for (int i = 0; i < 10; ++i) {
        auto skin = Resources::Load<SkinContainer>(skins[i % 5]);
        if (!skin) return 1;
        const Vector3 at{kTrainingStartX - 4.0f + 2.0f * static_cast<float>(i % 5), 0.0f,
                         kTrainingStartZ + 6.0f + 6.0f * static_cast<float>(i / 5)};
        Instantiate(i % 2 ? skin->skin_b : skin->skin, at, Quaternion::Euler(0.0f, 180.0f, 0.0f));
    }
    int calls = 0, triangles = 0;
    // The worst of a second of frames, the soldiers settled and the HUD laid out.
    for (int i = 0; i < 60; ++i) {
        Engine::Step(kFrame);
        calls = std::max(calls, RenderSystem::Get().lastFrame().drawCalls);
        triangles = std::max(triangles, RenderSystem::Get().lastFrame().triangles);
    }
    bench::PrintFigure("render_draw_calls", calls, "calls");
    bench::PrintFigure("render_triangles", triangles, "triangles");
    Engine::Reset();
    RenderSystem::Shutdown();
    SetPersistentDataPath({});
    std::filesystem::remove_all(folder);
    return 0;
}

}  // namespace
}  // namespace kravix

int main() {
    return kravix::Run();
}
