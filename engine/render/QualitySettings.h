#pragma once
// Graphics quality: named levels, each bringing its own shadow and anti-aliasing defaults, which
// can then be changed one by one; and the target frame rate.
#include <string>
#include <vector>

namespace kravix {

enum class ShadowQuality { Disable, HardOnly };
enum class ShadowResolution { Low, Medium, High, VeryHigh };

struct QualityLevel {
    std::string name;
    ShadowQuality shadows;
    ShadowResolution shadowResolution;
    int antiAliasing;  // MSAA samples: 0, 2, 4 or 8
    float shadowDistance;
    int shadowSoftness;  // filter radius of soft shadows in taps
};

class QualitySettings {
  public:
    static const std::vector<QualityLevel>& levels();
    static std::vector<std::string> names();

    static int GetQualityLevel();
    // Switches to a level (clamped to the known ones) and takes on its defaults.
    static void SetQualityLevel(int index);

    static ShadowQuality shadows();
    static void SetShadows(ShadowQuality q);
    static ShadowResolution shadowResolution();
    static void SetShadowResolution(ShadowResolution r);
    static float shadowDistance();
    static void SetShadowDistance(float metres);
    // Side of the square shadow map in texels; 0 while shadows are off.
    static int shadowMapSize();
    static int shadowSoftness();

    static int antiAliasing();
    // Rounded down to 0, 2, 4 or 8.
    static void SetAntiAliasing(int samples);

    // Frames per second to hold; -1 (or anything not above 0) is the platform default, which
    // follows the display's refresh (vertical sync).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // The level a warm-up frame of `milliseconds` calls for; a negative time (a software
    // renderer) gets the lowest.
    static int LevelForFrameTime(double milliseconds);
    // Takes `index` as this device's level: the one it starts with until settings choose another.
    static void SetDeviceLevel(int index);

    // Back to the device's level (the default one until a warm-up chose) and frame rate.
    static void Reset();
};

}  // namespace kravix
