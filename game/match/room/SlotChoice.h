#pragma once
// Which team slot a joining player takes. Clients choose without asking each other, so two that
// enter together can pick the same slot before either sees the other's choice; the lower actor
// number keeps a contested slot and the other moves, and nobody creates a soldier until every
// player who joined earlier has settled.
#include <cstdint>
#include <optional>
#include <vector>

namespace kravix {

struct SlotHolder {
    int32_t actor = 0;
    // The published "team" property; none while the player has not chosen yet.
    std::optional<int32_t> slot;
    // The player's soldier exists, so his slot is final.
    bool settled = false;
};

// The lowest slot in 0..maxPlayers-1 that none of `others` holds; none when the room is full.
std::optional<int32_t> LowestFreeSlot(const std::vector<SlotHolder>& others, int maxPlayers);

// Keeps `current` unless a player with a lower actor number than `self` (or a settled one) holds
// it, else the lowest free slot.
std::optional<int32_t> ChooseSlot(int32_t self, std::optional<int32_t> current,
                                  const std::vector<SlotHolder>& others, int maxPlayers);

// Every player with a lower actor number has published a slot and settled, so `self` may create
// his soldier with his slot.
bool EarlierPlayersSettled(int32_t self, const std::vector<SlotHolder>& others);

// Slots below maxPlayers / 2 are team 1 (Vortane), the others team 2 (Grimholde).
inline bool IsGrimholdeSlot(int32_t slot, int maxPlayers) {
    return slot >= maxPlayers / 2;
}

}  // namespace kravix
