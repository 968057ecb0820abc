/*
 * Gives each mesh an id for its lifetime and derives bounds and normals from the public arrays.
 * RecalculateNormals does not move the version, so Apply must follow it for a GPU copy to be seen
 * as stale.
 */
#include "engine/render/Mesh.h"

#include "engine/render/GpuCache.h"

namespace kravix {

Mesh::Mesh() : id_(GpuCache::NewId()) {}

Mesh::~Mesh() {
    GpuCache::Released(id_);
}

void Mesh::Apply() {
    if (vertices.empty()) {
        bounds_ = {};
    } else {
        Vector3 lo = vertices[0], hi = vertices[0];
        for (const Vector3& v : vertices) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    ++version_;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise from the front: this cross product points out of the front side.
        const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // Added before normalising: n is twice the triangle's area long, so larger triangles weigh
        // more in a shared vertex's normal.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals)
        n = n.normalized();
}

}  // namespace kravix
