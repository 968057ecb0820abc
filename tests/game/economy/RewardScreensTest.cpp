// The case screen, the loot-box machine and the rewards screen run headless: paying exactly the
// price, leaving in the middle of a spin or before opening, the thousandth box, golden boxes and
// the bonus round, the daily bonus and rewarded advertisements, and damaged files that must not
// cost the player a prize.
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/ui/Selectable.h"
#include "game/common/BoxChoice.h"
#include "game/common/ShopState.h"
#include "game/economy/Constracts.h"
#include "game/economy/Inventory.h"
#include "game/economy/Pictures.h"
#include "game/economy/PrizeView.h"
#include "game/economy/keyses.h"
#include "game/economy/kravixMain.h"
#include "game/scenes/GameScenes.h"
#include "services/ads/AdScreen.h"
#include "services/ads/MobileAds.h"
#include "services/device/Device.h"
#include "tests/game/economy/EconomyFixture.h"

namespace kravix {
namespace {

// Common ground for the three screens: it registers the scenes, fixes the random seed and sets how
// advertisements behave. The helpers read results back from the saved files, so tests can tell
// what was written from what is only in memory.
class RewardScreensTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        RegisterGameScenes();
        ShopState::actS = 0;
        gameData::local = 0;
        Random::InitState(20261225u);
        // No advertisement on the way out unless a test asks for one.
        AdSettings s;
        // With a fill probability of zero every request fails to load. The short delay and the
        // countdown of one second let tests reach an outcome within a few dozen frames.
        s.fillProbability = 0.0;
        s.loadDelay = 0.1f;
        s.rewardedCountdown = 1.0f;
        MobileAds::SetSettings(s);
    }
    void TearDown() override {
        MobileAds::ResetSettings();
        EconomyTest::TearDown();
    }
    static std::string ActiveScene() { return SceneManager::GetActiveScene().name; }
    // Gives up after 50 frames without failing, so the caller still has to check the active scene.
    // The two further frames let the new scene get going.
    static void WaitFor(std::string_view scene) {
        for (int i = 0; i < 50 && ActiveScene() != scene; ++i)
            Frames(1);
        Frames(2);
    }
    // The named holder exists whether or not there is an error; what counts is whether its first
    // child is active. A scene without a holder counts as showing no error.
    static bool ErrorShown() {
        GameObject* holder = GameObject::Find("errorPanel");
        return holder && holder->transform()->GetChild(0)->gameObject()->activeSelf();
    }
    template <class T>
    static T* Screen(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Parses the profile from disk, not from gameData. If it cannot be parsed, the failure is
    // recorded and an empty profile is returned, so the caller can go on comparing.
    DataSaver SavedProfile() const {
        auto p = DataSaver::ParseProfile(Plain("data.kravix"));
        EXPECT_TRUE(p);
        return p.value_or(DataSaver{});
    }
    BoxRecord SavedBox(const std::string& id) const {
        pugi::xml_document doc = ReadXml("kravix");
        BoxRecord r;
        EXPECT_TRUE(ReadBoxRecord(doc, id, r));
        return r;
    }
};

// --- the case screen -------------------------------------------------------------------------

class CaseScreenTest : public RewardScreensTest {
  protected:
    keyses* OpenCaseScreen(int32_t id) {
        // The choice has to be made before the scene opens, because the screen picks its box from
        // it on loading. EXPECT is used here since ASSERT cannot stand in a function that returns
        // a value.
        BoxChoice::boxId = id;
        Open("keys");
        keyses* k = Screen<keyses>("keys");
        EXPECT_NE(k, nullptr);
        return k;
    }
    // The file a case prize is written to, or the profile for a currency prize.
    static std::string FileOf(const item& p) {
        // The weapon's class selects the file, with the first argument fixed at 0. Kinds other
        // than weapons and camouflage are taken to change only the profile.
        if (p.itemType == type::weapon)
            return std::string(FilesOfSlot(0, p.itemClass).owned) + ".xml";
        if (p.itemType == type::kamo) return std::string(KamoFileOfFolder(p.itemClass)) + ".xml";
        return "data.kravix";
    }
};

TEST_F(CaseScreenTest, MoneyExactlyThePriceAllowsTheOpeningAndLeavesNothing) {
    gameData::kr = 600;
    keyses* k = OpenCaseScreen(1);
    ASSERT_TRUE(k->ready());
    ASSERT_EQ(k->keysData->prices, "600");
    k->OpenCase(true);
    EXPECT_TRUE(k->opener);
    // The price leaves both the screen's own Money and the global balance at the moment of
    // opening, before the spin ends.
    EXPECT_EQ(k->Money, 0);
    EXPECT_EQ(gameData::kr, 0);
    EXPECT_FALSE(k->noMoney.root->activeSelf());
    k->SkipOpen();
    // Unless the prize was credits, nothing is left for a second opening.
    const int32_t left = gameData::kr;
    // The prize may itself have been credits, so the refusal is checked only when less than the
    // price is left. An ii of -1 means no prize is waiting to be stored: the refused opening drew
    // nothing.
    k->OpenCase(false);
    if (left < 600) {
        EXPECT_TRUE(k->noMoney.root->activeSelf());
        EXPECT_EQ(gameData::kr, left);
        EXPECT_EQ(k->ii, -1);
    }
}

TEST_F(CaseScreenTest, TheStripStopsWithTheDrawnPrizeUnderThePointer) {
    gameData::kr = 100000;
    keyses* k = OpenCaseScreen(1);
    for (int opening = 0; opening < 4; ++opening) {
        SCOPED_TRACE(opening);
        k->OpenCase(opening == 0);
        // The prize is already drawn when the strip starts to move. It is noted now because ii
        // goes back to -1 once the prize is stored.
        const int32_t drawn = k->ii;
        ASSERT_GE(drawn, 0);
        // The limit turns a spin that never ends into a failed assertion instead of a test that
        // hangs.
        for (int i = 0; i < 2000 && k->opener; ++i)
            Frames(1);
        ASSERT_FALSE(k->opener);
        EXPECT_FLOAT_EQ(k->posX, k->endX) << "the strip ends where it was meant to";
        // The picture whose span holds the pointer (x = 0 of the strip's band).
        const std::string want = k->keysData->prizes1[static_cast<size_t>(drawn)].picture;
        int under = 0;
        Transform* strip = k->itemsParent->transform();
        for (int c = 0; c < strip->childCount(); ++c) {
            auto* r = strip->GetChild(c)->gameObject()->GetComponent<RectTransform>();
            // A picture's place relative to the pointer is the strip's offset plus its own place
            // on the strip. With the strip at -1200, the picture at 1200 is centred. Those more
            // than half a step away are skipped, which leaves the one under the pointer.
            const float x = k->posX + r->anchoredPosition().x;
            if (std::abs(x) > keyses::kStep / 2) continue;
            ++under;
            EXPECT_NEAR(x, 0.0f, 0.5f) << "centred under the pointer";
            auto* pic = r->transform()->GetChild(1)->GetChild(0)->GetChild(1);
            EXPECT_EQ(pic->gameObject()->GetComponent<Image>()->sprite, EconomyPicture(want));
        }
        EXPECT_EQ(under, 1);
        Frames(40);
        EXPECT_TRUE(k->endScene->activeSelf());
        EXPECT_EQ(k->ii, -1) << "stored";
    }
}

TEST_F(CaseScreenTest, BackDuringTheSpinStoresThePrizeAndSavesBeforeLeaving) {
    gameData::kr = 5000;
    // The shop is opened first so that Back has a scene to return to.
    Open("shop");
    keyses* k = OpenCaseScreen(1);
    k->OpenCase(true);
    Frames(10);
    ASSERT_TRUE(k->opener);
    // Copied before Back is called, since Back stores the prize and clears ii, after which the
    // index could no longer be used.
    const item prize = k->keysData->prizes1[static_cast<size_t>(k->ii)].prize;
    const auto before = Snapshot();
    k->Back();
    EXPECT_EQ(k->ii, -1);
    // The snapshot was taken in the middle of the spin, so these changes are the work of Back
    // alone: both the profile and the file that holds the prize must be among them.
    const auto changed = Changed(before, Snapshot());
    EXPECT_NE(std::find(changed.begin(), changed.end(), "data.kravix"), changed.end());
    EXPECT_NE(std::find(changed.begin(), changed.end(), FileOf(prize)), changed.end());
    EXPECT_EQ(SavedProfile()._kr, gameData::kr);
    WaitFor("shop");
    EXPECT_EQ(ActiveScene(), "shop");
}

TEST_F(CaseScreenTest, ADamagedPrizeFileSellsNothingAndStaysAsItWas) {
    gameData::kr = 5000;
    // The text breaks off inside a closing tag, so it cannot be parsed. One such prize file is
    // enough to keep the screen from becoming ready, and an opening then takes no money.
    WritePlain("sht.xml", "<sht><item id=\"0\"><weapon>0</wea");
    const auto before = Snapshot();
    keyses* k = OpenCaseScreen(1);
    EXPECT_FALSE(k->ready());
    EXPECT_TRUE(ErrorShown());
    k->OpenCase(true);
    EXPECT_FALSE(k->opener);
    EXPECT_EQ(gameData::kr, 5000);
    k->Back();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CaseScreenTest, ThePrizeListShowsEveryPrizeOnce) {
    keyses* k = OpenCaseScreen(2);
    k->OpenInfo();
    ASSERT_TRUE(k->infoPanel->activeSelf());
    EXPECT_EQ(k->infoPrizeParent->transform()->childCount(),
              static_cast<int>(k->keysData->prizes1.size()));
    // The same call opens and closes the list, so the second one hides the panel.
    k->OpenInfo();
    EXPECT_FALSE(k->infoPanel->activeSelf());
}

// --- the loot-box machine --------------------------------------------------------------------

class MachineScreenTest : public RewardScreensTest {
  protected:
    kravixMain* OpenMachine(int32_t id) {
        BoxChoice::boxId = id;
        Open("kravix");
        kravixMain* k = Screen<kravixMain>("kravix");
        EXPECT_NE(k, nullptr);
        return k;
    }
    // A boxes file that holds only box `id` with its count and pending bonus round.
    static bool SaveBoxFile(const char* id, int32_t count, bool bonus) {
        // Written before the machine is opened, as the screen takes the count and the pending
        // bonus from this file when it loads.
        pugi::xml_document boxes;
        pugi::xml_node box = boxes.append_child("boxes").append_child("box");
        box.append_attribute("id") = id;
        box.append_child("bonus").text() = bonus ? "1" : "0";
        box.append_child("count").text() = count;
        return DataSaver::saveXmlFile("kravix", boxes);
    }
    // Buys n boxes and waits until they have dropped.
    static void Buy(kravixMain* k, int n) {
        for (int i = 0; i < n; ++i)
            k->BuyTouch();
        // Purchases are accepted at once, but the boxes drop one after another. The wait lasts
        // until boxes has caught up with boxC and no timer is running, or for 200 frames at most.
        for (int i = 0; i < 200 && (k->timer || k->boxes < k->boxC); ++i)
            Frames(1);
    }
};

TEST_F(MachineScreenTest, MoneyExactlyThePriceBuysTheBoxAndTheFifthEndsTheRound) {
    gameData::vb = 1500;
    kravixMain* k = OpenMachine(1);
    ASSERT_TRUE(k->ready());
    ASSERT_EQ(k->prices[0], 1500);
    k->BuyTouch();
    EXPECT_EQ(k->boxC, 1);
    EXPECT_EQ(gameData::vb, 0);
    k->BuyTouch();
    EXPECT_TRUE(k->NoMoney.root->activeSelf());
    EXPECT_EQ(k->boxC, 1);
    // The screen keeps its own copy of the balance in Money, so both values are raised together.
    gameData::vb = k->Money = 100000;
    for (int i = 0; i < 6; ++i)
        k->BuyTouch();
    EXPECT_EQ(k->boxC, 5);
    EXPECT_EQ(k->mainPrice->text(), "");
    // Six touches buy only four more boxes, because the round already holds one and stops at five.
    // Each costs more than the last: 1800, 2200, 2700 and 3300 come to 10000, which leaves 90000.
    EXPECT_EQ(gameData::vb, 100000 - 1800 - 2200 - 2700 - 3300);
}

TEST_F(MachineScreenTest, BoughtBoxesFallAndSettleInsideTheMachine) {
    gameData::vb = 100000;
    kravixMain* k = OpenMachine(1);
    Buy(k, 5);
    Frames(400);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(k->machine.boxes()[i].settled) << i;
        EXPECT_TRUE(k->machine.Inside(k->machine.position(static_cast<int32_t>(i)))) << i;
        ASSERT_TRUE(k->dropped()[i]);
        // The widget on the screen must follow the simulated box exactly, so the simulation and
        // the picture cannot part ways.
        EXPECT_EQ(k->dropped()[i]->anchoredPosition().y,
                  k->machine.position(static_cast<int32_t>(i)).y);
    }
}

TEST_F(MachineScreenTest, TheThousandthBoxPaysTheTopPrizeAndTheCountIsSaved) {
    ASSERT_TRUE(SaveBoxFile("1", 999, false));
    gameData::vb = 100000;
    kravixMain* k = OpenMachine(1);
    ASSERT_EQ(k->count, 999);
    // The count starts at 999, so the first of the two boxes is the thousandth and the second is
    // drawn as usual. Both are counted, giving 1001.
    Buy(k, 2);
    k->OpenTouch();
    ASSERT_EQ(k->final1.size(), 2u);
    EXPECT_EQ(k->final1[0], static_cast<int32_t>(k->boxData->prizes1.size()) - 1);
    EXPECT_EQ(SavedBox("1").count, 1001);
    Frames(100);
    EXPECT_TRUE(k->resultsBack->activeSelf());
    k->Ok();
    EXPECT_FALSE(k->resultsBack->activeSelf());
    EXPECT_EQ(k->boxC, 0);
}

// How many times a clip whose name ends in `sound` started since the log was cleared.
int Heard(const NullAudioDevice& device, std::string_view sound) {
    int n = 0;
    // Clips are matched by the end of their names, so a folder in front of the name makes no
    // difference.
    for (const PlayedSound& p : device.played())
        n += p.clip.ends_with(sound);
    return n;
}

TEST_F(MachineScreenTest, BoxesAreHeardDroppingLandingAndOpeningAndATopPrizeRings) {
    NullAudioDevice* device = AudioSystem::Get().nullDevice();
    ASSERT_TRUE(device);
    // The next box is the thousandth: its first prize is the top one.
    ASSERT_TRUE(SaveBoxFile("1", 999, false));
    gameData::vb = 100000;
    kravixMain* k = OpenMachine(1);
    ASSERT_TRUE(k->landSound && k->dropSound && k->openSound && k->rareSound)
        << "every machine sound is generated";
    // Cleared once the screen is open, so sounds made while loading are not counted with those of
    // the boxes.
    device->ClearLog();
    Buy(k, 3);
    Frames(400);
    EXPECT_EQ(Heard(*device, "box_drop"), 3);
    EXPECT_EQ(Heard(*device, "box_land"), 3) << "each box is heard once, when it first strikes";
    EXPECT_EQ(Heard(*device, "box_open"), 0);
    EXPECT_EQ(Heard(*device, "box_rare"), 0);
    k->OpenTouch();
    EXPECT_EQ(Heard(*device, "box_open"), 1);
    Frames(100);
    ASSERT_EQ(k->final1.size(), 3u);
    EXPECT_EQ(k->final1[0], static_cast<int32_t>(k->boxData->prizes1.size()) - 1);
    // The rare sound comes with the results and not at the touch itself, and it plays once for the
    // round. Three boxes with a top prize among them still give one ring.
    EXPECT_EQ(Heard(*device, "box_rare"), 1);
    EXPECT_EQ(Heard(*device, "box_land"), 3) << "opening drops nothing";

    // A round whose prizes are all from the common end is not announced as rare.
    k->Ok();
    device->ClearLog();
    Buy(k, 1);
    k->OpenTouch();
    Frames(100);
    // This round is random, so the test works out from the draws whether any tier gave a prize of
    // the top rarity and expects one ring or none accordingly. Negative indexes are skipped, since
    // they name no prize.
    bool top = false;
    for (int32_t pos = 1; pos <= 3; ++pos) {
        const std::vector<int32_t>& drawn = pos == 1 ? k->final1 : pos == 2 ? k->final2 : k->final3;
        const size_t n = k->boxData->tier(pos).prizes.size();
        for (int32_t j : drawn)
            top = top || (j >= 0 && PrizeRarity(static_cast<size_t>(j), n) == kTopRarity);
    }
    EXPECT_EQ(Heard(*device, "box_rare"), top ? 1 : 0);
}

TEST_F(MachineScreenTest, LeavingRightAfterBuyingTwoBoxesGrantsThemAndCountsThem) {
    gameData::vb = 100000;
    kravixMain* k = OpenMachine(1);
    k->BuyTouch();
    k->BuyTouch();
    const int32_t paid = 100000 - 1500 - 1800;
    EXPECT_EQ(gameData::vb, paid);
    // Nothing has been opened yet: leaving does the drawing itself. Both boxes enter the count and
    // the results, so boxes that are paid for are not lost.
    k->back();
    EXPECT_EQ(SavedBox("1").count, 2);
    EXPECT_EQ(k->final1.size(), 2u);
    // The profile was written with what was paid and what was won.
    EXPECT_EQ(SavedProfile()._vb, gameData::vb);
    // The balance may be higher than what was left after paying, because a prize can be vb too; it
    // cannot be lower.
    EXPECT_GE(gameData::vb, paid);
}

TEST_F(MachineScreenTest, LeavingWhileTheResultsShowDrawsNothingMore) {
    gameData::vb = 100000;
    kravixMain* k = OpenMachine(1);
    Buy(k, 1);
    k->OpenTouch();
    k->back();
    // A second draw on leaving would make the count 2.
    EXPECT_EQ(SavedBox("1").count, 1);
}

TEST_F(MachineScreenTest, ThreeGoldenBoxesInARoundOpenTheBonusRound) {
    // A full round costs 11500, so even 400 rounds take 4600000 and the search cannot run out of
    // money.
    gameData::vb = 50000000;
    kravixMain* k = OpenMachine(1);
    int rounds = 0;
    for (; rounds < 400 && !k->bonus; ++rounds) {
        Buy(k, 5);
        // Leaves the loop with the lucky round bought but still unopened, so that the opening and
        // what follows can be checked step by step below. Rounds with fewer golden boxes are
        // opened and dismissed.
        if (k->bG > 2) break;
        k->OpenTouch();
        k->Ok();
    }
    ASSERT_GT(k->bG, 2) << "no round of three golden boxes in " << rounds;
    EXPECT_TRUE(k->bonus);
    k->OpenTouch();
    EXPECT_TRUE(SavedBox("1").bonus) << "a pending bonus round survives leaving";
    Frames(100);
    k->Ok();
    ASSERT_TRUE(k->bonusPanel->activeSelf());
    Frames(60);
    // The bonus prizes are free, so picking a box clears the saved flag and gives five prizes but
    // leaves the count of bought boxes alone.
    const int32_t before = SavedBox("1").count;
    k->boxClick(2);
    EXPECT_FALSE(k->bonus);
    EXPECT_EQ(k->final1.size(), 5u);
    EXPECT_FALSE(SavedBox("1").bonus);
    EXPECT_EQ(SavedBox("1").count, before);
    // A second pick is not another prize.
    const std::vector<int32_t> shown = k->final1;
    k->boxClick(3);
    EXPECT_EQ(k->final1, shown);
    Frames(100);
    k->BonusOk();
    EXPECT_FALSE(k->bonusPanel->activeSelf());
    EXPECT_TRUE(k->stand->activeSelf());
}

TEST_F(MachineScreenTest, APendingBonusRoundStartsOnTheNextVisit) {
    // The flag saved by an earlier visit is enough: the bonus panel takes the place of the stand
    // without any box being bought.
    ASSERT_TRUE(SaveBoxFile("2", 12, true));
    kravixMain* k = OpenMachine(2);
    EXPECT_TRUE(k->bonus);
    EXPECT_TRUE(k->bonusPanel->activeSelf());
    EXPECT_FALSE(k->stand->activeSelf());
}

TEST_F(MachineScreenTest, ADamagedBoxesFileSellsNothingAndIsNeverOverwritten) {
    WriteRaw("kravix.xml", "damaged");
    gameData::vb = 100000;
    // Taken after the damage is done, so the final comparison shows that the damaged file was
    // neither repaired nor replaced.
    const auto before = Snapshot();
    kravixMain* k = OpenMachine(1);
    EXPECT_FALSE(k->ready());
    EXPECT_TRUE(ErrorShown());
    k->BuyTouch();
    EXPECT_EQ(gameData::vb, 100000);
    k->back();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(MachineScreenTest, ADamagedPrizeFileSellsNothingSoNoPaidPrizeIsLost) {
    // The boxes file is fine here. A single damaged prize file is enough to refuse all sales,
    // since a drawn prize might have to go into it.
    WritePlain("engSkins.xml", "<engSkins><item");
    gameData::vb = 100000;
    const auto before = Snapshot();
    kravixMain* k = OpenMachine(1);
    EXPECT_FALSE(k->ready());
    k->BuyTouch();
    EXPECT_EQ(gameData::vb, 100000);
    k->back();
    EXPECT_EQ(Snapshot(), before);
}

// --- the rewards screen ----------------------------------------------------------------------

class ContractTest : public RewardScreensTest {
  protected:
    Constracts* OpenRewards() {
        Open("contract");
        Constracts* c = Screen<Constracts>("contract");
        EXPECT_NE(c, nullptr);
        return c;
    }
    // Writes a moment relative to now in the format of the saved bonus date. A negative number
    // gives a time already past.
    static std::string In(int64_t seconds) {
        return FormatDateTime(AddSeconds(LocalNow(), seconds), DeviceCulture());
    }
};

TEST(BonusWaitTest, RefusedBeforeTwentyFourHoursAndAvailableAfter) {
    const DateTime taken{2026, 3, 1, 12, 0, 0};
    // The stored date is the moment the next bonus falls due, a day after the last one, not the
    // moment it was taken.
    const std::string date = FormatDateTime(AddDays(taken, 1), DeviceCulture());
    struct Case {
        int64_t after;
        std::optional<int32_t> hours;
    } cases[] = {{0, 23},
                 {1, 23},
                 {5 * 3600, 18},
                 {23 * 3600 + 59 * 60, 0},
                 {24 * 3600, 0},
                 {24 * 3600 + 1, std::nullopt},
                 {30 * 3600, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(BonusWait(date, AddSeconds(taken, c.after)), c.hours) << c.after;
    EXPECT_EQ(BonusWait(std::nullopt, taken), std::nullopt);
    EXPECT_EQ(BonusWait(std::string("not a date"), taken), std::nullopt);
}

TEST_F(ContractTest, TheFirstBonusPaysAndThenWaitsTwentyThreeHours) {
    const int32_t vb = gameData::vb, kr = gameData::kr;
    Constracts* c = OpenRewards();
    ASSERT_TRUE(c->bonusBut->IsInteractable());
    c->EveryDayBonus();
    EXPECT_EQ(gameData::vb, vb + kDailyVb);
    EXPECT_EQ(gameData::kr, kr + kDailyKr);
    EXPECT_EQ(c->everyDText->text(), "ДО БОНУСА 23 Ч.");
    EXPECT_FALSE(c->bonusBut->IsInteractable());
    EXPECT_EQ(SavedProfile()._vb, vb + kDailyVb);
    EXPECT_FALSE(SavedProfile()._bonusDate.empty());
    // Called again, whatever calls it, it pays nothing.
    c->EveryDayBonus();
    EXPECT_EQ(gameData::vb, vb + kDailyVb);
}

TEST_F(ContractTest, ReopenedFiveHoursLaterItWaitsEighteenAndAfterADayItPays) {
    // A due time 19 hours ahead means the bonus was taken five hours ago. By the time the screen
    // reads it slightly less is left, so the whole hours come to 18.
    gameData::bonusDate = In(19 * 3600);
    Constracts* c = OpenRewards();
    EXPECT_EQ(c->everyDText->text(), "ДО БОНУСА 18 Ч.");
    EXPECT_FALSE(c->bonusBut->IsInteractable());
    const int32_t vb = gameData::vb;
    c->EveryDayBonus();
    EXPECT_EQ(gameData::vb, vb);

    gameData::bonusDate = In(-1);
    // The screen is opened again so that it works out the wait from the changed date; one second
    // past due is enough to pay.
    c = OpenRewards();
    EXPECT_TRUE(c->bonusBut->IsInteractable());
    c->EveryDayBonus();
    EXPECT_EQ(gameData::vb, vb + kDailyVb);
}

TEST_F(ContractTest, AnAdvertisementThatFailsToLoadPaysNothing) {
    const int32_t vb = gameData::vb, kr = gameData::kr, cr = gameData::cr;
    Constracts* c = OpenRewards();
    // The advertisement is requested when the screen opens, so waiting is all that is needed for
    // the failed load to show. The direct ShowAds call that follows must pay nothing either.
    Frames(20);
    EXPECT_EQ(c->adsText->text(), "ОШИБКА ЗАГРУЗКИ");
    EXPECT_FALSE(c->adsBut->IsInteractable());
    c->ShowAds();
    Frames(100);
    EXPECT_EQ(gameData::vb, vb);
    EXPECT_EQ(gameData::kr, kr);
    EXPECT_EQ(gameData::cr, cr);
}

TEST_F(ContractTest, AnAdvertisementClosedBeforeItsEndPaysNothing) {
    AdSettings s = MobileAds::settings();
    s.fillProbability = 1.0;
    // The long countdown makes sure the advertisement is still running when it is closed after ten
    // frames. The settings are changed before the screen opens, because its request goes out then.
    s.rewardedCountdown = 30.0f;
    MobileAds::SetSettings(s);
    const int32_t vb = gameData::vb;
    Constracts* c = OpenRewards();
    Frames(20);
    ASSERT_EQ(c->adsText->text(), "ПОСМОТРЕТЬ");
    ASSERT_TRUE(c->adsBut->IsInteractable());
    c->ShowAds();
    Frames(10);
    GameObject* panel = GameObject::Find("TestAd");
    ASSERT_NE(panel, nullptr);
    panel->GetComponent<AdScreen>()->closeButton->onClick.Invoke();
    Frames(10);
    EXPECT_EQ(gameData::vb, vb);
    // Closing early uses up the visit's offer: the button stays off and another call puts no new
    // advertisement on the screen.
    EXPECT_FALSE(c->adsBut->IsInteractable());
    c->ShowAds();
    Frames(10);
    EXPECT_EQ(GameObject::Find("TestAd"), nullptr);
}

TEST_F(ContractTest, AWatchedAdvertisementPaysOnceAVisit) {
    AdSettings s = MobileAds::settings();
    s.fillProbability = 1.0;
    MobileAds::SetSettings(s);
    const int32_t vb = gameData::vb, kr = gameData::kr, cr = gameData::cr;
    Constracts* c = OpenRewards();
    Frames(20);
    c->ShowAds();
    // The countdown is still the one second set by the fixture, so these frames are enough for the
    // advertisement to run to its end and pay.
    Frames(100);
    EXPECT_EQ(gameData::vb, vb + kAdVb);
    EXPECT_EQ(gameData::kr, kr + kAdKr);
    EXPECT_EQ(gameData::cr, cr + kAdCr);
    EXPECT_EQ(c->adsText->text(), "БОНУС ПОЛУЧЕН");
    EXPECT_EQ(SavedProfile()._cr, cr + kAdCr);
    // The second call in the same visit changes nothing, so the reward is not added twice.
    c->ShowAds();
    Frames(100);
    EXPECT_EQ(gameData::vb, vb + kAdVb);
}

}  // namespace
}  // namespace kravix
