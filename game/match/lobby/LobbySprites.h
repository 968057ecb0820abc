#pragma once
// The lobby's drawn pictures: the backdrop, the panels, the open and closed room marks and a
// minimap for each map. Each is drawn once and kept.
#include <memory>

#include "engine/ui/Sprite.h"

namespace kravix {

struct Map;

std::shared_ptr<Sprite> LobbyBackdrop();
// A dark translucent panel with rounded corners and a thin light rim; an opaque one covers what
// lies under it.
std::shared_ptr<Sprite> LobbyPanel(bool opaque = false);
// The room mark: 0 open (an open padlock), 1 closed (a shut one).
std::shared_ptr<Sprite> LobbyPlayMode(int closed);
// A top-down picture of the map's ground, blocks and the two bases in the team colours.
std::shared_ptr<Sprite> LobbyMinimap(const Map& map);

}  // namespace kravix
