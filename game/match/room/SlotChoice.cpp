/*
 * Pure functions over a snapshot of the other players, which must not include the player himself.
 */
#include "game/match/room/SlotChoice.h"

namespace kravix {

std::optional<int32_t> LowestFreeSlot(const std::vector<SlotHolder>& others, int maxPlayers) {
    std::vector<bool> taken(static_cast<size_t>(maxPlayers > 0 ? maxPlayers : 0), false);
    // Slots outside the range are ignored. With 0 and 2 held the result is 1; with maxPlayers 0 or
    // less there is none.
    for (const SlotHolder& o : others)
        if (o.slot && *o.slot >= 0 && *o.slot < maxPlayers)
            taken[static_cast<size_t>(*o.slot)] = true;
    for (int i = 0; i < maxPlayers; ++i)
        if (!taken[static_cast<size_t>(i)]) return i;
    return std::nullopt;
}

std::optional<int32_t> ChooseSlot(int32_t self, std::optional<int32_t> current,
                                  const std::vector<SlotHolder>& others, int maxPlayers) {
    if (current && *current >= 0 && *current < maxPlayers) {
        bool contested = false;
        for (const SlotHolder& o : others)
            if (o.slot == current && (o.actor < self || o.settled)) contested = true;
        if (!contested) return current;
    }
    return LowestFreeSlot(others, maxPlayers);
}

bool EarlierPlayersSettled(int32_t self, const std::vector<SlotHolder>& others) {
    for (const SlotHolder& o : others)
        if (o.actor < self && (!o.slot || !o.settled)) return false;
    return true;
}

}  // namespace kravix
