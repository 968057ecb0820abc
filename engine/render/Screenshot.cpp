/*
 * Turns a captured frame into a PNG on disk and finds an unused file name for it. The two
 * functions share no state, so a caller can ask for a name first and pass it on with the image, or
 * choose its own path.
 */
#include "engine/render/Screenshot.h"

#include <stb/stb_image_write.h>

#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace kravix {

bool WritePng(const std::filesystem::path& file, const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        Log::Error("screenshot has no pixels");
        return false;
    }
    std::error_code ec;
    // An error here is not checked on its own: if the folder could not be made, the write below
    // fails and logs it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> flipped(row * static_cast<size_t>(image.height));
    // The frame arrives bottom row first: with three rows, row 0 lands in row 2 and row 1 stays.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&flipped[row * static_cast<size_t>(image.height - 1 - y)],
                    &image.rgba[row * static_cast<size_t>(y)], row);
    // Screens have no meaningful alpha; a screenshot is opaque.
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, flipped.data(),
                        static_cast<int>(row))) {
        Log::Error("screenshot cannot be written: " + file.string());
        return false;
    }
    Log::Info("screenshot saved: " + file.string());
    return true;
}

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::filesystem::path p = folder / ("screenshot-" + std::string(stamp) + ".png");
    // The second file within one second ends in "-2", the third in "-3".
    for (int i = 2; std::filesystem::exists(p); ++i)
        p = folder / ("screenshot-" + std::string(stamp) + "-" + std::to_string(i) + ".png");
    return p;
}

}  // namespace kravix
