#pragma once
#include <filesystem>

#include "engine/render/RenderBackend.h"

namespace kravix {

// Writes a frame as PNG (top row first, as image files go), making the folder if needed; false
// with a log line when it cannot.
bool WritePng(const std::filesystem::path& file, const PixelImage& image);

// "screenshot-YYYYMMDD-HHMMSS.png" in `folder`, with a counter when that name is taken.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder);

}  // namespace kravix
