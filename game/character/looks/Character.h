#pragma once
// Picks and builds the soldier's body model: the skin chosen for each class (skin1Id..skin4Id),
// in the model of the soldier's team (isGrimholde), for the current class gCl.
#include <cstdint>

#include "game/character/state/SoldierParts.h"

namespace kravix {

class GameObject;
class ResourcesManager;
struct SkinContainer;

class Character : public SoldierLook {
  public:
    // Builds the model of class `cl`'s skin from the skins of class gCl. A class outside 1..4 or
    // a skin that does not exist builds nothing, with a log line.
    void LoadCharacter(int32_t cl, const ResourcesManager& rm) override;
    // The skin's model for this soldier's team as a child at the soldier's origin; null when
    // the model's template is missing.
    GameObject* LoadSkin(const SkinContainer& s);
};

}  // namespace kravix
