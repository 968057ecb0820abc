#include "engine/physics/CharacterController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/QueryCallbacks.h"
#include "engine/physics/RayTest.h"

namespace kravix {
namespace {

constexpr int kMaxSlides = 4;
constexpr int kMaxPushes = 4;
constexpr size_t kUsualPushes = 16;
// Below this share of the motion going into a surface, the skin is kept along the surface's
// normal only roughly; the slide that follows sorts it out.
constexpr float kMinFacing = 0.05f;
constexpr float kPenetrationSlop = 1e-4f;
// A capsule moved by less than this since its last move is where that move left it.
constexpr float kRestTolerance = 1e-4f;
// The ray that looks under a contact on the capsule's bottom: how far past the contact and
// from how high above it.
constexpr float kEdgeProbeInset = 0.01f;
constexpr float kEdgeProbeHeight = 0.05f;

}  // namespace

// One Move's passes: the step lift, the slide along the ground plane, the drop back down. It
// gathers the flags and the colliders touched.
class CharacterController::Mover {
  public:
    // The controller's own list, kept between moves so that a move allocates nothing; a move
    // made by a touch handler while that list is being delivered gets a list of its own.
    std::vector<Contact> own_;
    std::vector<Contact>& contacts_;
    // What one push test touched; the controller's, as pushes are read at once.
    std::vector<Contact>& pushes_;

    Mover(CharacterController& cc, btCollisionWorld& world)
        : contacts_(cc.dispatching_ ? own_ : cc.contacts_),
          pushes_(cc.pushes_),
          world_(world),
          shape_(static_cast<const btConvexShape&>(*cc.object()->getCollisionShape())),
          skin_(std::max(cc.skinWidth, 0.0f)),
          cosLimit_(std::cos(Mathf::Clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad)) {
        filter_.layers = Physics::GetLayerCollisionMask(cc.gameObject()->layer).value;
        filter_.hitTriggers = false;
        filter_.ignore = cc.object();
        contacts_.clear();
    }

    void Reset() {
        flags_ = CollisionFlags::None;
        steepLanding_ = false;
        contacts_.clear();
    }

    // Pushes the capsule out of whatever it was left overlapping (a door closed on it, a body
    // rolled into it). With `movingOnly` the static colliders are left out: the capsule stands
    // where its last move left it, a skin away from them.
    void Depenetrate(Vector3& pos, bool movingOnly) {
        btCollisionObject probe;
        probe.setCollisionShape(const_cast<btConvexShape*>(&shape_));
        for (int i = 0; i < kMaxPushes; ++i) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
            PushCallback cb(filter_, &probe, movingOnly && i == 0, pushes_);
            world_.contactTest(&probe, cb);
            for (const Contact& t : cb.touched)
                Touch(t.collider.get(), t.point, t.normal);
            if (cb.push.length2() < btScalar(1e-10)) return;
            pos += FromBt(cb.push);
        }
    }

    void Run(Vector3& pos, const Vector3& lateral, float vertical, float stepUp) {
        float climbed = 0.0f;
        if (const float up = stepUp + std::max(vertical, 0.0f); up > 0.0f) {
            bool hit = false;
            climbed = Sweep(pos, Vector3::up(), up, hit);
            if (hit && vertical > 0.0f) flags_ = flags_ | CollisionFlags::Above;
        }
        Slide(pos, lateral, false);
        const float down = std::min(climbed, stepUp) + std::max(-vertical, 0.0f);
        if (down > 0.0f) Slide(pos, Vector3(0.0f, -down, 0.0f), true);
    }

    CollisionFlags flags() const { return flags_; }
    bool steepLanding() const { return steepLanding_; }
    // Where the capsule stands after the move, when it landed.
    const Vector3& ground() const { return ground_; }
    const std::vector<Contact>& contacts() const { return contacts_; }

  private:
    // Moves `pos` along unit `dir` by up to `length`, stopping the skin short of what it meets.
    float Sweep(Vector3& pos, const Vector3& dir, float length, bool& hit,
                Vector3* normal = nullptr) {
        const float reach = length + skin_;
        ClosestSweepCallback cb(filter_, ToBt(dir));
        const btQuaternion none = btQuaternion::getIdentity();
        world_.convexSweepTest(&shape_, btTransform(none, ToBt(pos)),
                               btTransform(none, ToBt(pos + dir * reach)), cb);
        hit = cb.collider != nullptr;
        if (!hit) {
            pos += dir * length;
            return length;
        }
        const Vector3 n = FromBt(cb.normal);
        const float facing = std::max(-Vector3::Dot(dir, n), kMinFacing);
        const float moved =
            Mathf::Clamp(cb.m_closestHitFraction * reach - skin_ / facing, 0.0f, length);
        pos += dir * moved;
        if (normal) *normal = n;
        lastPoint_ = FromBt(cb.point);
        Touch(cb.collider, lastPoint_, n);
        return moved;
    }

    // The round bottom meets the edge of a step at a slant; what counts is the surface under
    // that edge, found by a short ray just beyond it.
    bool WalkableBelow(const Vector3& point, const Vector3& center) const {
        Vector3 out(point.x - center.x, 0.0f, point.z - center.z);
        out = out.sqrMagnitude() > 1e-12f ? out.normalized() : Vector3::zero();
        const Vector3 from = point + out * kEdgeProbeInset + Vector3(0.0f, kEdgeProbeHeight, 0.0f);
        const btVector3 a = ToBt(from);
        const btVector3 b = ToBt(from - Vector3(0.0f, 2.0f * kEdgeProbeHeight, 0.0f));
        ClosestRayCallback cb(filter_);
        RayTest(world_, a, b, cb);
        return cb.collider && cb.normal.normalized().y() >= cosLimit_;
    }

    // Collide and slide. The lateral pass keeps to the horizontal plane (steps and ramps are
    // climbed by the lift and the drop); the drop stops on walkable ground and slides down what
    // is too steep.
    void Slide(Vector3& pos, Vector3 motion, bool drop) {
        const Vector3 original = motion;
        Vector3 lastNormal;
        bool hasLast = false;
        for (int i = 0; i < kMaxSlides; ++i) {
            const float len = motion.magnitude();
            if (len < 1e-6f) return;
            const Vector3 dir = motion / len;
            bool hit = false;
            Vector3 n;
            const float moved = Sweep(pos, dir, len, hit, &n);
            if (!hit) return;
            const bool walkable = n.y >= cosLimit_ || (drop && WalkableBelow(lastPoint_, pos));
            if (drop && walkable) {
                flags_ = flags_ | CollisionFlags::Below;
                ground_ = lastPoint_;
                return;
            }
            if (drop && i == 0) steepLanding_ = true;
            flags_ = flags_ | CollisionFlags::Sides;
            Vector3 rest = Vector3::ProjectOnPlane(dir * (len - moved), n);
            if (!drop) rest.y = 0.0f;
            if (hasLast && Vector3::Dot(rest, lastNormal) < 0.0f) {
                const Vector3 crease = Vector3::Cross(lastNormal, n).normalized();
                rest = crease * Vector3::Dot(rest, crease);
            }
            if (Vector3::Dot(rest, original) <= 0.0f) return;
            lastNormal = n;
            hasLast = true;
            motion = rest;
        }
    }

    // Gathers how far the capsule must move to leave what it overlaps.
    class PushCallback : public btCollisionWorld::ContactResultCallback {
      public:
        // `touched` is the controller's kept list: a push allocates nothing once it has grown.
        PushCallback(const QueryFilter& filter, const btCollisionObject* probe, bool movingOnly,
                     std::vector<Contact>& touched)
            : touched(touched), filter_(filter), probe_(probe), movingOnly_(movingOnly) {
            touched.clear();
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (movingOnly_ && (proxy->m_collisionFilterGroup & btBroadphaseProxy::StaticFilter))
                return false;
            return filter_.AcceptsObject(
                static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int i0, const btCollisionObjectWrapper* w1, int, int i1) override {
            const bool probeFirst = w0->getCollisionObject() == probe_;
            const btCollisionObject* other = (probeFirst ? w1 : w0)->getCollisionObject();
            Collider* c = filter_.Accept(other, probeFirst ? i1 : i0);
            const float depth = -cp.getDistance();
            if (!c || depth <= kPenetrationSlop) return 0;
            const btVector3 n = probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            const float missing = depth - push.dot(n);
            if (missing > 0) push += n * missing;
            touched.push_back(
                {Ref<Collider>(c),
                 FromBt(probeFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA()),
                 FromBt(n)});
            return 0;
        }

        btVector3 push{0, 0, 0};
        std::vector<Contact>& touched;

      private:
        QueryFilter filter_;
        const btCollisionObject* probe_;
        bool movingOnly_;
    };

    void Touch(Collider* c, const Vector3& point, const Vector3& normal) {
        for (const Contact& k : contacts_)
            if (k.collider.get() == c) return;
        contacts_.push_back({Ref<Collider>(c), point, normal});
    }

    btCollisionWorld& world_;
    const btConvexShape& shape_;
    float skin_;
    float cosLimit_;
    QueryFilter filter_;
    CollisionFlags flags_ = CollisionFlags::None;
    bool steepLanding_ = false;
    Vector3 lastPoint_;
    Vector3 ground_;
};

GameObject* ControllerColliderHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

Transform* ControllerColliderHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

CharacterController::CharacterController() {
    // Room for the few bodies a capsule overlaps at once, before its first push.
    pushes_.reserve(kUsualPushes);
    contacts_.reserve(kUsualPushes);
}

void CharacterController::SetHeight(float height) {
    if (!IsFinite(height) || height < 0.0f) {
        Log::Error("CharacterController height: must be a non-negative number; refused");
        return;
    }
    height_ = height;
    restValid_ = false;
    ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
    if (!IsFinite(radius) || radius <= 0.0f) {
        Log::Error("CharacterController radius: must be a positive number; refused");
        return;
    }
    radius_ = radius;
    restValid_ = false;
    ShapeChanged();
}

void CharacterController::SetCenter(const Vector3& center) {
    if (!IsFinite(center)) {
        Log::Error("CharacterController center: is not a number; refused");
        return;
    }
    center_ = center;
    restValid_ = false;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CharacterController::BuildShape(const Vector3&) const {
    return std::make_unique<btCapsuleShape>(radius_, std::max(height_ - 2.0f * radius_, 0.0f));
}

Vector3 CharacterController::ShapeOffset(const Vector3&) const {
    return center_;
}

void CharacterController::OnEnable() {
    // Whatever it stood on before it was placed anew is not under it now.
    grounded_ = false;
    flags_ = CollisionFlags::None;
    restValid_ = false;
    Collider::OnEnable();
}

int CharacterController::ObjectFlags() const {
    return btCollisionObject::CF_KINEMATIC_OBJECT;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    if (!IsFinite(motion)) {
        Log::Error("CharacterController.Move on " + gameObject()->name +
                   ": motion is not a number; refused");
        return CollisionFlags::None;
    }
    if (!world() || !isActiveAndEnabled() || motion.magnitude() < minMoveDistance)
        return CollisionFlags::None;
    const Vector3 start = transform()->position();
    if (!IsFinite(start)) {
        Log::Error("CharacterController.Move on " + gameObject()->name +
                   ": position is not a number; refused");
        return CollisionFlags::None;
    }
    Mover mover(*this, world()->bullet());
    Vector3 from = start + center_;
    const bool undisturbed =
        restValid_ && (from - restAt_).sqrMagnitude() < kRestTolerance * kRestTolerance;
    mover.Depenetrate(from, undisturbed);
    const Vector3 lateral(motion.x, 0.0f, motion.z);
    const bool stepping = grounded_ && lateral.sqrMagnitude() > 0.0f;
    const float stepUp = stepping ? std::max(stepOffset - skinWidth, 0.0f) : 0.0f;
    Vector3 end = from;
    mover.Run(end, lateral, motion.y, stepUp);
    // The lift must not carry the capsule up a slope too steep to walk, nor onto anything
    // higher than a step above the ground it stood on.
    const bool landed = Any(mover.flags() & CollisionFlags::Below);
    const bool tooHigh = landed && mover.ground().y > groundHeight_ + stepOffset + 1e-3f;
    if (stepUp > 0.0f && (tooHigh || mover.steepLanding()) && end.y > from.y + 1e-4f) {
        mover.Reset();
        end = from;
        mover.Run(end, lateral, motion.y, 0.0f);
    }
    transform()->SetPosition(end - center_);
    restAt_ = transform()->position() + center_;
    restValid_ = true;
    Follow();
    flags_ = mover.flags();
    grounded_ = Any(flags_ & CollisionFlags::Below);
    if (grounded_) groundHeight_ = mover.ground().y;
    velocity_ = Time::deltaTime > 0.0f ? (transform()->position() - start) / Time::deltaTime
                                       : Vector3::zero();
    const Ref<Component> self(this);
    Dispatch(mover.contacts(), motion);
    return self ? flags_ : CollisionFlags::None;
}

void CharacterController::OnControllerColliderHit(Component* owner, HitHandler fn) {
    handlers_.push_back({Ref<Component>(owner ? owner : this), std::move(fn)});
}

void CharacterController::Dispatch(const std::vector<Contact>& contacts, const Vector3& motion) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [](const Handler& h) { return !h.owner; }),
                    handlers_.end());
    if (handlers_.empty() || contacts.empty()) return;
    // Handlers may add handlers, destroy colliders or destroy this controller.
    const std::vector<Handler> handlers = handlers_;
    const Ref<Component> self(this);
    dispatching_ = true;
    const float length = motion.magnitude();
    const Vector3 direction = length > 0.0f ? motion / length : Vector3::zero();
    for (const Contact& k : contacts) {
        for (const Handler& h : handlers) {
            if (!self) return;
            Collider* c = k.collider.get();
            if (!c) break;
            if (h.owner) h.fn(ControllerColliderHit{this, c, k.point, k.normal, direction, length});
        }
    }
    dispatching_ = false;
}

}  // namespace kravix
