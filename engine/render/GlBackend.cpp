/*
 * Draws frames with OpenGL, uploading meshes and textures on first use and again when their
 * version changes. A frame opens with BeginFrame, fills the shadow map, then gives each camera a
 * BeginCamera followed by sky, meshes and batches; EndFrame resolves the multisampled image into
 * the window's framebuffer. BeginCamera stores the view-projection that DrawSky and DrawMeshes
 * read, while batches bring their own. msaaFbo_ is 0 without anti-aliasing, which is also GL's
 * name for the window's framebuffer, so binding it works in both cases. The GL context must be
 * current throughout, including in the destructor.
 */
#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GpuCache.h"
#include "engine/render/QualitySettings.h"

namespace kravix {
namespace {

// Forty bytes without padding. Upload spells out the offsets 0, 12, 24, 32 and 36 by hand from
// this order, so a field added or moved here must be changed there too.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint32_t color;
    float bone;
};

// With a buffer bound, GL takes its pointer argument as a byte offset into that buffer.
void* Offset(size_t bytes) {
    return reinterpret_cast<void*>(bytes);
}

// A uniform that a program lacks has location -1 and is skipped, which lets one Program record
// serve all four shaders. GL_FALSE means the matrix must already lie in memory column by column.
void SetMatrix(int location, const Matrix4x4& m) {
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, m.data());
}

void SetColor3(int location, const Color& c, float scale = 1.0f) {
    if (location >= 0) glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

}  // namespace

// Returns null, after logging the reason, when one of the shaders does not build; the half-made
// backend is destroyed on the way out.
std::unique_ptr<GlBackend> GlBackend::Create(GlProfile profile) {
    std::unique_ptr<GlBackend> gl(new GlBackend());
    const auto& sources = ShaderSources();
    // This order must match ShaderSources(), since sources are taken by index; swapping two
    // entries would give a pass the wrong program.
    Program* programs[] = {&gl->mesh_, &gl->shadow_, &gl->batch_, &gl->sky_};
    for (size_t i = 0; i < std::size(programs); ++i) {
        Program& p = *programs[i];
        std::string error;
        p.id = BuildProgram(sources.at(i), profile, error);
        if (!p.id) {
            Log::Error("shader does not build: " + error);
            return nullptr;
        }
        const GLuint id = p.id;
        p.model = glGetUniformLocation(id, "uModel");
        p.normalMatrix = glGetUniformLocation(id, "uNormalMatrix");
        p.viewProjection = glGetUniformLocation(id, "uViewProjection");
        p.lightViewProjection = glGetUniformLocation(id, "uLightViewProjection");
        p.color = glGetUniformLocation(id, "uColor");
        p.texture = glGetUniformLocation(id, "uTexture");
        p.lit = glGetUniformLocation(id, "uLit");
        p.lightDirection = glGetUniformLocation(id, "uLightDirection");
        p.lightColor = glGetUniformLocation(id, "uLightColor");
        p.ambient = glGetUniformLocation(id, "uAmbient");
        p.shadows = glGetUniformLocation(id, "uShadows");
        p.shadowMap = glGetUniformLocation(id, "uShadowMap");
        p.shadowBias = glGetUniformLocation(id, "uShadowBias");
        p.normalMap = glGetUniformLocation(id, "uNormalMap");
        p.surface = glGetUniformLocation(id, "uSurface");
        p.tile = glGetUniformLocation(id, "uTile");
        p.roughness = glGetUniformLocation(id, "uRoughness");
        p.variation = glGetUniformLocation(id, "uVariation");
        p.groundAmbient = glGetUniformLocation(id, "uGroundAmbient");
        p.ambient = glGetUniformLocation(id, "uSkyAmbient");
        p.eye = glGetUniformLocation(id, "uEye");
        p.fogColor = glGetUniformLocation(id, "uFogColor");
        p.fogDensity = glGetUniformLocation(id, "uFogDensity");
        p.fogStart = glGetUniformLocation(id, "uFogStart");
        p.exposure = glGetUniformLocation(id, "uExposure");
        p.pcf = glGetUniformLocation(id, "uPcf");
        p.shadowTexel = glGetUniformLocation(id, "uShadowTexel");
        p.shadowNormalOffset = glGetUniformLocation(id, "uShadowNormalOffset");
        p.pointCount = glGetUniformLocation(id, "uPointCount");
        p.pointPlaces = glGetUniformLocation(id, "uPointPlaces");
        p.pointColors = glGetUniformLocation(id, "uPointColors");
        p.inverseViewProjection = glGetUniformLocation(id, "uInverseViewProjection");
        p.zenith = glGetUniformLocation(id, "uZenith");
        p.horizon = glGetUniformLocation(id, "uHorizon");
        p.ground = glGetUniformLocation(id, "uGround");
        p.sunDirection = glGetUniformLocation(id, "uSunDirection");
        p.sunColor = glGetUniformLocation(id, "uSunColor");
        p.skinned = glGetUniformLocation(id, "uSkinned");
        p.bones = glGetUniformLocation(id, "uBones");
    }
    // Mesa's software renderer never finishes some anisotropic lookups; it goes without.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
        !IsSoftwareRenderer(renderer ? renderer : ""))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &gl->maxAnisotropy_);
    glGetIntegerv(GL_MAX_SAMPLES, &gl->maxSamples_);

    glGenVertexArrays(1, &gl->batchVao_);
    glGenBuffers(1, &gl->batchVbo_);
    glGenBuffers(1, &gl->batchEbo_);
    // The vertex array remembers the layout, the vertex buffer behind each attribute and the index
    // buffer, so this is set up only once. DrawBatches may later replace a buffer's storage, but
    // the buffer keeps its name and the layout stays valid.
    glBindVertexArray(gl->batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, gl->batchVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->batchEbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), Offset(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex), Offset(20));
    glBindVertexArray(0);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A one-texel map makes shadowTex_ a complete depth texture from the start, because DrawMeshes
    // binds it even when no shadow pass has run.
    gl->EnsureShadowMap(1);
    GpuCache::SetBackendAlive(true);
    return gl;
}

GlBackend::~GlBackend() {
    // Drawing still queued must not run on programs and textures deleted under it (Mesa's
    // software renderer then spins for ever at exit).
    glFinish();
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : textures_)
        glDeleteTextures(1, &t.name);
    glDeleteVertexArrays(1, &batchVao_);
    glDeleteBuffers(1, &batchVbo_);
    glDeleteBuffers(1, &batchEbo_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    // These names are 0 while anti-aliasing is off, and GL ignores a delete of 0.
    glDeleteFramebuffers(1, &msaaFbo_);
    glDeleteRenderbuffers(1, &msaaColor_);
    glDeleteRenderbuffers(1, &msaaDepth_);
    for (Program* p : {&mesh_, &shadow_, &batch_, &sky_})
        glDeleteProgram(p->id);
    GpuCache::SetBackendAlive(false);
}

// Deletes the GPU copies of meshes and textures whose ids were queued in GpuCache. One queue
// carries both kinds and meshes are looked up first, so a mesh and a texture must not share an id.
// An id that was never uploaded matches neither map and is dropped.
void GlBackend::FreeReleased() {
    auto& released = GpuCache::released();
    for (uint64_t id : released) {
        if (auto m = meshes_.find(id); m != meshes_.end()) {
            glDeleteVertexArrays(1, &m->second.vao);
            glDeleteBuffers(1, &m->second.vbo);
            glDeleteBuffers(1, &m->second.ebo);
            meshes_.erase(m);
        } else if (auto t = textures_.find(id); t != textures_.end()) {
            glDeleteTextures(1, &t->second.name);
            textures_.erase(t);
        }
    }
    released.clear();
}

// Brings the multisampled buffers in line with the quality setting and the frame size. BeginFrame
// must call it before storing the new size: width_ and height_ still hold the previous frame's,
// and that is how a resize is noticed.
void GlBackend::EnsureTargets(int width, int height) {
    // The request is capped by what the driver offers: 8 asked with a limit of 4 gives 4. A single
    // sample smooths nothing, so 1 becomes 0 and the frame is drawn straight into the window's
    // framebuffer.
    int wanted = std::min(QualitySettings::antiAliasing(), maxSamples_);
    if (wanted < 2) wanted = 0;
    // Without multisampling nothing here depends on the size, so a resize alone needs no work.
    if (wanted == samples_ && (wanted == 0 || (width == width_ && height == height_))) return;
    glDeleteFramebuffers(1, &msaaFbo_);
    glDeleteRenderbuffers(1, &msaaColor_);
    glDeleteRenderbuffers(1, &msaaDepth_);
    msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
    samples_ = wanted;
    if (wanted == 0) return;
    glGenFramebuffers(1, &msaaFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("multisampled frame unavailable; drawing without anti-aliasing");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &msaaFbo_);
        // Back at 0, the name sends drawing to the window's framebuffer. With the limit also at 0,
        // later frames want 0 samples and return early, so the failed setup is not tried and
        // logged again every frame.
        msaaFbo_ = 0;
        samples_ = 0;
        maxSamples_ = 0;
    }
}

// Gives the square depth texture new storage only when the size changes; the texture and
// framebuffer names are made once and kept.
void GlBackend::EnsureShadowMap(int size) {
    if (size == shadowSize_) return;
    if (!shadowFbo_) {
        glGenFramebuffers(1, &shadowFbo_);
        glGenTextures(1, &shadowTex_);
    }
    shadowSize_ = size;
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparison texture compares four texels and blends the results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // Only depth is attached, so color output and reading are switched off; some GL versions treat
    // the framebuffer as incomplete otherwise.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
}

// Returns the GPU copy of a mesh, rebuilding it only when the mesh's version has moved on; edits
// that leave the version alone do not reach the screen. The shadow pass and DrawMeshes both come
// through here, so a mesh used by both is uploaded once.
const GlBackend::GpuMesh& GlBackend::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.id()];
    // A new map entry has no vertex array yet, so it is uploaded whatever its version says.
    if (g.vao && g.version == mesh.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    // Missing attributes are filled in per vertex: normal up, uv zero, opaque white, bone 0. With
    // 4 vertices and 2 colors, the last two vertices come out white.
    std::vector<MeshVertex> v(mesh.vertices.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector3& p = mesh.vertices[i];
        const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
        const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2::zero();
        v[i] = {{p.x, p.y, p.z},
                {n.x, n.y, n.z},
                {uv.x, uv.y},
                i < mesh.colors.size() ? PackColor(mesh.colors[i]) : 0xFFFFFFFFu,
                i < mesh.boneIndices.size() ? static_cast<float>(mesh.boneIndices[i]) : 0.0f};
    }
    std::vector<uint32_t> idx;
    idx.reserve(mesh.triangles.size());
    // Indices past the last vertex are left out, so the GPU does not read outside the vertex
    // buffer. The count is then cut to whole triangles: 8 remaining indices become 6.
    for (uint32_t i : mesh.triangles)
        if (i < v.size()) idx.push_back(i);
    idx.resize(idx.size() / 3 * 3);
    // The vertex array has to be bound before the index buffer, since it records that binding.
    // Unbinding it at the end keeps later index buffer binds from altering this mesh.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                 idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), Offset(32));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(36));
    glBindVertexArray(0);
    g.version = mesh.version();
    g.indexCount = static_cast<int>(idx.size());
    return g;
}

// Sends the model matrix and bones for the shadow or the mesh program, which must already be in
// use. The skinned flag is written even for rigid meshes: uniforms keep their values, so a rigid
// mesh drawn after a skinned one would otherwise inherit it. At most 32 bones are sent, so of 40
// the last 8 stay out.
void GlBackend::SetPlacement(const Program& p, const MeshDraw& d) {
    SetMatrix(p.model, d.model);
    const bool skinned = d.bones && d.boneCount > 0;
    if (p.skinned >= 0) glUniform1i(p.skinned, skinned ? 1 : 0);
    if (skinned && p.bones >= 0)
        glUniformMatrix4fv(p.bones, std::min(d.boneCount, 32), GL_FALSE, d.bones[0].data());
}

// Leaves the texture bound on the given unit, with plain white in place of null. Pixels, filter
// and wrap are sent together and only when the version differs, so a change of filter alone takes
// effect once the version moves.
uint32_t GlBackend::Bind(const Texture* texture, int unit) {
    if (!texture) texture = Texture::White().get();
    GpuTexture& g = textures_[texture->id()];
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    if (!g.name) glGenTextures(1, &g.name);
    glBindTexture(GL_TEXTURE_2D, g.name);
    if (g.version != texture->version()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->pixels().data());
        const GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // With mipmaps the minifying filter is trilinear even in Point mode, which then governs
        // magnification only. Anisotropy is capped at 8, even where the driver offers 16.
        if (texture->mipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            if (maxAnisotropy_ > 1.0f)
                glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                std::min(maxAnisotropy_, 8.0f));
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = texture->version();
    }
    return g.name;
}

void GlBackend::BeginFrame(int width, int height) {
    stats_ = {};
    FreeReleased();
    EnsureTargets(width, height);
    width_ = width;
    height_ = height;
    resolved_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor and the depth mask, so both are reset first; state left by earlier
    // drawing could otherwise keep parts of the old image or depth alive.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Fills the depth map that DrawMeshes samples, so it must run before the meshes that receive the
// shadows. It ends on the frame's target with the full viewport, so run it before BeginCamera,
// whose smaller viewport would otherwise be lost.
void GlBackend::RenderShadowMap(const ShadowSetup& shadow, std::span<const MeshDraw> casters) {
    EnsureShadowMap(shadow.mapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadow.mapSize, shadow.mapSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // With culling off, both sides of a triangle cast, so open meshes throw shadows too. The
    // polygon offset pushes stored depths away from the light, partly by slope and partly by a
    // fixed step, which keeps lit surfaces from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadow_.id);
    SetMatrix(shadow_.lightViewProjection, shadow.lightViewProjection);
    for (const MeshDraw& d : casters) {
        const GpuMesh& g = Upload(*d.mesh);
        SetPlacement(shadow_, d);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.shadowCasters;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glViewport(0, 0, width_, height_);
}

void GlBackend::BeginCamera(const CameraPass& pass) {
    const GLint x = static_cast<GLint>(pass.viewport.x), y = static_cast<GLint>(pass.viewport.y);
    const GLsizei w = static_cast<GLsizei>(pass.viewport.width);
    const GLsizei h = static_cast<GLsizei>(pass.viewport.height);
    // The viewport does not limit glClear but the scissor does. Without it, a camera covering a
    // quarter of the screen would wipe what the others drew.
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    // Skybox clears color as well as depth, and DrawSky is a separate call. Depth keeps the
    // picture below and lets this camera draw over it; Nothing leaves the mask at 0 and keeps
    // both.
    if (pass.clear == CameraClearFlags::Skybox || pass.clear == CameraClearFlags::SolidColor) {
        glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (pass.clear == CameraClearFlags::Depth) {
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    // Left on, the scissor would also crop the blit in Resolve.
    glDisable(GL_SCISSOR_TEST);
    // Applied from right to left: a world point goes through the view first, then the projection.
    viewProjection_ = pass.projection * pass.view;
}

// Fills the viewport without testing or writing depth, so it must come before the meshes, which
// then draw over it. It uses the matrix stored by BeginCamera, inverted to lead from clip space
// back to the world.
void GlBackend::DrawSky(const LightSetup& light) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(sky_.id);
    SetMatrix(sky_.inverseViewProjection, viewProjection_.inverse());
    glUniform3f(sky_.eye, light.eye.x, light.eye.y, light.eye.z);
    SetColor3(sky_.zenith, light.skyZenith);
    SetColor3(sky_.horizon, light.skyHorizon);
    SetColor3(sky_.ground, light.skyGround);
    // The light's direction is the way the light travels, so the sun stands the opposite way.
    const Vector3 toSun = -light.direction.normalized();
    glUniform3f(sky_.sunDirection, toSun.x, toSun.y, toSun.z);
    SetColor3(sky_.sunColor, light.hasLight ? light.color : Color::black(), light.intensity);
    glUniform1f(sky_.exposure, light.exposure);
    // Core GL refuses to draw with no vertex array bound, so the batch one is borrowed for this
    // single triangle.
    glBindVertexArray(batchVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
    ++stats_.triangles;
}

// Draws one group of meshes, opaque or transparent, with the camera and light settings sent once
// before the loop. Transparent meshes are tested against depth but do not write it, and they blend
// in the order given, so the span should run from far to near.
void GlBackend::DrawMeshes(std::span<const MeshDraw> draws, const LightSetup& light,
                           const ShadowSetup& shadow, bool transparent) {
    if (draws.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces wind clockwise, the opposite of GL's default; with the default, culling would
    // remove the outsides of the meshes.
    glFrontFace(GL_CW);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glUseProgram(mesh_.id);
    SetMatrix(mesh_.viewProjection, viewProjection_);
    SetMatrix(mesh_.lightViewProjection, shadow.lightViewProjection);
    const Vector3 dir = light.direction.normalized();
    glUniform3f(mesh_.lightDirection, dir.x, dir.y, dir.z);
    SetColor3(mesh_.lightColor, light.hasLight ? light.color : Color::black(), light.intensity);
    SetColor3(mesh_.ambient, light.ambient);
    SetColor3(mesh_.groundAmbient, light.groundAmbient);
    glUniform3f(mesh_.eye, light.eye.x, light.eye.y, light.eye.z);
    SetColor3(mesh_.fogColor, light.fogColor);
    glUniform1f(mesh_.fogDensity, light.fogDensity);
    glUniform1f(mesh_.fogStart, light.fogStart);
    glUniform1f(mesh_.exposure, light.exposure);
    {
        // Packed as the vec4 and vec3 arrays GL expects: light 1 fills places 4 to 7, its range
        // last, and colors 3 to 5. The clamp keeps a larger count from overrunning either array.
        const int n = std::clamp(light.pointCount, 0, LightSetup::kMaxPoints);
        float places[LightSetup::kMaxPoints * 4] = {}, colors[LightSetup::kMaxPoints * 3] = {};
        for (int i = 0; i < n; ++i) {
            const LightSetup::Point& pt = light.points[i];
            places[i * 4] = pt.position.x, places[i * 4 + 1] = pt.position.y;
            places[i * 4 + 2] = pt.position.z, places[i * 4 + 3] = pt.range;
            colors[i * 3] = pt.color.r, colors[i * 3 + 1] = pt.color.g,
                       colors[i * 3 + 2] = pt.color.b;
        }
        glUniform1i(mesh_.pointCount, n);
        if (n > 0) {
            glUniform4fv(mesh_.pointPlaces, n, places);
            glUniform3fv(mesh_.pointColors, n, colors);
        }
    }
    // Shadows need both a map and a light. This holds for the whole group; in the loop each
    // material can still opt out through receiveShadows.
    const bool shadows = shadow.mapSize > 0 && light.hasLight;
    glUniform1i(mesh_.shadows, 0);
    glUniform1f(mesh_.shadowBias, shadow.depthBias);
    glUniform1f(mesh_.shadowNormalOffset, shadows ? shadow.normalOffset : 0.0f);
    // One map texel in texture coordinates, about 0.0005 for a 2048 map; the test avoids dividing
    // by zero when there is no map.
    glUniform1f(mesh_.shadowTexel,
                shadow.mapSize > 0 ? 1.0f / static_cast<float>(shadow.mapSize) : 0.0f);
    glUniform1i(mesh_.pcf, std::clamp(shadow.softness, 0, 2));
    // Samplers hold unit numbers, not textures: 0 for the main texture, 1 for the shadow map, 2
    // for the normal map. The Bind calls in the loop must use the same numbers.
    glUniform1i(mesh_.texture, 0);
    glUniform1i(mesh_.shadowMap, 1);
    glUniform1i(mesh_.normalMap, 2);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    for (const MeshDraw& d : draws) {
        const GpuMesh& g = Upload(*d.mesh);
        const Material& m = *d.material;
        if (m.surface) {
            Bind(m.surface->albedo().get(), 0);
            Bind(m.surface->normal().get(), 2);
            glUniform1f(mesh_.tile, m.surface->desc().tile);
        } else {
            Bind(m.mainTexture.get(), 0);
        }
        // Sends 0 for a plain material, 1 for one with a surface and 2 for a surface with object
        // mapping; objectMapping has no effect without a surface.
        glUniform1i(mesh_.surface, !m.surface ? 0 : m.objectMapping ? 2 : 1);
        glUniform1f(mesh_.roughness, m.roughness);
        glUniform1f(mesh_.variation, m.colorVariation);
        SetPlacement(mesh_, d);
        // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by
        // 2 multiplies a normal's x by 0.5, where the model matrix itself would double it.
        SetMatrix(mesh_.normalMatrix, d.model.inverse().transpose());
        glUniform4f(mesh_.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform1i(mesh_.lit, m.lit ? 1 : 0);
        glUniform1i(mesh_.shadows, shadows && m.receiveShadows ? 1 : 0);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += g.indexCount / 3;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Copies the whole list into the two shared buffers, over the previous list's data, then draws
// each batch as a range of the indices. Batches blend in list order and do not write depth, so
// later ones land on top of earlier ones.
void GlBackend::DrawBatches(const BatchList& list) {
    if (list.batches.empty() || list.vertices.empty()) return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    if (list.additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (list.depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(batch_.id);
    SetMatrix(batch_.viewProjection, list.viewProjection);
    glUniform1i(batch_.texture, 0);
    glBindVertexArray(batchVao_);
    const size_t vbytes = list.vertices.size_bytes(), ibytes = list.indices.size_bytes();
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    // Storage grows to at least double, so slowly growing lists seldom reallocate: from 1000
    // bytes, a need of 1500 gives 2000 and a need of 5000 gives 5000. It never shrinks.
    if (vbytes > batchVboSize_) {
        batchVboSize_ = std::max(vbytes, batchVboSize_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVboSize_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
    if (ibytes > batchEboSize_) {
        batchEboSize_ = std::max(ibytes, batchEboSize_ * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchEboSize_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes),
                    list.indices.data());
    for (const Batch& b : list.batches) {
        Bind(b.texture, 0);
        // GL wants the start in bytes: firstIndex 6 becomes offset 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       Offset(b.firstIndex * sizeof(uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(b.indexCount / 3);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Times eight full-screen sky layers and returns the median in milliseconds. It draws over the
// current target and clears the frame statistics, so it belongs outside a normal frame.
double GlBackend::MeasureFill(int width, int height) {
    LightSetup sky;
    sky.hasLight = true;
    sky.direction = Vector3(0.3f, -0.7f, 0.5f);
    sky.skyZenith = sky.skyHorizon = sky.skyGround = Color::gray();
    std::vector<double> times;
    for (int frame = 0; frame < 6; ++frame) {
        BeginFrame(width, height);
        // GL queues its work, so the clock starts only after the clear is done and stops after the
        // layers are; without both waits it would time little more than the calls themselves.
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        for (int layer = 0; layer < 8; ++layer)
            DrawSky(sky);
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        // The first frame carries one-time setup costs and is dropped. That leaves five times, and
        // index 2 of the sorted list is the middle one.
        if (frame > 0)
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    stats_ = {};
    return times[times.size() / 2];
}

// Goes back to the whole screen after the last camera's viewport. DrawBatches sets the depth test
// again from each list, so an overlay list must have depthTest off itself.
void GlBackend::BeginOverlay() {
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
}

// Copies the multisampled image into the window's framebuffer, at most once per frame, so
// ReadPixels can call it ahead of EndFrame. Without anti-aliasing the picture is already there.
// Anything drawn afterwards goes straight to the window's framebuffer.
void GlBackend::Resolve() {
    if (resolved_) return;
    resolved_ = true;
    if (!msaaFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and target rectangles are equal because a multisample resolve cannot scale.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the finished frame as four bytes per pixel, bottom row first as GL delivers it. Call it
// before the buffers are swapped, since the back buffer's content is undefined afterwards.
bool GlBackend::ReadPixels(PixelImage& out) {
    Resolve();
    // GL keeps errors until they are asked for; older ones are drained so that the result below
    // speaks for this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    return glGetError() == GL_NO_ERROR;
}

void GlBackend::EndFrame() {
    Resolve();
}

}  // namespace kravix
