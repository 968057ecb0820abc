#pragma once
// A weak reference to an object: reads as empty once the object is destroyed.
#include <type_traits>

#include "engine/core/Object.h"

namespace kravix {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* obj)
        : id_(obj ? static_cast<const Object*>(obj)->GetInstanceId() : ObjectId{}) {}  // NOLINT
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

    T* get() const { return static_cast<T*>(ObjectRegistry::Get(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }  // NOLINT(google-explicit-constructor)
    ObjectId id() const { return id_; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    void reset() { id_ = {}; }

  private:
    ObjectId id_;
};

}  // namespace kravix
