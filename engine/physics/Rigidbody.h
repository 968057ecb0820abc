#pragma once
// A body moved by the simulation, made of the colliders on its own object. Kinematic bodies
// follow their object's transform; dynamic ones write their pose back after every step.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace kravix {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, spread over the next step
    Acceleration,    // like Force, ignoring mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, ignoring mass
};

class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& v);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // In the object's frame: the parts' centre of mass, which forces act on and turns turn
    // about.
    const Vector3& centerOfMass() const { return centerOfMass_; }
    // The colliders that make up the body, in the order its shape holds them.
    const std::vector<Collider*>& colliders() const { return colliders_; }
    bool inWorld() const { return world_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class Joint;

    void Enter(PhysicsWorld& world);
    // keepColliders: hand the colliders back to the world as standalone ones.
    void Leave(bool keepColliders);
    void AttachCollider(Collider* c);
    void DetachCollider(Collider* c);
    void RebuildShape();
    void ApplyMotionType();
    void ApplyMassProperties();
    void ApplyDamping();
    void ApplyResponse();
    void Follow();
    void WriteBack();
    // Puts Bullet's body, whose frame sits at the centre of mass, where the object is.
    void PlaceBody(const Vector3& position, const Quaternion& rotation, bool teleport);
    bool PoseFromTransform(Vector3& position, Quaternion& rotation);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    // Held while the body is not in a world.
    Vector3 velocity_;
    Vector3 angularVelocity_;

    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    std::vector<Collider*> colliders_;
    // Kept between uses, so that a body leaving and entering again (a ragdoll hidden and shown
    // on every respawn) takes no memory for its lists.
    std::vector<Collider*> leaving_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<Vector3> offsets_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    Vector3 builtScale_;
    Vector3 centerOfMass_;
    // The object's pose as last followed or written back.
    Vector3 lastPosition_;
    Quaternion lastRotation_;
    bool poseRefused_ = false;
};

}  // namespace kravix
