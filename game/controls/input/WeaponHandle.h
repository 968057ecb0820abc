#pragma once
// A weapon slot held across routine waits. A class change replaces the slots and frees the
// weapons they held; the handle then reads empty instead of pointing at freed memory.
#include <memory>

#include "game/character/weapons/RuntimeWeapon.h"

namespace kravix {

class WeaponHandle {
  public:
    WeaponHandle() = default;
    explicit WeaponHandle(std::weak_ptr<RuntimeWeapon> w) : w_(std::move(w)) {}

    RuntimeWeapon* get() const { return w_.lock().get(); }
    operator RuntimeWeapon*() const { return get(); }
    RuntimeWeapon* operator->() const { return get(); }
    void reset() { w_.reset(); }

  private:
    std::weak_ptr<RuntimeWeapon> w_;
};

}  // namespace kravix
