#pragma once
// The drawn pictures of the combat HUD: "hud/..." (crosshair strokes, hit marker, kill kinds,
// damage arrow, the view's shade and the low-health vignette, row backgrounds) and the rank badges
// "rank/Rank1" .. "rank/Rank90". Null for other paths; ControlSprites::Load is the way to get them.
#include <memory>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace kravix {

std::shared_ptr<Sprite> DrawHudSprite(std::string_view path);

}  // namespace kravix
