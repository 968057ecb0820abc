/*
 * Turns rank and class numbers into picture paths and loads the pictures, trying the Resources
 * registry, the data folder and the generated folder in that order.
 */
#include "game/common/MenuSprites.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace kravix {

std::string RankPath(int32_t rank) {
    return "rank/Rank" + std::to_string(rank);
}

std::string ClassButtonPath(int32_t cls, bool active) {
    return "UI/" + std::to_string(cls) + (active ? "activ" : "");
}

std::shared_ptr<Sprite> MenuSprite(std::string_view path) {
    if (auto found = Resources::Find<Sprite>(path)) return found;
    std::optional<std::filesystem::path> file = Resources::Locate(path, {".png"});
    // A path with ".." could climb out of the generated folder, so it gets no second search.
    if (!file && path.find("..") == std::string_view::npos) {
        const std::filesystem::path generated =
            AudioClip::GeneratedRoot() / (std::string(path) + ".png");
        std::error_code ec;
        if (std::filesystem::is_regular_file(generated, ec)) file = generated;
    }
    std::shared_ptr<Texture> texture = file ? Texture::LoadFile(*file) : nullptr;
    if (!texture) {
        // A failure is not remembered: the next call for this path searches and logs again.
        Log::Warning("menu picture not found: " + std::string(path));
        return nullptr;
    }
    auto sprite = Sprite::Create(texture);
    Resources::Register<Sprite>(std::string(path), sprite);
    return sprite;
}

// Rank 0 gives Rank1 and rank 120 gives Rank90.
std::shared_ptr<Sprite> RankSprite(int32_t rank) {
    return MenuSprite(RankPath(std::clamp(rank, 1, kRankCount)));
}

}  // namespace kravix
