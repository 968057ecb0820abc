#pragma once
// Draws with OpenGL 3.3 core or OpenGL ES 3.0 in the current context. GPU copies of meshes and
// textures are made on first use and refreshed when their version moves.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/RenderBackend.h"
#include "engine/render/Window.h"

namespace kravix {

class GlBackend : public RenderBackend {
  public:
    // Null, with the reason logged, when the shaders do not build.
    static std::unique_ptr<GlBackend> Create(GlProfile profile);
    ~GlBackend() override;

    bool isGpu() const override { return true; }
    void BeginFrame(int width, int height) override;
    void RenderShadowMap(const ShadowSetup& shadow, std::span<const MeshDraw> casters) override;
    void BeginCamera(const CameraPass& pass) override;
    void DrawSky(const LightSetup& light) override;
    void DrawMeshes(std::span<const MeshDraw> draws, const LightSetup& light,
                    const ShadowSetup& shadow, bool transparent) override;
    void DrawBatches(const BatchList& list) override;
    void BeginOverlay() override;
    bool ReadPixels(PixelImage& out) override;
    void EndFrame() override;

    // Milliseconds to fill a `width` x `height` frame eight times with the sky: the median of
    // five frames after one to warm up.
    double MeasureFill(int width, int height);

    // MSAA samples the frame is drawn with (0 when drawn straight to the window).
    int samples() const { return samples_; }

  private:
    GlBackend() = default;
    struct GpuMesh {
        uint32_t vao = 0, vbo = 0, ebo = 0;
        uint32_t version = 0;
        int indexCount = 0;
    };
    struct GpuTexture {
        uint32_t name = 0;
        uint32_t version = 0;
    };
    struct Program {
        uint32_t id = 0;
        int model = -1, normalMatrix = -1, viewProjection = -1, lightViewProjection = -1;
        int color = -1, texture = -1, lit = -1, lightDirection = -1, lightColor = -1;
        int ambient = -1, shadows = -1, shadowMap = -1, shadowBias = -1;
        int normalMap = -1, surface = -1, tile = -1, roughness = -1, variation = -1;
        int groundAmbient = -1, eye = -1, fogColor = -1, fogDensity = -1, fogStart = -1;
        int exposure = -1, pcf = -1, shadowTexel = -1, shadowNormalOffset = -1;
        int inverseViewProjection = -1, zenith = -1, horizon = -1, ground = -1;
        int sunDirection = -1, sunColor = -1, skinned = -1, bones = -1;
        int pointCount = -1, pointPlaces = -1, pointColors = -1;
    };

    const GpuMesh& Upload(const Mesh& mesh);
    // The model matrix, or the bones of a skinned draw.
    void SetPlacement(const Program& p, const MeshDraw& d);
    uint32_t Bind(const Texture* texture, int unit);
    void FreeReleased();
    void EnsureTargets(int width, int height);
    void EnsureShadowMap(int size);
    void Resolve();

    Program mesh_, shadow_, batch_, sky_;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    uint32_t batchVao_ = 0, batchVbo_ = 0, batchEbo_ = 0;
    size_t batchVboSize_ = 0, batchEboSize_ = 0;
    uint32_t shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    uint32_t msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int samples_ = 0, maxSamples_ = 0;
    int width_ = 0, height_ = 0;
    bool resolved_ = false;
    Matrix4x4 viewProjection_;
    float maxAnisotropy_ = 1.0f;
};

}  // namespace kravix
