#pragma once
// The profile record, the loadout records and the encrypted files they live in.
#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/DataFile.h"
#include "game/profile/SaveDamage.h"
#include "game/profile/gameData.h"

namespace kravix {

// The JSON members of a loadout record, mirroring kLoadoutKeys in the same order.
inline constexpr std::string_view kLoadoutMembers[] = {
    "_Osnov", "_OsnovKamo", "_OsnovW", "_Dop",  "_DopKamo", "_DopW",
    "_Bb",    "_BbKamo",    "_BbW",    "_skin", "_skinW"};

class DataSaver {
  public:
    // The profile record of "data.kravix"; a member missing from the file keeps these values.
    std::string _nikname;
    int32_t _xp = 0;
    int32_t _rank = 1;
    int32_t _gameClass = 1;
    int32_t _vb = 50000;
    int32_t _kr = 5000;
    int32_t _cr = 100;
    std::string _bonusDate;
    int32_t local = -1;

    // The loadout record of "set1.kravix" .. "set4.kravix".
    struct set {
        std::string setName;
        std::array<int32_t, std::size(kLoadoutMembers)> values{};
        bool operator==(const set&) const = default;
    };

    // Called by Load with the settings file when there is one, to apply what the engine takes
    // at start-up (quality level, shadows, frame rate, volume).
    std::function<void(const DataFile&)> applySettings;

    // Creates missing files with their defaults, then reads the profile, the loadouts and the
    // settings into gameData. False when the profile or a loadout cannot be read: every such
    // file is then listed in `damaged` (and logged), and none of them is changed. A settings file
    // that cannot be read does not stop the game: it is named in `damagedSettings`, the engine
    // keeps its defaults, and the first settings save moves it aside before replacing it.
    bool Load();
    std::vector<DamagedFile> damaged;
    std::optional<DamagedFile> damagedSettings;

    // A file put back to its default.
    struct ResetFile {
        std::string name;
        // Where the damaged file went; none when there was nothing to keep (a missing file).
        std::optional<std::filesystem::path> copy;
    };
    // Moves each damaged file aside as a dated copy next to it and writes the file's default in
    // its place (a settings file is only moved: a missing one is not an error). Stops at the
    // first file it cannot move or write, with the reason in error; what was done is returned.
    static std::vector<ResetFile> ResetDamaged(std::span<const DamagedFile> files,
                                               std::string* error = nullptr);

    // Each returns false (and logs why) when the file could not be written.
    static bool Save();
    static bool SaveSet1();
    static bool SaveSet2();
    static bool SaveSet3();
    static bool SaveSet4();
    // SaveSet1 .. SaveSet4 by class number 1..4.
    static bool SaveSet(int32_t gameClass);

    // Paths are file names in the persistent data folder, or absolute paths.
    static bool saveJsonFile(std::string_view path, std::string_view json);
    // nullopt when the file cannot be read; the empty text when it does not decrypt.
    static std::optional<std::string> loadJsonFile(std::string_view path);
    // The same for path + ".xml".
    static bool saveXmlFile(std::string_view path, const pugi::xml_document& doc);
    static std::optional<std::string> loadXmlFile(std::string_view path);

    // The envelope. Both throw std::invalid_argument naming an argument that is empty or of the
    // wrong size ("plainText"/"cipherText", "Key", "IV"); decryption gives nullopt for data that
    // does not decrypt with the key.
    static std::vector<uint8_t> EncryptStringToBytes_Aes(std::string_view plainText,
                                                         std::span<const uint8_t> Key,
                                                         std::span<const uint8_t> IV);
    static std::optional<std::string> DecryptStringFromBytes_Aes(
        std::span<const uint8_t> cipherText, std::span<const uint8_t> Key,
        std::span<const uint8_t> IV);

    // The full path of a save file name.
    static std::filesystem::path DataPath(std::string_view name);
    // The language flag for a profile that has none: 0 Russian, 1 English.
    static int32_t LocalFromDevice();

    // The records as JSON text, and back; parsing gives nullopt for text that is not a record.
    static std::string ProfileToJson(const DataSaver& record);
    static std::optional<DataSaver> ParseProfile(std::string_view text);
    static std::string LoadoutToJson(const set& record);
    static std::optional<set> ParseLoadout(std::string_view text);
};

}  // namespace kravix
