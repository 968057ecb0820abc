/*
 * Stores each object's pose relative to its parent and works out the world pose only when asked.
 * Setters change the local values and mark the subtree dirty; world getters call Refresh, which
 * brings the ancestors up to date before composing this transform. World-space setters first
 * convert their input into the parent's space. Changes of parent go through World::Reparent, which
 * keeps the child lists, scenes and active states in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace kravix {
namespace {

// A zero scale has no inverse; giving 0 for that axis keeps infinities and NaN out of the pose.
float SafeDiv(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

// Matrix4x4::TRS less the products with the axes' zero components: the same values for finite
// inputs at about half the work, which counts because every moved bone is composed each frame.
Matrix4x4 LocalTRS(const Vector3& p, const Quaternion& q, const Vector3& s) {
    // Indexed as m[column][row]. Example: a quarter turn about z (z = w = 0.7071) with s.x = 2
    // gives x1 = 2.828, so m[0][0] = 2 - 2 = 0 and m[0][1] = 2: the x axis now points along y with
    // length 2.
    Matrix4x4 out;
    // Each column is q * (the scaled axis), as v + 2w(q x v) + 2 q x (q x v) works it out.
    const float x1 = (q.z * s.x) * 2.0f, x2 = -(q.y * s.x) * 2.0f;
    out.m[0][0] = s.x + (q.y * x2 - q.z * x1);
    out.m[0][1] = x1 * q.w - q.x * x2;
    out.m[0][2] = x2 * q.w + q.x * x1;
    const float y0 = -(q.z * s.y) * 2.0f, y2 = (q.x * s.y) * 2.0f;
    out.m[1][0] = y0 * q.w + q.y * y2;
    out.m[1][1] = s.y + (q.z * y0 - q.x * y2);
    out.m[1][2] = y2 * q.w - q.y * y0;
    const float z0 = (q.y * s.z) * 2.0f, z1 = -(q.x * s.z) * 2.0f;
    out.m[2][0] = z0 * q.w - q.z * z1;
    out.m[2][1] = z1 * q.w + q.z * z0;
    out.m[2][2] = s.z + (q.x * z1 - q.y * z0);
    out.m[3][0] = p.x, out.m[3][1] = p.y, out.m[3][2] = p.z;
    return out;
}

// parent * local for two transform matrices, whose bottom rows are always 0 0 0 1: the full
// product less the terms that are exact zeros, so it gives the same values for finite inputs.
Matrix4x4 ComposeAffine(const Matrix4x4& parent, const Matrix4x4& local) {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) {
            float s = parent.m[0][r] * local.m[c][0];
            s += parent.m[1][r] * local.m[c][1];
            s += parent.m[2][r] * local.m[c][2];
            // Only the translation column has a 1 in its last row, so only it picks up the
            // parent's own translation.
            if (c == 3) s += parent.m[3][r];
            out.m[c][r] = s;
        }
    return out;
}

}  // namespace

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refuse cycles: an object cannot go under its own descendant.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;
    // Read before Reparent, which changes the parent chain these values are computed from.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    World::Reparent(this, newParent);
    if (worldPositionStays) {
        SetPositionAndRotation(worldPos, worldRot);
        // The local scale is the wanted world scale over the new parent's: 2 under a parent of
        // scale 4 becomes 0.5, and a parent axis of 0 gives 0.
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        SetLocalScale({SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y),
                       SafeDiv(worldScale.z, ps.z)});
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    // Objects without a parent are ordered by their scene's root list.
    const auto& list = parent_ ? parent_->children_ : World::RootList(gameObject());
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : World::RootList(gameObject());
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts positions after the removal: moving A to 2 in A, B, C leaves B, C, then
    // inserts at the end for B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Larger than any real list; the clamp in SetSiblingIndex turns it into the last position.
    SetSiblingIndex(1 << 30);
}

// Walks one name per level and takes the first child that matches, without going back: with two
// children named "Arm", "Arm/Hand" searches only the first. An empty path gives null, and a
// trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent removes the child from this same vector, so the loop takes the last one until none
    // is left; a range-for would be invalidated.
    while (!children_.empty())
        children_.back()->SetParent(nullptr, true);
}

Vector3 Transform::position() const {
    Refresh();
    return {worldMatrix_.m[3][0], worldMatrix_.m[3][1], worldMatrix_.m[3][2]};
}

void Transform::SetPosition(const Vector3& p) {
    // Under an unrotated parent at x = 10 with scale 2, a world x of 14 is stored as (14 - 10) / 2
    // = 2.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

Quaternion Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for the local rotation; normalizing stops rounding errors from
    // building up.
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    Refresh();
    return worldScale_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    Refresh();
    return worldMatrix_.MultiplyPoint3x4(p);
}

// Recurses up to the root first, then undoes position, rotation and scale at each level on the way
// down, the reverse of the order in which they apply. It reads the local values, so it needs no
// refreshed cache.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    const Vector3 q = parent_ ? parent_->InverseTransformPoint(p) : p;
    const Vector3 r = Quaternion::Inverse(localRotation_) * (q - localPosition_);
    return {SafeDiv(r.x, localScale_.x), SafeDiv(r.y, localScale_.y), SafeDiv(r.z, localScale_.z)};
}

// Applies scale, then rotation, level by level up to the root; translation is left out because a
// vector has no position.
Vector3 Transform::TransformVector(const Vector3& v) const {
    const Vector3 r = localRotation_ * Vector3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(r) : r;
}

void Transform::Translate(const Vector3& d, Space relativeTo) {
    // A Self offset is turned by the world rotation but not scaled, so its length is in world
    // units.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vector3& euler, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 d = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is left alone.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    Refresh();
    return worldMatrix_;
}

void Transform::MarkDirty() {
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_)
        c->MarkDirty();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    const Matrix4x4 local = LocalTRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // A clean transform must have clean ancestors, or MarkDirty would stop early at a dirty
        // ancestor and leave stale values below it.
        parent_->Refresh();
        worldMatrix_ = ComposeAffine(parent_->worldMatrix_, local);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        worldMatrix_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

}  // namespace kravix
