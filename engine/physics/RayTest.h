#pragma once
// Ray casts over a Bullet world with exact tests for boxes, spheres and capsules. Bullet's own
// ray test goes through its iterative convex cast, which is off by up to a few centimetres and
// now and then misses a box it crosses; a shot must not pass through a wall that way. Other
// shapes (triangle meshes) go to Bullet's test. Engine-internal.
#include <btBulletDynamicsCommon.h>

namespace kravix {

// Like btCollisionWorld::rayTest: hits come to the callback in world space, with the part of a
// compound body as the triangle index of the shape info. Rays that start inside a shape do not
// hit it.
void RayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback);

}  // namespace kravix
