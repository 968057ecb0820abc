#pragma once
// The class tools and explosives as kits: the defibrillator's paddles and unit, the medkit's case,
// the repair kit's toolbox, the mine's disc and the grenade, held in the right hand with the grip
// at the origin like a weapon.
#include <optional>
#include <string>

#include "game/character/weapons/WeaponKit.h"

namespace kravix {

class Parts;

// Builds the tool `type` names; nothing when it names no tool.
std::optional<WeaponKitAnchors> ExpandToolKit(const std::string& type, Parts& p);

}  // namespace kravix
