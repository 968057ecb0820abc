// A death on the plant-the-bomb map drawn through SDL's offscreen driver, in both languages and
// at three screen shapes: the kill camera on the killer, the death panel with its countdown, and
// the spectating view on a team mate. Each picture is written as a PNG (into KRAVIX_SHOTS when
// it is set) and checked for the panel's texts, the countdown's red and the button.
#include <cstdlib>
#include <filesystem>

#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/combat/DamageRules.h"
#include "game/match/life/DeathPanel.h"
#include "tests/engine/render/Offscreen.h"
#include "tests/integration/FieldRoom.h"
#include "tests/integration/ScreenShapes.h"

namespace kravix::test {
namespace {

class LifeDrawTest : public FieldRoom, public ::testing::WithParamInterface<int> {
  protected:
    // The match runs headless; a window is opened for each picture alone, since drawing
    // every frame offscreen would take minutes.
    static PixelImage Draw(const Shape& shape, const std::string& file) {
        if (!StartOffscreen(shape.width, shape.height)) return {};
        // One frame is drawn for the picture; the rest of the moment runs headless.
        const PixelImage img = CaptureFrame([] { Play(1.0f / 60.0f); });
        StopOffscreen(shape.width, shape.height);
        Play(0.05f - 1.0f / 60.0f);
        const char* dir = std::getenv("KRAVIX_SHOTS");
        WritePng(std::filesystem::path(dir && *dir ? dir : ::testing::TempDir()) / file, img);
        return img;
    }
    // Pixels inside an element's box that pass `test`.
    template <class F>
    static int Count(const PixelImage& img, const GameObject* go, F test) {
        const Rect r = go->GetComponent<RectTransform>()->worldRect();
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                if (x >= 0 && y >= 0 && x < img.width && y < img.height && test(img.At(x, y))) ++n;
        return n;
    }
    static bool White(const Color32& c) { return c.r > 200 && c.g > 200 && c.b > 200; }
    static bool Red(const Color32& c) { return c.r > 180 && c.g < 90 && c.b < 90; }
};

TEST_P(LifeDrawTest, TheKillCameraTheDeathPanelAndSpectatingAreDrawn) {
    const Shape& shape = kShapes[GetParam() / 2];
    const int local = GetParam() % 2;
    if (!StartOffscreen(shape.width, shape.height)) GTEST_SKIP() << "no offscreen GPU context";
    StopOffscreen(shape.width, shape.height);
    UiSystem::Install();
    gameData::local = local;
    StartField(1, 2, true);
    ASSERT_TRUE(scene.spawnPos1 && scene.spawnPos1->childCount() >= 2);
    Player& victim = *mates.first;
    Player& mate = *mates.second;
    Player& killer = *enemies.first;
    Transform* spawns = scene.spawnPos1.get();
    const Vector3 at = spawns->GetChild(0)->position();
    const Quaternion facing = spawns->GetChild(0)->rotation();
    Place(victim, at, facing);
    Place(mate, spawns->GetChild(1)->position(), facing);
    Place(killer, at + facing * Vector3(1.5f, 0.0f, 7.0f), facing * Quaternion::Euler(0, 180, 0));
    Place(*enemies.second, scene.spawnPos2->GetChild(0)->position());
    ViewOf(victim);
    // Only the victim's screen is in the picture: the other players' room canvases go.
    for (Player* p : ps)
        if (p != &victim && p->entry.waitingRoom)
            p->entry.waitingRoom->transform()->parent()->gameObject()->SetActive(false);
    // A revive window longer than the kill camera, so the panel opens on its countdown.
    Game(victim).resTime = 8;
    Play(1.0f);
    const float hit = BulletDamage(SoldierOf(killer, killer)->w_manager.m_weapon->w_actual->stats,
                                   0, 5.0f, false);
    for (int i = 0; i < 100 && !SoldierOf(victim, victim)->states.isDead; ++i) {
        Game(killer).SendDamage(hit, killer.actor(), kSlotMain, kKillBody, victim.actor());
        RunFor(0.15);
    }
    Play(1.0f);
    ASSERT_TRUE(SoldierOf(victim, victim)->states.isDead);
    const std::string stem = std::string("life-") + shape.name + (local ? "-en" : "-ru");
    const PixelImage kill = Draw(shape, stem + "-killcam.png");
    ASSERT_GT(kill.width, 0);
    EXPECT_TRUE(view.camera->killerKamera);
    GameObject* bar = Game(victim).deathBar.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(Shown(bar));

    Play(InputHandler::kKillCameraTime);
    ASSERT_TRUE(Shown(bar));
    const PixelImage panel = Draw(shape, stem + "-deathpanel.png");
    auto* death = bar->transform()->parent()->gameObject()->GetComponent<DeathPanel>();
    ASSERT_NE(death, nullptr);
    EXPECT_GT(Count(panel, bar->transform()->GetChild(0)->Find("title")->gameObject(), White), 50);
    EXPECT_GT(Count(panel, death->timerD->gameObject(), Red), 30) << "the countdown in red";

    // The body goes; plant-the-bomb's rules turn the panel to spectating and tell the view.
    for (int i = 0; i < 100 && SoldierOf(victim, victim)->activeModel->activeSelf(); ++i)
        Play(0.1f);
    ASSERT_FALSE(SoldierOf(victim, victim)->activeModel->activeSelf());
    Play(1.5f);
    EXPECT_FALSE(bar->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(bar->transform()->GetChild(1)->gameObject()->activeSelf());
    const PixelImage watch = Draw(shape, stem + "-spectate.png");
    EXPECT_EQ(view.camera->target->gameObject()->GetComponentInParent<StatesManager>(),
              SoldierOf(victim, mate));
    EXPECT_GT(Count(watch, death->next->gameObject(), White), 30) << "the button's label";
}

INSTANTIATE_TEST_SUITE_P(Shapes, LifeDrawTest, ::testing::Range(0, 6));

}  // namespace
}  // namespace kravix::test
