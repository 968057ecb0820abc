#pragma once
// Every sound the game ships, by resource path under sounds/ ("player/step_0"), with the recipe
// that makes it.
#include <functional>
#include <string>
#include <vector>

#include "tools/sfx/Synth.h"

namespace kravix::sfx {

struct Recipe {
    std::string path;
    std::function<Sound()> make;
};

const std::vector<Recipe>& Recipes();

}  // namespace kravix::sfx
