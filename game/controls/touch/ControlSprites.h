#pragma once
// The sprites of the controls and the HUD by resource path. A picture registered in code or
// present as a PNG in the data folder is used as it is; otherwise the game draws its own flat
// icon, so a build without art still shows every control readably.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/ui/Sprite.h"

namespace kravix {

struct ControlSprites {
    // Null (and a log line) only for a path nobody draws.
    static std::shared_ptr<Sprite> Load(std::string_view path);
    // The frames of the fire buttons (shoot, revive, heal, armour, mine, grenade) and of the aim
    // button (aim, heal self, armour self).
    static std::vector<std::shared_ptr<Sprite>> FireFrames();
    static std::vector<std::shared_ptr<Sprite>> AimFrames();
};

// The drawn icons of the controls ("controls/..."), the class icons of the pause panel ("UI/1" ..
// "UI/4", "UI/1activ" ..) and of the HUD ("teamIcon/1" .., "teamIcon/1kill" ..); null for other
// paths.
std::shared_ptr<Sprite> DrawControlSprite(std::string_view path);

}  // namespace kravix
