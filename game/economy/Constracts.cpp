/*
 * Runs a screen that gives a daily bonus and a one-time reward for watching an ad. The daily part
 * keeps the next allowed time in gameData::bonusDate, and BonusWait turns it into the hours shown
 * or into nothing when the bonus may be taken. The ad part is driven by events: Start attaches the
 * handlers and loads one ad, and each handler sets the text and button for its outcome. Both parts
 * add to the profile totals and then save the profile.
 */
#include "game/economy/Constracts.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/common/Localized.h"
#include "game/economy/Inventory.h"
#include "game/menus/UI.h"
#include "game/profile/DataSaver.h"
#include "game/profile/gameData.h"
#include "services/ads/AdSettings.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

// These two helpers skip a reference that is not set, so the handlers need no test of their own.
void SetText(const Ref<Text>& t, std::string_view ru, std::string_view en) {
    if (t) t->SetText(Tr(ru, en));
}

void Enable(const Ref<Button>& b, bool on) {
    if (b) b->SetInteractable(on);
}

}  // namespace

// An empty result means the bonus can be taken: no date, an unreadable one, or one already past.
// Hours are rounded down: with 1 h 30 min left, 5399 / 3600 gives 1. A date equal to now still
// waits and gives 0.
std::optional<int32_t> BonusWait(const std::optional<std::string>& bonusDate, const DateTime& now) {
    if (!bonusDate || bonusDate->empty()) return std::nullopt;
    auto date = ParseDateTime(*bonusDate, DeviceCulture());
    if (!date || !(now <= *date)) return std::nullopt;
    // What is left, read a moment later: a bonus taken just now waits 23 whole hours and more.
    const int64_t left = Seconds(*date) - Seconds(now);
    return static_cast<int32_t>(std::max<int64_t>(0, left - 1) / 3600 % 24);
}

void Constracts::Start() {
    rewardedAd = std::make_shared<RewardedAd>(kRewardedAdUnitId);
    // The handlers are attached before LoadAd, so the outcome of the load cannot be missed. They
    // capture this, which is why OnDestroy destroys the ad.
    rewardedAd->onAdLoaded.AddListener([this] { HandleRewardedAdLoaded(); });
    rewardedAd->onAdFailedToLoad.AddListener(
        [this](const AdError& e) { HandleRewardedAdFailedToLoad(e); });
    rewardedAd->onAdFailedToShow.AddListener(
        [this](const AdError& e) { HandleRewardedAdFailedToShow(e); });
    rewardedAd->onUserEarnedReward.AddListener(
        [this](const Reward& r) { HandleUserEarnedReward(r); });
    rewardedAd->onAdClosed.AddListener([this] { HandleRewardedAdClosed(); });
    // The button stays off until the ad has loaded, so a failed load needs no step to turn it off.
    Enable(adsBut, false);
    rewardedAd->LoadAd();
    if (BonusWait(gameData::bonusDate, LocalNow())) BonusEnded();
}

void Constracts::Update() {
    if (Input::backKeyDown()) UI::loading("main");
}

void Constracts::OnDestroy() {
    if (rewardedAd) rewardedAd->Destroy();
}

// Shows the waiting state and turns the bonus button off. When no wait is running it changes
// nothing.
void Constracts::BonusEnded() {
    const auto h = BonusWait(gameData::bonusDate, LocalNow());
    if (!h) return;
    if (everyDText)
        everyDText->SetText(std::string(Tr("ДО БОНУСА ", "NEXT BONUS IN ")) + std::to_string(*h) +
                            std::string(Tr(" Ч.", " H")));
    if (marker) marker->SetActive(true);
    Enable(bonusBut, false);
}

void Constracts::EveryDayBonus() {
    // Once in 24 hours, whatever calls it.
    if (BonusWait(gameData::bonusDate, LocalNow())) return;
    // The old date is kept, so a failed save can put back the totals and the date together.
    const std::optional<std::string> before = gameData::bonusDate;
    gameData::vb += kDailyVb;
    gameData::kr += kDailyKr;
    gameData::bonusDate = FormatDateTime(AddDays(LocalNow(), 1), DeviceCulture());
    if (!DataSaver::Save()) {
        // Not written, not given: the next visit must not find the bonus gone.
        gameData::vb -= kDailyVb;
        gameData::kr -= kDailyKr;
        gameData::bonusDate = before;
        ShowErrorPanel();
        return;
    }
    // Called only after the new date is set and saved, because it reads that date again to show
    // the wait.
    BonusEnded();
    RefreshBar();
    if (notif) notif->Play(Tr("Бонус получен!", "Bonus received!"));
}

void Constracts::ShowAds() {
    if (rewardedAd && rewardedAd->IsLoaded()) rewardedAd->Show();
}

void Constracts::HandleRewardedAdLoaded() {
    SetText(adsText, "ПОСМОТРЕТЬ", "WATCH");
    if (loading) loading->SetActive(false);
    // Once the reward has been given, a later load must not turn the button on again.
    Enable(adsBut, !rewarded_);
}

void Constracts::HandleRewardedAdFailedToLoad(const AdError&) {
    SetText(adsText, "ОШИБКА ЗАГРУЗКИ", "LOADING FAILED");
    if (loading) loading->SetActive(false);
}

void Constracts::HandleRewardedAdFailedToShow(const AdError&) {
    SetText(adsText, "ОШИБКА", "ERROR");
    Enable(adsBut, false);
}

void Constracts::HandleUserEarnedReward(const Reward&) {
    // The reward is paid once per screen object, however often the event arrives. The flag is set
    // before the totals change.
    if (rewarded_) return;
    rewarded_ = true;
    gameData::vb += kAdVb;
    gameData::kr += kAdKr;
    gameData::cr += kAdCr;
    if (!DataSaver::Save()) ShowErrorPanel();
    SetText(adsText, "БОНУС ПОЛУЧЕН", "REWARD RECEIVED");
    Enable(adsBut, false);
    RefreshBar();
    if (notif) notif->Play(Tr("Награда получена!", "Reward received!"));
}

void Constracts::HandleRewardedAdClosed() {
    // The ad has been shown, and LoadAd is called only in Start, so the button stays off for the
    // rest of the visit.
    Enable(adsBut, false);
}

}  // namespace kravix
