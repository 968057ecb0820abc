// The inventory and the shop drawn through SDL's offscreen driver in both languages and three
// screen shapes: the offers and entries are on the screen, inside it, over the backdrop.
#include <cstdlib>

#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/sclad.h"
#include "game/economy/shop.h"
#include "game/scenes/GameScenes.h"
#include "tests/engine/render/Offscreen.h"
#include "tests/game/economy/EconomyFixture.h"

namespace kravix {
namespace {

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"16x9", 960, 540}, {"19.5x9", 1170, 540}, {"4x3", 720, 540}};

class ScreensDrawTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        RegisterGameScenes();
    }
    void TearDown() override {
        RenderSystem::Shutdown();
        EconomyTest::TearDown();
    }
    static bool Start(const Shape& s) {
        RenderSystem::Shutdown();
        if (!StartOffscreen(s.width, s.height)) return false;
        UiSystem::Install();
        return true;
    }
    static PixelImage Draw() { return DrawFrame(kFrame); }
    // Where the pictures go: KRAVIX_SCREENSHOTS when set, else the test's temporary folder.
    static std::filesystem::path Folder() {
        const char* dir = std::getenv("KRAVIX_SCREENSHOTS");
        return dir && *dir ? std::filesystem::path(dir)
                           : std::filesystem::path(::testing::TempDir());
    }
    // Pixels of a screen rectangle (fractions of the frame) unlike the given colour.
    static int Unlike(const PixelImage& img, float x0, float y0, float x1, float y1, Color32 c) {
        int n = 0;
        for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y)
            for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width);
                 ++x) {
                const Color32 p = img.At(x, y);
                if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) > 40) ++n;
            }
        return n;
    }
    // Every widget of the screen's canvas lies inside the screen (the drifting sky behind it is
    // meant to run past the edges).
    static void ExpectInside(const PixelImage& img) {
        for (Canvas* c : std::vector<Canvas*>(Canvas::roots()))
            if (c->gameObject()->name != "sky canvas")
                for (RectTransform* r : c->gameObject()->GetComponentsInChildren<RectTransform>()) {
                    if (r->gameObject()->GetComponent<Canvas>() ||
                        !r->gameObject()->activeInHierarchy())
                        continue;
                    // Scrolled entries may run past the list's edge; the list clips them.
                    if (r->gameObject()->GetComponentInParent<ScrollRect>() &&
                        !r->gameObject()->GetComponent<ScrollRect>())
                        continue;
                    const Rect w = r->worldRect();
                    EXPECT_GE(w.x, -1.0f) << r->gameObject()->name;
                    EXPECT_GE(w.y, -1.0f) << r->gameObject()->name;
                    EXPECT_LE(w.x + w.width, img.width + 1.0f) << r->gameObject()->name;
                    EXPECT_LE(w.y + w.height, img.height + 1.0f) << r->gameObject()->name;
                }
    }
};

TEST_F(ScreensDrawTest, BothScreensInBothLanguagesAndEveryShape) {
    for (const Shape& shape : kShapes) {
        if (!Start(shape)) GTEST_SKIP() << "no GL context from SDL's offscreen driver";
        for (int lang = 0; lang < 2; ++lang) {
            gameData::local = lang;
            const std::string suffix = std::string(lang ? "en" : "ru") + "-" + shape.name + ".png";

            Engine::Reset();
            Open("sclad");
            Frames(5);
            const PixelImage inventory = Draw();
            ASSERT_EQ(inventory.width, shape.width);
            WritePng(Folder() / ("sclad-weapons-" + suffix), inventory);
            ExpectInside(inventory);
            // The list holds entries.
            EXPECT_GT(Unlike(inventory, 0.0f, 0.3f, 0.5f, 0.9f, Color32(0, 0, 0, 255)), 1000)
                << suffix;
            auto* s = GameObject::Find("sclad")->GetComponent<sclad>();
            ASSERT_GT(s->kamoFrames.size(), 3u);
            s->kamoFrames[1]->touch();
            Frames(2);
            WritePng(Folder() / ("sclad-buy-" + suffix), Draw());
            s->kamoBuy.root->SetActive(false);
            s->kamoFrames[3]->touch();
            Frames(2);
            WritePng(Folder() / ("sclad-prize-" + suffix), Draw());
            s->kamoBuy.root->SetActive(false);
            s->navigSel(1);
            Frames(3);
            WritePng(Folder() / ("sclad-skins-" + suffix), Draw());
            s->navigSel(2);
            Frames(3);
            WritePng(Folder() / ("sclad-kamo-" + suffix), Draw());

            Engine::Reset();
            Open("shop");
            Frames(5);
            const PixelImage shopImage = Draw();
            WritePng(Folder() / ("shop-boxes-" + suffix), shopImage);
            ExpectInside(shopImage);
            auto* sh = GameObject::Find("shop")->GetComponent<shop>();
            sh->navigBut(1);
            Frames(3);
            WritePng(Folder() / ("shop-skins-" + suffix), Draw());
            sh->kravix("90", "Ветеран", 0);
            Frames(3);
            WritePng(Folder() / ("shop-buy-" + suffix), Draw());
            sh->buyPanel.root->SetActive(false);
            sh->navigBut(2);
            Frames(3);
            WritePng(Folder() / ("shop-cases-" + suffix), Draw());
        }
    }
}

TEST_F(ScreensDrawTest, AFullInventoryShowsTimeLeftAndPrizeCopies) {
    if (!Start(kShapes[0])) GTEST_SKIP() << "no GL context from SDL's offscreen driver";
    WriteXml("sht",
             "<sht><item id=\"0\"><weapon>0</weapon><count>0</count><kamo1>2</kamo1></item>"
             "<item id=\"1\"><weapon>1</weapon><count>3</count><kamo1>1</kamo1></item>"
             "<item id=\"2\"><weapon>2</weapon><count>t</count><day>" +
                 DayIn(2 * 86400 + 5 * 3600 + 60) + "</day><kamo1>0</kamo1></item></sht>");
    WriteXml("shtKamo",
             "<shtKamo><weapon id=\"0\"><kamo id=\"2\"/></weapon><weapon "
             "id=\"1\"><kamo id=\"1\"/></weapon></shtKamo>");
    gameData::local = 0;
    Open("sclad");
    Frames(5);
    auto* s = GameObject::Find("sclad")->GetComponent<sclad>();
    ASSERT_EQ(s->entryCount(), 3u);
    EXPECT_EQ(s->allWeap.at(2)->view.state->text(), "2 д. 5 ч.");
    EXPECT_EQ(s->allWeap.at(1)->view.state->text(), "300%");
    WritePng(Folder() / "sclad-full-ru-16x9.png", Draw());
    s->navigSel(2);
    Frames(3);
    EXPECT_EQ(s->entryCount(), 2u);
    WritePng(Folder() / "sclad-kamo-full-ru-16x9.png", Draw());
}

}  // namespace
}  // namespace kravix
