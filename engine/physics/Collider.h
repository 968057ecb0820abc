#pragma once
// Colliders: the shapes that bodies, rays and character controllers meet. Tags and layers are
// the object's. A collider on an object that has a Rigidbody is part of that body; any other
// collider stands alone and follows its object's transform at every physics step.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Bounds.h"

class btCollisionObject;
class btCollisionShape;

namespace kravix {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool value);
    // The world box around the collider at its object's pose now; zero size at the object's
    // position while the collider is not in a world (disabled or inactive).
    Bounds bounds() const;
    // The body this collider is part of, if any.
    Rigidbody* attachedRigidbody() const { return body_; }
    bool inWorld() const { return world_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The shape at this world scale, about its own centre.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    // Where the shape's centre sits in the object's frame at this scale.
    virtual Vector3 ShapeOffset(const Vector3& scale) const = 0;
    // Rigid bodies take boxes, spheres and capsules; meshes and controllers stand alone.
    virtual bool CanJoinBody() const { return true; }
    // Character controllers stay upright whatever their object's rotation.
    virtual bool FollowsRotation() const { return true; }
    // Bullet's flags for a standalone collider's object.
    virtual int ObjectFlags() const;
    // The size or centre changed: rebuild the shape wherever the collider is.
    void ShapeChanged();
    // The standalone object's pose from the transform now; false when it is not finite.
    bool ShapePose(Vector3& position, Quaternion& rotation) const;
    btCollisionObject* object() const { return object_.get(); }
    PhysicsWorld* world() const { return world_; }
    // Out of the world now; shapes that point into a subclass's data leave before it goes.
    void Unregister();
    // A standalone collider's object goes to the shape's pose now.
    void Follow();

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    void Register();
    // Standalone life in a world.
    void Enter(PhysicsWorld& world);
    void Leave();
    void UpdateResponse();

    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    Vector3 builtScale_;
    Vector3 lastPosition_;
    Quaternion lastRotation_;
    int slot_ = -1;
    bool poseRefused_ = false;
};

class BoxCollider : public Collider {
  public:
    explicit BoxCollider(const Vector3& size = Vector3::one(),
                         const Vector3& center = Vector3::zero());
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 ShapeOffset(const Vector3& scale) const override;

  private:
    Vector3 size_;
    Vector3 center_;
};

class SphereCollider : public Collider {
  public:
    explicit SphereCollider(float radius = 0.5f, const Vector3& center = Vector3::zero());
    float radius() const { return radius_; }
    void SetRadius(float radius);
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 ShapeOffset(const Vector3& scale) const override;

  private:
    float radius_;
    Vector3 center_;
};

// Axis 0, 1 or 2 (x, y, z) runs along the capsule; the height includes both end caps.
class CapsuleCollider : public Collider {
  public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int direction = 1,
                             const Vector3& center = Vector3::zero());
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    const Vector3& center() const { return center_; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int direction);
    void SetCenter(const Vector3& center);

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 ShapeOffset(const Vector3& scale) const override;

  private:
    float radius_;
    float height_;
    int direction_;
    Vector3 center_;
};

}  // namespace kravix
