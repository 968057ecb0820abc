#pragma once
// One Bullet world: the colliders, bodies and joints of one scene. Engine-internal; game code
// goes through the components and Physics.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace kravix {

class Collider;
class Component;
class Joint;
class Rigidbody;

// What a Bullet object's user index says its user pointer is.
enum BulletOwner : int { kOwnerCollider = 1, kOwnerBody = 2 };

// The component behind a Bullet object and the layer of its object.
Component* OwnerOf(const btCollisionObject* obj);
int LayerOf(const btCollisionObject* obj);
// The collider a hit on `obj` met; `childIndex` is the part of a body's shape, -1 if unknown.
Collider* ColliderOf(const btCollisionObject* obj, int childIndex);

class PhysicsWorld {
  public:
    explicit PhysicsWorld(int sceneHandle);
    // Takes every member out first; they read as not in a world afterwards.
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int sceneHandle() const { return sceneHandle_; }
    btDiscreteDynamicsWorld& bullet() { return *world_; }
    const btDiscreteDynamicsWorld& bullet() const { return *world_; }

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    // Builds the constraints of `b`'s joints whose bodies are both here and drops the others.
    void RefreshJointsOf(const Rigidbody* b);
    // Drops every constraint that holds this body, before the body goes.
    void ReleaseJointsOf(const btRigidBody* body);

    // Members follow their transforms: all of them, or those that joined since the last sync.
    void SyncTransforms();
    void SyncFresh();
    bool hasFresh() const { return !fresh_.empty(); }
    void Step(float dt);

    // Every member component, for handing them to another world.
    std::vector<Component*> Members() const;

  private:
    void MarkFresh(const Component* c);

    int sceneHandle_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    std::vector<ObjectId> fresh_;
    // The bodies to write back this step, by depth and then in their order (kept between steps:
    // a stable sort would take a buffer of its own every step).
    struct WriteItem {
        int depth;
        size_t index;
        Rigidbody* body;
    };
    std::vector<WriteItem> writeOrder_;
};

}  // namespace kravix
