// The training ground drawn through SDL's offscreen driver: the crosshair, the health bar and a
// aim button are on the screen, over the yard.
#include <unistd.h>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/character/weapons/WeaponHook.h"
#include "game/controls/hud/UIHealthBar.h"
#include "game/controls/settings/Settinhs.h"
#include "game/explosives/mina.h"
#include "tests/engine/render/Offscreen.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

// Draws the training ground into a hidden window and checks the pixels. Most tests take one
// picture, switch one thing on or off, take another and compare them around a place computed from
// the scene, such as an element's position or a projected particle. Picture rows count upwards
// from the bottom, as the UI's coordinates do, so positions can be used as pixel indices directly.
// Some tests also save their pictures when KRAVIX_TEST_SHOTS names a folder.
constexpr int kWidth = 960, kHeight = 540;

class TrainingDrawTest : public TrainingDrawnTest {
  protected:
    void SetUp() override {
        TrainingTest::SetUp();
        if (!OpenWindow(kWidth, kHeight))
            GTEST_SKIP() << "no GL context from SDL's offscreen driver";
    }
    PixelImage Draw() const { return Picture(); }
    // Pixels of a box around a UI element's pivot that differ between the two frames.
    static int Changed(const PixelImage& a, const PixelImage& b, const Vector3& at, int half) {
        // The box includes both edges, so a half size of 12 covers 25 by 25, or 625 pixels. Pixels
        // beyond the picture's edge are passed over, which allows boxes at the corners; both
        // pictures must have the same size.
        int n = 0;
        for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
            for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
                if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
                if (!(a.At(x, y) == b.At(x, y))) ++n;
            }
        return n;
    }
};

TEST_F(TrainingDrawTest, TheHudIsDrawnOverTheYard) {
    Build(1);
    Run(0.5f);
    const PixelImage withHud = Draw();
    // Ends the test before any pixel is read from a picture of the wrong size.
    ASSERT_EQ(withHud.width, kWidth);
    WritePng(std::filesystem::path(::testing::TempDir()) / "training_ground.png", withHud);
    // Works on a copy of the list, because switching a canvas off can change the list of roots
    // during the loop.
    for (Canvas* c : std::vector<Canvas*>(Canvas::roots()))
        c->gameObject()->SetActive(false);
    const PixelImage bare = Draw();
    ASSERT_EQ(bare.width, kWidth);
    // The canvases are inactive by now, but their objects still exist and keep their positions.
    const Vector3 cross = g.hud.crosshair->transform()->position();
    EXPECT_NEAR(cross.x, kWidth / 2.0f, 2.0f);
    EXPECT_NEAR(cross.y, kHeight / 2.0f, 2.0f);
    // The crosshair is thin, so more than 8 changed pixels out of 625 are enough. The larger aim
    // button must change more than 40 of the 441 in its box.
    EXPECT_GT(Changed(withHud, bare, cross, 12), 8);
    const Vector3 health = g.hud.health->healthBar->transform()->position();
    EXPECT_GT(Changed(withHud, bare, health, 3), 8);
    const Vector3 aim = g.controls.aim->transform()->position();
    EXPECT_GT(Changed(withHud, bare, aim, 10), 40);
    // The yard itself is drawn: the sky above, the floor below differ.
    EXPECT_FALSE(bare.At(kWidth / 2, kHeight - 5) == bare.At(kWidth / 2, 5));
}

TEST_F(TrainingDrawTest, TheOpenSettingsDimTheHudBehindThem) {
    Build(1);
    Run(0.3f);
    const PixelImage before = Draw();
    g.settings->OpenSetting();
    Run(0.2f);
    const PixelImage open = Draw();
    if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS"))
        WritePng(std::filesystem::path(dir) / "settings.png", open);
    const Vector3 health = g.hud.health->healthBar->transform()->position();
    // The same pixel, under the health bar's pivot, is read before and after the settings open.
    const Color32 a = before.At(static_cast<int>(health.x), static_cast<int>(health.y));
    const Color32 b = open.At(static_cast<int>(health.x), static_cast<int>(health.y));
    // Green has to drop by more than 40: from 200, for example, to below 160. The channels become
    // ints in the sum, so adding 40 cannot wrap around.
    EXPECT_LT(b.g + 40, a.g) << "the health bar is dimmed under the settings";
}

TEST_F(TrainingDrawTest, AnOpenDropdownDrawsOverTheRowsBelowWithoutMovingThem) {
    Build(1);
    g.settings->OpenSetting();
    g.settings->ChangeFrame(1);
    Run(0.2f);
    Dropdown* quality = g.settings->q.get();
    Dropdown* shadows = g.settings->s.get();
    ASSERT_TRUE(quality && shadows);
    // Taken before the list opens, so the comparison after it shows whether the layout pushed the
    // next row down.
    const Vector3 below = shadows->transform()->position();
    quality->Show();
    ASSERT_TRUE(quality->IsExpanded());
    Run(0.1f);
    EXPECT_EQ(shadows->transform()->position(), below) << "the rows under the list stay put";
    GameObject* list = GameObject::Find("Dropdown List");
    ASSERT_NE(list, nullptr);
    Vector3 c[4];
    // The corners start at the lower left and go round by the upper left to the upper right, so
    // corners 0 and 2 span the list.
    RectTransform::Of(list)->GetWorldCorners(c);
    // The list reaches over the next row: what is drawn there must be the list alone.
    ASSERT_LT(c[0].y, below.y);
    const PixelImage open = Draw();
    if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS"))
        WritePng(std::filesystem::path(dir) / "dropdown.png", open);
    // Hides the next row and the captions beside it while the list stays open. If the list covers
    // them fully, the picture inside its box cannot change.
    shadows->gameObject()->SetActive(false);
    for (Transform* t : {shadows->transform()->parent()})
        for (int i = 0; i < t->childCount(); ++i)
            if (Text* caption = t->GetChild(i)->gameObject()->GetComponent<Text>())
                caption->SetEnabled(false);
    const PixelImage bare = Draw();
    int differ = 0, inside = 0;
    // One pixel is left out on each side, where the list's edge may blend with what is behind it.
    for (int y = static_cast<int>(c[0].y) + 1; y < static_cast<int>(c[1].y) - 1; ++y)
        for (int x = static_cast<int>(c[0].x) + 1; x < static_cast<int>(c[2].x) - 1; ++x) {
            ++inside;
            differ += !(open.At(x, y) == bare.At(x, y));
        }
    // An empty box would also give no differences, so the list must first cover a real area.
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(differ, 0) << "nothing of the rows below shows through the open list";
}

TEST_F(TrainingDrawTest, ARifleShotDrawsATracerAndLightsItsSurroundings) {
    Build(1);
    Run(0.3f);
    WeaponHook* hook = weapon()->w_hook.get();
    ASSERT_TRUE(hook && hook->tracer);
    ParticleSystem* muzzle = hook->particles.front().get();
    ASSERT_TRUE(muzzle);
    // With the HUD hidden, changes such as the button's pressed look cannot be taken for the
    // tracer.
    for (Canvas* c : std::vector<Canvas*>(Canvas::roots()))
        c->gameObject()->SetActive(false);
    const PixelImage before = Draw();
    // Fire is held for a single frame, and the picture is taken right after it, while the tracer
    // is still in view.
    g.controls.fire->Press();
    Frames(1, kFrame);
    g.controls.fire->Release();
    ASSERT_TRUE(hook->tracer->isPlaying()) << "the first shot of a burst shows a tracer";
    EXPECT_GT(muzzle->lightLevel(), 0.0f) << "the flash shines";
    const PixelImage shot = Draw();
    if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS"))
        WritePng(std::filesystem::path(dir) / "tracer.png", shot);
    // The streak is hot and bright where it was not before: somewhere in the view it is drawn.
    const Camera* eye = Camera::main();
    ASSERT_TRUE(eye);
    const Particle& p = hook->tracer->particles().front();
    // The streak trails behind its particle by velocity times stretch, so half of that leads to
    // its middle. At speed 100 and a stretch of 0.02, the middle would lie 1 unit behind the
    // particle.
    const Vector3 at =
        eye->WorldToScreenPoint(p.position - p.velocity * (hook->tracer->stretch * 0.5f));
    // A point behind the camera can also give screen coordinates, so the depth is checked before
    // they are used.
    ASSERT_GT(at.z, 0.0f) << "the tracer flies ahead of the camera";
    int lit = 0;
    for (int y = static_cast<int>(at.y) - 6; y <= static_cast<int>(at.y) + 6; ++y)
        for (int x = static_cast<int>(at.x) - 6; x <= static_cast<int>(at.x) + 6; ++x) {
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
            const Color32 a = before.At(x, y), b = shot.At(x, y);
            // A pixel must be bright and also brighter than before by more than 60 over its three
            // channels. Sky or wall that was bright already does not count.
            lit += b.r > 200 && b.g > 150 && b.r + b.g + b.b > a.r + a.g + a.b + 60;
        }
    EXPECT_GT(lit, 3) << "the tracer is drawn where it flies";
    // Hidden until the next few shots.
    Frames(12, kFrame);
    EXPECT_FALSE(hook->tracer->isPlaying());
    EXPECT_FLOAT_EQ(muzzle->lightLevel(), 0.0f) << "the flash lasts a few frames";
}

TEST_F(TrainingDrawTest, TheReloadCountdownReadsOnADarkPill) {
    Build(1);
    // Leaves room in the magazine, so that there is something to reload.
    weapon()->curAmmo = 3;
    g.controls.reload->Click();
    // The picture has to be taken while the reload still runs, because the countdown belongs to
    // it.
    Run(0.2f);
    ASSERT_TRUE(g.controls.reload->progressT->gameObject()->activeInHierarchy());
    const PixelImage img = Draw();
    if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS"))
        WritePng(std::filesystem::path(dir) / "reload.png", img);
    const Vector3 at = g.controls.reload->progressT->transform()->position();
    int dark = 0, bright = 0;
    for (int y = static_cast<int>(at.y) - 8; y <= static_cast<int>(at.y) + 8; ++y)
        for (int x = static_cast<int>(at.x) - 20; x <= static_cast<int>(at.x) + 20; ++x) {
            const Color32 c = img.At(x, y);
            // Dark and bright both need all three channels to agree. The grey pixels at the edges
            // of the digits count as neither.
            dark += c.r < 90 && c.g < 90 && c.b < 90;
            bright += c.r > 200 && c.g > 200 && c.b > 200;
        }
    EXPECT_GT(dark, 40) << "a dark ground under the digits";
    EXPECT_GT(bright, 10) << "white digits on it";
}

// The first grenade and one used again from the pool after the remains went both blow up.
TEST_F(TrainingDrawTest, AGrenadeBlowsUpInAFireballAndSmoke) {
    Build(1);
    Select(5);
    GameObject* first = nullptr;
    // The second round repeats the first with the object that went back to the pool, so state left
    // over from the first blast would show here.
    for (int round = 0; round < 2; ++round) {
        g.controls.fire->Press();
        Run(1.0f);
        g.controls.fire->Release();
        Run(0.2f);
        GameObject* grenade = GameObject::Find("grenade");
        ASSERT_NE(grenade, nullptr);
        // Remembered for the second round; in the first the comparison below holds by itself.
        if (round == 0) first = grenade;
        EXPECT_EQ(grenade, first) << "the second throw takes the first grenade back";
        mina* body = grenade->GetComponentInChildren<mina>(true);
        ASSERT_NE(body, nullptr);
        // Runs until the grenade reports its end, for at most 400 frames, so one that does not go
        // off fails the assertion below.
        for (int i = 0; i < 400 && !body->end; ++i)
            Frames(1, kFrame);
        ASSERT_TRUE(body->end);
        // Gives the fireball a few frames to grow before the picture is taken.
        Frames(6, kFrame);
        const PixelImage blast = Draw();
        if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS"))
            WritePng(std::filesystem::path(dir) / ("grenade" + std::to_string(round + 1) + ".png"),
                     blast);
        // Hot colours: strong red, some green, little blue.
        int fire = 0;
        for (int y = 0; y < blast.height; ++y)
            for (int x = 0; x < blast.width; ++x) {
                const Color32 c = blast.At(x, y);
                // The gap between red and blue sets fire apart from white: (230, 120, 40) counts,
                // (255, 255, 255) does not.
                fire += c.r > 200 && c.g > 60 && c.b < 120 && c.r > c.b + 100;
            }
        EXPECT_GT(fire, 200) << "a fireball fills part of the view, throw " << round + 1;
        EXPECT_NE(body->exp->transform()->Find("smoke"), nullptr);
        EXPECT_NE(body->exp->transform()->Find("debris"), nullptr);
        // The remains go, and the grenade slot is ready again.
        Run(mina::kRemainsTime + 0.5f);
        EXPECT_FALSE(grenade->activeSelf());
        Select(5);
    }
}

// The constant vignette darkens the corners of the yard and leaves the middle and the HUD's
// controls as they are: it lies under them.
TEST_F(TrainingDrawTest, TheVignetteDarkensTheCornersUnderTheHud) {
    Build(1);
    Run(0.5f);
    ASSERT_TRUE(g.hud.vignette);
    const PixelImage on = Draw();
    // The vignette is the one thing switched between the pictures. Drawing may still move the
    // scene on a little, so the middle is compared with a small tolerance.
    g.hud.vignette->gameObject()->SetActive(false);
    const PixelImage off = Draw();
    g.hud.vignette->gameObject()->SetActive(true);
    ASSERT_EQ(on.width, kWidth);
    if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS")) {
        WritePng(std::filesystem::path(dir) / "vignette_on.png", on);
        WritePng(std::filesystem::path(dir) / "vignette_off.png", off);
    }
    // Mean brightness over a square, a sum of the three channels.
    const auto mean = [](const PixelImage& img, int cx, int cy, int half) {
        double sum = 0.0;
        int n = 0;
        // The upper bound is left out, so a half size of 12 gives 24 by 24 pixels. Unlike Changed,
        // this reads without a bounds check, so the square must lie inside the picture.
        for (int y = cy - half; y < cy + half; ++y)
            for (int x = cx - half; x < cx + half; ++x) {
                const Color32 c = img.At(x, y);
                sum += c.r + c.g + c.b;
                ++n;
            }
        return sum / n;
    };
    // Also used as the distance of the centres from the edges: the left squares cover columns 0 to
    // 23 and the right ones 936 to 959, just inside the picture.
    const int half = 12;
    const int corners[4][2] = {{half, half},
                               {kWidth - half, half},
                               {half, kHeight - half},
                               {kWidth - half, kHeight - half}};
    for (const auto& [x, y] : corners) {
        const Vector3 at{static_cast<float>(x), static_cast<float>(y), 0};
        if (Changed(on, off, at, half) == 0) continue;  // a control sits on this corner
        // Darker by more than 15%: a corner with a mean of 400 must fall below 340.
        EXPECT_LT(mean(on, x, y, half), mean(off, x, y, half) * 0.85) << x << "," << y;
    }
    int darkened = 0;
    for (const auto& [x, y] : corners)
        darkened += mean(on, x, y, half) < mean(off, x, y, half) * 0.85;
    // Corners under a control are passed over above, so this count makes sure that at least two
    // were really darkened.
    EXPECT_GE(darkened, 2) << "the corners are darker";
    // Over a square of 80 by 80 pixels the mean sum of the three channels may differ by at most 3.
    EXPECT_NEAR(mean(on, kWidth / 2, kHeight / 2, 40), mean(off, kWidth / 2, kHeight / 2, 40), 3.0)
        << "the middle is as it was";
    // The HUD is drawn over it: the health bar in the shaded corner keeps its colour.
    Vector3 bar[4];
    RectTransform::Of(g.hud.health->healthBar->gameObject())->GetWorldCorners(bar);
    // Halfway between opposite corners is the middle of the bar, wherever its pivot sits.
    const Vector3 mid = (bar[0] + bar[2]) * 0.5f;
    const Color32 a = on.At(static_cast<int>(mid.x), static_cast<int>(mid.y));
    const Color32 b = off.At(static_cast<int>(mid.x), static_cast<int>(mid.y));
    // The colours must match exactly: even a light shade over the bar would change them.
    EXPECT_EQ(a, b) << "the health bar is not shaded";
}

}  // namespace
}  // namespace kravix
