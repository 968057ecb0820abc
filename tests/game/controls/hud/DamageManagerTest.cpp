/*
 * Checks the damage markers and the kill banner of the combat HUD. The tests write the shared
 * player variables first and then either call Tick with a fixed step or raise an event, because
 * the manager reads the variables at those moments. The marker timer depends on the damage
 * strength changing, and the banner timer on the last kill. The last test leaves the ticking to
 * the scene's updater.
 */
#include "game/controls/touch/ControlSprites.h"
#include "tests/game/controls/hud/HudFixture.h"

namespace kravix {
namespace {

using DamageManagerTest = HudTest;

constexpr float kDt = 0.125f;  // exact in binary: timers reach their ends exactly

TEST_F(DamageManagerTest, SameStrengthAgainKeepsTheMarkersTimerAndANewOneRestartsIt) {
    DamageManager& dm = *hud.damage;
    refs->damage->value = 0.4f;
    for (int i = 0; i < 5; ++i)
        dm.Tick(kDt);
    EXPECT_FLOAT_EQ(dm.end, 0.625f);
    EXPECT_GT(dm.parts[0].trans->fillAmount, 0.0f);
    // The manager sees no change in the value, so its timer goes on from 0.625: two more ticks
    // reach 0.875 and the third reaches 1.0, where the strength is cleared.
    refs->damage->value = 0.4f;  // another hit leaving the same strength
    dm.Tick(kDt);
    dm.Tick(kDt);
    EXPECT_FLOAT_EQ(refs->damage->value, 0.4f);
    dm.Tick(kDt);
    EXPECT_FLOAT_EQ(refs->damage->value, 0.0f) << "1 s after the first hit the marker fades";
    EXPECT_FLOAT_EQ(dm.end, 0.0f);
    EXPECT_FLOAT_EQ(dm.curValue, 0.0f);

    refs->damage->value = 0.4f;
    for (int i = 0; i < 5; ++i)
        dm.Tick(kDt);
    // The timer restarts and counts this tick too, so it stands at 0.125. Six more ticks bring it
    // to 0.875, and the seventh to the 1 s end.
    refs->damage->value = 0.7f;  // a different strength: a new hit
    dm.Tick(kDt);
    EXPECT_FLOAT_EQ(dm.end, kDt);
    EXPECT_FLOAT_EQ(dm.curValue, 0.7f);
    for (int i = 0; i < 6; ++i)
        dm.Tick(kDt);
    EXPECT_FLOAT_EQ(refs->damage->value, 0.7f);
    dm.Tick(kDt);
    EXPECT_FLOAT_EQ(refs->damage->value, 0.0f);
}

TEST_F(DamageManagerTest, MarkerFillEasesTowardsTheStrength) {
    DamageManager& dm = *hud.damage;
    refs->damage->value = 1.0f;
    dm.Tick(0.02f);
    // One step of 0.02 s covers 0.3 of the way from 0 to 1, which is a rate of 15 per second.
    EXPECT_NEAR(dm.curDamage, 0.3f, 1e-4f);
    for (const DamageManager::Parts& p : dm.parts)
        EXPECT_NEAR(p.trans->fillAmount, 0.3f, 1e-4f);
}

struct KindCase {
    bool slide, jump, head;
    const char* text;
    const char* sprite;
};

TEST_F(DamageManagerTest, KillKindFollowsTheFlagsAtTheMomentOfTheKill) {
    // The second row sets both slide and jump and expects the slide text, so a slide takes
    // precedence over a jump. A head hit changes the text and the icon of either, and has its own
    // when it stands alone.
    const KindCase cases[] = {
        {true, false, true, "В подкате в голову!", "hud/slideHead"},
        {true, true, false, "В подкате!", "hud/slide"},
        {false, true, true, "В прыжке в голову!", "hud/jumpHead"},
        {false, true, false, "В прыжке!", "hud/jump"},
        {false, false, true, "В голову!", "hud/head"},
    };
    DamageManager& dm = *hud.damage;
    for (const KindCase& k : cases) {
        refs->isSlide->value = k.slide;
        refs->isJumping->value = k.jump;
        refs->inHead->value = k.head;
        // The count and the flags must be in place before Raise, since the banner is filled in
        // during that call.
        refs->killsInRound->value = 3;
        refs->localKiller->Raise();
        EXPECT_EQ(dm.killModeText->text(), k.text);
        EXPECT_EQ(dm.icon->sprite, ControlSprites::Load(k.sprite)) << k.text;
        EXPECT_TRUE(dm.kindGroup->activeSelf());
        EXPECT_EQ(dm.killT->text(), "УБИЙСТВ: 3");
    }
}

TEST_F(DamageManagerTest, BodyKillOnTheGroundShowsTheCountButNoKind) {
    DamageManager& dm = *hud.damage;
    refs->killsInRound->value = 1;
    refs->localKiller->Raise();
    EXPECT_EQ(dm.killT->text(), "УБИЙСТВ: 1");
    // With none of the three flags set there is no kind to name, so that group is hidden while the
    // count still shows.
    EXPECT_FALSE(dm.kindGroup->activeSelf());
    EXPECT_TRUE(dm.onKill);
    EXPECT_TRUE(dm.killAnim->IsPlaying(DamageManager::kFadeIn));
}

TEST_F(DamageManagerTest, BannerStaysThreeSecondsAfterTheLastKill) {
    DamageManager& dm = *hud.damage;
    refs->localKiller->Raise();
    // 16 ticks are 2 s. Without a restart by the second kill, the banner would go after one more
    // second; with it, 23 ticks reach 2.875 s and the 24th reaches 3 s.
    for (int i = 0; i < 16; ++i)
        dm.Tick(kDt);
    refs->localKiller->Raise();  // a second kill keeps it up
    EXPECT_FLOAT_EQ(dm.t, 0.0f);
    for (int i = 0; i < 23; ++i)
        dm.Tick(kDt);
    EXPECT_TRUE(dm.onKill);
    dm.Tick(kDt);
    EXPECT_FALSE(dm.onKill);
    EXPECT_TRUE(dm.killAnim->IsPlaying(DamageManager::kFadeOut));
}

TEST_F(DamageManagerTest, DeathTakesTheBannerDownAtOnce) {
    DamageManager& dm = *hud.damage;
    refs->localKiller->Raise();
    refs->damage->value = 0.5f;
    // Death does not wait for the banner's timer, and it clears the damage strength as well.
    refs->localDead->Raise();
    EXPECT_FALSE(dm.onKill);
    EXPECT_TRUE(dm.killAnim->IsPlaying(DamageManager::kFadeOut));
    EXPECT_FLOAT_EQ(refs->damage->value, 0.0f);
}

TEST_F(DamageManagerTest, TheUpdaterTicksItEachFrame) {
    refs->damage->value = 0.5f;
    // Tick is not called here, so the 2 x 0.25 s on the timer can come just from the frames. The
    // sum stays below the 1 s at which it would be cleared.
    Frames(2, 0.25f);
    EXPECT_NEAR(hud.damage->end, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace kravix
