/*
 * Holds one process-wide set of graphics settings, created on first use at the default level.
 * Choosing a level copies its defaults into the state, and the single setters then change those
 * copies without touching the table. The device level is remembered apart from the current one, so
 * Reset has something to return to. There is no locking around the shared state.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace kravix {
namespace {

constexpr int kDefaultLevel = 2;

struct QualityState {
    int level = kDefaultLevel;
    ShadowQuality shadows;
    ShadowResolution resolution;
    int antiAliasing;
    float shadowDistance;
    int targetFps = -1;
    int deviceLevel = kDefaultLevel;
};

QualityState& S();

// Works on the state passed in rather than calling S(), because S() runs it while its own static
// is still being built. An index outside the table is clamped: 9 becomes 3, -1 becomes 0. The
// frame rate and device level are left alone.
void TakeLevel(QualityState& s, int index) {
    const auto& l = QualitySettings::levels();
    s.level = std::clamp(index, 0, static_cast<int>(l.size()) - 1);
    const QualityLevel& q = l[static_cast<size_t>(s.level)];
    s.shadows = q.shadows;
    s.resolution = q.shadowResolution;
    s.antiAliasing = q.antiAliasing;
    s.shadowDistance = q.shadowDistance;
}

QualityState& S() {
    static QualityState s = [] {
        QualityState st;
        TakeLevel(st, kDefaultLevel);
        return st;
    }();
    return s;
}

}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() {
    static const std::vector<QualityLevel> l = {
        {"Low", ShadowQuality::Disable, ShadowResolution::Low, 0, 20.0f, 0},
        {"Medium", ShadowQuality::HardOnly, ShadowResolution::Medium, 2, 35.0f, 1},
        {"High", ShadowQuality::HardOnly, ShadowResolution::High, 4, 50.0f, 1},
        {"Ultra", ShadowQuality::HardOnly, ShadowResolution::VeryHigh, 4, 70.0f, 2},
    };
    return l;
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const QualityLevel& l : levels())
        out.push_back(l.name);
    return out;
}

int QualitySettings::GetQualityLevel() {
    return S().level;
}
void QualitySettings::SetQualityLevel(int index) {
    // Overwrites shadow and anti-aliasing values that were set one by one.
    TakeLevel(S(), index);
}
ShadowQuality QualitySettings::shadows() {
    return S().shadows;
}
void QualitySettings::SetShadows(ShadowQuality q) {
    S().shadows = q;
}
ShadowResolution QualitySettings::shadowResolution() {
    return S().resolution;
}
void QualitySettings::SetShadowResolution(ShadowResolution r) {
    S().resolution = r;
}
float QualitySettings::shadowDistance() {
    return S().shadowDistance;
}
void QualitySettings::SetShadowDistance(float m) {
    S().shadowDistance = std::max(m, 1.0f);
}

int QualitySettings::shadowMapSize() {
    // The chosen resolution is kept while shadows are off, so turning them back on restores the
    // same map size.
    if (S().shadows == ShadowQuality::Disable) return 0;
    switch (S().resolution) {
        case ShadowResolution::Low:
            return 512;
        case ShadowResolution::Medium:
            return 1024;
        case ShadowResolution::High:
            return 2048;
        case ShadowResolution::VeryHigh:
            return 4096;
    }
    return 0;
}

int QualitySettings::shadowSoftness() {
    // Read straight from the table, as softness has no setter of its own and follows the level.
    return levels()[static_cast<size_t>(S().level)].shadowSoftness;
}

int QualitySettings::antiAliasing() {
    return S().antiAliasing;
}

void QualitySettings::SetAntiAliasing(int samples) {
    // Picks the largest supported count not above the request: 6 gives 4, and 1 or less gives 0.
    S().antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}

int QualitySettings::targetFrameRate() {
    return S().targetFps;
}
void QualitySettings::SetTargetFrameRate(int fps) {
    S().targetFps = fps > 0 ? fps : -1;
}

// Limits are inclusive, and a slower frame gives a lower level: 4 ms gives 3, 5 ms gives 2, 12 ms
// gives 1 and 20 ms gives 0.
int QualitySettings::LevelForFrameTime(double ms) {
    if (ms < 0.0) return 0;
    // The warm-up fills the screen eight times: a few milliseconds leave room for everything.
    if (ms <= 4.0) return 3;
    if (ms <= 8.0) return 2;
    if (ms <= 16.0) return 1;
    return 0;
}

void QualitySettings::SetDeviceLevel(int index) {
    TakeLevel(S(), index);
    // Stores the clamped level, not the raw index, so Reset restores what was really applied.
    S().deviceLevel = S().level;
}

void QualitySettings::Reset() {
    TakeLevel(S(), S().deviceLevel);
    S().targetFps = -1;
}

}  // namespace kravix
