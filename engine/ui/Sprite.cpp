/*
 * Makes sprites from a texture and a pixel rectangle in it, and lets Resources load them by path
 * through the texture loader.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Resources.h"

namespace kravix {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture) {
    // Checked here too, because the size is read before the other Create can test it.
    if (!texture) return nullptr;
    const Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), r);
}

std::shared_ptr<Sprite> Sprite::Solid(Color32 color, int width, int height) {
    return Create(std::make_shared<Texture>(width, height, color));
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view path) {
    RegisterLoader();
    return Resources::Load<Sprite>(path);
}

void Sprite::RegisterLoader() {
    // A function-local static is initialised once, even with several threads calling, so repeated
    // Load calls do not register again.
    static const bool registered = [] {
        Texture::RegisterLoader();
        Resources::RegisterLoader<Sprite>([](std::string_view path) -> std::shared_ptr<Sprite> {
            return Create(Resources::Load<Texture>(path));
        });
        return true;
    }();
    (void)registered;
}

Rect Sprite::uvRect() const {
    if (!texture) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // Pixels become fractions of the texture: x = 64 in a 256 wide one gives 0.25.
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace kravix
