#pragma once
// The map list's picture of a map: its geometry seen from above, coloured by material and
// shaded by height, with the two spawn areas and the bomb sites. The world must be built in the
// active scene.
#include "engine/render/RenderBackend.h"

namespace kravix {

struct MatchScene;

// `width` pixels wide, north (+z) up; rows run bottom first, as PixelImage does.
PixelImage DrawMinimap(const MatchScene& scene, int width);

}  // namespace kravix
