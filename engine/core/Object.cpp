/*
 * Gives each Object a table slot on construction and takes it back on destruction. Freed slots are
 * reused, and a generation that grows on each removal keeps old ids from finding the new occupant.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"

namespace kravix {

// Never freed: objects still alive when the process exits are destroyed by other statics, and
// they must still find the table then.
std::vector<ObjectRegistry::Slot>& ObjectRegistry::slots() {
    // Starts with one unused slot, so real indexes begin at 1.
    static auto* s = new std::vector<Slot>(1);
    return *s;
}

std::vector<uint32_t>& ObjectRegistry::freeList() {
    static auto* f = new std::vector<uint32_t>();
    return *f;
}

ObjectId ObjectRegistry::Add(Object* obj) {
    auto& s = slots();
    auto& f = freeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.emplace_back();
    }
    s[index].object = obj;
    // The first object gets {1, 1}; once it is removed, the next to use that slot gets {1, 2}.
    return {index, s[index].generation};
}

void ObjectRegistry::Remove(ObjectId id) {
    auto& s = slots();
    // A second removal fails the generation check, so no index enters the free list twice.
    if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
    s[id.index].object = nullptr;
    ++s[id.index].generation;
    freeList().push_back(id.index);
}

size_t ObjectRegistry::LiveCount() {
    return slots().size() - 1 - freeList().size();
}

Object::Object() : id_(ObjectRegistry::Add(this)) {}

Object::~Object() {
    ObjectRegistry::Remove(id_);
}

Object* Object::Resolve(ObjectId id) {
    return ObjectRegistry::Get(id);
}

void Object::Destroy(Object* obj, float delay) {
    Engine::ScheduleDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    Engine::DestroyNow(obj);
}

}  // namespace kravix
