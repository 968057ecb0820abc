/*
 * Checks the smaller HUD widgets: health bars, crosshair, updater, bound texts, name plates, the
 * status board, score rows and damage markers. Most tests write the shared player variables, raise
 * the event that announces the change, or let frames pass, and then read the widget's own state.
 * The plate and marker fixtures add the scene objects that their widgets follow. Positions on the
 * screen are measured against the centre of the 1920 x 1080 screen, at (960, 540).
 */
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "game/controls/hud/DamageMarker.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/controls/touch/ControlSprites.h"
#include "tests/game/controls/hud/HudFixture.h"

namespace kravix {
namespace {

using HealthBarTest = HudTest;
using CrosshairTest = HudTest;
using UpdaterTest = HudTest;
using BoundTextTest = HudTest;

void SetHealth(PlayerReferences& refs, float health, float armour) {
    // Both values are written before the event, because the bars take their new sizes when they
    // hear it.
    refs.currentHealth->value = health;
    refs.currentBrone->value = armour;
    refs.e_UpdateHealth->Raise();
}

TEST_F(HealthBarTest, BarsSlideToTheirSizesAndSnapAfterThreeSeconds) {
    UIHealthBar& h = *hud.health;
    SetHealth(*refs, 62.5f, 50.0f);
    // 62.5 health and 50 armour both give a width of 110, so the bars have different scales: 1.76
    // pixels a point for health and 2.2 for armour.
    EXPECT_EQ(h.hS, Vector2(110, 18));
    EXPECT_EQ(h.bS, Vector2(110, 12));
    EXPECT_TRUE(h.act);
    Frames(1, 0.05f);
    // After a single frame the bar must be on its way, between its old width and the 110 it slides
    // to.
    const float moving = h.healthBar->rectTransform()->sizeDelta.x;
    EXPECT_LT(moving, 220.0f);
    EXPECT_GT(moving, 110.0f);
    // With the frame before, this makes 62 x 0.05 = 3.1 s, just past the three seconds at which
    // the bars take their exact sizes and act is cleared.
    Frames(61, 0.05f);
    EXPECT_FALSE(h.act);
    EXPECT_EQ(h.healthBar->rectTransform()->sizeDelta, Vector2(110, 18));
    EXPECT_EQ(h.broneBar->rectTransform()->sizeDelta, Vector2(110, 12));
    // The killing hit leaves health below zero: the bar is empty, not negative.
    SetHealth(*refs, -30.0f, 0.0f);
    EXPECT_EQ(h.hS, Vector2(0, 18));
}

TEST_F(HealthBarTest, WarningLoopsAtFortyAndFinishesItsCycleAtFortyOne) {
    ClipAnimation& warning = *hud.health->damageAnim;
    SetHealth(*refs, 41.0f, 0.0f);
    EXPECT_FALSE(warning.isPlaying());
    // The limit includes 40 itself, while 41 is already outside it.
    SetHealth(*refs, 40.0f, 0.0f);
    EXPECT_TRUE(warning.IsPlaying(UIHealthBar::kWarning));
    EXPECT_TRUE(warning.IsLooping(UIHealthBar::kWarning));
    Frames(60, 0.05f);  // several cycles of the 0.8 s pulse
    EXPECT_TRUE(warning.IsPlaying(UIHealthBar::kWarning));
    // Leaving the low range switches off the looping and not the clip, so the pulse ends smoothly;
    // the 20 frames below are 1 s, longer than one 0.8 s cycle.
    SetHealth(*refs, 41.0f, 0.0f);
    EXPECT_TRUE(warning.IsPlaying(UIHealthBar::kWarning)) << "the current cycle runs on";
    EXPECT_FALSE(warning.IsLooping(UIHealthBar::kWarning));
    Frames(20, 0.05f);
    EXPECT_FALSE(warning.isPlaying());
    // Low again: it starts over.
    SetHealth(*refs, 12.0f, 0.0f);
    EXPECT_TRUE(warning.IsPlaying(UIHealthBar::kWarning));
    // Death must end the looping as well, though the health variable still says 12.
    refs->localDead->Raise();
    EXPECT_FALSE(warning.IsLooping(UIHealthBar::kWarning));
}

TEST_F(HealthBarTest, AHitFlashesTheWarningOnceAndAHealDoesNot) {
    ClipAnimation& warning = *hud.health->damageAnim;
    // The first reading gives the value that later ones are compared with: 80 is a drop and
    // flashes, 95 is a rise and does not.
    SetHealth(*refs, 100.0f, 0.0f);
    EXPECT_FALSE(warning.isPlaying());
    SetHealth(*refs, 80.0f, 0.0f);
    EXPECT_TRUE(warning.IsPlaying(UIHealthBar::kWarning)) << "the hit flashes the edge";
    // 80 is above the low limit, so the clip is played as a single flash and must stop by itself.
    EXPECT_FALSE(warning.IsLooping(UIHealthBar::kWarning));
    Frames(20, 0.05f);
    EXPECT_FALSE(warning.isPlaying()) << "once";
    SetHealth(*refs, 95.0f, 0.0f);
    EXPECT_FALSE(warning.isPlaying()) << "a heal is no hit";
}

TEST_F(CrosshairTest, OpensWithTheTargetAndSettlesAtTheRestingSpread) {
    Crosshair& cr = *hud.spread;
    refs->defaultSpread->value = 10.0f;
    refs->targetSpread->value = 50.0f;
    cr.Tick(0.01f);
    EXPECT_NEAR(cr.curSpread, 15.0f, 1e-3f);
    // The target closes 0.3 of its distance to the resting spread in this step: 50 - 0.3 x 40 =
    // 38.
    EXPECT_NEAR(refs->targetSpread->value, 38.0f, 1e-3f);
    // The parts move out from the centre by the current spread, part 0 upwards and part 3 to the
    // left.
    EXPECT_EQ(cr.parts[0].trans->anchoredPosition(), Vector2(0, 15));
    EXPECT_EQ(cr.parts[3].trans->anchoredPosition(), Vector2(-15, 0));
    // 200 steps are 2 s, enough for both the current and the target spread to come to rest at 10.
    for (int i = 0; i < 200; ++i)
        cr.Tick(0.01f);
    EXPECT_NEAR(cr.curSpread, 10.0f, 1e-2f);
    EXPECT_NEAR(refs->targetSpread->value, 10.0f, 1e-2f);
    cr.AddSpread(30.0f);
    // The target was near 10 and ends at 30, not 40: the amount is not added to what is there.
    EXPECT_FLOAT_EQ(refs->targetSpread->value, 30.0f);
}

TEST_F(UpdaterTest, SecondUpdaterRemovesItselfAndElementsTickInOrder) {
    UIUpdater* first = UIUpdater::singleton();
    ASSERT_EQ(first, hud.updater.get());
    GameObject* other = GameObject::Create("other");
    other->AddComponent<UIUpdater>();
    // The extra updater is gone after a frame, and its whole object with it, so an updater must
    // not share an object with anything that has to stay.
    Frames(1);
    EXPECT_EQ(UIUpdater::singleton(), first);
    EXPECT_EQ(GameObject::Find("other"), nullptr);
    ASSERT_GE(first->elements.size(), 2u);
    // The order of the list is the order of ticking, with the crosshair ahead of the damage
    // manager.
    EXPECT_EQ(first->elements[0].get(), hud.spread.get());
    EXPECT_EQ(first->elements[1].get(), hud.damage.get());
}

// Bots in one process each have a HUD in the same scene: the second HUD stays whole and the one
// updater ticks its crosshair too, so its shots' spread eases back after each shot.
TEST_F(UpdaterTest, ASecondHudInTheSceneKeepsItsWidgetsAndTheyTick) {
    // The second HUD has its own variables, so the spread easing back can be caused by nothing but
    // its own crosshair being ticked.
    std::shared_ptr<PlayerReferences> otherRefs = PlayerReferences::CreateAssets();
    CombatHud other = BuildCombatHud(root, *otherRefs);
    EXPECT_EQ(other.updater.get(), hud.updater.get()) << "one updater for the scene";
    otherRefs->defaultSpread->value = 10.0f;
    otherRefs->targetSpread->value = 50.0f;
    // This is 1.5 s of frames, in which the target goes from 50 to within 0.5 of the resting 10.
    Frames(30, 0.05f);
    ASSERT_TRUE(other.spread) << "the second HUD's crosshair is still there";
    EXPECT_NEAR(otherRefs->targetSpread->value, 10.0f, 0.5f);
    EXPECT_EQ(UIUpdater::singleton(), hud.updater.get());
}

TEST_F(BoundTextTest, AmmoAndWeaponTextsRefreshOnUpdateUI) {
    refs->curAmmo->value = 27;
    refs->curCarrying->value = 90;
    refs->currentWeapon->value = "АК-74";
    refs->e_UpdateUI->Raise();
    EXPECT_EQ(hud.ammo->target->text(), "27");
    EXPECT_EQ(hud.carrying->target->text(), "90");
    EXPECT_EQ(hud.weaponName->target->text(), "АК-74");
    // With no value the text must become empty, and not keep the name from the last refresh.
    refs->currentWeapon->value.reset();
    refs->e_UpdateUI->Raise();
    EXPECT_EQ(hud.weaponName->target->text(), "");
    // The number is written without padding zeros.
    hud.ammo->UpdateTextFromFloat(2.5f);
    EXPECT_EQ(hud.ammo->target->text(), "2.5");
}

TEST_F(BoundTextTest, AnInactivePanelDoesNotHear) {
    refs->curAmmo->value = 5;
    refs->e_UpdateUI->Raise();
    // The text stops listening along with its parent, so it keeps the 5 although the variable has
    // gone on to 6.
    hud.ammo->transform()->parent()->gameObject()->SetActive(false);
    refs->curAmmo->value = 6;
    refs->e_UpdateUI->Raise();
    EXPECT_EQ(hud.ammo->target->text(), "5");
}

// Adds a main camera, left at its starting pose, and a plate that follows a soldier. The plate is
// started with a non-zero first argument, since zero hides it.
class PlateTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        camObj->AddComponent<Camera>();
        soldier = GameObject::Create("soldier");
        plate = BuildNamePlate(hud.plates);
        plate->target = soldier->transform();
        plate->StartGame(1, "Боец", 2);
    }
    GameObject* soldier = nullptr;
    PlayerUI* plate = nullptr;
};

TEST_F(PlateTest, PlateFollowsItsPlayerAndHidesBehindTheCamera) {
    // The plate follows a point 2.1 above the soldier's position, so this height puts that point
    // on the camera's axis and the plate at the screen centre.
    soldier->transform()->SetPosition({0, -2.1f, 10});
    Frames(1);
    EXPECT_TRUE(plate->child->activeSelf());
    const Vector3 at = plate->transform()->position();
    EXPECT_NEAR(at.x, 960.0f, 0.5f);
    EXPECT_NEAR(at.y, 540.0f, 0.5f);
    // A point behind the camera can still project onto the screen, so its side has to be checked.
    // Just the child is hidden: the plate itself stays active and can show again when the soldier
    // comes back in front.
    soldier->transform()->SetPosition({0, -2.1f, -10});
    Frames(1);
    EXPECT_FALSE(plate->child->activeSelf());
    soldier->transform()->SetPosition({3, 0, 10});
    Frames(1);
    EXPECT_TRUE(plate->child->activeSelf());
}

TEST_F(PlateTest, StartGameKillerAndDeact) {
    EXPECT_EQ(plate->nik->text(), "Боец");
    EXPECT_EQ(plate->gameClass->sprite, ControlSprites::Load("teamIcon/2"));
    EXPECT_EQ(plate->gameClassD->sprite, ControlSprites::Load("teamIcon/2kill"));
    EXPECT_EQ(plate->gameClass->rectTransform()->sizeDelta, Vector2(48, 48));
    plate->Killer();
    EXPECT_TRUE(plate->killer->activeSelf());
    // The argument decides how much goes: true clears the killer mark and leaves the plate up,
    // false hides the whole plate. Act then brings it back with gameClassD hidden.
    plate->Deact(true);
    EXPECT_FALSE(plate->killer->activeSelf());
    EXPECT_TRUE(plate->gameObject()->activeSelf());
    plate->Deact(false);
    EXPECT_FALSE(plate->gameObject()->activeSelf());
    plate->Act();
    EXPECT_TRUE(plate->gameObject()->activeSelf());
    EXPECT_FALSE(plate->gameClassD->gameObject()->activeSelf());
    PlayerUI* hidden = BuildNamePlate(hud.plates);
    // Zero as the first argument hides the plate, whatever the name and the class.
    hidden->StartGame(0, "x", 1);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
}

TEST_F(PlateTest, WorldCrosshairSitsOnTheScreenPointOfItsTarget) {
    GameObject* go = GameObject::Create("pinned", root);
    RectTransform::Of(go);
    auto* pin = go->AddComponent<CrosshairPosition>();
    Frames(1);
    // The target lies on the camera's axis, so its screen point is the centre.
    pin->SetPosition({0, 0, 10});
    EXPECT_NEAR(go->transform()->position().x, 960.0f, 0.5f);
    EXPECT_NEAR(go->transform()->position().y, 540.0f, 0.5f);
}

TEST_F(PlateTest, StatusBoardShowsNameAndRankAndFacesTheCamera) {
    StatusBar* board = BuildStatusBar(soldier->transform());
    board->SetStatusBar("Боец", 12);
    EXPECT_EQ(board->nikname->text(), "Боец");
    EXPECT_EQ(board->rank->sprite, ControlSprites::Load("rank/Rank12"));
    // The board hangs under the soldier and would turn with him. If it did, its forward z would be
    // cos 70, about 0.34, and not 1.
    soldier->transform()->SetEulerAngles({0, 70, 0});
    Frames(1);
    const Vector3 f = board->transform()->forward();
    EXPECT_NEAR(f.z, 1.0f, 1e-3f) << "it looks the way the camera does";
    board->StartGame();
    EXPECT_FALSE(board->gameObject()->activeSelf());
}

TEST_F(HudTest, ScoreRowShowsThePlayerAndGreysOutTheDead) {
    playerInfoTab* row = BuildScoreRow(hud.team1Rows);
    row->Init("Боец", 7, 4, true);
    EXPECT_EQ(row->nik->text(), "Боец");
    EXPECT_EQ(row->rank->sprite, ControlSprites::Load("rank/Rank7"));
    EXPECT_EQ(row->gClass->sprite, ControlSprites::Load("teamIcon/4"));
    // The first two children are the row's background pieces, and both must carry the sprite for
    // the local player; the other row below must not have it on its first child.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(row->transform()->GetChild(k)->gameObject()->GetComponent<Image>()->sprite,
                  row->local);
    // The third argument marks the player as dead, which halves the alpha of the row's colours
    // until ResetPLayer restores them.
    row->UpdateKills(5, 2, true);
    EXPECT_EQ(row->killsText->text(), "5 / 2");
    EXPECT_EQ(row->nik->color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(row->rank->color, Color(1, 1, 1, 0.5f));
    row->ResetPLayer();
    EXPECT_EQ(row->killsText->color, Color::white());
    playerInfoTab* other = BuildScoreRow(hud.team1Rows);
    other->Init("Другой", 1, 1, false);
    EXPECT_NE(other->transform()->GetChild(0)->gameObject()->GetComponent<Image>()->sprite,
              other->local);
}

// Puts one marker on the HUD with a player and an attacker to point between. The fatal checks in
// SetUp keep a test body from running with a null marker.
class MarkerTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        player = GameObject::Create("player");
        attacker = GameObject::Create("attacker");
        GameObject* go = Instantiate(DamageMarker::kTemplate, hud.damageParent);
        ASSERT_NE(go, nullptr);
        marker = go->GetComponent<DamageMarker>();
        ASSERT_NE(marker, nullptr);
        marker->player = player->transform();
        marker->target = attacker->transform();
    }
    // Where the arrow is on the screen, from the centre.
    Vector2 ArrowOffset() {
        // The arrow is the marker's first child; its place shows both the direction and the
        // distance from the centre.
        const Vector3 p = marker->transform()->GetChild(0)->position();
        return {p.x - 960.0f, p.y - 540.0f};
    }
    GameObject* player = nullptr;
    GameObject* attacker = nullptr;
    DamageMarker* marker = nullptr;
};

struct MarkerCase {
    float playerYaw;
    Vector3 attacker;
    Vector2 direction;  // where the arrow should be, roughly
};

TEST_F(MarkerTest, ArrowPointsTowardsTheAttackerRelativeToTheView) {
    // Up on the screen is where the player looks. At yaw 0 an attacker at +x is to the right; at
    // yaw 90 the player faces +x, so the same attacker is straight ahead and one at +z is to the
    // left.
    const MarkerCase cases[] = {{0, {0, 0, 10}, {0, 1}},   {0, {10, 0, 0}, {1, 0}},
                                {0, {0, 0, -10}, {0, -1}}, {0, {-10, 0, 0}, {-1, 0}},
                                {90, {10, 0, 0}, {0, 1}},  {90, {0, 0, 10}, {-1, 0}}};
    for (const MarkerCase& mc : cases) {
        player->transform()->SetEulerAngles({0, mc.playerYaw, 0});
        attacker->transform()->SetPosition(mc.attacker);
        Frames(1);
        // The direction is compared at unit length, and the radius on its own below, so a failure
        // tells which of the two is off.
        const Vector2 off = ArrowOffset().normalized();
        EXPECT_NEAR(off.x, mc.direction.x, 1e-2f) << mc.playerYaw << " " << mc.attacker.x;
        EXPECT_NEAR(off.y, mc.direction.y, 1e-2f) << mc.playerYaw << " " << mc.attacker.z;
        EXPECT_NEAR(ArrowOffset().magnitude(), DamageMarker::kRadius, 0.5f);
    }
}

TEST_F(MarkerTest, KeepsTheLastSpotWhenTheAttackerGoesAndHidesAfterTwoSeconds) {
    attacker->transform()->SetPosition({10, 0, 0});
    Frames(1);
    // The marker has to remember where the attacker was, since its target no longer exists in the
    // frames that follow.
    Object::Destroy(attacker);
    Frames(1);
    EXPECT_GT(ArrowOffset().x, 200.0f);
    // 90 frames are 1.8 s, still short of the limit; the 30 after them bring the total to 2.4 s,
    // past it.
    Frames(90, 0.02f);
    EXPECT_TRUE(marker->gameObject()->activeSelf());
    Frames(30, 0.02f);
    EXPECT_FALSE(marker->gameObject()->activeSelf());
    // Taken from the pool again: shown for another two seconds.
    marker->gameObject()->SetActive(true);
    // One second is inside a fresh two-second span. Had the old time been kept, the marker would
    // have been hidden at once.
    Frames(50, 0.02f);
    EXPECT_TRUE(marker->gameObject()->activeSelf());
}

}  // namespace
}  // namespace kravix
