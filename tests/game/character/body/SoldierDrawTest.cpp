// Soldiers drawn offscreen from the front: their faces have features, the teams differ in colour
// and headgear, the builds differ. KRAVIX_TEST_SHOTS=DIR keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "game/character/body/SkinContainer.h"
#include "tests/engine/core/CoreFixture.h"
#include "tests/engine/render/Offscreen.h"

namespace kravix {
namespace {

// Soldier skins are rendered into an offscreen picture against a magenta backdrop, and the tests
// measure the pixels. Portrait loads a skin, builds the body for one team, places a camera in
// front of it, captures a frame and removes the body again. Its camera and the head position stay
// in the fixture until the next portrait, so a test can project world points onto the picture it
// has just taken. Colour tests average a patch with Region, while shape tests use Backdrop to
// split figure from background. Comparing two pictures with one camera works only if both were
// taken from the same distance and height.
constexpr int kWidth = 480, kHeight = 480;

class SoldierDrawTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Without a GL context nothing can be drawn, so the test is skipped here and its body
        // never runs.
        if (!StartOffscreen(kWidth, kHeight))
            GTEST_SKIP() << "no GL context from SDL's offscreen driver";
        RegisterSkinLoader();
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({40, 150, 0});
        sun->AddComponent<Light>();
    }
    void TearDown() override {
        CoreTest::TearDown();
        RenderSystem::Shutdown();
        Resources::UnloadAll();
    }

    // The soldier of `skin` for a team, seen from `distance` metres ahead at head height.
    PixelImage Portrait(const std::string& skin, bool grimholde, const char* shot,
                        float distance = 1.2f, float height = 1.6f) {
        auto s = Resources::Load<SkinContainer>(skin);
        EXPECT_NE(s, nullptr);
        GameObject* body = Instantiate(grimholde ? s->skin_b : s->skin);
        EXPECT_NE(body, nullptr);
        // The old camera goes only when a new portrait begins, which is what keeps camera_ valid
        // for the test afterwards.
        if (eye_) GameObject::Destroy(eye_);
        GameObject* eye = eye_ = GameObject::Create("Camera");
        eye->transform()->SetPosition({0, height, distance});
        // The target is at the camera's own height, so the view is level and looks along -z at the
        // soldier's front.
        eye->transform()->LookAt({0, height, 0});
        camera_ = eye->AddComponent<Camera>();
        camera_->fieldOfView = 30.0f;
        // A magenta backdrop nothing on a soldier has.
        camera_->clearFlags = CameraClearFlags::SolidColor;
        camera_->backgroundColor = Color::magenta();
        head_ = Vector3::zero();
        // A std::function because a lambda cannot call itself by name. The whole tree is walked,
        // and if no bone is called "head" the position stays at the origin.
        const std::function<void(Transform*)> findHead = [&](Transform* t) {
            if (t->gameObject()->name == "head") head_ = t->position();
            for (int i = 0; i < t->childCount(); ++i)
                findHead(t->GetChild(i));
        };
        const PixelImage img = CaptureFrame([] { Frames(2); });
        // Searched after the frames have run, so head_ holds the position in the pose that was
        // drawn.
        findHead(body->transform());
        if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS"))
            WritePng(std::filesystem::path(dir) / (std::string(shot) + ".png"), img);
        GameObject::Destroy(body);
        // Destroy takes effect with the frame, so one is run here; otherwise this body could still
        // stand in the next portrait.
        Frames(1);
        return img;
    }

    // The last portrait's camera stays, so tests can project points with it.
    Camera* camera_ = nullptr;
    GameObject* eye_ = nullptr;
    Vector3 head_;  // where the last portrait's head was
};

// Accepts colours within 14 levels of pure magenta in each channel, which allows for small
// rounding in the renderer. Anything further off counts as part of the soldier.
bool Backdrop(const Color32& c) {
    return c.r > 240 && c.b > 240 && c.g < 15;
}

struct Stats {
    // The means are per channel from 0 to 255; spread is the standard deviation of the brightness.
    double meanR = 0, meanG = 0, meanB = 0, spread = 0;
};

// The rectangle is half open and cut to the picture, so a patch that hangs over the edge averages
// only the pixels that exist.
Stats Region(const PixelImage& img, int x0, int y0, int x1, int y1) {
    Stats s;
    double n = 0, sum2 = 0, sum = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) {
            const Color32 c = img.At(x, y);
            s.meanR += c.r;
            s.meanG += c.g;
            s.meanB += c.b;
            const double l = 0.3 * c.r + 0.6 * c.g + 0.1 * c.b;
            sum += l;
            sum2 += l * l;
            ++n;
        }
    // A patch wholly outside the picture returns zeros rather than dividing by zero, and the
    // minimum checks in the tests then fail.
    if (n == 0) return s;
    s.meanR /= n;
    s.meanG /= n;
    s.meanB /= n;
    // The root of the mean square minus the squared mean. Half the pixels at 50 and half at 150
    // give 12500 - 10000 = 2500, so a spread of 50. The clamp covers a flat patch, where rounding
    // can push the difference just below zero.
    s.spread = std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
    return s;
}

TEST_F(SoldierDrawTest, TheFaceIsNotOneFlatColour) {
    const PixelImage img = Portrait("skins/1/0", false, "face_vortane");
    ASSERT_EQ(img.width, kWidth);
    const Vector3 face = camera_->WorldToScreenPoint(head_);
    const int x = static_cast<int>(face.x), y = static_cast<int>(face.y);
    const Stats s = Region(img, x - 50, y - 50, x + 50, y + 50);
    EXPECT_GT(s.spread, 18.0) << "eyes, brows, nose and mouth break up the skin";
    // Some pixels are as dark as pupils against the lit skin.
    int dark = 0;
    // Unlike Region this loop does not cut to the picture, so the head must project at least 50
    // pixels inside each edge.
    for (int yy = y - 50; yy < y + 50; ++yy)
        for (int xx = x - 50; xx < x + 50; ++xx)
            dark += img.At(xx, yy).r < 90;
    EXPECT_GT(dark, 6);
}

TEST_F(SoldierDrawTest, TeamsDifferInColourAndHeadgearAtADistance) {
    // Both portraits use the same distance and height, so the camera of the second one also gives
    // the right pixels for the first.
    const PixelImage cool = Portrait("skins/1/0", false, "team_vortane", 8.0f, 1.1f);
    const PixelImage warm = Portrait("skins/1/0", true, "team_grimholde", 8.0f, 1.1f);
    // The point lies 0.15 m towards the camera, on the front of the vest rather than in the middle
    // of the body.
    const Vector3 chest = camera_->WorldToScreenPoint({0, 1.3f, 0.15f});
    const int x = static_cast<int>(chest.x), y = static_cast<int>(chest.y);
    const Stats a = Region(cool, x - 6, y - 4, x + 6, y + 4);
    const Stats b = Region(warm, x - 6, y - 4, x + 6, y + 4);
    // Comparing two channels of the same patch keeps the result from hanging on how bright the
    // light makes the vest.
    EXPECT_GT(a.meanB - a.meanR, 10.0) << "the cool team's vest is blue";
    EXPECT_GT(b.meanR - b.meanB, 20.0) << "the warm team's vest is red";
    // The outlines of the heads differ: a dome against a cap with a brim.
    int differ = 0;
    const Vector3 head = camera_->WorldToScreenPoint({0, 1.72f, 0});
    for (int yy = static_cast<int>(head.y) - 12; yy < static_cast<int>(head.y) + 12; ++yy)
        for (int xx = static_cast<int>(head.x) - 12; xx < static_cast<int>(head.x) + 12; ++xx) {
            const Color32 p = cool.At(xx, yy), q = warm.At(xx, yy);
            const bool skyP = Backdrop(p), skyQ = Backdrop(q);
            // Counts a pixel only where one picture shows backdrop and the other shows soldier, so
            // a mere difference in colour adds nothing.
            differ += skyP != skyQ;
        }
    EXPECT_GT(differ, 8) << "the silhouettes of the headgear differ";
}

TEST_F(SoldierDrawTest, TheFemaleBuildIsSlighterThanTheMale) {
    const PixelImage male = Portrait("skins/1/0", false, "build_male", 4.0f, 1.0f);
    const PixelImage female = Portrait("skins/2/2", false, "build_female", 4.0f, 1.0f);
    // Width of the body at the chest, in pixels that are not sky.
    const auto width = [&](const PixelImage& img) {
        const int y = static_cast<int>(camera_->WorldToScreenPoint({0, 1.3f, 0}).y);
        int n = 0;
        for (int x = 0; x < img.width; ++x) {
            const Color32 p = img.At(x, y);
            n += !Backdrop(p);
        }
        return n;
    };
    // The margin of 3 pixels keeps a difference in edge rounding from passing as a slighter build.
    EXPECT_LT(width(female), width(male) - 3);
}

TEST_F(SoldierDrawTest, EverySkinOfAClassHasAnOutlineOfItsOwnInBothTeams) {
    // Full figures from 4 m: headgear, vest cut, pouches, sleeves and packs show in the outline.
    const auto outline = [](const PixelImage& img) {
        std::vector<bool> mask(static_cast<size_t>(img.width * img.height));
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                mask[static_cast<size_t>(y * img.width + x)] = !Backdrop(img.At(x, y));
        return mask;
    };
    for (int cl = 1; cl <= 4; ++cl)
        for (bool grimholde : {false, true}) {
            // Starts afresh for each class and team, so skins are compared only with the others of
            // their own group.
            std::vector<std::vector<bool>> masks;
            for (int id = 0; id < 3; ++id) {
                const std::string skin = "skins/" + std::to_string(cl) + "/" + std::to_string(id);
                const std::string shot = "skin_" + std::to_string(cl) + "_" + std::to_string(id) +
                                         (grimholde ? "_grimholde" : "_vortane");
                masks.push_back(outline(Portrait(skin, grimholde, shot.c_str(), 4.0f, 1.0f)));
            }
            // Each pair is taken once: 0 with 1, 0 with 2 and 1 with 2.
            for (size_t a = 0; a < masks.size(); ++a)
                for (size_t b = a + 1; b < masks.size(); ++b) {
                    int differ = 0;
                    for (size_t i = 0; i < masks[a].size(); ++i)
                        differ += masks[a][i] != masks[b][i];
                    // 150 pixels out of 480 x 480 = 230400, so a few stray edge pixels are not
                    // enough to tell two skins apart.
                    EXPECT_GT(differ, 150)
                        << "class " << cl << (grimholde ? " Grimholde" : " Vortane") << ": skins "
                        << a << " and " << b;
                }
        }
}

}  // namespace
}  // namespace kravix
