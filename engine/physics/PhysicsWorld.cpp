#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace kravix {
namespace {

// The layer taken when the step began (SyncTransforms), which saves the pair tests a walk to the
// object; one added since is read where it is.
int StepLayerOf(const btCollisionObject* obj) {
    const int layer = obj->getUserIndex2();
    return layer >= 0 ? layer : LayerOf(obj);
}

// Pairs whose layers the collision matrix keeps apart never reach the narrow phase. The
// layers are read at every step, so moving an object to another layer counts at once.
class LayerDispatcher : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) &&
               Physics::GetLayerCollisionMask(StepLayerOf(a)).Contains(StepLayerOf(b));
    }
};

// The same matrix already at the broad phase, so that such pairs are never kept: a process
// that runs many clients' views of one match in one world has ten copies of every soldier in
// the same place, and their pairs took a third of its time. A pair whose layers change while
// both lie still is seen when either moves; the dispatcher still checks every kept pair.
class LayerFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
            return false;
        const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (!oa || !ob || !oa->getUserPointer() || !ob->getUserPointer()) return true;
        const int la = StepLayerOf(oa), lb = StepLayerOf(ob);
        return Physics::GetLayerCollisionMask(la).Contains(lb) ||
               Physics::GetLayerCollisionMask(lb).Contains(la);
    }
};

int Depth(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent())
        ++d;
    return d;
}

}  // namespace

Component* OwnerOf(const btCollisionObject* obj) {
    return static_cast<Component*>(obj->getUserPointer());
}

int LayerOf(const btCollisionObject* obj) {
    const int layer = OwnerOf(obj)->gameObject()->layer;
    return layer >= 0 && layer < Physics::kLayerCount ? layer : 0;
}

Collider* ColliderOf(const btCollisionObject* obj, int childIndex) {
    Component* owner = OwnerOf(obj);
    if (obj->getUserIndex() == kOwnerCollider) return static_cast<Collider*>(owner);
    const auto& colliders = static_cast<Rigidbody*>(owner)->colliders();
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < colliders.size())
        return colliders[static_cast<size_t>(childIndex)];
    return colliders.size() == 1 ? colliders.front() : nullptr;
}

PhysicsWorld::PhysicsWorld(int sceneHandle)
    : sceneHandle_(sceneHandle),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<LayerDispatcher>(config_.get())),
      filter_(std::make_unique<LayerFilter>()),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
    world_->setGravity(ToBt(Physics::gravity()));
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    // Bodies and colliders that join in one frame: ragdolls shown, a few effects.
    fresh_.reserve(1024);
    // A match's soldiers with their ragdolls and the map's parts; bots' clients sharing a
    // process hold a copy of every soldier each.
    colliders_.reserve(2048);
    bodies_.reserve(512);
}

PhysicsWorld::~PhysicsWorld() {
    for (Joint* j : joints_) {
        j->Release();
        j->world_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        b->Leave(false);
        b->slot_ = -1;
    }
    for (Collider* c : colliders_) {
        c->Leave();
        c->slot_ = -1;
    }
}

void PhysicsWorld::AddCollider(Collider* c) {
    c->Enter(*this);
    c->slot_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    MarkFresh(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->slot_ < 0) return;
    const auto slot = static_cast<size_t>(c->slot_);
    colliders_[slot] = colliders_.back();
    colliders_[slot]->slot_ = c->slot_;
    colliders_.pop_back();
    c->slot_ = -1;
    c->Leave();
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    b->Enter(*this);
    b->slot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(b);
    // Room to write every body back, made when it joins rather than in a step.
    if (writeOrder_.capacity() < bodies_.size()) writeOrder_.reserve(bodies_.capacity());
    MarkFresh(b);
    RefreshJointsOf(b);
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (b->slot_ < 0) return;
    const auto slot = static_cast<size_t>(b->slot_);
    bodies_[slot] = bodies_.back();
    bodies_[slot]->slot_ = b->slot_;
    bodies_.pop_back();
    b->slot_ = -1;
    b->Leave(true);
}

void PhysicsWorld::AddJoint(Joint* j) {
    j->world_ = this;
    joints_.push_back(j);
    j->Refresh();
}

void PhysicsWorld::RemoveJoint(Joint* j) {
    j->Release();
    j->world_ = nullptr;
    joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
}

void PhysicsWorld::RefreshJointsOf(const Rigidbody* b) {
    // Only a joint on the body's object or one connected to it can take the body: a world of
    // many ragdolls adds bodies often, and each joint's refresh looks its bodies up.
    const ObjectId id = b->GetInstanceId();
    for (Joint* j : joints_)
        if (j->gameObject() == b->gameObject() || j->connected_.id() == id) j->Refresh();
}

void PhysicsWorld::ReleaseJointsOf(const btRigidBody* body) {
    for (Joint* j : joints_)
        if (j->Holds(body)) j->Release();
}

void PhysicsWorld::MarkFresh(const Component* c) {
    fresh_.push_back(c->GetInstanceId());
}

void PhysicsWorld::SyncFresh() {
    for (ObjectId id : fresh_) {
        Object* obj = ObjectRegistry::Get(id);
        if (auto* c = dynamic_cast<Collider*>(obj); c && c->world_ == this && !c->body_)
            c->Follow();
        else if (auto* b = dynamic_cast<Rigidbody*>(obj); b && b->world_ == this)
            b->Follow();
    }
    fresh_.clear();
}

void PhysicsWorld::SyncTransforms() {
    fresh_.clear();
    for (Collider* c : colliders_) {
        c->Follow();
        if (c->object_) c->object_->setUserIndex2(LayerOf(c->object_.get()));
    }
    for (Rigidbody* b : bodies_) {
        b->Follow();
        b->body_->setUserIndex2(LayerOf(b->body_.get()));
    }
}

void PhysicsWorld::Step(float dt) {
    const btVector3 g = ToBt(Physics::gravity());
    if (world_->getGravity() != g) {
        world_->setGravity(g);
        for (Rigidbody* b : bodies_)
            b->SetUseGravity(b->useGravity());
    }
    SyncTransforms();
    world_->stepSimulation(dt, 0);
    // Parents before children: a bone written after its child would drag the child along.
    writeOrder_.clear();
    for (Rigidbody* b : bodies_)
        if (!b->isKinematic() && b->body_->isActive())
            writeOrder_.push_back({Depth(b->transform()), writeOrder_.size(), b});
    std::sort(writeOrder_.begin(), writeOrder_.end(), [](const WriteItem& a, const WriteItem& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
    });
    for (const WriteItem& w : writeOrder_)
        w.body->WriteBack();
}

std::vector<Component*> PhysicsWorld::Members() const {
    std::vector<Component*> out;
    out.reserve(colliders_.size() + bodies_.size() + joints_.size());
    out.insert(out.end(), colliders_.begin(), colliders_.end());
    out.insert(out.end(), bodies_.begin(), bodies_.end());
    out.insert(out.end(), joints_.begin(), joints_.end());
    return out;
}

}  // namespace kravix
