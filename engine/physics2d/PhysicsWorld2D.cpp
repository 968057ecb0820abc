/*
 * Runs boxes in a Box2D world behind handles made of a slot index and a generation. CreateBox
 * fills a slot and stores its index in the Box2D body, which lets the listener turn a contact back
 * into handles. Step gathers those pairs in begun_ and passes them to the handler once Box2D is
 * unlocked. Lengths and speeds are scaled by metersPerUnit_ on the way in and by unitsPerMeter on
 * the way out, and angles change between degrees and radians.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace kravix {
namespace {

bool Finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool Check(bool ok, const char* what) {
    if (!ok) Log::Error(std::string("PhysicsWorld2D: ") + what + "; refused");
    return ok;
}

}  // namespace

// Box2D reports contacts while the world is locked: note them and hand them out after the step.
class PhysicsWorld2D::Listener : public b2ContactListener {
  public:
    explicit Listener(PhysicsWorld2D& owner) : owner_(owner) {}
    // Handles are noted instead of pointers, because a body may be gone by the time its pair is
    // handed out. Each body has one fixture, so a fixture pair is a body pair.
    void BeginContact(b2Contact* contact) override {
        b2Body* a = contact->GetFixtureA()->GetBody();
        b2Body* b = contact->GetFixtureB()->GetBody();
        owner_.begun_.emplace_back(owner_.HandleOf(a), owner_.HandleOf(b));
    }

  private:
    PhysicsWorld2D& owner_;
};

// Slot 0 is made here and never given out, so index 0 can mean an empty handle.
PhysicsWorld2D::PhysicsWorld2D(const WorldSettings2D& settings) : settings_(settings), slots_(1) {
    if (!std::isfinite(settings_.unitsPerMeter) || settings_.unitsPerMeter <= 0.0f) {
        Log::Error("PhysicsWorld2D: units per metre must be positive; using 100");
        settings_.unitsPerMeter = 100.0f;
    }
    if (!Finite(settings_.gravity)) {
        Log::Error("PhysicsWorld2D: gravity is not a number; using none");
        settings_.gravity = Vector2::zero();
    }
    // Derived only after the settings are repaired. At 100 units per metre this is 0.01, and
    // gravity of -981 becomes -9.81.
    metersPerUnit_ = 1.0f / settings_.unitsPerMeter;
    world_ = std::make_unique<b2World>(
        b2Vec2(settings_.gravity.x * metersPerUnit_, settings_.gravity.y * metersPerUnit_));
    listener_ = std::make_unique<Listener>(*this);
    world_->SetContactListener(listener_.get());
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // listener_ is declared after world_ and so is destroyed first; the world must not keep a
    // pointer to it.
    world_->SetContactListener(nullptr);
}

// Destroying the body of {3, 1} raises slot 3 to generation 2. The next box there is {3, 2}, and
// the old handle yields null instead of the new box.
b2Body* PhysicsWorld2D::Get(Body2D body) const {
    if (body.index == 0 || body.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[body.index];
    return s.generation == body.generation ? s.body : nullptr;
}

Body2D PhysicsWorld2D::HandleOf(b2Body* body) const {
    const auto index = static_cast<uint32_t>(body->GetUserData().pointer);
    return {index, slots_[index].generation};
}

size_t PhysicsWorld2D::bodyCount() const {
    return static_cast<size_t>(world_->GetBodyCount());
}

Body2D PhysicsWorld2D::CreateBox(const BoxDef2D& def) {
    const bool finite = Finite(def.position) && Finite(def.size) && std::isfinite(def.angle) &&
                        std::isfinite(def.density) && std::isfinite(def.friction) &&
                        std::isfinite(def.restitution);
    // The checks stop at the first failure, so a refused box logs one line and takes no slot.
    if (!Check(finite, "a box value is not a number") ||
        !Check(def.size.x > 0.0f && def.size.y > 0.0f, "a box needs a positive size") ||
        !Check(def.density >= 0.0f && def.friction >= 0.0f,
               "density and friction must not be negative"))
        return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    b2BodyDef bd;
    bd.type = def.type == BodyType2D::Dynamic ? b2_dynamicBody : b2_staticBody;
    bd.position.Set(def.position.x * metersPerUnit_, def.position.y * metersPerUnit_);
    bd.angle = def.angle * Mathf::Deg2Rad;
    bd.awake = def.awake;
    // An index stays right when slots_ grows and moves its elements; a pointer to the slot would
    // not.
    bd.userData.pointer = index;
    b2Body* body = world_->CreateBody(&bd);
    // Box2D pads polygons by a skin and rests them with the skins overlapping by about twice
    // its slop: shrink the polygon by the difference, so that resting boxes meet at their size.
    constexpr float kShrink = b2_polygonRadius - b2_linearSlop;
    const float hx = def.size.x * 0.5f * metersPerUnit_, hy = def.size.y * 0.5f * metersPerUnit_;
    b2PolygonShape box;
    // With Box2D's usual slop of 0.005 m, a half size of 0.5 becomes 0.495. A half size of 0.004
    // would turn negative, so half of it, 0.002, is used.
    box.SetAsBox(std::max(hx - kShrink, 0.5f * hx), std::max(hy - kShrink, 0.5f * hy));
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = def.density;
    fd.friction = def.friction;
    fd.restitution = def.restitution;
    body->CreateFixture(&fd);
    slots_[index].body = body;
    return {index, slots_[index].generation};
}

void PhysicsWorld2D::Destroy(Body2D handle) {
    b2Body* body = Get(handle);
    if (!body) return;
    world_->DestroyBody(body);
    Slot& s = slots_[handle.index];
    s.body = nullptr;
    // Raised before the slot can be reused, so that handles to the old body stop matching.
    ++s.generation;
    free_.push_back(handle.index);
}

void PhysicsWorld2D::Step(float dt) {
    if (!Check(std::isfinite(dt) && dt >= 0.0f, "the step must be a non-negative number")) return;
    world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
    // The handler may create and destroy bodies, and stale pairs are skipped. The two lists
    // trade places and keep their room, so a step with contacts allocates nothing.
    handling_.clear();
    // begun_ is emptied even without a handler, so pairs do not pile up. The handler must not call
    // Step on this world, as that would clear the list being walked.
    handling_.swap(begun_);
    if (!onContact_) return;
    for (const auto& [a, b] : handling_)
        if (IsValid(a) && IsValid(b)) onContact_(a, b);
}

Vector2 PhysicsWorld2D::GetPosition(Body2D handle) const {
    const b2Body* body = Get(handle);
    if (!body) return {};
    const b2Vec2 p = body->GetPosition();
    return {p.x * settings_.unitsPerMeter, p.y * settings_.unitsPerMeter};
}

void PhysicsWorld2D::SetPosition(Body2D handle, const Vector2& position) {
    b2Body* body = Get(handle);
    // The handle is looked up first, so a stale one is ignored without a log line.
    if (!body || !Check(Finite(position), "a position is not a number")) return;
    body->SetTransform(b2Vec2(position.x * metersPerUnit_, position.y * metersPerUnit_),
                       body->GetAngle());
}

float PhysicsWorld2D::GetAngle(Body2D handle) const {
    const b2Body* body = Get(handle);
    return body ? body->GetAngle() * Mathf::Rad2Deg : 0.0f;
}

Vector2 PhysicsWorld2D::GetVelocity(Body2D handle) const {
    const b2Body* body = Get(handle);
    if (!body) return {};
    const b2Vec2 v = body->GetLinearVelocity();
    return {v.x * settings_.unitsPerMeter, v.y * settings_.unitsPerMeter};
}

void PhysicsWorld2D::SetVelocity(Body2D handle, const Vector2& velocity) {
    b2Body* body = Get(handle);
    if (!body || !Check(Finite(velocity), "a velocity is not a number")) return;
    body->SetLinearVelocity(b2Vec2(velocity.x * metersPerUnit_, velocity.y * metersPerUnit_));
}

bool PhysicsWorld2D::IsAwake(Body2D handle) const {
    const b2Body* body = Get(handle);
    return body && body->IsAwake();
}

void PhysicsWorld2D::SetAwake(Body2D handle, bool awake) {
    if (b2Body* body = Get(handle)) body->SetAwake(awake);
}

BodyType2D PhysicsWorld2D::GetType(Body2D handle) const {
    const b2Body* body = Get(handle);
    return body && body->GetType() == b2_dynamicBody ? BodyType2D::Dynamic : BodyType2D::Static;
}

// Box2D drops the body's contacts when its type changes, so pairs that still touch are reported
// again. It also works out the mass anew, so the density of a box created static counts once it
// turns dynamic.
void PhysicsWorld2D::SetType(Body2D handle, BodyType2D type) {
    if (b2Body* body = Get(handle))
        body->SetType(type == BodyType2D::Dynamic ? b2_dynamicBody : b2_staticBody);
}

}  // namespace kravix
