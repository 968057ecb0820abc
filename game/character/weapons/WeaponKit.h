#pragma once
// A weapon's model described by what it is made of rather than part by part: a rifle's receiver,
// barrel, muzzle device, handguard, stock, magazine and sights, a pistol's slide and grip, a
// revolver's cylinder, a blade's edge and handle. The kit expands into the boxes, rounded boxes
// and cylinders the model draws, and places the muzzle, the ejection port and the left hand's
// grip on them.
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "game/character/weapons/DataReader.h"

namespace kravix {

struct WeaponModelPart;

struct WeaponKitAnchors {
    Vector3 muzzle;
    std::optional<Vector3> shells;
    // Where the supporting hand holds the handguard, pump or blade's handle.
    std::optional<Vector3> leftHand;
    // Tools are pictured standing as they are held, y up, rather than along their longest side.
    bool upright = false;
};

// Reads the "kit" object of a weapon's model; `sightLine` is the height of the line of sight the
// aiming pose puts the eye on. Appends the parts; the anchors are those of the built shape.
WeaponKitAnchors ExpandWeaponKit(const DataJson& kit, float sightLine, DataReader& r,
                                 std::vector<WeaponModelPart>& parts);

}  // namespace kravix
