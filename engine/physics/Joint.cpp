/*
 * Keeps one Bullet constraint matched to two bodies, the Rigidbody on the joint's own object and
 * the connected one. Enabling hands the joint to its scene's world; Refresh then builds, keeps or
 * drops the constraint according to which bodies are present in that world. Release undoes a build
 * and needs world_ still set. Subclasses give the limits through Build and may replace the basis
 * through FrameRotation.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace kravix {
namespace {

// A basis whose x is `x` and whose y is as close to `y` as it can be.
Quaternion BasisXY(const Vector3& x, const Vector3& y) {
    const Vector3 ax = x.normalized();
    if (ax == Vector3::zero()) return Quaternion::identity();
    Vector3 ay = Vector3::ProjectOnPlane(y, ax).normalized();
    // A y that runs along x projects to nothing, so a fixed axis replaces it; forward is used when
    // x is itself near up, or that projection would vanish too.
    if (ay == Vector3::zero())
        ay =
            Vector3::ProjectOnPlane(std::fabs(ax.y) < 0.9f ? Vector3::up() : Vector3::forward(), ax)
                .normalized();
    return Quaternion::LookRotation(Vector3::Cross(ax, ay), ay);
}

}  // namespace

Joint::Joint() = default;

Joint::~Joint() {
    if (world_) world_->RemoveJoint(this);
}

void Joint::OnEnable() {
    if (!world_) PhysicsSystem::Get().WorldFor(gameObject()->scene()).AddJoint(this);
}

void Joint::OnDisable() {
    if (world_) world_->RemoveJoint(this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connected_ = body;
    // Makes the next build take a new rest pose, even when the same body is set again.
    framesSet_ = false;
    if (!world_) return;
    Release();
    Refresh();
}

Quaternion Joint::FrameRotation() const {
    return BasisXY(axis, secondaryAxis);
}

bool Joint::Holds(const btRigidBody* body) const {
    return constraint_ && (builtA_ == body || builtB_ == body);
}

void Joint::Release() {
    if (!constraint_) return;
    // Bullet's world keeps a raw pointer, so the constraint must leave it before it is destroyed.
    world_->bullet().removeConstraint(constraint_.get());
    constraint_.reset();
    builtA_ = builtB_ = nullptr;
}

void Joint::Refresh() {
    const Rigidbody* a = gameObject()->GetComponent<Rigidbody>();
    const Rigidbody* b = connected_.get();
    btRigidBody* ba = a && a->world_ == world_ ? a->body_.get() : nullptr;
    btRigidBody* bb = b && b->world_ == world_ ? b->body_.get() : nullptr;
    if (!ba || !bb || ba == bb) {
        Release();
        return;
    }
    // With the same two bodies the constraint stays as built, so changed limits, anchor or axis
    // wait for the next rebuild.
    if (constraint_ && builtA_ == ba && builtB_ == bb) return;
    Release();
    // Bullet's body frames sit at the centres of mass.
    const Vector3 inA = Vector3::Scale(anchor, transform()->lossyScale()) - a->centerOfMass();
    const btTransform frameA(ToBt(FrameRotation()), ToBt(inA));
    // The connected body's frame is taken from the pose at the first build and kept, so a
    // joint rebuilt later keeps the rest pose it was made in.
    if (!framesSet_) {
        // Carries the joint frame from A to the world and on into B, so both frames coincide at
        // the start. Without rotation, A at x = 1, B at x = 3 and a joint at A's centre give -2 in
        // B.
        const btTransform inB =
            bb->getWorldTransform().inverse() * ba->getWorldTransform() * frameA;
        frameBPosition_ = FromBt(inB.getOrigin());
        frameBRotation_ = FromBt(inB.getRotation());
        framesSet_ = true;
    }
    const btTransform frameB(ToBt(frameBRotation_), ToBt(frameBPosition_));
    constraint_ = Build(*ba, *bb, frameA, frameB);
    builtA_ = ba;
    builtB_ = bb;
    // True turns off collisions between the two linked bodies, which often overlap at the joint.
    world_->bullet().addConstraint(constraint_.get(), true);
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::Build(btRigidBody& a, btRigidBody& b,
                                                         const btTransform& frameA,
                                                         const btTransform& frameB) const {
    auto c = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    c->setLimit(swingSpan1 * Mathf::Deg2Rad, swingSpan2 * Mathf::Deg2Rad,
                twistSpan * Mathf::Deg2Rad);
    return c;
}

Quaternion HingeJoint::FrameRotation() const {
    // Bullet's hinge turns about z.
    const Vector3 z = axis.normalized();
    Vector3 y = Vector3::ProjectOnPlane(secondaryAxis, z).normalized();
    if (y == Vector3::zero())
        y = Vector3::ProjectOnPlane(std::fabs(z.y) < 0.9f ? Vector3::up() : Vector3::forward(), z)
                .normalized();
    // A zero axis gives no direction to turn about, so the frame stays unrotated.
    return z == Vector3::zero() ? Quaternion::identity() : Quaternion::LookRotation(z, y);
}

std::unique_ptr<btTypedConstraint> HingeJoint::Build(btRigidBody& a, btRigidBody& b,
                                                     const btTransform& frameA,
                                                     const btTransform& frameB) const {
    auto c = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
    c->setLimit(lowerLimit * Mathf::Deg2Rad, upperLimit * Mathf::Deg2Rad);
    return c;
}

}  // namespace kravix
