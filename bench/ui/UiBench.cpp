// A canvas of 300 widgets on 4 textures (three sprites and the font atlas): 100 cards in a grid,
// each a button background, an icon and a label, with the pointer moving over them every frame.
// Figures: the draw calls of one frame, and the heap allocations of one steady-state frame
// (counted by replacing the global operator new in this program).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/common/CountingAllocator.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

namespace kravix {
namespace {

constexpr int kCards = 100;
constexpr float kFrame = 1.0f / 60.0f;

void BuildCanvas() {
    const std::shared_ptr<Sprite> sprites[3] = {Sprite::Solid(Color32(40, 40, 48, 255)),
                                                Sprite::Solid(Color32(255, 68, 0, 255)),
                                                Sprite::Solid(Color32(67, 151, 197, 255))};
    Canvas* canvas = UiFactory::CreateCanvas("Shop");
    RectTransform* grid = UiFactory::CreateRect("Grid", canvas->transform(), {}, {1800, 1000});
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {170, 90};
    layout->spacing = {10, 10};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 10;
    for (int i = 0; i < kCards; ++i) {
        Image* card = UiFactory::CreateImage("Card", grid->transform(), {}, {}, sprites[0]);
        card->gameObject()->AddComponent<Button>();
        Image* icon = UiFactory::CreateImage("Icon", card->transform(), {-50, 0}, {60, 60},
                                             sprites[1 + i % 2]);
        icon->raycastTarget = false;
        Text* label = UiFactory::CreateText("Price", card->transform(), {30, 0}, {100, 60},
                                            std::to_string(100 * (i + 1)) + " кр", 26);
        label->raycastTarget = false;
    }
}

// The pointer sweeps across the grid, so hover states change every frame.
void Frame(int n) {
    const float x = 100.0f + static_cast<float>((n * 37) % 1720);
    const float y = 100.0f + static_cast<float>((n * 23) % 880);
    Input::InjectMouseMove({x, y});
    Engine::Step(kFrame);
}

bool Setup() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RenderOptions options;
    options.headless = false;
    options.window.width = 1920;
    options.window.height = 1080;
    options.window.hidden = true;
    const bool gpu = RenderSystem::Start(options) && RenderSystem::Get().hasGpu();
    if (!gpu) RenderSystem::Start({});
    UiSystem::Install();
    Engine::Reset();
    BuildCanvas();
    return gpu;
}

void BM_UiFrame(benchmark::State& state) {
    int n = 0;
    for (auto _ : state)
        Frame(n++);
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    const bool gpu = Setup();
    for (int i = 0; i < 120; ++i)
        Frame(i);
    const int drawCalls = UiSystem::Install().drawCalls();
    const long worst = bench::WorstFrameAllocations(60, [](int i) { Frame(120 + i); });
    std::printf("# drawn with the %s backend\n", gpu ? "GL (offscreen)" : "null");
    std::printf("figure ui_draw_calls %d calls\n", drawCalls);
    std::printf("figure ui_frame_allocs %ld allocations\n", worst);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Engine::Reset();
    RenderSystem::Shutdown();
    return 0;
}
