#pragma once
// A JSON data file as Resources loads it (Resources::Load<JsonAsset>), keys in file order. Apart
// from Resources.h, since the JSON library's header is a large part of any file that includes it.
#include <nlohmann/json.hpp>

namespace kravix {

struct JsonAsset {
    nlohmann::ordered_json data;
};

}  // namespace kravix
