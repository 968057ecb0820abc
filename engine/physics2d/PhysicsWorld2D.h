#pragma once
// A small 2D world on Box2D for screen toys such as the loot-box machine: boxes that fall,
// touch, settle and fall asleep. Positions, sizes and speeds are in UI units; unitsPerMeter
// turns them into the metres Box2D is tuned for. Whoever owns the world steps it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Vector2.h"

class b2Body;
class b2World;

namespace kravix {

enum class BodyType2D { Static, Dynamic };

// A body of a PhysicsWorld2D; stale once the body is destroyed, and then ignored.
struct Body2D {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const Body2D&) const = default;
};

struct BoxDef2D {
    BodyType2D type = BodyType2D::Dynamic;
    // Centre and full size.
    Vector2 position;
    Vector2 size{100.0f, 100.0f};
    // Degrees, counter-clockwise.
    float angle = 0.0f;
    float density = 1.0f;
    float friction = 0.6f;
    float restitution = 0.0f;
    bool awake = true;
};

struct WorldSettings2D {
    // Box2D moves a body at most 2 m per step and is tuned for bodies of 0.1 to 10 m: pick a
    // scale that brings UI sizes and speeds into that range.
    float unitsPerMeter = 100.0f;
    // UI units per second squared.
    Vector2 gravity{0.0f, -981.0f};
    int velocityIterations = 8;
    int positionIterations = 3;
};

class PhysicsWorld2D {
  public:
    // Called once for every pair of bodies that started touching during a step, after it.
    using ContactHandler = std::function<void(Body2D a, Body2D b)>;

    explicit PhysicsWorld2D(const WorldSettings2D& settings = {});
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    // An empty handle, with one log line, when a number is not finite or the size not positive.
    Body2D CreateBox(const BoxDef2D& def);
    void Destroy(Body2D body);
    bool IsValid(Body2D body) const { return Get(body) != nullptr; }
    size_t bodyCount() const;

    void Step(float dt);
    void SetContactHandler(ContactHandler handler) { onContact_ = std::move(handler); }

    // Stale handles read as zero and ignore changes.
    Vector2 GetPosition(Body2D body) const;
    void SetPosition(Body2D body, const Vector2& position);
    float GetAngle(Body2D body) const;
    Vector2 GetVelocity(Body2D body) const;
    void SetVelocity(Body2D body, const Vector2& velocity);
    bool IsAwake(Body2D body) const;
    void SetAwake(Body2D body, bool awake);
    BodyType2D GetType(Body2D body) const;
    void SetType(Body2D body, BodyType2D type);

    float unitsPerMeter() const { return settings_.unitsPerMeter; }

  private:
    class Listener;
    struct Slot {
        b2Body* body = nullptr;
        uint32_t generation = 1;
    };
    b2Body* Get(Body2D body) const;
    Body2D HandleOf(b2Body* body) const;

    WorldSettings2D settings_;
    float metersPerUnit_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<std::pair<Body2D, Body2D>> begun_, handling_;
    ContactHandler onContact_;
};

}  // namespace kravix
