/*
 * Moves the player's profile, loadouts and settings between gameData and encrypted files, and
 * creates or resets those files. Writing goes from gameData into a record, then to JSON or XML
 * text, and through saveJsonFile, which seals it with the key in gameData::k; that key has to be
 * set before any save. Load runs in a fixed order: create what is missing, read the profile and
 * loadouts, and copy into gameData only when all of them were readable. Settings come last and
 * cannot make it fail. ResetDamaged takes a list of damaged files such as Load leaves behind and
 * puts defaults in their place.
 */
#include "game/profile/DataSaver.h"

#include <dirent.h>

#include <cerrno>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Envelope.h"
#include "engine/io/FileIo.h"
#include "engine/io/XmlText.h"
#include "game/profile/CareerStats.h"
#include "game/profile/InventoryFiles.h"
#include "game/profile/RecordCheck.h"
#include "game/profile/SaveFiles.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

// A file that cannot be looked at counts as present, so that no default is written over it.
bool Exists(std::string_view name) {
    std::error_code ec;
    auto status = std::filesystem::status(DataSaver::DataPath(name), ec);
    // Only "no such file" counts as absent; an error such as permission denied gives true.
    if (ec) return ec != std::errc::no_such_file_or_directory;
    return std::filesystem::exists(status);
}

// The names in the data folder, listed once for the start-up checks.
class PresentFiles {
  public:
    // Read with readdir: a path object per entry cost more than the rest of the listing.
    PresentFiles() {
        DIR* dir = ::opendir(PersistentDataPath().c_str());
        if (!dir) return;
        for (;;) {
            // readdir returns null both at the end and on an error, and leaves errno alone at the
            // end, so errno is cleared before each call to tell the two apart.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) break;
            names_.emplace(entry->d_name);
        }
        // Taken before closedir, which may change errno. After a failed or partial listing listed_
        // is false, and Has asks the file system for each name instead.
        listed_ = errno == 0;
        ::closedir(dir);
    }
    // The set is a snapshot: files created after the constructor ran still count as absent while
    // listed_ is true.
    bool Has(std::string_view name) const { return listed_ ? names_.contains(name) : Exists(name); }

  private:
    std::set<std::string, std::less<>> names_;
    bool listed_ = false;
};

std::string XmlName(std::string_view path) {
    return std::string(path) + ".xml";
}

bool WriteNewXml(std::string_view name, void (*fill)(pugi::xml_document&, std::string_view),
                 std::string_view category) {
    pugi::xml_document doc;
    fill(doc, category);
    return DataSaver::saveXmlFile(name, doc);
}

// Values are matched to keys by position, so the order of kLoadoutKeys has to stay the same as
// that of the record's values.
void CopyLoadout(const DataSaver::set& record, Loadout& loadout) {
    loadout.clear();
    for (size_t i = 0; i < std::size(kLoadoutKeys); ++i)
        loadout[kLoadoutKeys[i]] = record.values[i];
}

// A save file read as one record; nullopt, with the damage noted, when it cannot be.
template <class Parse>
auto ReadRecord(std::string_view name, Parse parse, std::vector<DamagedFile>& damaged)
    -> decltype(parse(std::string_view())) {
    // Two kinds of failure end up in the list: a file whose text cannot be obtained, and one whose
    // text is readable but is not this record (WrongRecord). Each failing call adds exactly one
    // entry, which Load relies on when it takes the front of the settings list.
    SaveText read = ReadSaveText(name);
    if (read.damage) {
        damaged.push_back(std::move(*read.damage));
        return std::nullopt;
    }
    auto record = parse(read.text);
    if (!record)
        damaged.push_back(
            {std::string(name), SaveDamage::WrongRecord, CheckSaveText(name, read.text)});
    return record;
}

// Stores an explicit 0 under each key instead of leaving the dictionary empty.
void ZeroLoadout(Loadout& loadout) {
    loadout.clear();
    for (auto key : kLoadoutKeys)
        loadout[key] = 0;
}

}  // namespace

std::filesystem::path DataSaver::DataPath(std::string_view name) {
    std::filesystem::path path(name);
    return path.is_absolute() ? path : PersistentDataPath() / path;
}

int32_t DataSaver::LocalFromDevice() {
    return IsRussianSpeaking(DeviceLanguage()) ? 0 : 1;
}

std::vector<uint8_t> DataSaver::EncryptStringToBytes_Aes(std::string_view plainText,
                                                         std::span<const uint8_t> Key,
                                                         std::span<const uint8_t> IV) {
    // Wrong arguments throw, since they are mistakes of the caller; a failure of the cipher itself
    // is reported as a runtime_error.
    if (plainText.empty()) throw std::invalid_argument("plainText");
    if (Key.size() != kAesKeySize) throw std::invalid_argument("Key");
    if (IV.size() != kAesBlockSize) throw std::invalid_argument("IV");
    auto cipher = AesCbcEncrypt(AsBytes(plainText), Key, IV);
    if (!cipher) throw std::runtime_error("AES encryption failed");
    return std::move(*cipher);
}

std::optional<std::string> DataSaver::DecryptStringFromBytes_Aes(
    std::span<const uint8_t> cipherText, std::span<const uint8_t> Key,
    std::span<const uint8_t> IV) {
    if (cipherText.empty()) throw std::invalid_argument("cipherText");
    if (Key.size() != kAesKeySize) throw std::invalid_argument("Key");
    if (IV.size() != kAesBlockSize) throw std::invalid_argument("IV");
    auto plain = AesCbcDecrypt(cipherText, Key, IV);
    // Data that does not decrypt is an expected outcome and gives nullopt, unlike the argument
    // errors above. A leading UTF-8 byte order mark is removed from the text.
    if (!plain) return std::nullopt;
    return std::string(StripUtf8Bom({reinterpret_cast<const char*>(plain->data()), plain->size()}));
}

bool DataSaver::saveJsonFile(std::string_view path, std::string_view json) {
    auto target = DataPath(path);
    if (json.empty()) {
        Log::Warning("cannot save " + target.string() + ": nothing to write");
        return false;
    }
    if (gameData::k.size() != kAesKeySize) {
        Log::Warning("cannot save " + target.string() + ": the save key is not 32 bytes long");
        return false;
    }
    auto cipher = SealText(json, gameData::k);
    std::string error;
    // If sealing fails, the write is not attempted and the existing file stays. The error text is
    // then still empty, so the log falls back to the path.
    if (!cipher || !WriteFileAtomic(target, *cipher, &error)) {
        Log::Warning("cannot save " + (error.empty() ? target.string() : error));
        return false;
    }
    return true;
}

std::optional<std::string> DataSaver::loadJsonFile(std::string_view path) {
    SaveText read = ReadSaveText(path);
    if (!read.damage) return std::move(read.text);
    // A file that is there but cut short or undecryptable gives empty text without a log line;
    // other damage, a missing file included, is logged and gives nullopt. Callers can tell the two
    // apart, or let their parser reject the empty text.
    switch (read.damage->damage) {
        case SaveDamage::Truncated:
        case SaveDamage::CannotDecrypt:
            return std::string();
        default:
            Log::Warning(read.damage->detail);
            return std::nullopt;
    }
}

// The path comes without its extension: "stats" is stored as "stats.xml", in the same sealed form
// as the JSON files.
bool DataSaver::saveXmlFile(std::string_view path, const pugi::xml_document& doc) {
    return saveJsonFile(XmlName(path), XmlToText(doc));
}

std::optional<std::string> DataSaver::loadXmlFile(std::string_view path) {
    return loadJsonFile(XmlName(path));
}

bool DataSaver::Save() {
    DataSaver record;
    record._nikname = gameData::nikname;
    record._xp = gameData::xp;
    record._rank = gameData::rank;
    record._gameClass = gameData::gameClass;
    record._vb = gameData::vb;
    record._kr = gameData::kr;
    record._cr = gameData::cr;
    // JSON has the empty string where gameData has no bonus date; Load turns it back into nullopt.
    record._bonusDate = gameData::bonusDate.value_or("");
    // -1 means no language chosen yet. The device's language is written in its place, so the file
    // holds 0 or 1, while gameData::local is left as it was.
    record.local = gameData::local == -1 ? LocalFromDevice() : gameData::local;
    return saveJsonFile(kProfileFile, ProfileToJson(record));
}

bool DataSaver::SaveSet(int32_t gameClass) {
    // Class numbers start at 1 and the arrays at 0, so class 4 uses index 3; 0 and 5 are refused
    // before they can index past the ends.
    if (gameClass < 1 || gameClass > 4) return false;
    auto index = static_cast<size_t>(gameClass - 1);
    set record;
    // The class name goes into the file so that Load can tell when a loadout file sits under
    // another class's name.
    record.setName = kClassNames[index];
    // A loadout file that is not there yet starts all zero, whatever the dictionary holds.
    if (Exists(kLoadoutFiles[index])) {
        const Loadout& loadout = gameData::Set(gameClass);
        for (size_t i = 0; i < std::size(kLoadoutKeys); ++i)
            record.values[i] = loadout.Get(kLoadoutKeys[i]).value_or(0);
    }
    return saveJsonFile(kLoadoutFiles[index], LoadoutToJson(record));
}

bool DataSaver::SaveSet1() {
    return SaveSet(1);
}
bool DataSaver::SaveSet2() {
    return SaveSet(2);
}
bool DataSaver::SaveSet3() {
    return SaveSet(3);
}
bool DataSaver::SaveSet4() {
    return SaveSet(4);
}

bool DataSaver::Load() {
    const PresentFiles present;
    // Creation results are not checked here. A profile or loadout that could not be created turns
    // up as damaged in the reading pass below.
    if (!present.Has(kProfileFile)) Save();
    for (size_t i = 0; i < std::size(kCategories); ++i) {
        std::string_view category = kCategories[i];
        std::string name(category);
        if (!present.Has(XmlName(name))) WriteNewXml(name, NewWeaponDocument, category);
        if (!present.Has(XmlName(name + "Kamo")))
            WriteNewXml(name + "Kamo", NewKamoDocument, category);
        // Skins files are made only for the leading categories, as many as there are class names;
        // the later ones get just the weapon and Kamo files.
        if (i < std::size(kClassNames) && !present.Has(XmlName(name + "Skins")))
            WriteNewXml(name + "Skins", NewSkinDocument, category);
    }
    for (int32_t n = 1; n <= 4; ++n)
        if (!present.Has(kLoadoutFiles[n - 1])) SaveSet(n);
    if (!present.Has(XmlName(kBoxesFile))) {
        pugi::xml_document doc;
        NewBoxesDocument(doc);
        saveXmlFile(kBoxesFile, doc);
    }

    // Every file is looked at before anything is copied, so a failed start names all the
    // damaged files and leaves gameData whole.
    damaged.clear();
    // Both results are cleared so that a second Load, for instance after ResetDamaged, does not
    // report old damage.
    damagedSettings.reset();
    auto profile = ReadRecord(kProfileFile, ParseProfile, damaged);
    std::array<std::optional<set>, 4> loadouts;
    for (size_t n = 0; n < loadouts.size(); ++n)
        loadouts[n] = ReadRecord(kLoadoutFiles[n], ParseLoadout, damaged);
    // Past this check the profile and all four loadouts hold values, which the dereferences below
    // depend on.
    if (!damaged.empty()) {
        Log::Error("error");
        for (const DamagedFile& file : damaged)
            Log::Error(Describe(file));
        return false;
    }

    gameData::nikname = profile->_nikname;
    gameData::xp = profile->_xp;
    gameData::rank = profile->_rank;
    gameData::gameClass = profile->_gameClass;
    gameData::vb = profile->_vb;
    gameData::kr = profile->_kr;
    gameData::cr = profile->_cr;
    gameData::bonusDate =
        profile->_bonusDate.empty() ? std::nullopt : std::optional(profile->_bonusDate);
    gameData::local = profile->local == -1 ? LocalFromDevice() : profile->local;
    for (size_t n = 0; n < loadouts.size(); ++n) {
        Loadout& loadout = gameData::Set(static_cast<int32_t>(n + 1));
        // A file that belongs to another class is not trusted.
        if (loadouts[n]->setName == kClassNames[n])
            CopyLoadout(*loadouts[n], loadout);
        else
            ZeroLoadout(loadout);
    }

    // Reached only after a good load, so a failed start does not create the statistics file.
    if (!present.Has(XmlName(kStatsFile))) {
        pugi::xml_document doc;
        NewStatsDocument(doc);
        saveXmlFile(kStatsFile, doc);
    }
    if (!present.Has(kSettingsFile)) return true;
    // A list of its own keeps a bad settings file out of damaged, where it would count as a failed
    // start.
    std::vector<DamagedFile> settingsDamage;
    auto settings = ReadRecord(kSettingsFile, ParseDataFile, settingsDamage);
    if (!settings) {
        damagedSettings = settingsDamage.front();
        Log::Warning(Describe(*damagedSettings) + "; the default settings are used");
        return true;
    }
    // Calling an empty std::function throws, so the callback is optional: without one the settings
    // are read and checked but not applied.
    if (applySettings) applySettings(*settings);
    return true;
}

// Works through the list in order and returns at the first failure, so later files are left
// untouched.
std::vector<DataSaver::ResetFile> DataSaver::ResetDamaged(std::span<const DamagedFile> files,
                                                          std::string* error) {
    std::vector<ResetFile> done;
    for (const DamagedFile& file : files) {
        // Only the files the start-up load reads are ever moved, whatever the list says.
        bool known = file.name == kProfileFile || file.name == kSettingsFile;
        for (auto loadout : kLoadoutFiles)
            known = known || file.name == loadout;
        if (!known) {
            if (error) *error = file.name + ": not a file the game resets";
            return done;
        }
        ResetFile reset{file.name, std::nullopt};
        const auto path = DataPath(file.name);
        std::error_code ec;
        // A file listed as missing normally has nothing to move. symlink_status does not follow
        // links, so a dangling link, which looks missing when read, is still found and moved out
        // of the way.
        if (file.damage != SaveDamage::Missing ||
            std::filesystem::symlink_status(path, ec).type() !=
                std::filesystem::file_type::not_found) {
            reset.copy = MoveAside(path, "damaged", error);
            if (!reset.copy) return done;
            Log::Warning(file.name + " moved aside to " + reset.copy->string());
        }
        bool written = true;
        if (file.name == kProfileFile) {
            // The default profile comes from the member initialisers, such as 50000 for _vb and
            // 5000 for _kr, and not from gameData, whose values Save would write.
            DataSaver fresh;
            fresh.local = LocalFromDevice();
            written = saveJsonFile(kProfileFile, ProfileToJson(fresh));
        }
        // The old file has been moved away by now, so SaveSet finds none and writes zeros whatever
        // gameData holds. For settings neither branch applies and written stays true: no default
        // is created.
        for (int32_t n = 1; n <= 4; ++n)
            if (file.name == kLoadoutFiles[n - 1]) written = SaveSet(n);
        if (!written) {
            if (error) *error = file.name + ": cannot write its default";
            return done;
        }
        done.push_back(std::move(reset));
    }
    return done;
}

}  // namespace kravix
