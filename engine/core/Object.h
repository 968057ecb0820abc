#pragma once
// Base of everything in a scene, and the handle table that makes references weak: an id carries
// a slot index and a generation, and a destroyed object's id reads as empty from then on.
#include <cstdint>
#include <string>
#include <vector>

namespace kravix {

struct ObjectId {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetInstanceId() const { return id_; }
    std::string name;

    // Deferred to the end of the frame, or `delay` seconds of game time later.
    static void Destroy(Object* obj, float delay = 0.0f);
    // Destroys at once; meant for tests and teardown, not for game code during a frame.
    static void DestroyImmediate(Object* obj);

    // Looks a live object up by id; null once it is destroyed.
    static Object* Resolve(ObjectId id);

  private:
    ObjectId id_;
};

// The slot table behind ObjectId. One per process: every live object is in it.
class ObjectRegistry {
  public:
    static ObjectId Add(Object* obj);
    static void Remove(ObjectId id);
    static Object* Get(ObjectId id) {
        auto& s = slots();
        if (id.index == 0 || id.index >= s.size()) return nullptr;
        const Slot& slot = s[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static size_t LiveCount();

  private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& slots();
    static std::vector<uint32_t>& freeList();
};

}  // namespace kravix
