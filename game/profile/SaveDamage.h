#pragma once
// Why a save file cannot be read, found without changing it, and the reading that tells.
#include <optional>
#include <string>
#include <string_view>

namespace kravix {

enum class SaveDamage {
    Missing,        // not there (and could not be created)
    NotAFile,       // a folder, FIFO or device in its place
    Unreadable,     // no permission, an I/O error, or far too large
    Truncated,      // empty, or cut off inside a cipher block
    CannotDecrypt,  // whole blocks that do not open with the save key
    WrongRecord,    // opens, but is not the record this file holds
};

struct DamagedFile {
    std::string name;  // in the data folder
    SaveDamage damage = SaveDamage::Missing;
    std::string detail;  // what the system or the parser said; may be empty
    bool operator==(const DamagedFile&) const = default;
};

// The reason as the log gives it: "missing", "not a file", "cannot be read", "truncated",
// "cannot decrypt", "not the expected record".
std::string_view DamageReason(SaveDamage damage);
// "data.kravix: truncated" with the detail, if any, in brackets.
std::string Describe(const DamagedFile& file);

// The plain text of a save file, or what is wrong with it.
struct SaveText {
    std::string text;
    std::optional<DamagedFile> damage;
};
SaveText ReadSaveText(std::string_view name);

}  // namespace kravix
