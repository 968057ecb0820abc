/*
 * Bakes many placed meshes into one by transforming their vertices, tinting their colours and
 * shifting their indices. CombineChildren gathers renderers as parts in the root's space and hands
 * them to CombineMeshes, which does the merging and applies the result.
 */
#include "engine/render/MeshCombiner.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace kravix {
namespace {

// Determinant of the upper 3 x 3 part, without the translation; its sign tells whether the
// transform mirrors.
float Determinant3(const Matrix4x4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

}  // namespace

// Null and empty parts are skipped, so the result may be an empty mesh, but not null. Missing
// normals become up, missing UVs zero and missing colours white, which keeps those arrays one
// entry per vertex.
std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> parts) {
    auto out = std::make_shared<Mesh>();
    const bool skinned = std::any_of(parts.begin(), parts.end(),
                                     [](const CombineInstance& p) { return p.bone >= 0; });
    for (const CombineInstance& part : parts) {
        const Mesh* m = part.mesh;
        if (!m || m->vertices.empty()) continue;
        // Taken before the part's vertices are added: if 24 are already there, the part's index 3
        // becomes 27.
        const uint32_t base = static_cast<uint32_t>(out->vertices.size());
        // Normals go through the inverse transpose so that non-uniform scales keep them square.
        const Matrix4x4 normalMatrix = part.transform.inverse().transpose();
        for (size_t i = 0; i < m->vertices.size(); ++i) {
            out->vertices.push_back(part.transform.MultiplyPoint3x4(m->vertices[i]));
            out->normals.push_back(i < m->normals.size()
                                       ? normalMatrix.MultiplyVector(m->normals[i]).normalized()
                                       : Vector3::up());
            out->uv.push_back(i < m->uv.size() ? m->uv[i] : Vector2::zero());
            const Color c = i < m->colors.size() ? Color(m->colors[i]) : Color::white();
            out->colors.push_back(Color32(c * part.color));
            // Once one part has a bone, every vertex needs an entry, so parts with -1 are clamped
            // to bone 0.
            if (skinned)
                out->boneIndices.push_back(static_cast<uint8_t>(std::clamp(part.bone, 0, 255)));
        }
        // A mirroring transform turns the winding around; turn it back.
        const bool mirrored = Determinant3(part.transform) < 0.0f;
        for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
            const uint32_t a = m->triangles[t], b = m->triangles[t + 1], c = m->triangles[t + 2];
            if (a >= m->vertices.size() || b >= m->vertices.size() || c >= m->vertices.size())
                continue;
            out->triangles.push_back(base + a);
            out->triangles.push_back(base + (mirrored ? c : b));
            out->triangles.push_back(base + (mirrored ? b : c));
        }
    }
    out->Apply();
    return out;
}

std::shared_ptr<Mesh> CombineChildren(Transform* root, bool disableSources) {
    std::vector<CombineInstance> parts;
    std::vector<MeshRenderer*> sources;
    const Matrix4x4 toRoot = root->worldToLocalMatrix();
    for (MeshRenderer* r : root->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh) continue;
        // Going through world space and back cancels the root's own placement, so the mesh can be
        // drawn under `root`.
        parts.push_back({r->mesh.get(), toRoot * r->transform()->localToWorldMatrix(),
                         r->material ? r->material->color : Color::white()});
        sources.push_back(r);
    }
    auto mesh = CombineMeshes(parts);
    // Left until the merge is done, and limited to the renderers that went into it.
    if (disableSources)
        for (MeshRenderer* r : sources)
            r->SetEnabled(false);
    return mesh;
}

}  // namespace kravix
