/*
 * Holds the lookup rules of a loadout, the choice of the save key and the reset of the
 * process-wide profile.
 */
#include "game/profile/gameData.h"

#include <cstdlib>

namespace kravix {

std::string SaveKeySetting() {
    const char* key = std::getenv("KRAVIX_SAVE_KEY");
    return key && *key ? std::string(key) : std::string(kDefaultSaveKey);
}

int32_t& Loadout::operator[](std::string_view key) {
    for (auto& [k, v] : entries_)
        if (k == key) return v;
    // Reading an absent key through this operator adds it as 0; Get does not. The growing vector
    // may move its entries, so earlier references can become invalid.
    entries_.emplace_back(std::string(key), 0);
    return entries_.back().second;
}

std::optional<int32_t> Loadout::Get(std::string_view key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return v;
    return std::nullopt;
}

Loadout& gameData::Set(int32_t c) {
    switch (c) {
        case 2:
            return set2;
        case 3:
            return set3;
        case 4:
            return set4;
        default:
            return set1;
    }
}

void gameData::ResetToInitial() {
    nikname.clear();
    xp = 0;
    rank = 1;
    gameClass = 1;
    vb = 50000;
    kr = 5000;
    cr = 100;
    bonusDate.reset();
    set1.clear();
    set2.clear();
    set3.clear();
    set4.clear();
    k = SaveKeySetting();
    // local is a reference, so this also resets the shared InterfaceLanguage::local.
    local = -1;
}

}  // namespace kravix
