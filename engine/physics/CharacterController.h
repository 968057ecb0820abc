#pragma once
// The capsule a walking character moves with. Move slides along what it meets through
// Bullet's convex sweeps, lifts over steps up to stepOffset, refuses slopes steeper than
// slopeLimit and keeps skinWidth between itself and what it touches. The capsule stays upright
// whatever the object's rotation. Others meet it as a collider: rays hit it and bodies bump
// into it. A disabled controller neither moves nor collides; to teleport, disable it, set the
// position and enable it again.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace kravix {

class CharacterController;
class GameObject;
class Transform;

enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool Any(CollisionFlags f) {
    return f != CollisionFlags::None;
}

// One collider the controller touched during a Move.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    Vector3 moveDirection;
    float moveLength = 0.0f;

    GameObject* gameObject() const;
    Transform* transform() const;
};

class CharacterController : public Collider {
  public:
    using HitHandler = std::function<void(const ControllerColliderHit&)>;

    CharacterController();

    float height() const { return height_; }
    void SetHeight(float height);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    // The capsule's centre relative to the object's position.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);

    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;
    float skinWidth = 0.08f;
    // Motions shorter than this do not move the controller.
    float minMoveDistance = 0.001f;

    // Moves by `motion` (world units, not per second) and reports what the capsule met. The
    // touch handlers run once per collider met, after the move.
    CollisionFlags Move(const Vector3& motion);
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // Of the last move, per second of the frame it happened in.
    Vector3 velocity() const { return velocity_; }

    // Calls `fn` for every collider the capsule touches while `owner` lives.
    void OnControllerColliderHit(Component* owner, HitHandler fn);

    void OnEnable() override;

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 ShapeOffset(const Vector3& scale) const override;
    bool CanJoinBody() const override { return false; }
    bool FollowsRotation() const override { return false; }
    int ObjectFlags() const override;

  private:
    struct Handler {
        Ref<Component> owner;
        HitHandler fn;
    };
    struct Contact {
        Ref<Collider> collider;
        Vector3 point;
        Vector3 normal;
    };
    class Mover;

    void Dispatch(const std::vector<Contact>& contacts, const Vector3& motion);

    float height_ = 2.0f;
    float radius_ = 0.5f;
    Vector3 center_;
    bool grounded_ = false;
    // Height of the ground contact of the last grounded move.
    float groundHeight_ = 0.0f;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_;
    std::vector<Handler> handlers_;
    std::vector<Contact> contacts_;
    std::vector<Contact> pushes_;
    bool dispatching_ = false;
    // The capsule's centre where the last move left it; false when it may have been placed or
    // reshaped since.
    Vector3 restAt_;
    bool restValid_ = false;
};

}  // namespace kravix
