#pragma once
// The fixed texts of the inventory and the shop, in Russian and English; the interface language
// chooses.
#include <string_view>

namespace kravix {

enum ScreenTextId {
    kWeaponsTabText,
    kSkinsTabText,
    kKamoTabText,
    kPrimaryText,
    kSecondaryText,
    kMeleeText,
    kDamageText,
    kRangeText,
    kFireRateText,
    kCarryText,
    kMagazineText,
    kBuyKamoText,
    kBuyText,
    kCloseText,
    kOkText,
    kToBoxText,
    kToCaseText,
    kBoxPrizeText,
    kCasePrizeText,
    kKamoBoughtText,
    kSkinBoughtText,
    kSaveFailedText,
    kLoadErrorText,
    kBoxesTabText,
    kShopSkinsTabText,
    kCasesTabText,
    kBuySkinText,
    kOwnedText,
    kOneBoxText,
    kAlreadyOwnedText,
    kNoMoneyText,
    kNoKamoText,
    kScreenTextCount
};

struct TextPair {
    std::string_view ru, en;
};
TextPair ScreenTexts(ScreenTextId id);
// The text in the interface language.
std::string_view ScreenText(ScreenTextId id);

enum class Purchase;
// The text of a purchase that did not go through.
std::string_view PurchaseMessage(Purchase p);

// Loads a menu scene through the loading screen; nothing when the game has no such scene.
void LeaveFor(std::string_view scene);

}  // namespace kravix
