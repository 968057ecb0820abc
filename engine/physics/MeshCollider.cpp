#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"

namespace kravix {

MeshCollider::MeshCollider() = default;

MeshCollider::MeshCollider(std::shared_ptr<const TriangleMesh> mesh) {
    SetMesh(std::move(mesh));
}

MeshCollider::~MeshCollider() {
    // The world must let go of the shape before the triangles it points into.
    Unregister();
}

bool MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    if (mesh) {
        const size_t n = mesh->vertices.size();
        bool ok = mesh->indices.size() % 3 == 0;
        for (int i : mesh->indices)
            ok = ok && i >= 0 && static_cast<size_t>(i) < n;
        for (const Vector3& v : mesh->vertices)
            ok = ok && IsFinite(v);
        if (!ok) {
            Log::Error("MeshCollider: triangles refer to missing or invalid vertices; refused");
            return false;
        }
    }
    // The old shape points into the old arrays: keep them until the collider has rebuilt.
    std::shared_ptr<const TriangleMesh> oldMesh = std::move(mesh_);
    std::unique_ptr<btTriangleIndexVertexArray> oldArrays = std::move(arrays_);
    std::unique_ptr<btBvhTriangleMeshShape> oldBvh = std::move(bvh_);
    mesh_ = std::move(mesh);
    if (mesh_ && !mesh_->indices.empty()) {
        // Bullet reads the arrays without writing them.
        arrays_ = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh_->indices.size() / 3), const_cast<int*>(mesh_->indices.data()),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh_->vertices.size()),
            const_cast<float*>(&mesh_->vertices.front().x), static_cast<int>(sizeof(Vector3)));
        bvh_ = std::make_unique<btBvhTriangleMeshShape>(arrays_.get(), true);
    }
    ShapeChanged();
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const {
    if (!bvh_) return std::make_unique<btEmptyShape>();
    return std::make_unique<btScaledBvhTriangleMeshShape>(bvh_.get(), ToBt(scale));
}

}  // namespace kravix
