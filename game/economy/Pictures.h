#pragma once
// The pictures of the inventory and the shop, drawn once and kept under their sprite paths:
// weapons and their camouflages rendered from the weapon models ("sclad/" + folder + "/" + n or
// + file), skins from the skin's colours ("sclad/skins/" + class + "/" + n, "sclad/skins/no"),
// boxes ("shop/icon/" + id), cases ("shop/keys/" + id), the state icons ("sclad/count" + i) and
// the currencies ("shop/coin" + coin).
#include <memory>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace kravix {

// The picture registered under path, drawn on first use; a plain dark tile (and a log line)
// for a path that names nothing the game has.
std::shared_ptr<Sprite> EconomyPicture(std::string_view path);

}  // namespace kravix
