#pragma once
// The rewards screen ("contract"): a daily bonus once every 24 hours and the reward for watching
// a rewarded advertisement to its end. A failed or skipped advertisement pays nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/io/Culture.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/economy/ScreenKit.h"
#include "services/ads/Advertisement.h"

namespace kravix {

inline constexpr int32_t kDailyVb = 10000, kDailyKr = 1000;
inline constexpr int32_t kAdVb = 5000, kAdKr = 500, kAdCr = 10;

// The hours part (0..23) of the wait until the next daily bonus, or nullopt when it can be
// taken at `now`: no date yet, a date that does not read, or a date already passed.
std::optional<int32_t> BonusWait(const std::optional<std::string>& bonusDate, const DateTime& now);

class Constracts : public MonoBehaviour {
  public:
    Ref<Text> everyDText;
    Ref<Text> adsText;
    Ref<Button> bonusBut;
    Ref<Button> adsBut;
    Ref<GameObject> marker;   // on the bonus button while it waits
    Ref<GameObject> loading;  // on the advertisement button while it loads
    Ref<PurchaseNotice> notif;
    std::shared_ptr<RewardedAd> rewardedAd;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void EveryDayBonus();
    void ShowAds();
    void BonusEnded();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const AdError& error);
    void HandleRewardedAdFailedToShow(const AdError& error);
    void HandleUserEarnedReward(const Reward& reward);
    void HandleRewardedAdClosed();

  private:
    bool rewarded_ = false;
};

}  // namespace kravix
