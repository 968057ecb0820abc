#pragma once
// A bot's own profile: a nickname, a soldier class and the four class loadouts of a fresh
// profile's starting items, saved in the bot's own folder like any player's. The profile data
// of the process belongs to one player at a time, so a bot's is put in place only around what
// reads it (room entry and the creation of its soldier) and the previous one comes back after.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "game/profile/gameData.h"

namespace kravix {

struct BotProfile {
    std::filesystem::path folder;
    std::string nikname;
    int32_t gameClass = 1;
    int32_t rank = 1;
    Loadout set1, set2, set3, set4;
};

// A nickname from "bots/names" (two parts and a number), drawn with `rng`.
std::string BotNickname(std::mt19937& rng);

// Creates the profile in `folder` (or reads back the one there) with this nickname and class,
// and saves it. nullopt with the reason in `error` when the folder or its files cannot be
// written or read. The process's data folder and profile are as before afterwards.
std::optional<BotProfile> MakeBotProfile(const std::filesystem::path& folder,
                                         const std::string& nikname, int32_t gameClass,
                                         std::string& error);

// While it lives, gameData holds the bot's profile; the previous values come back after.
class ScopedBotProfile {
  public:
    explicit ScopedBotProfile(const BotProfile& p);
    ~ScopedBotProfile();
    ScopedBotProfile(const ScopedBotProfile&) = delete;
    ScopedBotProfile& operator=(const ScopedBotProfile&) = delete;

  private:
    std::string nikname_;
    int32_t gameClass_, rank_;
    Loadout set1_, set2_, set3_, set4_;
};

}  // namespace kravix
