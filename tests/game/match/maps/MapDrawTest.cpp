// Each map drawn through SDL's offscreen driver from a spawn point and from above, at the
// screen shapes of phones and tablets: the level shows, with the sky above it.
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MapData.h"
#include "game/match/maps/MatchSceneBuilder.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// The name goes into the file names of the saved pictures, so two shapes with the same name would
// overwrite each other's PNGs.
struct Shape {
    const char* name;
    int width;
    int height;
};

constexpr Shape kShapes[] = {{"16x9", 960, 540}, {"19.5x9", 1040, 480}, {"4x3", 800, 600}};

class MapDrawTest : public CoreTest {
  protected:
    bool Open(const Shape& s) {
        // The last argument 0 keeps a driver already named in the environment, so a run can choose
        // another one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The test opens three shapes in turn, so the renderer of the shape before is ended here
        // before one of the new size starts.
        RenderSystem::Shutdown();
        RenderOptions o;
        o.headless = false;
        o.window.width = s.width;
        o.window.height = s.height;
        o.window.hidden = true;
        // The GPU is asked for only after a successful start; either failure gives false, which
        // the test turns into a skip.
        return RenderSystem::Start(o) && RenderSystem::Get().hasGpu();
    }
    void TearDown() override {
        CoreTest::TearDown();
        RenderSystem::Shutdown();
    }
    // The callback writes into a local by reference, so the capture has to arrive within the one
    // frame run here, before the function returns.
    static PixelImage Draw() {
        PixelImage img;
        RenderSystem::Get().CaptureNextFrame([&](const PixelImage& p) { img = p; });
        Frames(1);
        return img;
    }
    // Distinct colours on a grid over the picture: a blank or one-colour frame has one.
    static size_t Colours(const PixelImage& p) {
        std::set<uint32_t> seen;
        // The step is a whole-number division: 540 / 24 gives 22, so 25 rows are read, and 960 /
        // 24 gives 40, so 24 columns. Both sides need at least 24 pixels, as a smaller one would
        // give a step of zero.
        for (int y = 0; y < p.height; y += p.height / 24)
            for (int x = 0; x < p.width; x += p.width / 24) {
                const Color32 c = p.At(x, y);
                seen.insert(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
            }
        return seen.size();
    }
};

TEST_F(MapDrawTest, EveryMapIsDrawnFromASpawnAndFromAbove) {
    for (const Shape& shape : kShapes) {
        if (!Open(shape)) GTEST_SKIP() << "no GL context from SDL's offscreen driver";
        for (int code = 0; code < 4; ++code) {
            SCOPED_TRACE(code);
            Engine::Reset();
            MatchScene s = BuildMatchScene(code);
            ASSERT_TRUE(s.data);
            GameObject* eye = GameObject::Create("Main Camera");
            auto* cam = eye->AddComponent<Camera>();
            const MapSpawn& spawn = s.data->spawnPos1[0];
            eye->transform()->SetPosition(spawn.position + Vector3(0, 1.6f, 0));
            eye->transform()->SetRotation(Quaternion::Euler(4.0f, spawn.yaw, 0.0f));
            const PixelImage view = Draw();
            ASSERT_EQ(view.width, shape.width);
            const std::string base =
                std::string(::testing::TempDir()) + "map_" + s.data->level + "_" + shape.name;
            WritePng(base + "_spawn.png", view);
            EXPECT_FALSE(view.At(view.width / 2, view.height - 4) == view.At(view.width / 2, 4));
            EXPECT_GE(Colours(view), 4u);

            const Vector3 size = s.data->boundsMax - s.data->boundsMin;
            // The camera stands behind the middle and looks down on it: a level 100 wide and 120
            // deep is seen from 45 up and 90 back.
            eye->transform()->SetPosition(Vector3(0, size.x * 0.45f, -size.z * 0.75f));
            eye->transform()->SetRotation(Quaternion::Euler(42.0f, 0.0f, 0.0f));
            cam->farClipPlane = 400.0f;
            const PixelImage above = Draw();
            WritePng(base + "_above.png", above);
            EXPECT_GE(Colours(above), 8u);

            // Maps without bomb sites stop here. Only the first site is tested, so a scene must
            // set both or neither.
            if (!s.plant1) continue;
            for (Transform* site : {s.plant1.get(), s.plant2.get()}) {
                eye->transform()->SetPosition(site->position() + Vector3(0, 7.0f, -7.0f));
                eye->transform()->SetRotation(Quaternion::Euler(50.0f, 0.0f, 0.0f));
                const PixelImage paint = Draw();
                WritePng(base + "_" + site->gameObject()->name + ".png", paint);
                int orange = 0;
                // Every second pixel both ways is a quarter of the picture, so 100 samples stand
                // for about 400 orange pixels.
                for (int y = 0; y < paint.height; y += 2)
                    for (int x = 0; x < paint.width; x += 2) {
                        const Color32 c = paint.At(x, y);
                        orange += c.r > 180 && c.g < 110 && c.b < 60;
                    }
                EXPECT_GT(orange, 100) << "the site's letter";
            }
        }
    }
}

}  // namespace
}  // namespace kravix
