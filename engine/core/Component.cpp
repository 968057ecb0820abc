/*
 * Switches a component's enabled flag and, once it is attached, tells World about the change.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace kravix {

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_) World::SyncComponent(this);
}

}  // namespace kravix
