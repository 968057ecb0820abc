/*
 * Reads a save file from the data folder, decrypts it and sorts a failure into a SaveDamage kind.
 * ReadSaveText goes through reading, length check and decryption, and stops at the first that
 * fails, with damage set and text left empty. It never reports WrongRecord, since it does not look
 * at what the text says. DamageReason and Describe turn the result into words.
 */
#include "game/profile/SaveDamage.h"

#include "engine/io/Envelope.h"
#include "engine/io/FileIo.h"
#include "game/profile/DataSaver.h"
#include "game/profile/gameData.h"

namespace kravix {

std::string_view DamageReason(SaveDamage damage) {
    switch (damage) {
        case SaveDamage::Missing:
            return "missing";
        case SaveDamage::NotAFile:
            return "not a file";
        case SaveDamage::Unreadable:
            return "cannot be read";
        case SaveDamage::Truncated:
            return "truncated";
        case SaveDamage::CannotDecrypt:
            return "cannot decrypt";
        // Leaves the switch for the final return, which also answers for a value outside the
        // enumeration.
        case SaveDamage::WrongRecord:
            break;
    }
    return "not the expected record";
}

std::string Describe(const DamagedFile& file) {
    std::string text = file.name + ": " + std::string(DamageReason(file.damage));
    if (!file.detail.empty()) text += " (" + file.detail + ")";
    return text;
}

SaveText ReadSaveText(std::string_view name) {
    SaveText result;
    std::string error;
    ReadFailure failure{};
    auto bytes = ReadFileBytes(DataSaver::DataPath(name), &error, &failure);
    if (!bytes) {
        // Any failure other than the two named ones counts as Unreadable; the system's message
        // goes along as the detail.
        SaveDamage damage = failure == ReadFailure::Missing    ? SaveDamage::Missing
                            : failure == ReadFailure::NotAFile ? SaveDamage::NotAFile
                                                               : SaveDamage::Unreadable;
        result.damage = DamagedFile{std::string(name), damage, error};
        return result;
    }
    // The cipher works in whole blocks, so a length off the block size was cut short.
    if (bytes->empty() || bytes->size() % kAesBlockSize != 0) {
        // With 16-byte blocks, a file of 40 bytes leaves a remainder of 8 and is reported with the
        // detail "40 bytes".
        result.damage = DamagedFile{std::string(name), SaveDamage::Truncated,
                                    std::to_string(bytes->size()) + " bytes"};
        return result;
    }
    auto plain = AesCbcDecrypt(*bytes, AsBytes(gameData::k), ZeroIv());
    if (!plain) {
        result.damage = DamagedFile{std::string(name), SaveDamage::CannotDecrypt, {}};
        return result;
    }
    // The bytes belong to plain, which is gone after the return, so the result keeps its own copy.
    result.text = StripUtf8Bom({reinterpret_cast<const char*>(plain->data()), plain->size()});
    return result;
}

}  // namespace kravix
