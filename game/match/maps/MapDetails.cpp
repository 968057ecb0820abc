/*
 * Breaks the look of one solid piece into small tinted boxes, placed in the piece's own frame with
 * its centre at zero. DetailsOf chooses by kind, then by material and size, and hands half extents
 * to a generator that appends to the list it returns. A piece that fits no case gets an empty
 * list. Nothing here applies the piece's position or rotation, so the caller has to.
 */
#include "game/match/maps/MapDetails.h"

#include <algorithm>
#include <cmath>

namespace kravix {
namespace {

constexpr float kBatten = 0.08f;
// Details stand this far proud of the faces they sit on, clear of the face itself.
constexpr float kProud = 0.02f;
constexpr float kRibSpacing = 0.45f;
constexpr float kWindowSpacing = 3.0f;
constexpr float kBuildingHeight = 3.5f;
constexpr float kBuildingWidth = 4.0f;
constexpr float kWallThickness = 0.7f;

// The frame of a crate: its twelve edges.
void Battens(const Vector3& h, std::vector<MapDetail>& out) {
    const float t = kBatten;
    for (float a : {-1.0f, 1.0f})
        for (float b : {-1.0f, 1.0f}) {
            // Each of the four sign pairs adds one edge along y, one along x and one along z. On a
            // 1 m crate a batten is centred at 0.46 and is 0.1 wide, so it reaches 0.51, just past
            // the face at 0.5.
            out.push_back({{a * (h.x - t * 0.5f), 0, b * (h.z - t * 0.5f)},
                           {t + kProud, 2 * h.y + kProud, t + kProud},
                           0.62f});
            out.push_back({{0, a * (h.y - t * 0.5f), b * (h.z - t * 0.5f)},
                           {2 * h.x + kProud, t + kProud, t + kProud},
                           0.62f});
            out.push_back({{a * (h.x - t * 0.5f), b * (h.y - t * 0.5f), 0},
                           {t + kProud, t + kProud, 2 * h.z + kProud},
                           0.62f});
        }
}

// Vertical ribs along the two long sides of a container or wagon.
void Ribs(const Vector3& h, std::vector<MapDetail>& out) {
    const bool alongX = h.x >= h.z;
    const float length = alongX ? h.x : h.z;
    const int n = static_cast<int>(2.0f * length / kRibSpacing);
    // Starting at 1 and stopping before n leaves both ends bare: a 6 m side gives n = 13, so
    // twelve ribs about 0.46 m apart.
    for (int i = 1; i < n; ++i) {
        const float u = -length + static_cast<float>(i) * 2.0f * length / static_cast<float>(n);
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 at = alongX ? Vector3(u, 0, side * (h.z + kProud))
                                      : Vector3(side * (h.x + kProud), 0, u);
            const Vector3 size = alongX ? Vector3(0.07f, 2 * h.y * 0.92f, 0.05f)
                                        : Vector3(0.05f, 2 * h.y * 0.92f, 0.07f);
            out.push_back({at, size, 0.82f});
        }
    }
}

// A row of dark window recesses on each side, one storey every 3 m of height.
void Windows(const Vector3& h, std::vector<MapDetail>& out) {
    const int storeys = std::max(1, static_cast<int>(2.0f * h.y / kWindowSpacing));
    for (int s = 0; s < storeys; ++s) {
        // The sill is 1.4 m above the storey's floor, and 0.6 is half the window's height. A 6 m
        // block gets centres 2 m and 5 m above its base.
        const float y = -h.y + 1.4f + static_cast<float>(s) * kWindowSpacing + 0.6f;
        if (y + 0.6f > h.y - 0.3f) break;
        for (int axis = 0; axis < 2; ++axis) {
            const float length = axis == 0 ? h.x : h.z;
            const float depth = axis == 0 ? h.z : h.x;
            const int n = static_cast<int>(2.0f * length / kWindowSpacing);
            // Each window sits in the middle of one of n equal bays: an 8 m side gives n = 2 and
            // centres at -2 and 2. With n at 0 the loop is skipped, so the division by n is never
            // reached.
            for (int i = 0; i < n; ++i) {
                const float u = -length + (static_cast<float>(i) + 0.5f) * 2.0f * length /
                                              static_cast<float>(n);
                for (float side : {-1.0f, 1.0f}) {
                    const Vector3 at = axis == 0 ? Vector3(u, y, side * (depth + kProud))
                                                 : Vector3(side * (depth + kProud), y, u);
                    const Vector3 size =
                        axis == 0 ? Vector3(1.0f, 1.2f, 0.04f) : Vector3(0.04f, 1.2f, 1.0f);
                    out.push_back({at, size, 0.28f});
                }
            }
        }
    }
}

bool Masonry(const std::string& m) {
    return m == "brick" || m == "plaster" || m == "concrete";
}

}  // namespace

std::vector<MapDetail> DetailsOf(const MapPiece& p) {
    std::vector<MapDetail> out;
    const Vector3 h = p.size * 0.5f;
    if (p.kind == MapPieceKind::crate) {
        Battens(h, out);
    } else if (p.kind == MapPieceKind::block && p.material == "painted panel" && p.size.y > 2.0f) {
        Ribs(h, out);
    } else if (p.kind == MapPieceKind::block && Masonry(p.material)) {
        const float thin = std::min(p.size.x, p.size.z);
        // Both horizontal sides must reach the building width, since `thin` is the smaller. That
        // also keeps windows and a coping from landing on the same piece.
        if (p.size.y >= kBuildingHeight && thin >= kBuildingWidth) Windows(h, out);
        // A coping along the top of a wall.
        if (thin <= kWallThickness && p.size.y >= 0.8f) {
            const bool alongX = p.size.x >= p.size.z;
            out.push_back({{0, h.y + 0.05f, 0},
                           alongX ? Vector3(p.size.x + 0.06f, 0.1f, p.size.z + 0.12f)
                                  : Vector3(p.size.x + 0.12f, 0.1f, p.size.z + 0.06f),
                           1.18f});
        }
    }
    return out;
}

}  // namespace kravix
