// The case screen, the loot-box machine and the rewards screen drawn through SDL's offscreen
// driver in both languages and three screen shapes, in each of their states: every widget inside
// the screen, the machine's boxes inside its glass, the strip and the prizes drawn.
#include "engine/math/Random.h"
#include "game/common/BoxChoice.h"
#include "game/economy/Constracts.h"
#include "game/economy/keyses.h"
#include "game/economy/kravixMain.h"
#include "services/ads/MobileAds.h"
#include "tests/game/economy/DrawFixture.h"

namespace kravix {
namespace {

class RewardDrawTest : public EconomyDrawTest {
  protected:
    void SetUp() override {
        EconomyDrawTest::SetUp();
        AdSettings s;
        s.fillProbability = 0.0;
        s.loadDelay = 0.05f;
        MobileAds::SetSettings(s);
        Random::InitState(7);
        gameData::vb = gameData::kr = 400000;
    }
    void TearDown() override {
        MobileAds::ResetSettings();
        EconomyDrawTest::TearDown();
    }
    // The screens run headless between pictures (a software-drawn frame every step took most of
    // the test's time); a window of the shape is opened for each picture alone.
    void Shot(const std::string& name, bool inside = true) {
        ASSERT_TRUE(Start(shape));
        const PixelImage img = Draw();
        RenderSystem::Shutdown();
        WritePng(Folder() / (name + "-" + suffix + ".png"), img);
        if (inside) ExpectInside(img);
        // Something is drawn over the backdrop in the screen's middle.
        EXPECT_GT(Unlike(img, 0.25f, 0.3f, 0.75f, 0.7f, Color32(0, 0, 0, 255)), 500) << name;
    }
    std::string suffix;
    DrawShape shape{};
};

TEST_F(RewardDrawTest, EveryStateInBothLanguagesAndEveryShape) {
    for (const DrawShape& s : kShapes) {
        if (!Start(s)) GTEST_SKIP() << "no GL context from SDL's offscreen driver";
        RenderSystem::Shutdown();
        shape = s;
        for (int lang = 0; lang < 2; ++lang) {
            gameData::local = lang;
            suffix = std::string(lang ? "en" : "ru") + "-" + shape.name;
            SCOPED_TRACE(suffix);

            Engine::Reset();
            BoxChoice::boxId = 1;
            Open("keys");
            keyses* k = GameObject::Find("keys")->GetComponent<keyses>();
            ASSERT_TRUE(k->ready());
            Frames(3);
            Shot("keys-idle", false);
            k->OpenCase(true);
            Frames(60);
            Shot("keys-spin", false);
            k->SkipOpen();
            Frames(3);
            Shot("keys-prize", false);
            k->CloseEnd();
            k->OpenInfo();
            Frames(3);
            Shot("keys-info", false);

            Engine::Reset();
            Open("kravix");
            kravixMain* m = GameObject::Find("kravix")->GetComponent<kravixMain>();
            ASSERT_TRUE(m->ready());
            Frames(3);
            Shot("kravix-idle");
            for (int i = 0; i < 5; ++i)
                m->BuyTouch();
            m->boxA[1] = m->boxA[3] = true;
            Frames(60 * 6);
            Shot("kravix-boxes");
            // The boxes lie inside the machine's glass on the screen too.
            const Rect glass = m->chamber->worldRect();
            for (const auto& box : m->dropped()) {
                ASSERT_TRUE(box);
                const Vector2 c = box->worldRect().center();
                EXPECT_TRUE(glass.Contains(c)) << box->gameObject()->name;
            }
            m->OpenTouch();
            Frames(90);
            Shot("kravix-results");
            m->bonus = true;
            m->Ok();
            Frames(60);
            Shot("kravix-bonus");
            m->boxClick(1);
            Frames(120);
            Shot("kravix-bonus-prize");
            m->BonusOk();
            m->openInfo();
            Frames(3);
            Shot("kravix-info");

            Engine::Reset();
            Open("contract");
            Frames(10);
            Shot("contract");
            GameObject::Find("contract")->GetComponent<Constracts>()->EveryDayBonus();
            Frames(3);
            Shot("contract-taken");
        }
    }
}

}  // namespace
}  // namespace kravix
