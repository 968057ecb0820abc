/*
 * Builds bot nicknames from a data file and lends the process-wide gameData to a bot for a while.
 * MakeBotProfile points the data folder at the bot's own, resets gameData, loads and saves there,
 * copies the result out, then puts everything back. ScopedBotProfile does the saving and restoring
 * of the identity and loadout fields, both there and around any other code that needs a bot's
 * values in gameData.
 */
#include "game/bots/BotProfile.h"

#include <nlohmann/json.hpp>

#include <system_error>
#include <vector>

#include "game/character/weapons/DataReader.h"
#include "game/profile/DataSaver.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

// A missing key or a value that is not an array gives an empty list, and entries that are not
// strings are skipped.
std::vector<std::string> Names(const DataJson& doc, const char* key) {
    std::vector<std::string> out;
    if (auto it = doc.find(key); it != doc.end() && it->is_array())
        for (const auto& v : *it)
            if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// `v` must not be empty: size() - 1 would wrap round to a huge upper bound. BotNickname checks
// before each call.
template <class T>
const T& Pick(const std::vector<T>& v, std::mt19937& rng) {
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
}

}  // namespace

std::string BotNickname(std::mt19937& rng) {
    // Read on the first call only. A failed read is logged once and leaves both lists empty for
    // the rest of the process.
    static const std::pair<std::vector<std::string>, std::vector<std::string>> parts = [] {
        std::string error;
        auto doc = ReadDataObject("bots/names", error);
        if (!doc) Log::Error(error);
        return doc ? std::pair(Names(*doc, "first"), Names(*doc, "second"))
                   : std::pair(std::vector<std::string>{}, std::vector<std::string>{});
    }();
    std::string name = parts.first.empty() ? "Bot" : Pick(parts.first, rng);
    if (!parts.second.empty()) name += Pick(parts.second, rng);
    // Both bounds are inclusive, so the number has two digits; with both lists empty a name looks
    // like "Bot42".
    return name + std::to_string(std::uniform_int_distribution<int>(10, 99)(rng));
}

std::optional<BotProfile> MakeBotProfile(const std::filesystem::path& folder,
                                         const std::string& nikname, int32_t gameClass,
                                         std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the bot's folder " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    const std::filesystem::path before = ChosenDataPath();
    // The whole profile of the process comes back afterwards, not only what a bot's replaces.
    const ScopedBotProfile keep(BotProfile{});
    // `keep` holds the nickname, class, rank and loadouts; these other values are put by here by
    // hand, before the reset below.
    const int32_t xp = gameData::xp, vb = gameData::vb, kr = gameData::kr, cr = gameData::cr;
    const int32_t local = gameData::local;
    const std::optional<std::string> bonus = gameData::bonusDate;
    // The folder must change before Load and Save, which would otherwise work on the previous
    // player's files.
    SetPersistentDataPath(folder);
    gameData::ResetToInitial();
    DataSaver saver;
    std::optional<BotProfile> out;
    if (!saver.Load()) {
        error = "the bot's profile in " + folder.string() + " cannot be read";
    } else {
        gameData::nikname = nikname;
        gameData::gameClass = gameClass;
        if (!DataSaver::Save()) {
            error = "the bot's profile in " + folder.string() + " cannot be written";
        } else {
            out =
                BotProfile{folder,         gameData::nikname, gameData::gameClass, gameData::rank,
                           gameData::set1, gameData::set2,    gameData::set3,      gameData::set4};
        }
    }
    // Reached after success and after either failure, as nothing returns in between.
    SetPersistentDataPath(before);
    gameData::xp = xp;
    gameData::vb = vb;
    gameData::kr = kr;
    gameData::cr = cr;
    gameData::local = local;
    gameData::bonusDate = bonus;
    return out;
}

ScopedBotProfile::ScopedBotProfile(const BotProfile& p)
    : nikname_(gameData::nikname),
      gameClass_(gameData::gameClass),
      rank_(gameData::rank),
      set1_(gameData::set1),
      set2_(gameData::set2),
      set3_(gameData::set3),
      set4_(gameData::set4) {
    // An empty nickname makes this a plain save and restore, which is how MakeBotProfile uses it.
    if (p.nikname.empty()) return;
    gameData::nikname = p.nikname;
    gameData::gameClass = p.gameClass;
    gameData::rank = p.rank;
    gameData::set1 = p.set1;
    gameData::set2 = p.set2;
    gameData::set3 = p.set3;
    gameData::set4 = p.set4;
}

ScopedBotProfile::~ScopedBotProfile() {
    gameData::nikname = nikname_;
    gameData::gameClass = gameClass_;
    gameData::rank = rank_;
    gameData::set1 = set1_;
    gameData::set2 = set2_;
    gameData::set3 = set3_;
    gameData::set4 = set4_;
}

}  // namespace kravix
