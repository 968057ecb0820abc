// Cost of the engine's frame loop over 1000 updating components, against calling the same
// updates from a plain vector (median of interleaved rounds, bench/common/Ratio.h); and the heap
// allocations of the worst of 1200 steady frames.
#include <vector>

#include "bench/common/CountingAllocator.h"
#include "bench/common/Figures.h"
#include "bench/common/Ratio.h"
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

long WorstFrameAllocations() {
    BuildScene();
    return bench::WorstFrameAllocations(bench::kAllocationFrames,
                                        [](int) { Engine::Step(kFrame); });
}

// The engine's frame and the plain loop over the same spinners, in interleaved rounds.
bench::RatioResult UpdateRatio() {
    std::vector<Spinner*> spinners = BuildScene();
    std::vector<Component*> plain(spinners.begin(), spinners.end());
    return bench::InterleavedRatio([] { Engine::Step(kFrame); },
                                   [&] {
                                       Time::deltaTime = kFrame;
                                       for (Component* c : plain)
                                           c->Update();
                                   },
                                   2000);
}

}  // namespace
}  // namespace kravix

int main() {
    using namespace kravix;
    bench::PrintFigure("core_frame_allocs", static_cast<double>(WorstFrameAllocations()),
                       "allocations");
    bench::PrintRatioFigure("core_update_ratio", UpdateRatio());
    Engine::Reset();
    return 0;
}
