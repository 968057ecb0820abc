/*
 * Turns a posed skeleton into eleven jointed bodies and lets the whole set be switched between
 * kinematic and dynamic, or between triggers and solid colliders. Build checks the bones first,
 * then has a Builder give each one a collider and a body and, except for the pelvis, a joint,
 * working outward so that a parent body exists before the joint that names it. Sizes, centres and
 * joint axes come from the pose held at that moment. The component keeps Refs, so its later
 * methods skip parts that are gone.
 */
#include "engine/physics/Ragdoll.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace kravix {
namespace {

// Shares of the total mass, summing to one.
constexpr float kPelvisMass = 0.2f;
constexpr float kChestMass = 0.2f;
constexpr float kHeadMass = 0.1f;
// The four limb shares from here on are used once per side: 0.2 + 0.2 + 0.1 + 2 * (0.1 + 0.06 +
// 0.05 + 0.04) = 1.
constexpr float kThighMass = 0.1f;
constexpr float kCalfMass = 0.06f;
constexpr float kUpperArmMass = 0.05f;
constexpr float kForearmMass = 0.04f;
// Limb thickness against limb length.
constexpr float kLegRadius = 0.2f;
constexpr float kArmRadius = 0.22f;
// The head: a capsule up from the head bone, this long against the neck, this thick against
// its own length.
constexpr float kHeadLength = 0.77f;
constexpr float kHeadRadius = 0.45f;
// A missing hand or foot: the lower limb is this long against the upper one.
constexpr float kLowerLimbLength = 0.9f;
constexpr float kMinBoneLength = 1e-3f;

// Index of the largest component regardless of sign. Ties go to the lower index, so a zero vector
// gives 0.
int DominantAxis(const Vector3& v) {
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    return ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
}

struct Builder {
    const RagdollSettings& settings;
    GameObject* owner;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;

    Rigidbody* AddBody(Transform* bone, Collider* c, float share) {
        c->SetTrigger(settings.triggers);
        auto* rb = bone->gameObject()->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        // The floor keeps a light ragdoll's parts above zero mass: with a total of 0.01 a
        // forearm's 0.0004 becomes 0.001.
        rb->SetMass(std::max(settings.totalMass * share, 1e-3f));
        rb->SetDrag(settings.drag);
        bodies.push_back(rb);
        colliders.push_back(c);
        return rb;
    }

    // A capsule from the bone to `end`, along the bone's axis nearest that direction.
    Rigidbody* Limb(Transform* bone, const Vector3& end, float radiusShare, float share) {
        // Measured in the bone's own space, where the collider is placed. A leg end at (0.1, 0.4,
        // 0) gives length 0.412, radius 0.082, axis 1 and centre (0.05, 0.2, 0): the capsule lies
        // along y, but its centre stays on the true line.
        const Vector3 local = bone->InverseTransformPoint(end);
        const float length = local.magnitude();
        auto* c = bone->gameObject()->AddComponent<CapsuleCollider>(
            length * radiusShare, length, DominantAxis(local), local * 0.5f);
        return AddBody(bone, c, share);
    }

    // A box from the bone up to `top`, as wide as `left` to `right` are apart.
    Rigidbody* Trunk(Transform* bone, const Vector3& top, const Vector3& left, const Vector3& right,
                     float share) {
        const Vector3 up = bone->InverseTransformPoint(top);
        const Vector3 side = bone->InverseTransformPoint(right) - bone->InverseTransformPoint(left);
        const int upAxis = DominantAxis(up);
        int sideAxis = DominantAxis(side);
        // The three indices must differ for the depth axis to be the one left over from 0 + 1 + 2
        // = 3. With both at 0 it would come out as 3, outside the vector.
        if (sideAxis == upAxis) sideAxis = (upAxis + 1) % 3;
        const int depthAxis = 3 - upAxis - sideAxis;
        Vector3 size;
        size[upAxis] = std::fabs(up[upAxis]);
        // At least half the height, so that narrow shoulders or hips still give a solid trunk. A
        // height of 0.5 and a span of 0.3 give a width of 0.3 and a depth of 0.18.
        size[sideAxis] = std::max(side.magnitude(), size[upAxis] * 0.5f);
        size[depthAxis] = size[sideAxis] * 0.6f;
        Vector3 center;
        // Keeps the sign that the size drops, so the box reaches towards `top` even when the
        // bone's axis points away from it.
        center[upAxis] = up[upAxis] * 0.5f;
        auto* c = bone->gameObject()->AddComponent<BoxCollider>(size, center);
        return AddBody(bone, c, share);
    }

    void Cone(Transform* bone, const Vector3& towards, Rigidbody* parent, float swing1,
              float swing2, float twist) {
        auto* j = bone->gameObject()->AddComponent<ConeTwistJoint>();
        // Joint axes are stored in the space of the bone that carries the joint, the child; the
        // parent is only the connected body.
        j->axis = bone->InverseTransformDirection(towards - bone->position());
        j->secondaryAxis = bone->InverseTransformDirection(owner->transform()->forward());
        j->swingSpan1 = swing1;
        j->swingSpan2 = swing2;
        j->twistSpan = twist;
        j->SetConnectedBody(parent);
    }

    void Hinge(Transform* bone, const Vector3& worldAxis, Rigidbody* parent, float lo, float hi) {
        auto* j = bone->gameObject()->AddComponent<HingeJoint>();
        j->axis = bone->InverseTransformDirection(worldAxis);
        j->secondaryAxis = bone->InverseTransformDirection(owner->transform()->forward());
        j->lowerLimit = lo;
        j->upperLimit = hi;
        j->SetConnectedBody(parent);
    }
};

// Without an end bone the limb is assumed straight: a hip at height 1.0 and a knee at 0.5 put the
// foot at 0.05.
Vector3 LowerEnd(const Transform* upper, const Transform* lower, const Transform* end) {
    if (end) return end->position();
    return lower->position() + (lower->position() - upper->position()) * kLowerLimbLength;
}

// A NaN position also fails here, since the comparison is then false.
bool FarApart(const Transform* a, const Transform* b) {
    return Vector3::Distance(a->position(), b->position()) > kMinBoneLength;
}

}  // namespace

Ragdoll* Ragdoll::Build(GameObject* owner, const RagdollBones& b, const RagdollSettings& s) {
    const Transform* required[] = {b.pelvis,     b.leftHips,    b.leftKnee,  b.rightHips,
                                   b.rightKnee,  b.leftArm,     b.leftElbow, b.rightArm,
                                   b.rightElbow, b.middleSpine, b.head};
    bool ok = owner != nullptr;
    for (const Transform* t : required)
        ok = ok && t != nullptr;
    // Relies on `ok` short-circuiting: with a null bone none of these distances is read.
    ok = ok && FarApart(b.pelvis, b.middleSpine) && FarApart(b.middleSpine, b.head) &&
         FarApart(b.leftHips, b.leftKnee) && FarApart(b.rightHips, b.rightKnee) &&
         FarApart(b.leftArm, b.leftElbow) && FarApart(b.rightArm, b.rightElbow) &&
         FarApart(b.leftHips, b.rightHips) && FarApart(b.leftArm, b.rightArm);
    // The finite test also catches NaN, which the comparison with zero would let through. Nothing
    // has been added to any object yet, so a refused build leaves the skeleton as it was.
    if (!ok || !std::isfinite(s.totalMass) || s.totalMass <= 0.0f) {
        Log::Error("Ragdoll: a bone is missing or two bones share a place; not built");
        return nullptr;
    }
    auto* ragdoll = owner->AddComponent<Ragdoll>();
    Builder k{s, owner, {}, {}};
    const Vector3 right = owner->transform()->right();
    const Vector3 up = owner->transform()->up();

    Rigidbody* pelvis = k.Trunk(b.pelvis, b.middleSpine->position(), b.leftHips->position(),
                                b.rightHips->position(), kPelvisMass);
    Rigidbody* chest = k.Trunk(b.middleSpine, b.head->position(), b.leftArm->position(),
                               b.rightArm->position(), kChestMass);
    // Continues the line from spine to head: 0.4 between them puts the crown 0.308 beyond the head
    // bone.
    const Vector3 crown =
        b.head->position() + (b.head->position() - b.middleSpine->position()) * kHeadLength;
    k.Limb(b.head, crown, kHeadRadius, kHeadMass);
    // Cone spans in degrees: swing, swing, twist.
    k.Cone(b.middleSpine, b.head->position(), pelvis, 20.0f, 20.0f, 15.0f);
    k.Cone(b.head, crown, chest, 40.0f, 25.0f, 30.0f);

    struct Side {
        Transform *hips, *knee, *foot, *arm, *elbow, *hand;
        Vector3 elbowAxis;
    };
    // The elbow axes are opposite because the arms point opposite ways; one shared axis would bend
    // one of them backwards.
    const Side sides[] = {
        {b.leftHips, b.leftKnee, b.leftFoot, b.leftArm, b.leftElbow, b.leftHand, up},
        {b.rightHips, b.rightKnee, b.rightFoot, b.rightArm, b.rightElbow, b.rightHand, up * -1.0f}};
    for (const Side& side : sides) {
        Rigidbody* thigh = k.Limb(side.hips, side.knee->position(), kLegRadius, kThighMass);
        const Vector3 footEnd = LowerEnd(side.hips, side.knee, side.foot);
        k.Limb(side.knee, footEnd, kLegRadius * 0.8f, kCalfMass);
        k.Cone(side.hips, side.knee->position(), pelvis, 60.0f, 30.0f, 20.0f);
        // Positive turns the shin backwards.
        k.Hinge(side.knee, right, thigh, 0.0f, 130.0f);

        Rigidbody* upper = k.Limb(side.arm, side.elbow->position(), kArmRadius, kUpperArmMass);
        const Vector3 handEnd = LowerEnd(side.arm, side.elbow, side.hand);
        k.Limb(side.elbow, handEnd, kArmRadius * 0.8f, kForearmMass);
        k.Cone(side.arm, side.elbow->position(), chest, 80.0f, 60.0f, 40.0f);
        // Positive bends the forearm forward on either side.
        k.Hinge(side.elbow, side.elbowAxis, upper, 0.0f, 140.0f);
    }
    // Keeps the order of creation: pelvis, chest, head, then thigh, calf, upper arm and forearm,
    // left side before right.
    for (Rigidbody* body : k.bodies)
        ragdoll->bodies_.emplace_back(body);
    for (Collider* c : k.colliders)
        ragdoll->colliders_.emplace_back(c);
    return ragdoll;
}

void Ragdoll::SetKinematic(bool kinematic) {
    for (const Ref<Rigidbody>& r : bodies_)
        if (Rigidbody* body = r.get()) body->SetKinematic(kinematic);
}

void Ragdoll::SetTriggers(bool triggers) {
    for (const Ref<Collider>& r : colliders_)
        if (Collider* c = r.get()) c->SetTrigger(triggers);
}

// Destroyed parts are left out rather than returned as null, so later entries move up and an index
// need not match the one in colliders().
std::vector<Rigidbody*> Ragdoll::bodies() const {
    std::vector<Rigidbody*> out;
    for (const Ref<Rigidbody>& r : bodies_)
        if (Rigidbody* body = r.get()) out.push_back(body);
    return out;
}

std::vector<Collider*> Ragdoll::colliders() const {
    std::vector<Collider*> out;
    for (const Ref<Collider>& r : colliders_)
        if (Collider* c = r.get()) out.push_back(c);
    return out;
}

}  // namespace kravix
