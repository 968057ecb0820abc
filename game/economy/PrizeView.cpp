/*
 * Turns a prize record into what the player sees: a title, a rarity and a coloured tile.
 * PrizeTitle chooses a lookup by the prize's type, and each lookup has a generic wording for
 * entries it cannot find. PrizeRarity maps a place in a table to a level, which the caller passes
 * on to the tile functions. CreatePrizeTile builds the widgets once and leaves their content to
 * ShowPrize, which can then be called again on the same tile.
 */
#include "game/economy/PrizeView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/UiFactory.h"
#include "game/character/weapons/Weapon.h"
#include "game/common/Localized.h"
#include "game/economy/Catalogues.h"
#include "game/economy/Inventory.h"
#include "game/economy/Pictures.h"
#include "game/economy/ScreenKit.h"

namespace kravix {
namespace {

std::string WeaponTitle(int32_t folder, int32_t number) {
    RegisterWeaponLoader();
    auto w =
        Resources::Load<Weapon>("weapons/" + std::to_string(folder) + "/" + std::to_string(number));
    return std::string(w ? DisplayName(*w) : Tr("Оружие", "Weapon"));
}

// The first skin matching both class and icon number wins. Without a match the title counts from
// one, so number 4 reads "Skin 5".
std::string SkinTitle(int32_t cl, int32_t number) {
    for (const ShopSkin& s : ShopCatalogue::Load()->skins)
        if (s.cls == cl && s.icon == number) return std::string(DisplayName(s));
    return std::string(Tr("Скин", "Skin")) + " " + std::to_string(number + 1);
}

// Goes from folder to catalogue, then to weapon by itemId, then to offer by kamiId. A miss at any
// step ends in the generic word.
std::string KamoTitle(const item& prize) {
    auto cat = KamoCatalogue::Load(KamoCatalogueOfFolder(prize.itemClass));
    const KamoWeapon* w = cat ? cat->Find(prize.itemId) : nullptr;
    const KamoOffer* k = w ? w->Find(prize.kamiId) : nullptr;
    return k ? std::string(KamoName(k->name)) : std::string(Tr("Камуфляж", "Camouflage"));
}

}  // namespace

// The meaning of itemId depends on the type: a weapon or skin number, or the count of experience
// or currency. Only those counted types use amount. The default branch names anything not listed a
// revive, so a new type needs its own case.
std::string PrizeTitle(const item& prize, std::string_view amount) {
    const std::string n = amount.empty() ? std::to_string(prize.itemId) : std::string(amount);
    switch (prize.itemType) {
        case type::weapon:
            return WeaponTitle(prize.itemClass, prize.itemId);
        case type::skin:
            return SkinTitle(prize.itemClass, prize.itemId);
        case type::kamo:
            return KamoTitle(prize);
        case type::xp:
            return n + std::string(Tr(" опыта", " XP"));
        case type::kred:
            return n + std::string(Tr(" кредитов", " credits"));
        case type::vb:
            return n + std::string(Tr(" кравиксов", " kravix"));
        case type::crown:
            return n + std::string(Tr(" корон", " crowns"));
        case type::grenade:
            return std::string(Tr("Граната", "Grenade"));
        default:
            return std::string(Tr("Реанимация", "Revive"));
    }
}

// Splits the table into five equal bands by integer division. With n = 10, entries 0 and 1 get 0,
// entry 2 gets 1 and entry 9 gets 45 / 10 = 4. Tables of two to four entries stop below the top:
// three entries give 0, 1 and 3. The early return also keeps an empty table from dividing by zero.
int32_t PrizeRarity(size_t j, size_t n) {
    if (n < 2) return 0;
    return std::clamp(static_cast<int32_t>(j * (kTopRarity + 1) / n), 0, kTopRarity);
}

Color32 RarityColour(int32_t rarity) {
    static constexpr Color32 colours[] = {{150, 156, 166, 255},
                                          {70, 140, 235, 255},
                                          {150, 90, 230, 255},
                                          {230, 70, 160, 255},
                                          {250, 190, 40, 255}};
    // The bound 4 is the table's last index and equals kTopRarity; all three have to change
    // together.
    return colours[std::clamp(rarity, 0, 4)];
}

PrizeTile CreatePrizeTile(std::string name, Transform* parent, Vector2 position, Vector2 size,
                          const CasePrize& prize, int32_t rarity, std::string_view title) {
    PrizeTile t;
    RectTransform* root = UiFactory::CreateRect(std::move(name), parent, position, size);
    t.root = root;
    // Created before the frame so that it lies behind it, and 1.35 times the tile's size so that
    // it shows around the edges.
    Image* glow = UiFactory::CreateImage("glow", root->transform(), {}, size * 1.35f,
                                         EconomyPicture("kravix/glow"));
    glow->raycastTarget = false;
    t.glow = glow;
    Image* frame = UiFactory::CreateImage("frame", root->transform(), {}, size);
    frame->raycastTarget = false;
    t.frame = frame;
    Transform* face = TileFace(frame, Color(0.09f, 0.1f, 0.13f, 0.95f));
    // A band of the rarity colour along the bottom, under the name.
    Image* band =
        UiFactory::CreateImage("band", face, {0, -size.y / 2 + 6}, {size.x - 6, 6}, nullptr);
    band->raycastTarget = false;
    t.band = band;
    t.picture =
        UiFactory::CreateImage("picture", face, {0, size.y * 0.1f}, {size.x - 24, size.y * 0.58f});
    t.picture->preserveAspect = true;
    t.picture->raycastTarget = false;
    // A tenth of the tile's width, held between 20 and 26: 150 wide gives 20, 240 gives 24, 300
    // gives 26.
    t.name = Label("name", face, {0, -size.y * 0.34f}, {size.x - 12, size.y * 0.26f}, "",
                   std::clamp(static_cast<int>(size.x / 10), 20, 26));
    ShowPrize(t, prize, rarity, title);
    return t;
}

void ShowPrize(const PrizeTile& tile, const CasePrize& prize, int32_t rarity,
               std::string_view title) {
    const Color c(RarityColour(rarity));
    if (tile.glow) {
        tile.glow->color = c;
        // Set both ways, so a tile reused for a common prize loses the glow of the rare one before
        // it.
        tile.glow->gameObject()->SetActive(rarity >= 3);
    }
    if (tile.frame) tile.frame->color = c;
    if (tile.band) tile.band->color = c;
    if (tile.picture) tile.picture->sprite = EconomyPicture(prize.picture);
    if (tile.name) tile.name->SetText(title);
}

}  // namespace kravix
