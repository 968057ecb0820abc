// Cost of the engine's frame loop over 1000 updating components, against calling the same
// updates from a plain vector; and the heap allocations of one steady-state frame.
#include <vector>

#include "bench/common/CountingAllocator.h"
#include "bench/common/Figures.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"

namespace kravix {
namespace {

constexpr int kObjects = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// A typical small per-frame job: integrate a position from the frame time.
class Spinner : public MonoBehaviour {
  public:
    float angle = 0.0f;
    float speed = 1.0f;
    void Update() override {
        angle += speed * Time::deltaTime;
        if (angle > 360.0f) angle -= 360.0f;
    }
};

std::vector<Spinner*> BuildScene() {
    Engine::Reset();
    std::vector<Spinner*> spinners;
    for (int i = 0; i < kObjects; ++i) {
        auto* go = GameObject::Create("spinner");
        auto* s = go->AddComponent<Spinner>();
        s->speed = 1.0f + static_cast<float>(i % 7);
        spinners.push_back(s);
    }
    for (int i = 0; i < 10; ++i)
        Engine::Step(kFrame);  // past Start and list growth
    return spinners;
}

void BM_EngineFrame(benchmark::State& state) {
    BuildScene();
    for (auto _ : state)
        Engine::Step(kFrame);
}
BENCHMARK(BM_EngineFrame)->Repetitions(9);

void BM_PlainVector(benchmark::State& state) {
    std::vector<Spinner*> spinners = BuildScene();
    std::vector<Component*> plain(spinners.begin(), spinners.end());
    Time::deltaTime = kFrame;
    for (auto _ : state) {
        for (Component* c : plain)
            c->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVector)->Repetitions(9);

long AllocationsInOneFrame() {
    BuildScene();
    const long before = bench::AllocationCount();
    Engine::Step(kFrame);
    return bench::AllocationCount() - before;
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    const long allocs = AllocationsInOneFrame();
    auto times = bench::RunBenchmarks(argc, argv);
    bench::PrintFigure("core_frame_allocs", static_cast<double>(allocs), "allocations");
    bench::PrintFigure("core_update_ratio", times["BM_EngineFrame"] / times["BM_PlainVector"],
                       "ratio");
    Engine::Reset();
    return 0;
}
