#pragma once
// The economy's catalogues, read from the game data: the camouflages of every weapon category
// with their names, the shop's offers and the box and case assets they name.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/economy/Cases.h"

namespace kravix {

// A text that is exactly a decimal int32, or nullopt.
std::optional<int32_t> IntText(std::string_view text);

struct KamoOffer {
    int32_t id = 0;     // camouflage number: the weapon model variant
    std::string file;   // picture name under "sclad/" + folder
    int32_t name = 0;   // index into the name list
    int32_t price = 0;  // crowns
    // Won in the loot-box game of this box, or from the cases of this box, instead of bought.
    std::optional<int32_t> box;
    std::optional<int32_t> keys;
};

struct KamoWeapon {
    int32_t id = 0;  // catalogue weapon number
    std::vector<KamoOffer> kamos;
    const KamoOffer* Find(int32_t kamoId) const;
};

struct KamoCatalogue {
    std::vector<KamoWeapon> weapons;
    const KamoWeapon* Find(int32_t weaponId) const;

    // "weapons/kamoShturm" .. "weapons/kamoKnife"; an empty catalogue (and a log line) when the
    // asset is missing or malformed.
    static std::shared_ptr<const KamoCatalogue> Load(std::string_view path);
};

// The camouflage names in document order ("weapons/kamoName"), in Russian.
const std::vector<std::string>& KamoNames();
// The name of index i in the interface language, or "" for an index outside the list.
std::string_view KamoName(int32_t i);

// A box ("kravix/" + id) or case ("keys/" + id) asset as the shop reads it.
struct boxData {
    std::string boxName;
    std::string boxNameEn;  // the English interface's name; the Russian one where it is missing
    int32_t boxCl = -1;     // class 1..4, -1 for every class
    int32_t coin = 0;       // 0 vb, 1 kr, 2 cr
    std::string prices;     // a box's price list name; a case's price text
    // The prizes and their chances: a case uses the first tier, the machine all four. A table
    // whose chances do not run up to 100, one per prize, is refused.
    std::vector<CasePrize> prizes1, prizes2, prizes3, prizesBonus;
    boxType boxItemText;

    // The name in the interface language.
    std::string_view name() const;

    // Tier 1..3, or 4 for the bonus round.
    struct Tier {
        const std::vector<CasePrize>& prizes;
        const std::vector<float>& chanses;
        const std::vector<countWin>& w;
        const std::vector<std::string>& texts;
    };
    Tier tier(int32_t pos) const;
    // The tier the better end of a golden box is drawn from: 3, or 2 when tier 3 is empty, or 0.
    int32_t goldenTier() const;

    static std::shared_ptr<const boxData> Load(std::string_view path);
};

struct ShopBox {
    int32_t id = 0;
    bool isNew = false;
};
struct ShopPrice {
    std::string name;
    int32_t value[5]{};
};
struct ShopSkin {
    int32_t cls = 1;
    int32_t icon = 0;
    int32_t price = 0;
    int32_t coin = 2;
    std::string name;
    std::string nameEn;
    bool isNew = false;
};

// The skin offer's name in the interface language.
std::string_view DisplayName(const ShopSkin& s);

// The four offer catalogues: "shop/boxes", "shop/prices", "shop/skins", "shop/keyses" (the
// cases use ShopBox as well).
struct ShopCatalogue {
    std::vector<ShopBox> boxes;
    std::vector<ShopPrice> prices;
    std::vector<ShopSkin> skins;
    std::vector<ShopBox> keyses;

    const ShopPrice* FindPrice(std::string_view name) const;
    static std::shared_ptr<const ShopCatalogue> Load();
};

}  // namespace kravix
