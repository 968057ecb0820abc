// One headless frame of the training ground with the player holding the fire button: the input
// controller, the soldier with its rig and animator, the camera, the HUD and the dummies.
//
// There is no hardware instruction counter to read here, so the program runs itself again under
// valgrind's callgrind and reads the instruction total of the measured frames from the dump (the
// child brackets them with callgrind client requests). Allocations are counted natively with a
// counting operator new.
#include <valgrind/callgrind.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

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
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < kFrames; ++i)
        ground.Frame();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("training_frame_instr");
    return 0;
}

double ReadTotal(const std::filesystem::path& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(e.path());
        std::string line;
        bool ours = false;
        while (std::getline(in, line)) {
            if (line == "desc: Trigger: Client Request: training_frame_instr") ours = true;
            if (ours && line.rfind("totals: ", 0) == 0) return std::stod(line.substr(8));
        }
    }
    return -1.0;
}

void InstructionFigure(const char* self) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kravix_training_cg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string cmd = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" +
                            (dir / "cg.%p").string() + " '" + self +
                            "' --callgrind-child >/dev/null 2>&1";
    const bool ran = std::system(cmd.c_str()) == 0;
    const double total = ran ? ReadTotal(dir) : -1.0;
    std::filesystem::remove_all(dir);
    if (total < 0.0) {
        std::fprintf(stderr, "valgrind's callgrind did not run; no instruction figure\n");
        return;
    }
    bench::PrintFigure("training_frame_instr", total / kFrames, "instructions");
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
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--callgrind-child") return kravix::RunMeasured();
    kravix::AllocationFigure();
    kravix::InstructionFigure(argv[0]);
    return 0;
}
