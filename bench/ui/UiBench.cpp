// A canvas of 300 widgets on 4 textures (three sprites and the font atlas): 100 cards in a grid,
// each a button background, an icon and a label. Figures: the draw calls of one frame; the heap
// allocations of the worst of 1200 frames with the pointer moving over the cards (counted by
// replacing the global operator new in this program); and ui_idle_ratio, the time of a frame in
// which nothing changed over one in which every card's label and size changed (median of
// interleaved rounds, bench/common/Ratio.h, drawn on the null backend).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/CountingAllocator.h"
#include "bench/common/Ratio.h"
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

struct Card {
    Image* background;
    Text* label;
};
std::vector<Card> cards;
std::vector<std::string> prices[2];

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
        cards.push_back({card, label});
        prices[0].push_back(std::to_string(100 * (i + 1)) + " кр");
        prices[1].push_back(std::to_string(90 * (i + 1)) + " кр");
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

// Every card changes: its label's text and its size (the grid places the cards anew).
void ChangeEverything(int n) {
    const int side = n % 2;
    for (size_t i = 0; i < cards.size(); ++i) {
        cards[i].label->SetText(prices[side][i]);
        cards[i].label->rectTransform()->sizeDelta = {100.0f + static_cast<float>(side), 60.0f};
    }
    Engine::Step(kFrame);
}

}  // namespace
}  // namespace kravix

int main() {
    using namespace kravix;
    const bool gpu = Setup();
    for (int i = 0; i < 120; ++i)
        Frame(i);
    const int drawCalls = UiSystem::Install().drawCalls();
    const long worst =
        bench::WorstFrameAllocations(bench::kAllocationFrames, [](int i) { Frame(120 + i); });
    std::printf("# drawn with the %s backend\n", gpu ? "GL (offscreen)" : "null");
    std::printf("figure ui_draw_calls %d calls\n", drawCalls);
    std::printf("figure ui_frame_allocs %ld allocations\n", worst);
    // The UI's own work, drawn on the null backend as the other frame figures are.
    RenderSystem::Shutdown();
    RenderSystem::Start({});
    int n = 0;
    const bench::RatioResult idle =
        bench::InterleavedRatio([] { Engine::Step(kFrame); }, [&] { ChangeEverything(n++); }, 150);
    bench::PrintRatioFigure("ui_idle_ratio", idle);
    Engine::Reset();
    RenderSystem::Shutdown();
    return 0;
}
