/*
 * Keeps an image as four bytes per texel in CPU memory, filled with one colour or decoded from a
 * file or memory block. Pixel writes touch only that memory; the version that marks them as
 * changed moves when Apply is called. Resize and LoadMemory call it themselves, while code that
 * uses SetPixel must do so after its last write.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/GpuCache.h"

namespace kravix {
namespace {

// Larger images are refused rather than allocated: no sprite of ours comes near this.
constexpr int kMaxSide = 8192;

}  // namespace

// Resize allocates and fills the buffer and also calls Apply, so a new texture starts at version
// 2.
Texture::Texture(int width, int height, Color32 fill)
    : width_(std::clamp(width, 1, kMaxSide)),
      height_(std::clamp(height, 1, kMaxSide)),
      id_(GpuCache::NewId()) {
    Resize(width_, height_, fill);
}

Texture::~Texture() {
    GpuCache::Released(id_);
}

// Sides are clamped, so 0 or a negative size becomes 1 and the buffer is never empty. The old
// image is lost.
void Texture::Resize(int width, int height, Color32 fill) {
    width_ = std::clamp(width, 1, kMaxSide);
    height_ = std::clamp(height, 1, kMaxSide);
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
    Apply();
}

// Coordinates outside the image read the nearest edge texel: x = -1 reads column 0. SetPixel
// ignores such coordinates instead.
Color32 Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Rows are stored one after another: in a texture 4 wide, texel (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::shared_ptr<Texture> Texture::LoadMemory(std::span<const uint8_t> bytes) {
    int w = 0, h = 0, n = 0;
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    // Reads only the header, so an oversized image is refused before its pixels are allocated. The
    // limit matches the constructor's clamp, which therefore leaves w and h as they are and keeps
    // the copy below the same size as the decoded data.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) ||
        w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        Log::Error("image is not readable or too large");
        return nullptr;
    }
    // Image files start with the top row, while row 0 here is the bottom one. The setting applies
    // to the calling thread and stays on after this call.
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 asks for RGBA whatever the file holds; n still reports the file's own channel
    // count.
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        Log::Error(std::string("image cannot be decoded: ") + stbi_failure_reason());
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h);
    std::memcpy(tex->pixels_.data(), data, tex->pixels_.size());
    stbi_image_free(data);
    tex->Apply();
    return tex;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("image file cannot be opened: " + file.string());
        return nullptr;
    }
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    auto tex = LoadMemory(bytes);
    // Adds the file's name, which LoadMemory does not know.
    if (!tex) Log::Error("image file is damaged: " + file.string());
    return tex;
}

// One shared object made on the first call; a change to its pixels would show for every user.
const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = std::make_shared<Texture>(4, 4);
    return white;
}

void Texture::RegisterLoader() {
    // The static initialiser runs once, so repeated calls do not register the loader again.
    static const bool registered = [] {
        Resources::RegisterLoader<Texture>([](std::string_view path) -> std::shared_ptr<Texture> {
            const auto file = Resources::Locate(path, {".png", ".jpg"});
            return file ? LoadFile(*file) : nullptr;
        });
        return true;
    }();
    (void)registered;
}

}  // namespace kravix
