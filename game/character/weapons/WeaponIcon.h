#pragma once
// Weapon icons are drawn from the weapon's own model: a side view (barrel to the right) of its
// parts in the paints of one camouflage (the first by default), with a dark outline so it reads on
// any background.
#include <cstddef>
#include <memory>

#include "engine/ui/Sprite.h"

namespace kravix {

struct WeaponModel;

std::shared_ptr<Sprite> RenderWeaponIcon(const WeaponModel& model, int width = 256,
                                         int height = 128, size_t camo = 0);

}  // namespace kravix
