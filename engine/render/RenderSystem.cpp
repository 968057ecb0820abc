/*
 * Turns the scene into backend calls once a frame and owns the window and the backend. Start puts
 * a counting null backend in place first and swaps in the GL one when a window and context are
 * ready, so there is a backend to draw to even after a failed start. OnFrameBegin reads the window
 * size and hotkeys; OnDraw then draws the cameras, the screen overlays and pending captures, and
 * Present shows the result. The draw lists, bone matrices and particle buffers are members
 * refilled for each camera or system, so what the backend receives points into storage that the
 * next refill overwrites.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace kravix {
namespace {

// Points with Dot(n, p) + d >= 0 lie on the inner side.
struct Plane {
    Vector3 n;
    float d;
};

// The six planes of a view-projection's frustum, normals pointing inwards.
void FrustumPlanes(const Matrix4x4& m, Plane out[6]) {
    const auto row = [&](int r) {
        return std::array<float, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)};
    };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const std::array<float, 4> rows[3] = {r0, r1, r2};
    // A point is inside when -w <= x, y, z <= w in clip space, so adding a row to the w row gives
    // one side and subtracting it gives the other. The order is left, right, bottom, top, near,
    // far.
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            const float sign = s == 0 ? 1.0f : -1.0f;
            Plane& p = out[i * 2 + s];
            p.n = {r3[0] + sign * rows[i][0], r3[1] + sign * rows[i][1], r3[2] + sign * rows[i][2]};
            p.d = r3[3] + sign * rows[i][3];
            // Unit normals make d a distance in world units, which Visible needs to compare it
            // with box extents.
            const float len = p.n.magnitude();
            if (len > 0) {
                p.n = p.n / len;
                p.d /= len;
            }
        }
}

// Projects the box onto each plane's normal: with n = (1, 0, 0) and extents of 1, r is 1, so a
// centre 0.5 outside is kept and one 1.5 outside is culled. Planes are tested one at a time, so a
// box near a frustum corner can pass while being out of view; no box that touches the frustum is
// dropped.
bool Visible(const Plane planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        const float r = Mathf::Abs(p.n.x) * b.extents.x + Mathf::Abs(p.n.y) * b.extents.y +
                        Mathf::Abs(p.n.z) * b.extents.z;
        if (Vector3::Dot(p.n, b.center) + p.d < -r) return false;
    }
    return true;
}

// An orthographic box along the light that holds the camera's view out to the shadow distance,
// moved in whole texels so that shadows do not shimmer as the camera moves.
ShadowSetup ShadowFor(const Camera& cam, const Light& light, int mapSize) {
    const float n = cam.nearClipPlane;
    const float f = std::min(cam.farClipPlane, QualitySettings::shadowDistance());
    Vector3 corners[8];
    int k = 0;
    for (float z : {n, f})
        for (float x : {0.0f, 1.0f})
            for (float y : {0.0f, 1.0f})
                corners[k++] = cam.ViewportToWorldPoint({x, y, z});
    Vector3 centre = Vector3::zero();
    for (const Vector3& c : corners)
        centre += c / 8.0f;
    // A sphere around the corners keeps its size when the camera turns, where a fitted box would
    // change and make the texels change with it.
    float radius = 0.0f;
    for (const Vector3& c : corners)
        radius = std::max(radius, Vector3::Distance(c, centre));
    // Rounding up to whole units hides the small float differences between frames that would
    // otherwise alter the texel size.
    radius = std::ceil(radius);
    const Vector3 dir = light.transform()->forward();
    // A light within about 8 degrees of vertical is nearly parallel to the up vector, which would
    // leave the rotation ill-defined, so forward serves as the reference instead.
    const Quaternion rot = Quaternion::LookRotation(
        dir, Mathf::Abs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up());
    // World size of one shadow texel: a radius of 40 on a 2048 map gives 80 / 2048, about 0.039.
    const float texel = 2.0f * radius / static_cast<float>(mapSize);
    // Snapping is done in the light's own axes, where x and y run along the map's texels. The z
    // axis is depth along the light and needs no snapping.
    Vector3 local = Quaternion::Inverse(rot) * centre;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = rot * local;
    // Casters up to this far towards the light, beyond the viewed sphere, still throw shadows.
    constexpr float kCasterReach = 50.0f;
    // Measured from the centre along the light, so the near side is negative: a radius of 40 gives
    // -90 to 40, a depth range of 130.
    const float zNear = -radius - kCasterReach, zFar = radius;
    const Matrix4x4 view = Matrix4x4::TRS(centre, rot, Vector3::one()).inverse();
    ShadowSetup s;
    s.mapSize = mapSize;
    s.lightViewProjection = Matrix4x4::Ortho(-radius, radius, -radius, radius, zNear, zFar) * view;
    // The light's bias is given in texels. Here it becomes a fraction of the depth range, while
    // the normal offset below stays a world distance.
    s.depthBias = light.shadowBias * texel / (zFar - zNear);
    s.normalOffset = light.shadowNormalBias * texel;
    s.softness = light.shadows == LightShadows::Soft ? QualitySettings::shadowSoftness() : 0;
    return s;
}

std::unique_ptr<RenderSystem>& Instance() {
    static std::unique_ptr<RenderSystem> system = std::make_unique<RenderSystem>();
    return system;
}

}  // namespace

RenderSystem& RenderSystem::Get() {
    return *Instance();
}

// Can be called again to change the window or options; registration with the engine happens just
// the first time. Headless mode returns true with the null backend, and a failed window or GL
// context returns false with it still in place.
bool RenderSystem::Start(const RenderOptions& options) {
    RenderSystem& r = Get();
    InputSystem::Install();
    // The backend goes before the window, because GL objects have to be released while their
    // context still exists.
    r.backend_.reset();
    r.window_.reset();
    r.backend_ = std::make_unique<NullBackend>();
    if (!r.started_) {
        Engine::AddSystem(&r);
        r.started_ = true;
        // Room for the particles of several blasts and a fight's impacts drawn at once.
        r.particleVertices_.reserve(4 * kParticleRoom);
        r.particleIndices_.reserve(6 * kParticleRoom);
    }
    Texture::RegisterLoader();
    if (options.headless) return true;
    r.window_ = Window::Open(options.window);
    if (!r.window_) return false;
    auto gl = GlBackend::Create(r.window_->profile());
    if (!gl) {
        r.window_.reset();
        return false;
    }
    r.printFps_ = options.printFps;
    r.meter_ = {};
    r.lastPresent_ = {};
    r.measuredQuality_ = -1;
    if (options.chooseQuality) {
        // A software renderer is not timed; the negative value stands for it and leads to the
        // lowest level.
        r.warmUpMs_ = r.window_->softwareRenderer()
                          ? -1.0
                          : gl->MeasureFill(r.window_->width(), r.window_->height());
        r.measuredQuality_ = QualitySettings::LevelForFrameTime(r.warmUpMs_);
        // Recorded as the device level too, so a later QualitySettings::Reset comes back to this
        // measurement.
        QualitySettings::SetDeviceLevel(r.measuredQuality_);
        Log::Info("graphics quality " +
                  QualitySettings::names()[static_cast<size_t>(r.measuredQuality_)] +
                  (r.warmUpMs_ < 0 ? " for a software renderer"
                                   : " from a warm-up of " + std::to_string(r.warmUpMs_) + " ms"));
    }
    r.backend_ = std::move(gl);
    Screen::SetSize(r.window_->width(), r.window_->height());
    return true;
}

// Leaves the system usable, with the null backend and a 1920 x 1080 screen. Captures still waiting
// are dropped without their callbacks being run. The GL backend is replaced before the window
// closes, in the same order as in Start.
void RenderSystem::Shutdown() {
    RenderSystem& r = Get();
    if (r.started_) Engine::RemoveSystem(&r);
    r.started_ = false;
    r.captures_.clear();
    r.backend_ = std::make_unique<NullBackend>();
    r.window_.reset();
    Screen::SetSize(1920, 1080);
}

// Adding the same overlay twice has no effect. The pointer is not owned, so the overlay must be
// removed before it is destroyed.
void RenderSystem::AddOverlay(RenderOverlay* overlay) {
    if (std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
        overlays_.push_back(overlay);
}

void RenderSystem::RemoveOverlay(RenderOverlay* overlay) {
    std::erase(overlays_, overlay);
}

// The callback runs once, at the end of the next OnDraw. If the backend has no pixels to give, it
// is discarded with a warning.
void RenderSystem::CaptureNextFrame(std::function<void(const PixelImage&)> done) {
    captures_.push_back(std::move(done));
}

void RenderSystem::RequestScreenshot(std::filesystem::path file) {
    CaptureNextFrame([file = std::move(file)](const PixelImage& img) { WritePng(file, img); });
}

void RenderSystem::OnFrameBegin() {
    if (!window_) return;
    Screen::SetSize(window_->width(), window_->height());
    if (Input::GetKeyDown(KeyCode::F11)) window_->ToggleFullscreen();
    if (Input::GetKeyDown(KeyCode::F12)) RequestScreenshot(NextScreenshotPath(screenshotFolder));
    if (Input::GetKeyDown(KeyCode::F3)) fpsShown_ = !fpsShown_;
}

void RenderSystem::OnDraw() {
    if (window_) Screen::SetSize(window_->width(), window_->height());
    const int w = Screen::width, h = Screen::height;
    backend_->BeginFrame(w, h);
    for (const Camera* cam : Camera::allCameras())
        DrawCamera(*cam);
    backend_->BeginOverlay();
    // Looping by index stays valid if an overlay adds another one while drawing, which could
    // invalidate an iterator.
    for (size_t i = 0; i < overlays_.size(); ++i)
        overlays_[i]->DrawOnScreen(*backend_, w, h);
    if (!captures_.empty()) {
        // Swapping first lets a callback ask for another capture: it lands in captures_ for the
        // next frame instead of growing the list being walked.
        capturing_.swap(captures_);
        // Read after the overlays, so that the UI is in the picture, and before Present, because
        // the back buffer's content is undefined once swapped.
        if (backend_->ReadPixels(captured_)) {
            for (auto& done : capturing_)
                done(captured_);
        } else {
            Log::Warning("no pixels to capture without a window");
        }
        capturing_.clear();
    }
    backend_->EndFrame();
    lastFrame_ = backend_->stats();
    Present();
}

// Builds the draw lists for one camera, then submits them in a fixed order: shadow map, sky,
// opaque, transparent, particles, overlays. A viewport under one pixel in either direction is
// skipped entirely.
void RenderSystem::DrawCamera(const Camera& cam) {
    CameraPass pass;
    pass.viewport = cam.pixelRect();
    if (pass.viewport.width < 1.0f || pass.viewport.height < 1.0f) return;
    pass.clear = cam.clearFlags;
    pass.clearColor =
        cam.clearFlags == CameraClearFlags::Skybox ? RenderSettings::skyColor : cam.backgroundColor;
    pass.view = cam.worldToCameraMatrix();
    pass.projection = cam.projectionMatrix();
    const Matrix4x4 vp = pass.projection * pass.view;
    Plane planes[6];
    FrustumPlanes(vp, planes);

    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    // Room for as many draws as the renderers' own list has room for: a frame with more in view
    // than any before (impact marks piling up) then grows nothing.
    const size_t most = MeshRenderer::all().capacity() + SkinnedMeshRenderer::all().capacity();
    opaque_.reserve(most);
    transparent_.reserve(most);
    casters_.reserve(most);
    for (const MeshRenderer* r : MeshRenderer::all()) {
        if (!r->mesh || !r->material || !cam.cullingMask.Contains(r->gameObject()->layer)) continue;
        const Matrix4x4 model = r->transform()->localToWorldMatrix();
        const MeshDraw d{r->mesh.get(), r->material.get(), model};
        // Casters are collected before the frustum test, since an object out of view can still
        // throw its shadow into it. The culling mask comes earlier, so a layer hidden from this
        // camera casts no shadow in it either.
        if (r->material->castShadows) casters_.push_back(d);
        if (!Visible(planes, r->mesh->bounds().Transformed(model))) continue;
        (r->material->transparent() ? transparent_ : opaque_).push_back(d);
    }
    // Bone matrices of every skinned renderer first, so the draws can point into one array.
    boneMatrices_.clear();
    skinned_.clear();
    for (const SkinnedMeshRenderer* r : SkinnedMeshRenderer::all()) {
        if (!r->mesh || !r->material || !cam.cullingMask.Contains(r->gameObject()->layer)) continue;
        // The bones can carry vertices well away from the mesh's own bounds, so the test uses a
        // box built from the renderer's reach.
        const bool visible = Visible(planes, Bounds(r->transform()->position(), r->reach * 2.0f));
        if (!visible && !r->material->castShadows) continue;
        // An offset is stored rather than a pointer, because later push_backs may move the array.
        const size_t first = boneMatrices_.size();
        const size_t n = std::min<size_t>(r->bones.size(), SkinnedMeshRenderer::kMaxBones);
        for (size_t i = 0; i < n; ++i) {
            const Transform* bone = r->bones[i].get();
            // An empty bone slot takes the renderer's own matrix, which keeps the indices of the
            // following bones in step.
            boneMatrices_.push_back(bone ? bone->localToWorldMatrix()
                                         : r->transform()->localToWorldMatrix());
        }
        skinned_.push_back({r, first, n, visible});
    }
    // boneMatrices_ has stopped growing here, so pointers into it hold until the next camera
    // clears it.
    for (const SkinnedDraw& k : skinned_) {
        MeshDraw d{k.renderer->mesh.get(), k.renderer->material.get(),
                   k.renderer->transform()->localToWorldMatrix(), boneMatrices_.data() + k.first,
                   static_cast<int>(k.count)};
        if (k.renderer->material->castShadows) casters_.push_back(d);
        // Renderers outside the view reach this point solely as shadow casters.
        if (k.visible) (k.renderer->material->transparent() ? transparent_ : opaque_).push_back(d);
    }
    const Vector3 eye = cam.transform()->position();
    // Blending needs the farthest surface drawn first. The order goes by each model's origin, held
    // in m[3], and squared distances sort the same way without a square root.
    std::sort(transparent_.begin(), transparent_.end(), [&](const MeshDraw& a, const MeshDraw& b) {
        const Vector3 pa{a.model.m[3][0], a.model.m[3][1], a.model.m[3][2]};
        const Vector3 pb{b.model.m[3][0], b.model.m[3][1], b.model.m[3][2]};
        return (pa - eye).sqrMagnitude() > (pb - eye).sqrMagnitude();
    });

    LightSetup light;
    light.ambient = RenderSettings::ambientLight;
    light.groundAmbient = RenderSettings::groundLight;
    light.eye = eye;
    light.fogColor = RenderSettings::skyHorizon;
    light.fogDensity = RenderSettings::fogDensity;
    light.fogStart = RenderSettings::fogStart;
    light.exposure = RenderSettings::exposure;
    light.skyZenith = RenderSettings::skyZenith;
    light.skyHorizon = RenderSettings::skyHorizon;
    light.skyGround = RenderSettings::skyGround;
    // Needs light.eye, set above, to rank the flashes by distance.
    GatherFlashes(light);
    ShadowSetup shadow;
    if (const Light* sun = Light::main()) {
        light.hasLight = true;
        light.direction = sun->transform()->forward();
        light.color = sun->color;
        light.intensity = sun->intensity;
        const int size = QualitySettings::shadowMapSize();
        // When this is skipped, shadow keeps its map size of 0, which tells the backend to draw
        // without shadows.
        if (size > 0 && sun->shadows != LightShadows::None && !casters_.empty()) {
            shadow = ShadowFor(cam, *sun, size);
            // Drawn before BeginCamera, so the shadow pass does not come between the camera's
            // set-up and its draws.
            backend_->RenderShadowMap(shadow, casters_);
        }
    }
    backend_->BeginCamera(pass);
    if (cam.clearFlags == CameraClearFlags::Skybox) backend_->DrawSky(light);
    backend_->DrawMeshes(opaque_, light, shadow, false);
    backend_->DrawMeshes(transparent_, light, shadow, true);
    DrawParticles(cam, vp);
    for (size_t i = 0; i < overlays_.size(); ++i)
        overlays_[i]->DrawInCamera(*backend_, cam, vp);
}

void RenderSystem::GatherFlashes(LightSetup& light) {
    // The nearest few bursts that shine now; the rest are too far to matter.
    LightSetup::Point* pts = light.points;
    float dist[LightSetup::kMaxPoints];
    int n = 0;
    for (const ParticleSystem* ps : ParticleSystem::all()) {
        const float level = ps->lightLevel();
        if (level <= 0.0f) continue;
        const Vector3 at = ps->transform()->position();
        const float d = (at - light.eye).sqrMagnitude();
        // Free slots are filled first; after that a nearer flash replaces the farthest one held.
        // With squared distances 1, 4, 9 and 16 stored, a flash at 6 takes the place of 16, and
        // one at 20 is skipped.
        int slot = n < LightSetup::kMaxPoints ? n++ : -1;
        if (slot < 0) {
            slot = static_cast<int>(std::max_element(dist, dist + n) - dist);
            if (dist[slot] <= d) continue;
        }
        const Color c = ps->lightColor;
        // Squaring approximates the step from display colour to the linear colour that LightSetup
        // expects: 0.7 becomes 0.49. Intensity and fade are applied afterwards, so they scale the
        // light evenly.
        pts[slot] = {at, ps->lightRange,
                     Color(c.r * c.r, c.g * c.g, c.b * c.b, 1.0f) * (ps->lightIntensity * level)};
        dist[slot] = d;
    }
    light.pointCount = n;
}

// Rebuilds the quads on the CPU and sends one batch per system. The vertex and index buffers are
// reused for the next system, so DrawBatches must be finished with the spans when it returns.
void RenderSystem::DrawParticles(const Camera& cam, const Matrix4x4& vp) {
    const Quaternion rot = cam.transform()->rotation();
    const Vector3 right = rot * Vector3::right(), up = rot * Vector3::up();
    const Vector3 eye = cam.transform()->position();
    for (const ParticleSystem* ps : ParticleSystem::all()) {
        if (ps->particles().empty() || !cam.cullingMask.Contains(ps->gameObject()->layer)) continue;
        particleVertices_.clear();
        particleIndices_.clear();
        for (const Particle& p : ps->particles()) {
            const uint32_t base = static_cast<uint32_t>(particleVertices_.size());
            const uint32_t c = PackColor(Color32(p.color));
            Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            Vector3 mid = p.position;
            if (ps->stretch > 0.0f) {
                // A streak from where the particle was `stretch` seconds ago, turned to the eye.
                const Vector3 along = p.velocity * (ps->stretch * 0.5f);
                // Perpendicular to both the flight and the line of sight, so the streak shows its
                // full width to the camera.
                const Vector3 side = Vector3::Cross(along, p.position - eye).normalized();
                mid = p.position - along;
                r = along;
                u = side * (p.size * 0.5f);
            }
            const Vector3 q[4] = {mid - r - u, mid - r + u, mid + r + u, mid + r - u};
            // The u coordinate runs along r, which for a streak means from tail to head.
            const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int i = 0; i < 4; ++i)
                particleVertices_.push_back({q[i].x, q[i].y, q[i].z, uv[i][0], uv[i][1], c});
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                particleIndices_.push_back(base + i);
        }
        const Texture* tex =
            ps->texture ? ps->texture.get() : ParticleSystem::DefaultTexture().get();
        const Batch batch{tex, 0, static_cast<uint32_t>(particleIndices_.size())};
        BatchList list;
        list.vertices = particleVertices_;
        list.indices = particleIndices_;
        list.batches = std::span<const Batch>(&batch, 1);
        list.viewProjection = vp;
        list.depthTest = true;
        list.additive = ps->additive;
        backend_->DrawBatches(list);
    }
}

// Shows the frame and sets the pace for the next one. A chosen rate turns vertical sync off and is
// used as the limit; otherwise sync is on and the limit sits 5 percent above the refresh rate, 63
// for a 60 Hz display.
void RenderSystem::Present() {
    if (!window_) return;
    const int fps = QualitySettings::targetFrameRate();
    window_->SetSwapInterval(fps > 0 ? 0 : 1);
    window_->Swap();
    const auto shown = std::chrono::steady_clock::now();
    // A zero time means no frame has been shown since Start, so there is no interval to measure.
    // Add stands before printFps_ so that the meter keeps counting when printing is off.
    if (lastPresent_.time_since_epoch().count() != 0 &&
        meter_.Add(std::chrono::duration<double>(shown - lastPresent_).count()) && printFps_) {
        std::printf("%s\n", meter_.Line().c_str());
        std::fflush(stdout);
    }
    lastPresent_ = shown;
    // The frame loop holds the chosen rate. With vertical sync asked for, it holds a little more
    // than the display's rate: a working sync then sets the pace alone, and one that does not
    // throttle (refused, offscreen, a hidden window) still leaves an idle screen at that rate.
    Engine::SetFrameRateLimit(fps > 0 ? fps : window_->refreshRate() * 1.05);
}

}  // namespace kravix
