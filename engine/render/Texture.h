#pragma once
// An RGBA8 image on the CPU (row 0 at the bottom, as GL wants it), uploaded by the GL backend
// when its version changes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace kravix {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture {
  public:
    Texture(int width, int height, Color32 fill = Color32(255, 255, 255, 255));
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // PNG (or any format stb_image reads) from a file or memory; null and a log line on failure.
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file);
    static std::shared_ptr<Texture> LoadMemory(std::span<const uint8_t> bytes);
    // A 4 x 4 white texture: untextured quads use it, so they batch with each other.
    static const std::shared_ptr<Texture>& White();
    // Lets Resources::Load<Texture>("path") read PNG files from the data folder.
    static void RegisterLoader();

    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    // Marks the pixels changed so the GPU copy is refreshed.
    void Apply() { ++version_; }
    // Changes the size; the pixels become `fill`.
    void Resize(int width, int height, Color32 fill = Color32(0, 0, 0, 0));

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;
    // Tiled surfaces seen at a slant need smaller copies, or they shimmer.
    bool mipmaps = false;

    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }

  private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint32_t version_ = 1;
};

}  // namespace kravix
