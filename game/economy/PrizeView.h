#pragma once
// How a prize of a case or of the loot-box machine is shown: its name, its rarity colour by its
// place in its table (the last prizes are the rarest), and a tile with a glow behind rare ones.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/Cases.h"

namespace kravix {

// The prize's name in the interface language; `amount` is the count of an experience or
// currency prize ("" to take the case's own amount, itemId).
std::string PrizeTitle(const item& prize, std::string_view amount = "");

// Rarity 0 (common) .. kTopRarity (legendary) of entry j of n.
inline constexpr int32_t kTopRarity = 4;
int32_t PrizeRarity(size_t j, size_t n);
Color32 RarityColour(int32_t rarity);

struct PrizeTile {
    Ref<RectTransform> root;
    Ref<Image> frame;  // the rarity outline
    Ref<Image> band;
    Ref<Image> glow;
    Ref<Image> picture;
    Ref<Text> name;
};
// A tile of `size` under parent at position: the rarity outline, a dark face, the picture and
// the name under it; rare prizes (rarity 3 and up) get a glow around the tile.
PrizeTile CreatePrizeTile(std::string name, Transform* parent, Vector2 position, Vector2 size,
                          const CasePrize& prize, int32_t rarity, std::string_view title);

// Shows another prize on a tile made by CreatePrizeTile.
void ShowPrize(const PrizeTile& tile, const CasePrize& prize, int32_t rarity,
               std::string_view title);

}  // namespace kravix
