/*
 * Gives box, sphere and capsule components their Bullet shapes and keeps a standalone collider's
 * object in step with its transform. Enabling registers the collider either with its object's body
 * or with the scene's world, and disabling takes it out again. Standalone, Enter builds shape and
 * object, Follow moves them, and Leave frees them. The subclasses only validate their dimensions
 * and supply BuildShape and ShapeOffset; their setters end in ShapeChanged, which rebuilds through
 * the body or by Leave and Enter. Both the offset and the shape come from builtScale_, so the two
 * agree until a rebuild.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace kravix {
namespace {

// Exact comparison without a tolerance, so that Follow passes on even the smallest move. It uses
// ==, so 0 equals -0 and a NaN never matches itself.
bool SameBits(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool SameBits(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

// Keeps shapes from collapsing to nothing, which Bullet's solvers do not like.
constexpr float kMinExtent = 1e-4f;

// Zero passes: BuildShape raises it to kMinExtent later. The finiteness test is needed because
// infinity would pass v >= 0.
bool ValidLength(const char* what, float v) {
    if (IsFinite(v) && v >= 0.0f) return true;
    Log::Error(std::string(what) + ": must be a non-negative number; refused");
    return false;
}

bool ValidSize(const char* what, const Vector3& v) {
    if (IsFinite(v) && v.x >= 0.0f && v.y >= 0.0f && v.z >= 0.0f) return true;
    Log::Error(std::string(what) + ": must be non-negative numbers; refused");
    return false;
}

bool ValidPoint(const char* what, const Vector3& v) {
    if (IsFinite(v)) return true;
    Log::Error(std::string(what) + ": is not a number; refused");
    return false;
}

}  // namespace

// Defined here because the header only forward-declares the Bullet types its unique_ptrs must be
// able to delete.
Collider::Collider() = default;

Collider::~Collider() {
    // Only reached while still registered when the process ends without the usual teardown.
    Unregister();
}

void Collider::OnEnable() {
    Register();
}
void Collider::OnDisable() {
    Unregister();
}

// A body that is not in a world itself does not take the collider, which then goes to the scene's
// world on its own.
void Collider::Register() {
    if (world_) return;
    Rigidbody* rb = CanJoinBody() ? gameObject()->GetComponent<Rigidbody>() : nullptr;
    if (rb && rb->world_) {
        rb->AttachCollider(this);
        return;
    }
    PhysicsSystem::Get().WorldFor(gameObject()->scene()).AddCollider(this);
}

// Does nothing when the collider has neither a body nor a world, so it may be called when nothing
// was registered.
void Collider::Unregister() {
    if (body_)
        body_->DetachCollider(this);
    else if (world_)
        world_->RemoveCollider(this);
}

int Collider::ObjectFlags() const {
    return btCollisionObject::CF_STATIC_OBJECT;
}

// The offset is already scaled, then turned with the object. With centre (1, 0, 0), scale 2 and
// half a turn about y, a box's centre lands at the position plus (-2, 0, 0). The outputs are
// written even when the result is false, so callers must check it before using them.
bool Collider::ShapePose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    const Vector3 offset = ShapeOffset(builtScale_);
    if (FollowsRotation()) {
        rotation = t->rotation();
        position = t->position() + rotation * offset;
    } else {
        rotation = Quaternion::identity();
        position = t->position() + offset;
    }
    return IsFinite(position) && IsFinite(rotation);
}

void Collider::Enter(PhysicsWorld& world) {
    world_ = &world;
    builtScale_ = transform()->lossyScale();
    // A non-finite scale builds the shape at scale one. Follow ignores such scales too, and
    // rebuilds once a finite one differs from this.
    if (!IsFinite(builtScale_)) builtScale_ = Vector3::one();
    shape_ = BuildShape(builtScale_);
    object_ = std::make_unique<btCollisionObject>();
    object_->setCollisionShape(shape_.get());
    // The pointer passes through void*, so whoever reads it back must cast to Component* first,
    // not straight to Collider*.
    object_->setUserPointer(static_cast<Component*>(this));
    object_->setUserIndex(kOwnerCollider);
    object_->setCollisionFlags(ObjectFlags());
    UpdateResponse();
    // The pose used if ShapePose fails below, so that Bullet is never given a NaN.
    lastPosition_ = Vector3::zero();
    lastRotation_ = Quaternion::identity();
    poseRefused_ = false;
    Vector3 p;
    Quaternion q;
    if (ShapePose(p, q)) {
        lastPosition_ = p;
        lastRotation_ = q;
    } else {
        poseRefused_ = true;
        Log::Error("Collider on " + gameObject()->name +
                   ": position is not a number; kept at the origin");
    }
    object_->setWorldTransform(ToBt(lastPosition_, lastRotation_));
    const bool kinematic = (ObjectFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
    const int group =
        kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::StaticFilter;
    // AllFilter has every bit set, so the XOR clears just the static one. Bullet pairs two objects
    // only if each mask accepts the other's group, so standalone colliders form no pairs with
    // static ones.
    world.bullet().addCollisionObject(
        object_.get(), group, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

// The order matters: Bullet's world holds a bare pointer to the object, and the object one to the
// shape, so each is freed only after its user has let go.
void Collider::Leave() {
    if (object_ && world_) world_->bullet().removeCollisionObject(object_.get());
    object_.reset();
    shape_.reset();
    world_ = nullptr;
}

// Needs a collider that has its own object in a world; object_ and world_ are used unchecked.
void Collider::Follow() {
    const Vector3 scale = transform()->lossyScale();
    if (IsFinite(scale) && !SameBits(scale, builtScale_)) {
        builtScale_ = scale;
        ShapeChanged();
        // The rebuild has already placed the new object at the current pose through Enter.
        return;
    }
    Vector3 p;
    Quaternion q;
    if (!ShapePose(p, q)) {
        if (!poseRefused_)
            Log::Error("Collider on " + gameObject()->name +
                       ": position is not a number; not moved");
        // Remembered so that a pose that stays bad is logged once, not at every call; the next
        // finite pose rearms the message.
        poseRefused_ = true;
        return;
    }
    poseRefused_ = false;
    if (SameBits(p, lastPosition_) && SameBits(q, lastRotation_)) return;
    lastPosition_ = p;
    lastRotation_ = q;
    object_->setWorldTransform(ToBt(p, q));
    // Setting the transform does not refresh the broadphase box, and without this queries and
    // pairs would still find the object at its old place.
    world_->bullet().updateSingleAabb(object_.get());
}

void Collider::UpdateResponse() {
    if (!object_) return;
    // Clears only the response bit, so the static or kinematic flag set in Enter survives.
    int flags = object_->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object_->setCollisionFlags(flags);
}

// With neither object nor body the flag is just stored, and Enter applies it through
// UpdateResponse.
void Collider::SetTrigger(bool value) {
    isTrigger_ = value;
    if (object_)
        UpdateResponse();
    else if (body_)
        body_->ApplyResponse();
}

void Collider::ShapeChanged() {
    if (body_) {
        body_->RebuildShape();
        return;
    }
    if (!object_) return;
    // A Bullet object cannot change shape in place: take it out, swap, put it back.
    PhysicsWorld& world = *world_;
    // Leave sets world_ to null, hence the reference taken beforehand. Enter then reads the scale,
    // pose and trigger flag afresh.
    Leave();
    Enter(world);
}

Bounds Collider::bounds() const {
    if (!shape_) return Bounds(transform()->position(), Vector3::zero());
    Vector3 p;
    Quaternion q;
    if (!ShapePose(p, q)) return Bounds(Vector3::zero(), Vector3::zero());
    btVector3 lo, hi;
    // The box is aligned to the world axes, so it grows and shrinks as the shape turns.
    shape_->getAabb(ToBt(p, q), lo, hi);
    return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

// Unlike the setters, which keep the old value, a constructor has none to keep: a bad argument is
// logged and replaced by a default.
BoxCollider::BoxCollider(const Vector3& size, const Vector3& center)
    : size_(ValidSize("BoxCollider size", size) ? size : Vector3::one()),
      center_(ValidPoint("BoxCollider center", center) ? center : Vector3::zero()) {}

void BoxCollider::SetSize(const Vector3& size) {
    if (!ValidSize("BoxCollider size", size)) return;
    size_ = size;
    ShapeChanged();
}

void BoxCollider::SetCenter(const Vector3& center) {
    if (!ValidPoint("BoxCollider center", center)) return;
    center_ = center;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    // btBoxShape takes half extents, and the absolute value lets mirrored scales work. Size (2, 1,
    // 0) at scale (1, -2, 1) gives (1, 1, 0.0001).
    const Vector3 h = Vector3::Max(Abs(Vector3::Scale(size_, scale)) * 0.5f,
                                   Vector3(kMinExtent, kMinExtent, kMinExtent));
    auto box = std::make_unique<btBoxShape>(ToBt(h));
    // Bullet's default margin would round off thin boxes (walls of a few centimetres).
    box->setMargin(std::min(box->getMargin(), 0.25f * std::min({h.x, h.y, h.z})));
    return box;
}

// The scale keeps its sign here, so a mirrored object has its centre on the other side.
Vector3 BoxCollider::ShapeOffset(const Vector3& scale) const {
    return Vector3::Scale(center_, scale);
}

SphereCollider::SphereCollider(float radius, const Vector3& center)
    : radius_(ValidLength("SphereCollider radius", radius) ? radius : 0.5f),
      center_(ValidPoint("SphereCollider center", center) ? center : Vector3::zero()) {}

void SphereCollider::SetRadius(float radius) {
    if (!ValidLength("SphereCollider radius", radius)) return;
    radius_ = radius;
    ShapeChanged();
}

void SphereCollider::SetCenter(const Vector3& center) {
    if (!ValidPoint("SphereCollider center", center)) return;
    center_ = center;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, -3, 2)
    // becomes 1.5.
    const float s = std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
    return std::make_unique<btSphereShape>(std::max(radius_ * s, kMinExtent));
}

Vector3 SphereCollider::ShapeOffset(const Vector3& scale) const {
    return Vector3::Scale(center_, scale);
}

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, const Vector3& center)
    : radius_(ValidLength("CapsuleCollider radius", radius) ? radius : 0.5f),
      height_(ValidLength("CapsuleCollider height", height) ? height : 2.0f),
      direction_(direction >= 0 && direction <= 2 ? direction : 1),
      center_(ValidPoint("CapsuleCollider center", center) ? center : Vector3::zero()) {}

void CapsuleCollider::SetRadius(float radius) {
    if (!ValidLength("CapsuleCollider radius", radius)) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!ValidLength("CapsuleCollider height", height)) return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // BuildShape indexes the scale with the direction, so it must stay within 0 to 2.
    if (direction < 0 || direction > 2) {
        Log::Error("CapsuleCollider direction: must be 0, 1 or 2; refused");
        return;
    }
    direction_ = direction;
    ShapeChanged();
}

void CapsuleCollider::SetCenter(const Vector3& center) {
    if (!ValidPoint("CapsuleCollider center", center)) return;
    center_ = center;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    const Vector3 s = Abs(scale);
    const float along = s[direction_];
    const float across = direction_ == 0   ? std::max(s.y, s.z)
                         : direction_ == 1 ? std::max(s.x, s.z)
                                           : std::max(s.x, s.y);
    // The radius grows with the larger of the two scales across the axis. Radius 0.5 and height 2
    // along y at scale (2, 3, 1) give r = 1.
    const float r = std::max(radius_ * across, kMinExtent);
    // Bullet's capsule height leaves out the end caps: in that example 2 * 3 - 2 * 1 = 4. When the
    // caps alone exceed the height, zero is left and the capsule becomes a sphere of radius r,
    // taller than was asked.
    const float cylinder = std::max(height_ * along - 2.0f * r, 0.0f);
    if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

Vector3 CapsuleCollider::ShapeOffset(const Vector3& scale) const {
    return Vector3::Scale(center_, scale);
}

}  // namespace kravix
