#pragma once
// Triangle meshes in model space. Triangles wind clockwise seen from their front side (the
// left-handed convention), and normals point out of that side.
#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace kravix {

class Mesh {
  public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // one per vertex, or empty
    std::vector<Vector2> uv;       // one per vertex, or empty
    std::vector<Color32> colors;   // one per vertex, or empty (white)
    // One per vertex for a skinned renderer: which of its bones the vertex follows; or empty.
    std::vector<uint8_t> boneIndices;
    std::vector<uint32_t> triangles;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    // Call after changing the arrays: recomputes the bounds and marks the GPU copy stale.
    void Apply();
    void RecalculateNormals();
    const Bounds& bounds() const { return bounds_; }

    // A process-unique id and a version that moves with every Apply, for GPU caches.
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }

  private:
    Bounds bounds_;
    uint64_t id_;
    uint32_t version_ = 0;
};

}  // namespace kravix
