// The UI lays out and batches a canvas only when something in it changed. Whatever the changes,
// the frame's result must be the one a full layout and a full batch build give.
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Layout.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {
namespace {

// Every rectangle's placing and the batches, in hierarchy order.
struct Result {
    std::vector<float> rects;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    // Two numbers for each batch: its first index and its index count.
    std::vector<uint32_t> batches;
    // Compares floats exactly, with no tolerance, so the incremental path must arrive at the very
    // same values as the full one.
    bool operator==(const Result&) const = default;
};

// Walks depth first, parent before children, so equal trees give equal lists. An object without a
// RectTransform adds nothing, but its children are still visited. sizeDelta is kept beside the
// resulting box, so a difference in either one shows.
void Collect(Transform* t, Result& r) {
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) {
        const Rect box = rt->rect();
        const Vector3& p = t->localPosition();
        r.rects.insert(r.rects.end(), {box.x, box.y, box.width, box.height, p.x, p.y,
                                       rt->sizeDelta.x, rt->sizeDelta.y});
    }
    for (Transform* c : t->children())
        Collect(c, r);
}

class IncrementalLayoutTest : public UiTest {
  protected:
    void Build() {
        // Three kinds of panel: the first stacks its icons with a vertical group, the second has a
        // horizontal group and fits its own width to the content, and the third places nothing, so
        // its icons keep their own positions. They are centred at x -600, 0 and 600.
        for (int p = 0; p < 3; ++p) {
            RectTransform* panel =
                UiFactory::CreateRect("Panel", root, {-600.0f + 600.0f * p, 0}, {400, 600});
            panels.push_back(panel);
            if (p == 0) {
                auto* g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
                g->spacing = 4;
                groups.push_back(g);
            } else if (p == 1) {
                auto* g = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
                g->childForceExpandWidth = false;
                groups.push_back(g);
                auto* fit = panel->gameObject()->AddComponent<ContentSizeFitter>();
                fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
            }
            // Each list ends up with 12 entries in panel order, so index 5 is the second icon of
            // the second panel.
            for (int i = 0; i < 4; ++i) {
                Image* img = UiFactory::CreateImage("Icon", panel->transform(),
                                                    {10.0f * i, -40.0f * i}, {60, 30}, sprite);
                images.push_back(img);
                Text* label = UiFactory::CreateText("Label", img->transform(), {0, 0}, {80, 30},
                                                    "x" + std::to_string(i), 20);
                texts.push_back(label);
                auto* e = img->gameObject()->AddComponent<LayoutElement>();
                e->preferredWidthValue = 50.0f + 5.0f * i;
                elements.push_back(e);
            }
        }
    }

    // What this frame's incremental path made.
    Result Now() {
        Result r;
        Collect(root, r);
        const CanvasBatcher* b = UiSystem::Install().batcherFor(canvas);
        // Without a batcher there is only the layout to compare, and the other lists stay empty.
        if (!b) return r;
        for (const BatchVertex& v : b->vertices())
            r.vertices.insert(r.vertices.end(), {v.x, v.y, v.z, v.u, v.v});
        r.indices.assign(b->indices().begin(), b->indices().end());
        for (const Batch& batch : b->batches())
            r.batches.insert(r.batches.end(), {batch.firstIndex, batch.indexCount});
        return r;
    }

    // Makes one random edit and runs no frame, so several can pile up before the next one. All
    // randomness comes from the caller's generator, so a seed repeats the same sequence.
    void Change(std::mt19937& rng) {
        std::uniform_int_distribution<int> kind(0, 13);
        std::uniform_real_distribution<float> f(-1.0f, 1.0f);
        // The list must not be empty: size() - 1 would wrap around to a huge index. Build has to
        // run first.
        auto pick = [&](auto& v) {
            return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
        };
        switch (kind(rng)) {
            case 0:
                pick(images)->rectTransform()->SetAnchoredPosition({100 * f(rng), 100 * f(rng)});
                break;
            case 1:
                pick(images)->rectTransform()->sizeDelta = {60 + 30 * f(rng), 30 + 10 * f(rng)};
                break;
            case 2: {
                RectTransform* rt = pick(panels);
                // The lower x anchor falls between 0.3 and 0.7 and the upper one lies 0.1 above
                // it. In y the upper anchor varies around the lower one and may end up below it.
                rt->anchorMin = {0.5f + 0.2f * f(rng), 0.5f};
                rt->anchorMax = {rt->anchorMin.x + 0.1f, 0.5f + 0.2f * f(rng)};
                break;
            }
            case 3:
                pick(texts)->rectTransform()->pivot = {0.5f + 0.5f * f(rng), 0.5f};
                break;
            case 4:
                // One to six letters: 3 + 3 * f runs from 0 to just under 6, is cut to a whole
                // number, and gets 1 added.
                pick(texts)->SetText(std::string(1 + static_cast<int>(3 + 3 * f(rng)), 'W'));
                break;
            case 5: {
                GameObject* go = pick(images)->gameObject();
                // Toggles instead of setting a fixed state, so later picks can bring the icon
                // back.
                go->SetActive(!go->activeSelf());
                break;
            }
            case 6: {
                LayoutGroup* g = pick(groups);
                g->SetEnabled(!g->enabled());
                break;
            }
            case 7:
                pick(elements)->preferredWidthValue = 40 + 40 * f(rng);
                break;
            case 8:
                // Each half picks its own image, so the amount and the type may go to different
                // ones.
                pick(images)->fillAmount = 0.5f + 0.5f * f(rng),
                pick(images)->type = ImageType::Filled;
                break;
            case 9:
                pick(images)->color = Color(0.5f + 0.5f * f(rng), 1, 1, 1);
                break;
            case 10:
                // Can carry an icon between a panel with a group and the one without, or pick the
                // panel it is already in.
                pick(images)->transform()->SetParent(pick(panels)->transform(), false);
                break;
            case 11:
                pick(panels)->transform()->SetLocalScale(Vector3(1 + 0.2f * f(rng), 1, 1));
                break;
            case 12:
                pick(panels)->transform()->SetLocalPosition({300 * f(rng), 200 * f(rng), 0});
                break;
            default:
                break;  // a frame where nothing changed
        }
    }

    std::shared_ptr<Sprite> sprite = Sprite::Solid(Color32(200, 100, 50, 255));
    std::vector<RectTransform*> panels;
    std::vector<LayoutGroup*> groups;
    std::vector<Image*> images;
    std::vector<Text*> texts;
    std::vector<LayoutElement*> elements;
};

TEST_F(IncrementalLayoutTest, AfterAnySequenceOfChangesTheFrameEqualsAFullLayoutAndBatch) {
    // Built once for all seeds, so each seed carries on from the scene the one before it left. To
    // repeat a failure at seed 3, run seeds 1 and 2 first.
    Build();
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        for (int step = 0; step < 300; ++step) {
            // Zero is a wanted outcome: a frame with no change must keep its result right as well.
            const int changes = std::uniform_int_distribution<int>(0, 3)(rng);
            for (int i = 0; i < changes; ++i)
                Change(rng);
            Engine::Step(1.0f / 60.0f);
            // A full layout and batch resets what the incremental path remembers, so it is made
            // only after runs of frames of varied length.
            if (std::uniform_int_distribution<int>(0, 4)(rng) != 0) continue;
            // Must be read before Prepare(true), which replaces the incremental result with the
            // full one.
            const Result incremental = Now();
            UiSystem::Install().Prepare(true);
            ASSERT_EQ(incremental, Now()) << "seed " << seed << ", step " << step;
        }
    }
}

TEST_F(IncrementalLayoutTest, AnUnchangedCanvasIsNeitherLaidOutNorBatchedAgain) {
    Build();
    Engine::Step(1.0f / 60.0f);
    UiSystem& ui = UiSystem::Install();
    // Read after a first frame, so the work of setting the scene up is not counted.
    const uint64_t layouts = ui.layoutCount(), builds = ui.batchCount();
    for (int i = 0; i < 10; ++i)
        Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(ui.layoutCount(), layouts);
    EXPECT_EQ(ui.batchCount(), builds);
    // One change lays out and batches once, however many frames follow.
    texts[2]->SetText("changed");
    for (int i = 0; i < 5; ++i)
        Engine::Step(1.0f / 60.0f);
    // This one makes the group place its cards anew.
    elements[5]->preferredWidthValue = 90.0f;
    for (int i = 0; i < 5; ++i)
        Engine::Step(1.0f / 60.0f);
    // Two changes, each followed by five frames, cost two layouts and two builds in all: one for
    // the text and one for the element.
    EXPECT_EQ(ui.layoutCount(), layouts + 2);
    EXPECT_EQ(ui.batchCount(), builds + 2);
}

}  // namespace
}  // namespace kravix
