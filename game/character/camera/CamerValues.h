#pragma once
// Tuning of the player camera rig. One shared asset ("camera/values") for the whole run: the
// settings screen changes its look speeds and smoothing, and every camera rig reads them live.
#include <memory>
#include <string>

#include "game/character/weapons/DataReader.h"

namespace kravix {

struct CamerValues {
    // Smoothing time of the look-pad input in seconds; 0 or less takes the input as it comes.
    float turnSmooth = 0.1f;
    // Rate at which the rig follows the soldier in third person.
    float moveSpeed = 9.0f;
    float rotate_speed = 8.0f;
    float aim_rotate_speed = 8.0f;
    float aim_rotate_speed_sniper = 8.0f;
    // Pitch limits in degrees.
    float minAngle = -35.0f;
    float maxAngle = 35.0f;
    // Camera distance behind the pivot (negative is behind) and the shoulder offset.
    float normalZ = -3.0f;
    float normalX = 0.0f;
    // Rate of the shoulder and distance transitions.
    float adaptSpeed = 9.0f;

    // Members absent from the file keep the defaults above. Null with the reason in `error`.
    static std::shared_ptr<CamerValues> Parse(const DataJson& doc, const std::string& path,
                                              std::string& error);
};

// Teaches Resources::Load<CamerValues> to read camera tuning files; safe to call often.
void RegisterCamerValuesLoader();

}  // namespace kravix
