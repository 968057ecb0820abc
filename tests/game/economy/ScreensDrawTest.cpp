// The inventory and the shop drawn through SDL's offscreen driver in both languages and three
// screen shapes: the offers and entries are on the screen, inside it, over the backdrop.
#include "game/economy/sclad.h"
#include "game/economy/shop.h"
#include "tests/game/economy/DrawFixture.h"

namespace kravix {
namespace {

using ScreensDrawTest = EconomyDrawTest;

// Each pass of the two loops draws both screens for one shape and one language. Engine::Reset()
// comes before each Open(), and pointers such as s and sh are looked up after it and are not used
// past the next reset.
TEST_F(ScreensDrawTest, BothScreensInBothLanguagesAndEveryShape) {
    for (const DrawShape& shape : kShapes) {
        // GTEST_SKIP() returns from the whole test, so one shape that cannot start also leaves out
        // the shapes after it.
        if (!Start(shape)) GTEST_SKIP() << "no GL context from SDL's offscreen driver";
        for (int lang = 0; lang < 2; ++lang) {
            gameData::local = lang;
            // Keeps the pictures of the passes apart: lang 1 with a shape named 16x9 would give
            // "en-16x9.png", which follows each picture's own prefix.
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
            // Stops the test here, because the touches below index frames 1 and 3.
            ASSERT_GT(s->kamoFrames.size(), 3u);
            s->kamoFrames[1]->touch();
            Frames(2);
            WritePng(Folder() / ("sclad-buy-" + suffix), Draw());
            // The camouflage panel is hidden by hand, because the touch on frame 3 opens the same
            // one; the next picture then shows only what that touch brought up.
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
            // Opens the purchase panel directly with a price text and a name, so the picture does
            // not depend on where an offer stands in the list.
            sh->kravix("90", "Ветеран", 0);
            Frames(3);
            WritePng(Folder() / ("shop-buy-" + suffix), Draw());
            // Without this the open panel would still be there in the picture of the cases.
            sh->buyPanel.root->SetActive(false);
            sh->navigBut(2);
            Frames(3);
            WritePng(Folder() / ("shop-cases-" + suffix), Draw());
        }
    }
}

TEST_F(ScreensDrawTest, AFullInventoryShowsTimeLeftAndPrizeCopies) {
    if (!Start(kShapes[0])) GTEST_SKIP() << "no GL context from SDL's offscreen driver";
    // Three kinds of entry: count 0, count 3, and count "t", which goes with a day on which the
    // weapon runs out. The extra 60 seconds keep the remaining time above 2 days 5 hours while the
    // test runs; without them it would soon read 4 hours.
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
    // The count of 3 in the file is shown as a percentage, 3 * 100.
    EXPECT_EQ(s->allWeap.at(1)->view.state->text(), "300%");
    WritePng(Folder() / "sclad-full-ru-16x9.png", Draw());
    s->navigSel(2);
    Frames(3);
    // One camouflage for weapon 0 and one for weapon 1 make two entries; weapon 2 has none in the
    // file.
    EXPECT_EQ(s->entryCount(), 2u);
    WritePng(Folder() / "sclad-kamo-full-ru-16x9.png", Draw());
}

}  // namespace
}  // namespace kravix
