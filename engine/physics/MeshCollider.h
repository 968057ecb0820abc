#pragma once
// A static collider made of triangles (level geometry). It never joins a Rigidbody.
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace kravix {

// Three indices per triangle into `vertices`, in the object's frame.
struct TriangleMesh {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

class MeshCollider : public Collider {
  public:
    MeshCollider();
    explicit MeshCollider(std::shared_ptr<const TriangleMesh> mesh);
    ~MeshCollider() override;

    // Refused with one log line, keeping the mesh it had, when an index is out of range, the
    // index count is not a multiple of three or a vertex is not finite.
    bool SetMesh(std::shared_ptr<const TriangleMesh> mesh);
    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 ShapeOffset(const Vector3&) const override { return Vector3::zero(); }
    bool CanJoinBody() const override { return false; }

  private:
    std::shared_ptr<const TriangleMesh> mesh_;
    std::unique_ptr<btTriangleIndexVertexArray> arrays_;
    std::unique_ptr<btBvhTriangleMeshShape> bvh_;
};

}  // namespace kravix
