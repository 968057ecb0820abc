#pragma once
// Shared set-up of the save-file fuzzers: a private data folder with a complete profile, and the
// input format: byte 0 picks the file, bit 0 of byte 1 says whether the rest is the file's plain
// text (encrypted before it is written) or its raw bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/io/Envelope.h"
#include "game/profile/DataSaver.h"
#include "game/profile/gameData.h"
#include "services/device/Device.h"

namespace kravix {

inline std::filesystem::path& FuzzFolder() {
    static std::filesystem::path folder;
    return folder;
}

inline void SetUpFuzzFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "kravix-fuzz-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    FuzzFolder() = templ;
    std::atexit([] { std::filesystem::remove_all(FuzzFolder()); });
    SetPersistentDataPath(FuzzFolder());
    SetDeviceLanguage("ru");
    Log::SetLevel(LogLevel::Error);
    gameData::k = std::string(kDefaultSaveKey);
    if (!DataSaver().Load()) std::abort();
}

struct FuzzInput {
    uint8_t kind = 0;
    std::string text;  // plain text, or the raw file bytes
    bool raw = false;
};

inline bool ReadFuzzInput(const uint8_t* data, size_t size, FuzzInput& input) {
    if (size < 2) return false;
    input.kind = data[0];
    input.raw = data[1] & 1;
    input.text.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    return true;
}

// Puts the input in place as the named file of the data folder.
inline void WriteFuzzFile(const std::string& name, const FuzzInput& input) {
    std::string bytes = input.text;
    if (!input.raw) {
        auto cipher = SealText(input.text, gameData::k);
        bytes = cipher ? std::string(cipher->begin(), cipher->end()) : std::string();
    }
    std::ofstream(FuzzFolder() / name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace kravix
