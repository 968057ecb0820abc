#pragma once
// The inventory's rules without its screen: which files and loadout keys a slot uses, how an
// owned item is described, and equipping and buying written through the save files.
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/Culture.h"
#include "game/economy/Catalogues.h"
#include "game/profile/ScladData.h"

namespace kravix {

// Slots of a class loadout (`actF`).
inline constexpr int32_t kPrimarySlot = 0, kSecondarySlot = 1, kMeleeSlot = 2;

// Rows of the inventory lists and of the shop's grid.
inline constexpr float kScladRow = 172.0f;
inline constexpr float kShopRow = 132.0f;

struct SlotFiles {
    std::string owned;      // the owned-item file ("sht".."snip", "pist", "knife")
    std::string kamo;       // its camouflage file ("shtKamo" ..)
    std::string catalogue;  // the camouflage catalogue ("weapons/kamoShturm" ..)
    int32_t folder = 1;     // weapon resource folder: the class 1..4, 5 pistols, 6 melee
    // Loadout keys written when an item is equipped; weapon is empty for the melee slot.
    std::string item, kamoKey, weapon;
};
// The files of slot actF for class cl (1..4).
SlotFiles FilesOfSlot(int32_t actF, int32_t cl);
// "sht", "med", "eng", "snip" for class 1..4.
std::string_view ClassName(int32_t cl);
// The camouflage catalogue and owned camouflage file of weapon folder 1..6.
std::string_view KamoCatalogueOfFolder(int32_t folder);
std::string_view KamoFileOfFolder(int32_t folder);

// Seconds since 1 January 1970 of a local time, for differences between two of them.
int64_t Seconds(const DateTime& t);

// What a listed entry shows for an owned item: the state icon (0 permanent, 1 prize copies,
// 2 time-limited) and its text ("2 д. 5 ч.", "300%", "").
struct EntryState {
    int32_t icon = 0;
    std::string text;
};
EntryState EntryDisplay(pugi::xml_node item, const DateTime& now);

// ceil(entries / columns) rows of `row` units.
float ListHeight(size_t entries, int32_t columns, float row);

// An int32 child text of an item (its weapon, skin or camouflage element), or fallback.
int32_t ItemInt(pugi::xml_node item, const char* child, int32_t fallback = 0);
// The item of a weapon or skin document with this id, or an empty node.
pugi::xml_node FindItem(const pugi::xml_document& doc, int32_t id);

enum class EquipResult { Unchanged, Equipped, SaveFailed };
// Puts item id (catalogue number weapW, camouflage kamoAct) into slot actF of class cl and saves
// that class's loadout file, and no other file. A failed save leaves the loadout as it was.
EquipResult EquipItem(int32_t actF, int32_t cl, int32_t id, int32_t weapW, int32_t kamoAct);
// The same for the skin slot.
EquipResult EquipSkin(int32_t cl, int32_t id, int32_t skinW);

// Whether the owned camouflage document lists camouflage kamoId of weapon weaponId; the
// weapon's own look (0) is owned once the weapon has an element.
bool KamoOwned(const pugi::xml_document& kamoData, int32_t weaponId, int32_t kamoId);
// Whether a skin document holds this skin for good (count "0").
bool SkinOwned(const pugi::xml_document& skins, int32_t skinNo);

enum class Purchase { Bought, Owned, NoMoney, SaveFailed, LoadFailed, ToBox, ToKeys };

// Buys camouflage offer for weapon weaponId into the loaded camouflage document of data, paying
// its price in crowns. Box and case prizes are not sold (ToBox, ToKeys). A purchase whose files
// cannot be written takes no crowns and leaves the files as they were (SaveFailed).
Purchase BuyKamo(ScladData& data, int32_t weaponId, const KamoOffer& offer);
// Buys skin skinNo of class cl for price crowns into the class's skin file.
Purchase BuySkin(int32_t cl, int32_t skinNo, int32_t price);

// Wears camouflage kamoId on the owned item itemId of the loaded weapon document (for class cl)
// and in the class's loadout; false when a file could not be written.
bool WearKamo(ScladData& data, int32_t actF, int32_t cl, int32_t itemId, int32_t kamoId);

}  // namespace kravix
