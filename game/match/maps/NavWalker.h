#pragma once
// Walks a soldier's capsule along navigation links with the soldier's own movement numbers
// (walk, crouch and jump speeds, gravity, the push to the ground), headless and at once: how
// the generator and the checker prove that a link can really be walked.
#include "engine/math/Vector3.h"
#include "game/match/maps/NavGraph.h"

namespace kravix {

class CharacterController;

struct NavWalkResult {
    bool arrived = false;
    // Where the capsule's feet ended.
    Vector3 end;
    float seconds = 0.0f;
};

// Puts the controller's object at `from` and moves it towards `to` the way a soldier moves for
// `kind`: a jump link jumps once at the start. It arrives when its feet stand within a short
// reach of `to`, on the ground; it gives up after twice the time the way should take.
NavWalkResult WalkLink(CharacterController& cc, const Vector3& from, const Vector3& to,
                       NavLinkKind kind);

// The same from wherever the controller stands now, without settling first.
NavWalkResult WalkTo(CharacterController& cc, const Vector3& to, NavLinkKind kind);

// Runs (and jumps when `jump`) from `from` along `direction` for `seconds`; where it ends.
Vector3 RunFrom(CharacterController& cc, const Vector3& from, const Vector3& direction,
                float seconds, bool jump);

}  // namespace kravix
