/*
 * Checks how UI graphics are gathered into draw calls: graphics with the same texture share a
 * batch unless an overlap forces an order, and masks cut the geometry itself. Most tests lay out a
 * canvas, have the UI system prepare it and read the batches, indices and vertices that result.
 * The last one renders a world-space canvas through a camera and counts draw calls.
 */
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {
namespace {

class BatchTest : public UiTest {
  protected:
    // Prepares the UI anew on each call, so changes to the hierarchy show up only after another
    // call. The result is a reference to the system's own batcher, not a copy.
    const CanvasBatcher& Build() {
        UiSystem::Install().Prepare(true);
        return *UiSystem::Install().batcherFor(canvas);
    }
    std::shared_ptr<Sprite> sprites[3] = {Sprite::Solid(Color32(255, 0, 0, 255)),
                                          Sprite::Solid(Color32(0, 255, 0, 255)),
                                          Sprite::Solid(Color32(0, 0, 255, 255))};
};

TEST_F(BatchTest, SeparateGraphicsShareADrawPerTexture) {
    // Icons 50 wide stand 60 apart, so none overlap and the cycling textures can be regrouped
    // freely. Each icon is a quad of two triangles, hence six indices.
    for (int i = 0; i < 30; ++i)
        UiFactory::CreateImage("Icon", root, {-900.0f + 60.0f * i, 0}, {50, 50}, sprites[i % 3]);
    const CanvasBatcher& b = Build();
    EXPECT_EQ(b.graphicCount(), 30);
    EXPECT_EQ(b.batches().size(), 3u);
    EXPECT_EQ(b.indices().size(), 30u * 6u);
}

TEST_F(BatchTest, OverlapsKeepTheirHierarchyOrder) {
    // A covers x from -50 to 50, B from 0 to 100 and C from 50 to 150, so each overlaps the next.
    // D lies far to the right and touches none of them.
    Image* a = UiFactory::CreateImage("A", root, {0, 0}, {100, 100}, sprites[0]);
    UiFactory::CreateImage("B", root, {50, 0}, {100, 100}, sprites[1]);
    UiFactory::CreateImage("C", root, {100, 0}, {100, 100}, sprites[0]);
    UiFactory::CreateImage("D", root, {600, 0}, {100, 100}, sprites[0]);
    const CanvasBatcher& b = Build();
    ASSERT_EQ(b.batches().size(), 3u) << "A (with D), then B over A, then C over B";
    EXPECT_EQ(b.batches()[0].texture, sprites[0]->texture.get());
    // Two quads, A and D. C has the same texture but must wait until B is drawn, or it would end
    // up beneath it.
    EXPECT_EQ(b.batches()[0].indexCount, 12u);
    EXPECT_EQ(b.batches()[1].texture, sprites[1]->texture.get());
    EXPECT_EQ(b.batches()[2].texture, sprites[0]->texture.get());
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Build().graphicCount(), 3);
}

TEST_F(BatchTest, TextSharesTheFontAtlasAndMasksClip) {
    UiFactory::CreateText("L1", root, {-400, 0}, {300, 60}, "Патроны");
    UiFactory::CreateText("L2", root, {400, 0}, {300, 60}, "Ammo");
    // Cyrillic and Latin glyphs must come from one atlas texture for both labels to fit in a
    // single batch.
    EXPECT_EQ(Build().batches().size(), 1u);

    RectTransform* mask = UiFactory::CreateRect("Mask", root, {0, 300}, {100, 100});
    mask->gameObject()->AddComponent<RectMask2D>();
    // The mask spans x from -50 to 50 and this image from 0 to 100, so only 0 to 50 remains. The
    // next image starts at 250 and is dropped entirely.
    UiFactory::CreateImage("Half", mask->transform(), {50, 0}, {100, 100}, sprites[2]);
    UiFactory::CreateImage("Out", mask->transform(), {300, 0}, {100, 100}, sprites[2]);
    const CanvasBatcher& b = Build();
    float maxX = -1e9f;
    size_t count = 0;
    for (const Batch& batch : b.batches())
        if (batch.texture == sprites[2]->texture.get()) {
            count += batch.indexCount;
            // A batch is a range in the shared index list, so its vertices are reached through
            // `firstIndex`.
            for (uint32_t i = 0; i < batch.indexCount; ++i)
                maxX = std::max(maxX, b.vertices()[b.indices()[batch.firstIndex + i]].x);
        }
    EXPECT_EQ(count, 6u) << "the image wholly outside the mask is gone";
    // The vertices put the canvas centre at x = 960, so the mask's right edge is at 1010.
    EXPECT_NEAR(maxX, 960 + 50, 1e-3f) << "the half inside is cut at the mask's edge";
}

TEST_F(BatchTest, WorldCanvasIsDrawnByTheCamerasThatSeeItsLayer) {
    ASSERT_TRUE(RenderSystem::Start({}));
    Canvas* board = UiFactory::CreateCanvas("StatusBar");
    board->renderMode = RenderMode::WorldSpace;
    board->gameObject()->layer = 9;
    board->transform()->SetPosition({0, 2, 5});
    // Shrinks the 200 x 50 canvas to 2 x 0.5 world units, five units in front of the camera and at
    // its height.
    board->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    board->rectTransform()->sizeDelta = {200, 50};
    UiFactory::CreateImage("Rank", board->transform(), {-75, 0}, {50, 50}, sprites[0]);
    UiFactory::CreateText("Nick", board->transform(), {25, 0}, {150, 50}, "Игрок", 30);
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 2, 0});
    auto* cam = eye->AddComponent<Camera>();
    // No sky: only the canvas's calls are counted.
    cam->clearFlags = CameraClearFlags::SolidColor;
    Frames(1);
    // One call for the image's texture and one for the text's font atlas.
    EXPECT_EQ(RenderSystem::Get().lastFrame().drawCalls, 2);
    const Vector3 c = board->transform()->position();
    EXPECT_EQ(c, Vector3(0, 2, 5)) << "a world canvas stays where it was put";
    // Everything but layer 9, the board's own, so both calls must disappear.
    cam->cullingMask = ~LayerMask::Of({9});
    Frames(1);
    EXPECT_EQ(RenderSystem::Get().lastFrame().drawCalls, 0);
    Engine::Reset();
    RenderSystem::Shutdown();
}

}  // namespace
}  // namespace kravix
