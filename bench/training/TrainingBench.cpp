// One headless frame of the training ground with the player holding the fire button: the input
// controller, the soldier with its rig and animator, the camera, the HUD and the dummies.
// Instructions are counted under callgrind (bench/common/Callgrind.h); allocations natively with
// a counting operator new.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "bench/common/Callgrind.h"
#include "bench/common/CountingAllocator.h"
#include "bench/common/Figures.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/character/state/StatesManager.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/profile/gameData.h"
#include "game/scenes/TrainingScene.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 60;

// The ground with its save files in a folder of its own, firing, past its start-up and past
// filling the impact pools.
struct Ground {
    std::filesystem::path folder;
    TrainingGround g;

    Ground() {
        folder = std::filesystem::temp_directory_path() /
                 ("kravix_training_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        SetPersistentDataPath(folder);
        Engine::Reset();
        Physics::ResetSettings();
        gameData::ResetToInitial();
        // As in a headless client: nobody reads what the null device played.
        if (NullAudioDevice* d = AudioSystem::Get().nullDevice()) d->SetRecording(false);
        g = BuildTrainingGround();
        for (int i = 0; i < 40; ++i)
            Engine::Step(kFrame);
        g.controls.fire->Press();
        for (int i = 0; i < 1200; ++i)
            Frame();
    }
    ~Ground() {
        Engine::Reset();
        SetPersistentDataPath({});
        std::filesystem::remove_all(folder);
    }
    // One frame, the magazine kept full so that the shots go on.
    void Frame() const {
        if (RuntimeWeapon* w = g.soldier->w_manager.GetCurrent()) w->curAmmo = 30;
        Engine::Step(kFrame);
    }
};

int RunMeasured() {
    Ground ground;
    bench::MeasurePart("training_frame_instr", kFrames, [&] { ground.Frame(); });
    return 0;
}

void AllocationFigure() {
    Ground ground;
    const long before = bench::AllocationCount();
    for (int i = 0; i < kFrames; ++i)
        ground.Frame();
    bench::PrintFigure("training_frame_allocs",
                       static_cast<double>(bench::AllocationCount() - before) / kFrames,
                       "allocations");
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    if (bench::IsCallgrindChild(argc, argv)) return RunMeasured();
    AllocationFigure();
    bench::PrintInstructionFigures(bench::RunPartsUnderCallgrind(), {"training_frame_instr"});
    return 0;
}
