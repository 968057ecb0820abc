/*
 * Ties an object's pose and colliders to one Bullet rigid body. Enter builds the body from the
 * colliders that can join it, Leave takes it apart, and the fields hold settings and speeds in
 * between. Follow carries changes of the transform into Bullet and WriteBack carries the simulated
 * pose out; both record it in lastPosition_ and lastRotation_, which tells a move by hand from the
 * simulation's own. Bullet's frame sits at the centre of mass, so poses are shifted by
 * centerOfMass_ both ways.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace kravix {
namespace {

bool SameBits(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool SameBits(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Drag as the engine's callers think of it (a rate per second) in Bullet's terms (the share
// of speed lost per second).
float Damping(float drag) {
    // Bullet scales speed by (1 - damping)^dt in a step, which here comes to exp(-drag * dt)
    // whatever the step length. A drag of 1 gives 0.632 and leaves 0.368 of the speed after one
    // second.
    return 1.0f - std::exp(-drag);
}

// Slow bodies fall asleep after Bullet's deactivation time.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.15f;

bool Refuse(const GameObject* go, const char* what) {
    Log::Error(std::string("Rigidbody on ") + go->name + ": " + what + " is not valid; refused");
    return false;
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Only reached while still registered when the process ends without the usual teardown.
    if (world_) world_->RemoveBody(this);
}

// One body per object: the first one enabled wins. A second one stays without a world, and its
// setters only fill its fields.
void Rigidbody::OnEnable() {
    if (world_) return;
    bool taken = false;
    gameObject()->ForEachComponent<Rigidbody>(
        [&](const Rigidbody* other) { taken = taken || (other != this && other->world_); });
    if (taken) {
        Log::Error("Rigidbody on " + gameObject()->name + ": the object already has a body");
        return;
    }
    PhysicsSystem::Get().WorldFor(gameObject()->scene()).AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

// Both outputs are written even when the result is false, so callers may use them only on true.
// poseRefused_ limits the log to one line for each run of bad poses.
bool Rigidbody::PoseFromTransform(Vector3& position, Quaternion& rotation) {
    position = transform()->position();
    rotation = transform()->rotation();
    if (IsFinite(position) && IsFinite(rotation)) {
        poseRefused_ = false;
        return true;
    }
    if (!poseRefused_)
        Log::Error("Rigidbody on " + gameObject()->name + ": position is not a number; not moved");
    poseRefused_ = true;
    return false;
}

void Rigidbody::Enter(PhysicsWorld& world) {
    world_ = &world;
    builtScale_ = transform()->lossyScale();
    if (!IsFinite(builtScale_)) builtScale_ = Vector3::one();
    colliders_.clear();
    gameObject()->ForEachComponent<Collider>([&](Collider* c) {
        if (!c->CanJoinBody() || !c->isActiveAndEnabled()) return;
        c->Unregister();
        c->body_ = this;
        c->world_ = &world;
        colliders_.push_back(c);
    });
    compound_ = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, compound_.get());
    body_ = std::make_unique<btRigidBody>(info);
    // Stored as a Component*, so code that reads it back from void* must cast to that same type
    // first.
    body_->setUserPointer(static_cast<Component*>(this));
    body_->setUserIndex(kOwnerBody);
    body_->setSleepingThresholds(kSleepLinear, kSleepAngular);
    poseRefused_ = false;
    Vector3 p;
    Quaternion q;
    if (!PoseFromTransform(p, q)) {
        p = Vector3::zero();
        q = Quaternion::identity();
    }
    // RebuildShape places the body from these two, so they must be set before it runs.
    lastPosition_ = p;
    lastRotation_ = q;
    RebuildShape();
    ApplyDamping();
    ApplyResponse();
    ApplyMotionType();
    // ApplyMotionType has just zeroed the speeds, so the kept ones go in after it.
    if (!kinematic_) {
        body_->setLinearVelocity(ToBt(velocity_));
        body_->setAngularVelocity(ToBt(angularVelocity_));
    }
    world_->bullet().addRigidBody(body_.get());
    // After the add, because Bullet gives a newly added dynamic body the world's gravity unless
    // its flag forbids it.
    SetUseGravity(useGravity_);
}

void Rigidbody::Leave(bool keepColliders) {
    if (!world_) return;
    PhysicsWorld* world = world_;
    // Joints go first, since Bullet's constraints refer to the body that is about to be freed. The
    // speeds must also be read before that, so that Enter can restore them.
    world->ReleaseJointsOf(body_.get());
    velocity_ = FromBt(body_->getLinearVelocity());
    angularVelocity_ = FromBt(body_->getAngularVelocity());
    world->bullet().removeRigidBody(body_.get());
    body_.reset();
    compound_.reset();
    world_ = nullptr;
    // Through a kept list, so that the body's own keeps its room for the next time it enters.
    std::vector<Collider*>& parts = leaving_;
    parts.assign(colliders_.begin(), colliders_.end());
    colliders_.clear();
    // Every part is unlinked before the first is handed back, so none still names this body as its
    // owner when AddCollider runs.
    for (Collider* c : parts) {
        c->shape_.reset();
        c->body_ = nullptr;
        c->world_ = nullptr;
    }
    if (!keepColliders) return;
    for (Collider* c : parts)
        if (c->isActiveAndEnabled()) world->AddCollider(c);
}

void Rigidbody::AttachCollider(Collider* c) {
    c->body_ = this;
    c->world_ = world_;
    colliders_.push_back(c);
    RebuildShape();
}

void Rigidbody::DetachCollider(Collider* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    // Runs while c still owns its old shape: the Bullet body, or its compound, points at that
    // shape until the new one is set.
    RebuildShape();
    c->shape_.reset();
    c->body_ = nullptr;
    c->world_ = nullptr;
}

// Builds the shape, centre of mass and mass anew from colliders_; the object itself does not move.
// The old shapes stay alive in the colliders and compound_ until setCollisionShape has replaced
// them. A body already in the world is taken out for the change and added again; during Enter it
// is not in yet.
void Rigidbody::RebuildShape() {
    if (!body_) return;
    const bool inBullet = body_->isInWorld();
    if (inBullet) world_->bullet().removeRigidBody(body_.get());
    std::vector<std::unique_ptr<btCollisionShape>>& shapes = shapes_;
    std::vector<Vector3>& offsets = offsets_;
    shapes.clear();
    offsets.clear();
    Vector3 weighted;
    float total = 0.0f;
    for (Collider* c : colliders_) {
        c->builtScale_ = builtScale_;
        shapes.push_back(c->BuildShape(builtScale_));
        offsets.push_back(c->ShapeOffset(builtScale_));
        // Each part weighs as much as its box holds.
        btVector3 lo, hi;
        shapes.back()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        // The floor keeps the total above zero even when all parts are flat.
        const float w = std::max(e.x() * e.y() * e.z(), 1e-9f);
        weighted += offsets.back() * w;
        total += w;
    }
    // Boxes of 1 and 3 cubic metres at x = 0 and x = 4 give 12 / 4 = 3, and the compound then
    // holds them at -3 and 1.
    centerOfMass_ = colliders_.size() == 1 ? offsets[0]
                    : total > 0.0f         ? weighted / total
                                           : Vector3::zero();
    // A lone collider is the body's shape itself: Bullet's swept checks, which keep small fast
    // bodies (grenades) from passing through thin walls, skip compound shapes.
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    if (colliders_.size() == 1) {
        shape = shapes[0].get();
    } else {
        compound = std::make_unique<btCompoundShape>();
        // Children go in by the order of colliders_, so a child index is also an index into that
        // list.
        for (size_t i = 0; i < colliders_.size(); ++i)
            compound->addChildShape(
                btTransform(btQuaternion::getIdentity(), ToBt(offsets[i] - centerOfMass_)),
                shapes[i].get());
        shape = compound.get();
    }
    body_->setCollisionShape(shape);
    PlaceBody(lastPosition_, lastRotation_, true);
    compound_ = std::move(compound);
    for (size_t i = 0; i < colliders_.size(); ++i)
        colliders_[i]->shape_ = std::move(shapes[i]);
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    const float smallest = colliders_.empty() ? 0.0f : std::min({size.x(), size.y(), size.z()});
    // A lone collider 0.1 m thin is swept once it moves more than 0.05 m in a step, with a sphere
    // of radius 0.04 m that fits inside it. Zero, for a body without colliders, turns the sweep
    // off.
    body_->setCcdMotionThreshold(smallest * 0.5f);
    body_->setCcdSweptSphereRadius(smallest * 0.4f);
    ApplyMassProperties();
    ApplyResponse();
    if (inBullet) world_->bullet().addRigidBody(body_.get());
}

void Rigidbody::ApplyMassProperties() {
    btVector3 inertia(0, 0, 0);
    if (kinematic_) {
        body_->setMassProps(0.0f, inertia);
    } else {
        if (!colliders_.empty()) body_->getCollisionShape()->calculateLocalInertia(mass_, inertia);
        body_->setMassProps(mass_, inertia);
    }
    // setMassProps sets only the local inertia; the world-space tensor must be worked out again
    // from it.
    body_->updateInertiaTensor();
    // setMassProps marks massless bodies static; a kinematic one must stay kinematic so that
    // Bullet keeps stepping it.
    int flags = body_->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body_->setCollisionFlags(flags);
}

void Rigidbody::ApplyMotionType() {
    ApplyMassProperties();
    if (kinematic_) {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // A kinematic body's speed comes from its moves by hand; it does not carry over.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        // setActivationState would not leave DISABLE_DEACTIVATION, so a body that had been
        // kinematic could never sleep again.
        body_->forceActivationState(ACTIVE_TAG);
        body_->setDeactivationTime(0.0f);
    }
}

void Rigidbody::ApplyDamping() {
    if (body_) body_->setDamping(Damping(drag_), Damping(angularDrag_));
}

void Rigidbody::ApplyResponse() {
    if (!body_) return;
    // Bullet answers contacts per body: the body passes through things when every part is a
    // trigger.
    const bool solid = std::any_of(colliders_.begin(), colliders_.end(),
                                   [](const Collider* c) { return !c->isTrigger(); });
    int flags = body_->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body_->setCollisionFlags(flags);
}

// Bullet reads zero mass as immovable, so only positive values pass. A kinematic body just keeps
// the value until it turns dynamic.
void Rigidbody::SetMass(float mass) {
    if (!IsFinite(mass) || mass <= 0.0f) {
        Refuse(gameObject(), "mass");
        return;
    }
    mass_ = mass;
    if (body_) ApplyMassProperties();
}

void Rigidbody::SetKinematic(bool value) {
    if (kinematic_ == value) return;
    kinematic_ = value;
    if (!body_) return;
    // Bullet sorts bodies into static and moving when they are added: re-add after the change.
    world_->bullet().removeRigidBody(body_.get());
    ApplyMotionType();
    Vector3 p;
    Quaternion q;
    // The object may have moved since the last Follow. Its present pose is taken as a teleport, so
    // the jump yields no speed; a bad pose leaves the body in place.
    if (PoseFromTransform(p, q)) {
        lastPosition_ = p;
        lastRotation_ = q;
        PlaceBody(p, q, true);
    }
    world_->bullet().addRigidBody(body_.get());
    SetUseGravity(useGravity_);
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity_ = value;
    if (!body_) return;
    // The flag stops Bullet from handing the world's gravity to this body later, on an add or a
    // change of the world's value. It leaves the body's present gravity alone, hence the
    // setGravity call.
    int flags = body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!value) flags |= BT_DISABLE_WORLD_GRAVITY;
    body_->setFlags(flags);
    body_->setGravity(value ? ToBt(Physics::gravity()) : btVector3(0, 0, 0));
}

void Rigidbody::SetDrag(float drag) {
    if (!IsFinite(drag) || drag < 0.0f) {
        Refuse(gameObject(), "drag");
        return;
    }
    drag_ = drag;
    ApplyDamping();
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!IsFinite(drag) || drag < 0.0f) {
        Refuse(gameObject(), "angular drag");
        return;
    }
    angularDrag_ = drag;
    ApplyDamping();
}

Vector3 Rigidbody::velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!IsFinite(v)) {
        Refuse(gameObject(), "velocity");
        return;
    }
    // Without a body the value waits in the field for Enter; on a kinematic body it is dropped.
    if (!body_) {
        velocity_ = v;
    } else if (!kinematic_) {
        body_->setLinearVelocity(ToBt(v));
        body_->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    if (!IsFinite(v)) {
        Refuse(gameObject(), "angular velocity");
        return;
    }
    if (!body_) {
        angularVelocity_ = v;
    } else if (!kinematic_) {
        body_->setAngularVelocity(ToBt(v));
        body_->activate(true);
    }
}

// Unlike a speed, a force given without a body is not kept. For a mass of 2, Acceleration 3
// becomes a force of 6, while Impulse 6 and VelocityChange 3 both add 3 metres per second.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!IsFinite(force)) {
        Refuse(gameObject(), "force");
        return;
    }
    if (!body_ || kinematic_) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->setLinearVelocity(body_->getLinearVelocity() + f);
            break;
    }
    body_->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!body_ || kinematic_) return;
    // Cleared so that the body does not resume its old motion when it is woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (body_ && !kinematic_) body_->activate(true);
}

// Scale comes first, because a rebuild can shift the centre of mass that PlaceBody uses. An
// unchanged pose returns early without waking the body.
void Rigidbody::Follow() {
    const Vector3 scale = transform()->lossyScale();
    if (IsFinite(scale) && !SameBits(scale, builtScale_)) {
        builtScale_ = scale;
        RebuildShape();
    }
    Vector3 p;
    Quaternion q;
    if (!PoseFromTransform(p, q)) return;
    if (SameBits(p, lastPosition_) && SameBits(q, lastRotation_)) return;
    // Kinematic bodies go where their object is; a dynamic one whose object was moved by hand
    // is teleported there.
    lastPosition_ = p;
    lastRotation_ = q;
    // A kinematic body's interpolation pose is where it was: Bullet takes its speed from that.
    PlaceBody(p, q, !kinematic_);
    if (!kinematic_) body_->activate(true);
    // Bullet's broadphase box still lies at the old place, and queries before the next step would
    // look there.
    world_->bullet().updateSingleAabb(body_.get());
}

// For an object at (5, 0, 0) turned half around z, with its centre at (0, 1, 0), the body goes to
// (5, -1, 0). WriteBack takes the turned centre off again and gets (5, 0, 0).
void Rigidbody::PlaceBody(const Vector3& position, const Quaternion& rotation, bool teleport) {
    body_->setWorldTransform(ToBt(position + rotation * centerOfMass_, rotation));
    if (teleport) body_->setInterpolationWorldTransform(body_->getWorldTransform());
}

void Rigidbody::WriteBack() {
    const btTransform& t = body_->getWorldTransform();
    const Quaternion q = FromBt(t.getRotation());
    const Vector3 p = FromBt(t.getOrigin()) - q * centerOfMass_;
    // A simulated pose that is not finite stays out of the transform, which keeps its last good
    // one.
    if (!IsFinite(p) || !IsFinite(q)) return;
    transform()->SetPositionAndRotation(p, q);
    // What the transform reads back, so that only a real move by hand counts as a teleport.
    lastPosition_ = transform()->position();
    lastRotation_ = transform()->rotation();
}

}  // namespace kravix
