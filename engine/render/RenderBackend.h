#pragma once
// What the render system hands to whatever draws: lists of meshes per camera and lists of
// textured, coloured triangles (UI, particles). The GL backend draws them; the null backend, used
// without a window, only counts them.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace kravix {

// A vertex of a triangle batch: position, texture coordinate, RGBA8 colour (r in the low byte).
struct BatchVertex {
    float x, y, z;
    float u, v;
    uint32_t color;
};

inline uint32_t PackColor(const Color32& c) {
    return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 |
           static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(c.a) << 24;
}

// A run of indices drawn with one texture: one draw call.
struct Batch {
    const Texture* texture;
    uint32_t firstIndex;
    uint32_t indexCount;
};

struct BatchList {
    std::span<const BatchVertex> vertices;
    std::span<const uint32_t> indices;
    std::span<const Batch> batches;
    Matrix4x4 viewProjection;
    bool depthTest = false;
    bool additive = false;
};

struct MeshDraw {
    const Mesh* mesh;
    const Material* material;
    Matrix4x4 model;
    // A skinned draw: each vertex is placed by bones[its bone index] instead of `model`.
    const Matrix4x4* bones = nullptr;
    int boneCount = 0;
};

// The sun, the sky and the air of a camera's frame. Colours here are linear.
struct LightSetup {
    bool hasLight = false;
    Vector3 direction = Vector3::down();  // where the light travels
    Color color = Color::white();
    float intensity = 1.0f;
    Color ambient;        // from the sky, on faces looking up
    Color groundAmbient;  // bounced off the ground, on faces looking down
    Vector3 eye;
    Color fogColor;
    float fogDensity = 0.0f;  // per metre, past fogStart
    float fogStart = 0.0f;
    float exposure = 1.0f;
    Color skyZenith, skyHorizon, skyGround;
    // Short-lived point lights (muzzle flashes, blasts), nearest the eye first.
    static constexpr int kMaxPoints = 4;
    struct Point {
        Vector3 position;
        float range = 0.0f;
        Color color;  // linear, times the intensity
    };
    Point points[kMaxPoints];
    int pointCount = 0;
};

struct ShadowSetup {
    int mapSize = 0;  // 0: no shadows this frame
    Matrix4x4 lightViewProjection;
    float depthBias = 0.0f;
    float normalOffset = 0.0f;  // metres the lookup moves off the surface: about a texel
    int softness = 0;           // filter radius in taps: 0 one tap, 1 a 3 x 3 square, 2 a 5 x 5
};

struct CameraPass {
    Rect viewport;  // pixels
    CameraClearFlags clear = CameraClearFlags::SolidColor;
    Color clearColor;
    Matrix4x4 view;
    Matrix4x4 projection;
};

// A frame read back from the screen: RGBA8 rows, row 0 at the bottom.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Color32 At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int shadowCasters = 0;
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual bool isGpu() const = 0;
    virtual void BeginFrame(int width, int height) = 0;
    virtual void RenderShadowMap(const ShadowSetup& shadow, std::span<const MeshDraw> casters) = 0;
    virtual void BeginCamera(const CameraPass& pass) = 0;
    // The sky gradient with its sun disc over the whole camera, behind everything.
    virtual void DrawSky(const LightSetup& light) = 0;
    virtual void DrawMeshes(std::span<const MeshDraw> draws, const LightSetup& light,
                            const ShadowSetup& shadow, bool transparent) = 0;
    virtual void DrawBatches(const BatchList& list) = 0;
    // The whole screen, no depth: for screen-space UI after every camera.
    virtual void BeginOverlay() = 0;
    virtual bool ReadPixels(PixelImage& out) = 0;
    virtual void EndFrame() = 0;

    const FrameStats& stats() const { return stats_; }

  protected:
    FrameStats stats_;
};

// Counts what would be drawn.
class NullBackend : public RenderBackend {
  public:
    bool isGpu() const override { return false; }
    void BeginFrame(int, int) override { stats_ = {}; }
    void RenderShadowMap(const ShadowSetup&, std::span<const MeshDraw> casters) override {
        stats_.shadowCasters += static_cast<int>(casters.size());
    }
    void BeginCamera(const CameraPass&) override {}
    void DrawSky(const LightSetup&) override {
        ++stats_.drawCalls;
        ++stats_.triangles;
    }
    void DrawMeshes(std::span<const MeshDraw> draws, const LightSetup&, const ShadowSetup&,
                    bool) override {
        for (const MeshDraw& d : draws) {
            ++stats_.drawCalls;
            stats_.triangles += d.mesh->triangleCount();
        }
    }
    void DrawBatches(const BatchList& list) override {
        for (const Batch& b : list.batches) {
            ++stats_.drawCalls;
            stats_.triangles += static_cast<int>(b.indexCount / 3);
        }
    }
    void BeginOverlay() override {}
    bool ReadPixels(PixelImage&) override { return false; }
    void EndFrame() override {}
};

}  // namespace kravix
