#pragma once
// The physics settings every world shares (layers, the collision matrix, gravity, the trigger
// rule of queries) and the queries against the active scene's world.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/LayerMask.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace kravix {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Whether a query hits trigger colliders; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    // From the query's origin along its direction, in world units.
    float distance = 0.0f;
    Collider* collider = nullptr;

    Transform* transform() const;
    GameObject* gameObject() const;
    Rigidbody* rigidbody() const;
};

class Physics {
  public:
    static constexpr int kLayerCount = 32;
    static constexpr LayerMask AllLayers = LayerMask::Everything();
    // Every layer but 2, "Ignore Raycast".
    static constexpr LayerMask DefaultRaycastLayers = LayerMask(~(1u << 2));
    // Longer queries are cut to this; no map comes near it.
    static constexpr float kMaxQueryDistance = 10000.0f;

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or invalid layer.
    static std::string LayerToName(int layer);
    static bool SetLayerName(int layer, std::string name);
    // The layers with these names; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    // The collision matrix: by default every layer collides with every layer.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // The layers that `layer` collides with.
    static LayerMask GetLayerCollisionMask(int layer);

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    // True by default: queries hit triggers unless they say otherwise.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    // Back to the built-in layer names, a full matrix, earth gravity, queries hitting triggers.
    static void ResetSettings();

    // Rays and sweeps against the active scene's world. The direction need not be unit
    // length; distances are world units along it. A zero direction hits nothing; non-finite
    // input is refused with one log line.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity,
                        LayerMask layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = Mathf::Infinity,
                        LayerMask layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray once, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
        LayerMask layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sweeps; colliders the shape already overlaps at the start are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance = Mathf::Infinity,
                           LayerMask layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // point1 and point2 are the centres of the capsule's end spheres.
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                            const Vector3& direction, RaycastHit& hit,
                            float maxDistance = Mathf::Infinity,
                            LayerMask layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Brings every collider and kinematic body to its object's current pose now instead of
    // at the next physics step.
    static void SyncTransforms();
};

}  // namespace kravix
