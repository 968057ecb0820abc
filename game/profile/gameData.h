#pragma once
// The player's profile: one copy for the whole process, read and changed by every scene.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/common/Localized.h"

namespace kravix {

// A class loadout: text keys to int32 values, kept in insertion order so files list them the way
// they were written.
class Loadout {
  public:
    int32_t& operator[](std::string_view key);
    // The value of key, or nullopt when the key is absent.
    std::optional<int32_t> Get(std::string_view key) const;
    bool Contains(std::string_view key) const { return Get(key).has_value(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    const std::vector<std::pair<std::string, int32_t>>& entries() const { return entries_; }
    bool operator==(const Loadout&) const = default;

  private:
    std::vector<std::pair<std::string, int32_t>> entries_;
};

// The eleven keys every loadout holds after the start-up load, in file order.
inline constexpr std::string_view kLoadoutKeys[] = {"osnov",   "osnovKamo", "osnovW", "dop",
                                                    "dopKamo", "dopW",      "bb",     "bbKamo",
                                                    "bbW",     "skin",      "skinW"};

// Default of the save-file key, a build setting (KRAVIX_DEFAULT_SAVE_KEY in CMake); a run that
// must read other files sets KRAVIX_SAVE_KEY in the environment.
#ifndef KRAVIX_DEFAULT_SAVE_KEY
#define KRAVIX_DEFAULT_SAVE_KEY "TqwNfvZeRmcxUoyPalKgiHbsDtwEnrQm"
#endif
inline constexpr std::string_view kDefaultSaveKey = KRAVIX_DEFAULT_SAVE_KEY;

// The key text in force: KRAVIX_SAVE_KEY when set and not empty, else the build default.
std::string SaveKeySetting();

struct gameData {
    static inline std::string nikname;
    static inline int32_t xp = 0;
    static inline int32_t rank = 1;
    static inline int32_t gameClass = 1;
    static inline int32_t vb = 50000;
    static inline int32_t kr = 5000;
    static inline int32_t cr = 100;
    // Local date-time text from which the next daily bonus may be taken; none until one is taken.
    static inline std::optional<std::string> bonusDate;
    static inline Loadout set1;
    static inline Loadout set2;
    static inline Loadout set3;
    static inline Loadout set4;
    static inline std::string k = SaveKeySetting();
    // The interface language flag, shared with every subsystem through InterfaceLanguage.
    static inline int32_t& local = InterfaceLanguage::local;

    // The loadout of class 1..4; class numbers outside that range give set1.
    static Loadout& Set(int32_t gameClass);
    // Back to the values before anything is loaded (start-up, and tests).
    static void ResetToInitial();
};

}  // namespace kravix
