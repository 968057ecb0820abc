/*
 * Holds an object's transform and components and answers lookups by type on the object, its
 * children or its parents. AddComponent records the concrete type and which per-frame methods it
 * overrides, then Attach links the component and tells World. Lookups rely on Component::As to
 * match a type, a base or an interface, and they pass over components marked as being destroyed.
 * Downward lookups leave out inactive subtrees unless asked to include them.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace kravix {

class Scene;

class GameObject : public Object {
  public:
    // A new active object in the active scene, under `parent` when given.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    Transform* transform() const { return transform_.get(); }
    Scene* scene() const { return scene_; }

    std::string tag = "Untagged";
    int layer = 0;
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // `fn(T*)` for each of this object's components of type T, without making a list.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const;
    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Calls `fn(T*)` for each of them, in that order, without gathering them first.
    template <class T, class Fn>
    void ForEachComponentInChildren(Fn&& fn, bool includeInactive = false) const;
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls every handler registered under `message` on this object's behaviours.
    void SendMessage(std::string_view message);

    // The first active object with this name, in any loaded scene; null when none.
    static GameObject* Find(std::string_view name);
    // Compares the whole tag and searches in the same order as Find; null when none matches.
    static GameObject* FindWithTag(std::string_view tag);

  private:
    friend class Engine;
    friend class World;
    friend class Transform;
    friend class SceneManager;
    // Sets only the name and leaves transform_ null, so objects are made through Create.
    explicit GameObject(std::string name);
    void Attach(Component* c);
    void CollectChildren(std::vector<const GameObject*>& out, bool includeInactive) const;

    // Kept apart from components_, so components() does not list it and GetComponent has a branch
    // of its own for it.
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    // Starts false although activeSelf_ starts true. This flag, not activeSelf_, decides whether
    // downward lookups and Find enter the object.
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    size_t storeIndex_ = 0;
};

namespace detail {
// The type of &T::Update names the class that declares the method. If T inherits the empty default
// it is void (Component::*)(), and if T or a class between declares its own it names that class
// instead. T must keep Update public and not overload it, or the expression does not compile.
template <class T>
constexpr bool OverridesUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
constexpr bool OverridesLateUpdate =
    !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
template <class T>
constexpr bool OverridesFixedUpdate =
    !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    // The component's constructor runs before it is linked, so gameObject() and transform() are
    // still null there; set-up that needs them belongs in Awake.
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* c = owned.get();
    Component* base = c;
    base->type_ = &ComponentTypeOf<T>();
    base->hasUpdate_ = detail::OverridesUpdate<T>;
    base->hasLateUpdate_ = detail::OverridesLateUpdate<T>;
    base->hasFixedUpdate_ = detail::OverridesFixedUpdate<T>;
    // The object owns the component before Attach runs, so a lookup made during attachment already
    // finds it.
    components_.push_back(std::move(owned));
    Attach(base);
    return c;
}

template <class T>
T* GameObject::GetComponent() const {
    // True for Transform itself and for whatever it derives from, so asking for one of those
    // returns the transform without a search.
    if constexpr (std::is_base_of_v<T, Transform>) {
        return transform_.get();
    } else {
        // The first match in the order of adding wins.
        for (const auto& c : components_)
            if (!c->destroying_)
                if (T* t = c->template As<T>()) return t;
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&out](T* t) { out.push_back(t); });
    return out;
}

// The component vector is being walked while fn runs, so fn must not add or remove components on
// this object. A caller that needs to can loop over GetComponents, which gathers the pointers
// first. Only components_ is walked, so the transform is not reported.
template <class T, class Fn>
void GameObject::ForEachComponent(Fn&& fn) const {
    for (const auto& c : components_)
        if (!c->destroying_)
            if (T* t = c->template As<T>()) fn(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // Depth first, the object itself before its children, and nothing allocated on the way.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const Transform* child : transform_->children())
        if (T* t = child->gameObject()->template GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<const GameObject*> objs;
    // The objects are gathered parent first: for A with children B and C, where B has a child D,
    // the order is A, B, D, C, and the results follow it.
    CollectChildren(objs, includeInactive);
    std::vector<T*> out;
    for (const GameObject* go : objs)
        for (T* t : go->GetComponents<T>())
            out.push_back(t);
    return out;
}

template <class T, class Fn>
void GameObject::ForEachComponentInChildren(Fn&& fn, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (!c->destroying_)
            if (T* t = c->template As<T>()) fn(t);
    // Passes fn on as an lvalue instead of forwarding it, since the same callable and its state
    // serve the whole subtree and must not be moved from.
    for (const Transform* child : transform_->children())
        child->gameObject()->ForEachComponentInChildren<T>(fn, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Unlike the downward lookups this has no active check, so inactive parents are searched too.
    for (const Transform* t = transform(); t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace kravix
