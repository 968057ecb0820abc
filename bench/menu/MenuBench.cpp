// One headless frame of the main menu while the player turns the soldier preview: the top bar,
// the sky, the menu's canvases laid out and drawn on the null backend, the preview's animator
// and rig, and the sound system on the null device. Instructions are counted under callgrind
// (bench/common/Callgrind.h); allocations natively with a counting operator new, as the worst
// frame of 1000.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/common/Callgrind.h"
#include "bench/common/CountingAllocator.h"
#include "bench/common/Figures.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/MenuSettings.h"
#include "game/menus/PreviewTurn.h"
#include "game/profile/DataSaver.h"
#include "game/profile/gameData.h"
#include "game/scenes/GameScenes.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMeasured = 60;
constexpr int kSteady = bench::kAllocationFrames;

// The menu with a profile of its own, past its first frames; the check for a newer version is
// off, as it would be once answered.
struct Menu {
    std::filesystem::path folder;
    PreviewTurn* turn = nullptr;
    int frame = 0;

    Menu() {
        folder = std::filesystem::temp_directory_path() /
                 ("kravix_menu_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        SetPersistentDataPath(folder);
        SetVersionUrl("");
        Engine::Reset();
        RenderSystem::Start({});
        UiSystem::Install();
        if (NullAudioDevice* d = AudioSystem::Get().nullDevice()) d->SetRecording(false);
        gameData::ResetToInitial();
        DataSaver().Load();
        gameData::nikname = "Volk";
        RegisterGameScenes();
        SceneManager::LoadScene("main");
        for (int i = 0; i < 120; ++i)
            Engine::Step(kFrame);
        turn = GameObject::Find("preview")->GetComponent<PreviewTurn>();
    }
    ~Menu() {
        Engine::Reset();
        RenderSystem::Shutdown();
        SetPersistentDataPath({});
        std::filesystem::remove_all(folder);
    }
    // One frame with the preview dragged a little, back and forth.
    void Frame() {
        turn->Turn((frame++ / 120) % 2 == 0 ? 4.0f : -4.0f);
        Engine::Step(kFrame);
    }
};

int RunMeasured() {
    Menu menu;
    bench::MeasurePart("menu_frame_instr", kMeasured, [&] { menu.Frame(); });
    return 0;
}

void AllocationFigure() {
    Menu menu;
    const long worst = bench::WorstFrameAllocations(kSteady, [&](int) { menu.Frame(); });
    bench::PrintFigure("menu_frame_allocs", static_cast<double>(worst), "allocations");
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    if (bench::IsCallgrindChild(argc, argv)) return RunMeasured();
    AllocationFigure();
    bench::PrintInstructionFigures(bench::RunPartsUnderCallgrind(), {"menu_frame_instr"});
    return 0;
}
