// The menus' top bar, the scene switches, the back key, the sky, and a walk through every menu.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/Localized.h"
#include "game/common/ShopState.h"
#include "game/common/MenuSprites.h"
#include "game/menus/UI.h"
#include "game/menus/skyMove.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/menus/MenuFixture.h"

namespace kravix {
namespace {

class TopBarTest : public MenuTest {
  protected:
    static UI* Bar() {
        GameObject* go = GameObject::Find("UI");
        return go ? go->GetComponent<UI>() : nullptr;
    }
};

TEST_F(TopBarTest, TheBarShowsTheProfileAndTheRankPictureAtItsNativeSize) {
    LoadProfile();
    gameData::nikname = "Volk";
    gameData::rank = 70;
    gameData::vb = 123;
    Open("states");
    UI* ui = Bar();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->bottom[0]->text(), "Volk");
    EXPECT_EQ(ui->bottom[1]->text(), "123");
    EXPECT_EQ(ui->bottom[2]->text(), "5000");
    EXPECT_EQ(ui->bottom[3]->text(), "100");
    ASSERT_TRUE(ui->rankIcon->sprite);
    EXPECT_EQ(ui->rankIcon->sprite, RankSprite(70));
    EXPECT_EQ(ui->rankIcon->rectTransform()->sizeDelta, ui->rankIcon->sprite->nativeSize());
    EXPECT_EQ(ui->rankIcon->sprite->nativeSize(), Vector2(64, 64));

    gameData::kr = 42;
    GameObject::Find("UI")->SendMessage("updText");
    EXPECT_EQ(ui->bottom[2]->text(), "42");
}

TEST_F(TopBarTest, EveryRankHasItsOwnPictureAndTiersDiffer) {
    for (int32_t r = 1; r <= kRankCount; ++r) {
        auto s = RankSprite(r);
        ASSERT_TRUE(s) << r;
        EXPECT_EQ(s->nativeSize(), Vector2(64, 64)) << r;
    }
    // Ranks 7 and 70 belong to tiers of other shapes and colours: their outlines cover other
    // pixels, and the mean colours of their faces (the coloured pixels, not the white chevrons or
    // the black outline) differ clearly.
    auto mean = [](int32_t r, int& covered) {
        const Texture& t = *RankSprite(r)->texture;
        double sum[3] = {0, 0, 0};
        covered = 0;
        int coloured = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                const Color32 c = t.GetPixel(x, y);
                if (c.a < 128) continue;
                ++covered;
                if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 40) continue;
                ++coloured;
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
            }
        return std::array<double, 3>{sum[0] / coloured, sum[1] / coloured, sum[2] / coloured};
    };
    int coverA = 0, coverB = 0;
    const auto a = mean(7, coverA), b = mean(70, coverB);
    EXPECT_GT(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), 40.0);
    EXPECT_GT(std::abs(coverA - coverB), 200);
}

TEST_F(TopBarTest, AButtonForTheSceneShownDoesNothingAndOnlyKravixKeepsTheShopState) {
    Open("states");
    UI* ui = Bar();
    ASSERT_NE(ui, nullptr);
    ShopState::actS = 7;
    ShopState::posY = 120.0f;
    ui->LoadScene("states");
    Frames(3, kFrame);
    EXPECT_FALSE(SceneManager::isLoading());
    EXPECT_EQ(ShopState::actS, 7);
    EXPECT_EQ(ui->loadAnim.get() != nullptr && ui->loadAnim->activeSelf(), false);

    // An empty stand-in under "kravix": only the state is looked at.
    SceneManager::RegisterScene("kravix", [](Scene&) {});
    ui->LoadScene("kravix");
    EXPECT_EQ(ShopState::actS, 7);
    EXPECT_FLOAT_EQ(ShopState::posY, 120.0f);
    ASSERT_TRUE(ui->loadAnim);
    EXPECT_TRUE(ui->loadAnim->activeSelf());
    ASSERT_TRUE(Reach("kravix"));

    Engine::Reset();
    Open("states");
    ShopState::actS = 7;
    ShopState::posY = 120.0f;
    Bar()->LoadScene("main");
    EXPECT_EQ(ShopState::actS, 0);
    EXPECT_FLOAT_EQ(ShopState::posY, 0.0f);
    EXPECT_TRUE(Reach("main"));
}

TEST_F(TopBarTest, ASecondTapWhileASceneIsOnItsWayQueuesNothing) {
    Open("main");
    UI* ui = Bar();
    ASSERT_NE(ui, nullptr);
    ui->LoadScene("about");
    ui->LoadScene("states");
    ASSERT_TRUE(Reach("about"));
    Frames(20, kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "about");
    EXPECT_FALSE(SceneManager::isLoading());
}

TEST_F(TopBarTest, TheBackKeyQuitsOnlyOnTheMainMenu) {
    Open("states");
    PressBack();
    EXPECT_FALSE(Engine::quitRequested());
    ASSERT_TRUE(Reach("main"));
    Frames(2, kFrame);
    PressBack();
    EXPECT_TRUE(Engine::quitRequested());
}

TEST_F(TopBarTest, TheSkyStripsDriftLeftAndTakeTurns) {
    Open("about");
    GameObject* go = GameObject::Find("sky");
    ASSERT_NE(go, nullptr);
    skyMove* sky = go->GetComponent<skyMove>();
    ASSERT_NE(sky, nullptr);
    const float vR = sky->vR;
    EXPECT_FLOAT_EQ(vR, sky->Pos->sizeDelta.x);
    EXPECT_NEAR(sky->Pos2->anchoredPosition().x - sky->Pos->anchoredPosition().x, vR, 0.01f);
    const float x0 = sky->Pos->anchoredPosition().x;
    Frames(50, kFrame);
    EXPECT_NEAR(sky->Pos->anchoredPosition().x, x0 - 15.0f, 0.05f);
    // Long enough for each strip to wrap: they stay one width apart and on screen.
    Frames(static_cast<int>(vR / 15.0f / kFrame) + 10, kFrame);
    for (RectTransform* s : {sky->Pos.get(), sky->Pos2.get()}) {
        EXPECT_GT(s->anchoredPosition().x, -vR);
        EXPECT_LE(s->anchoredPosition().x, vR);
    }
    EXPECT_NEAR(std::abs(sky->Pos2->anchoredPosition().x - sky->Pos->anchoredPosition().x), vR,
                0.05f);
}

TEST_F(TopBarTest, AWalkThroughEveryMenuAndBack) {
    Open("main");
    const struct {
        const char* button;
        const char* scene;
    } steps[] = {{"states", "states"},   {"back", "main"},  {"about", "about"}, {"back", "main"},
                 {"polygon", "polygon"}, {"exit", "sclad"}, {"back", "main"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        Frames(2, kFrame);
        Click(s.button);
        ASSERT_TRUE(Reach(s.scene));
    }
    // The device back key leaves the statistics and about screens too.
    for (const char* screen : {"states", "about"}) {
        Frames(2, kFrame);
        Click(screen);
        ASSERT_TRUE(Reach(screen));
        Frames(2, kFrame);
        PressBack();
        EXPECT_TRUE(Reach("main")) << screen;
    }
}

// With the English interface no menu text shows Russian: every static text carries Localized.
TEST_F(TopBarTest, EveryMenuTextIsEnglishWithTheEnglishInterface) {
    // Cyrillic letters start with these UTF-8 bytes.
    const auto russian = [](const std::string& text) {
        return text.find_first_of("\xD0\xD1") != std::string::npos;
    };
    for (const char* scene : {"main", "states", "about"}) {
        SCOPED_TRACE(scene);
        Engine::Reset();
        LoadProfile(true);
        gameData::nikname = "Volk";
        Open(scene, 1);
        int seen = 0;
        GameObject* canvas = GameObject::Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        for (Text* t : canvas->GetComponentsInChildren<Text>()) {
            ++seen;
            EXPECT_FALSE(russian(t->text())) << t->gameObject()->name << ": " << t->text();
        }
        EXPECT_GT(seen, 8);
        // Hidden panels too: each label shows its English text.
        for (Localized* l : canvas->GetComponentsInChildren<Localized>(true))
            EXPECT_EQ(l->originalText->text(), l->local) << l->gameObject()->name;
    }
}

// On a first start the device language picks the interface, and the start scene leads to the
// main menu with its nickname editor open.
TEST_F(TopBarTest, AFirstStartOnAnEnglishDeviceOpensTheMenuInEnglish) {
    const struct {
        const char* language;
        const char* play;
    } cases[] = {{"en", "PLAY"}, {"ru", "ИГРАТЬ"}, {"uk", "ИГРАТЬ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Engine::Reset();
        gameData::ResetToInitial();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SetDeviceLanguage(c.language);
        SceneManager::LoadScene(kStartScene);
        ASSERT_TRUE(Reach("main"));
        Frames(2, kFrame);
        Text* play =
            ButtonNamed("play")->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
        EXPECT_EQ(play->text(), c.play);
        GameObject* editor = GameObject::Find("nikEd");
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->activeSelf());
    }
}

// The settings screen with its layout editor, and the training ground's HUD, speak English too.
TEST_F(TopBarTest, TheSettingsAndTheTrainingGroundAreEnglishWithTheEnglishInterface) {
    const auto russian = [](const std::string& text) {
        return text.find_first_of("\xD0\xD1") != std::string::npos;
    };
    LoadProfile();
    gameData::nikname = "Volk";
    Open("main", 1);
    Click("settings");
    Frames(2, kFrame);
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    int seen = 0;
    for (Text* t : canvas->GetComponentsInChildren<Text>(true)) {
        ++seen;
        EXPECT_FALSE(russian(t->text())) << t->gameObject()->name << ": " << t->text();
    }
    EXPECT_GT(seen, 40);
    Click("polygon");
    ASSERT_TRUE(Reach("polygon"));
    Run(0.5f);
    canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    for (Text* t : canvas->GetComponentsInChildren<Text>(true)) {
        // A weapon's name is its own, as the data gives it.
        if (t->gameObject()->name == "weaponName") continue;
        EXPECT_FALSE(russian(t->text())) << t->gameObject()->name << ": " << t->text();
    }
}

}  // namespace
}  // namespace kravix
