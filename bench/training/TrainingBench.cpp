// The client frame on the training ground, as the headless client runs it: the scene loaded by
// the scene loader, the render system on the null backend, the UI with the combat HUD and the
// touch controls, sound on the null device. The player fires, lets go, reloads and switches
// between his main weapon and his pistol in a steady round, so every frame the figures count is
// one of that round. The same scene gives the cost of one move of the soldier's controller.
// Instructions are counted under callgrind (bench/common/Callgrind.h); allocations natively with
// a counting operator new, as the worst single frame.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/Callgrind.h"
#include "bench/common/CountingAllocator.h"
#include "bench/common/Figures.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/character/state/StatesManager.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/profile/gameData.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/TrainingScene.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMeasuredFrames = 240;
// One round of play, in frames.
constexpr int kRound = 240;
constexpr int kMoves = 500;

// The ground with its save files in a folder of its own, loaded as the client loads it.
struct Ground {
    std::filesystem::path folder;
    TrainingGround g;
    int frame = 0;

    Ground() {
        folder = std::filesystem::temp_directory_path() /
                 ("kravix_training_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        SetPersistentDataPath(folder);
        Engine::Reset();
        Physics::ResetSettings();
        gameData::ResetToInitial();
        RenderSystem::Start({});
        UiSystem::Install();
        // The client's builder, keeping the handles the bench presses.
        SceneManager::RegisterScene(std::string(kTrainingScene),
                                    [this](Scene&) { g = BuildTrainingGround(); });
        // As in a headless client: nobody reads what the null device played.
        if (NullAudioDevice* d = AudioSystem::Get().nullDevice()) d->SetRecording(false);
        SceneManager::LoadScene(kTrainingScene);
        for (int i = 0; i < 600 && (!g.soldier || SceneManager::isLoading()); ++i)
            Engine::Step(kFrame);
        // Two rounds: past the start-up and the filling of the impact pools.
        for (int i = 0; i < 2 * kRound; ++i)
            Frame();
    }
    ~Ground() {
        Engine::Reset();
        RenderSystem::Shutdown();
        SetPersistentDataPath({});
        std::filesystem::remove_all(folder);
    }
    bool ready() const { return g.soldier && g.controls.fire; }

    // One frame of the round: fire the main weapon for a second, reload, fire again, switch to
    // the pistol, fire it, switch back. The reserve is kept full so that the rounds go on alike.
    void Frame() {
        const int t = frame++ % kRound;
        if (RuntimeWeapon* w = g.soldier->w_manager.GetCurrent()) w->curCarrying = 300;
        if (t == 0 || t == 110 || t == 170) g.controls.fire->Press();
        if (t == 60 || t == 150 || t == 200) g.controls.fire->Release();
        if (t == 62) g.controls.reload->Click();
        if (t == 160) g.controls.switches[1]->Click();
        if (t == 220) g.controls.switches[0]->Click();
        Engine::Step(kFrame);
    }
};

int RunMeasured() {
    Ground ground;
    if (!ground.ready()) return 1;
    bench::MeasurePart("training_frame_instr", kMeasuredFrames, [&] { ground.Frame(); });
    // The soldier's own controller in the ground's own world (floor, walls, crate, dummies,
    // platform, his hit boxes), moved as his movement code moves it each frame: the walk along
    // the ground, then the fall that keeps him on it. A second of walking in a circle of about
    // three metres, then a second of standing (the fall alone), and so on.
    auto* cc = ground.g.soldier->gameObject()->GetComponent<CharacterController>();
    if (!cc) return 1;
    std::vector<Vector3> motions;
    for (int t = 0; static_cast<int>(motions.size()) < kMoves + 50; ++t) {
        const float a = 0.02f * static_cast<float>(t);
        if ((t / 60) % 2 == 0)
            motions.push_back(Vector3(std::cos(a), 0.0f, std::sin(a)) * 4.0f * kFrame);
        motions.push_back(Vector3(0.0f, (-2.0f - 9.81f * kFrame) * kFrame, 0.0f));
    }
    size_t next = 0;
    auto walk = [&] { cc->Move(motions[next++]); };
    for (int i = 0; i < 50; ++i)
        walk();
    bench::MeasurePart("physics_move_instr", kMoves, walk);
    return 0;
}

void AllocationFigures() {
    Ground ground;
    if (!ground.ready()) {
        std::fprintf(stderr, "the training ground did not load\n");
        return;
    }
    const long loadsBefore = Resources::loadsAfterLoadEnd();
    const long worst =
        bench::WorstFrameAllocations(bench::kAllocationFrames, [&](int) { ground.Frame(); });
    bench::PrintFigure("training_frame_allocs", static_cast<double>(worst), "allocations");
    bench::PrintFigure("training_late_loads",
                       static_cast<double>(Resources::loadsAfterLoadEnd() - loadsBefore), "loads");
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    if (bench::IsCallgrindChild(argc, argv)) return RunMeasured();
    AllocationFigures();
    bench::PrintInstructionFigures(bench::RunPartsUnderCallgrind(),
                                   {"training_frame_instr", "physics_move_instr"});
    return 0;
}
