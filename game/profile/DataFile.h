#pragma once
// The settings record of "settings.kravix": control layout, camera, sound and graphics values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kravix {

// A screen position in whole units, written as {"x":..,"y":..}.
struct IntPair {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const IntPair&) const = default;
};

struct DataFile {
    IntPair fire1Pos;
    float fire1Size = 1;
    IntPair fire2Pos;
    float fire2Size = 1;
    IntPair reloadPos;
    float reloadSize = 1;
    IntPair aimPos;
    float aimSize = 1;
    IntPair pivotPos;
    float pivotSize = 1;
    IntPair jumpPos;
    float jumpSize = 1;
    IntPair crouchPos;
    float crouchSize = 1;
    IntPair jump2Pos;
    float jump2Size = 1;
    IntPair bombDropPos;
    float bombDropSize = 1;
    IntPair bombSetupPos;
    float bombSetupSize = 1;
    IntPair switchViewpPos{-100, 550};
    float switchViewSize = 1;
    bool fireStatic = false;
    bool jump2Enabled = false;
    bool fire1Enabled = false;
    int32_t audioVolume = 0;
    float rotCam = 0;
    float rotCamAim = 0;
    float rotCamAimSniper = 0;
    float cameraSmooth = 0;
    int32_t qualityLevel = 0;
    int32_t shadow = 0;
    int32_t fpsMax = 0;
    bool operator==(const DataFile&) const = default;
};

// Compact JSON with one member per field in field order.
std::string DataFileToJson(const DataFile& record);
// The record from JSON text; members that are absent keep the new-record values. nullopt for
// text that is not a JSON object or holds a member of the wrong type.
std::optional<DataFile> ParseDataFile(std::string_view text);

// Writes "settings.kravix"; false (logged) when it cannot be written.
bool SaveDataFile(const DataFile& record);
// Reads "settings.kravix"; nullopt when it is missing, does not decrypt or does not parse.
std::optional<DataFile> LoadDataFile();

}  // namespace kravix
