/*
 * Handles activation, attachment, messages and searches by name or tag. Flags and links are set
 * here first, then World is called to act on them. A search goes through the scenes in order and
 * depth first from each root, and an inactive object hides everything below it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"

namespace kravix {
namespace {

GameObject* FindIn(Transform* t, bool (*match)(const GameObject*, std::string_view),
                   std::string_view key) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return nullptr;
    if (match(go, key)) return go;
    for (Transform* c : t->children())
        if (GameObject* found = FindIn(c, match, key)) return found;
    return nullptr;
}

GameObject* FindFirst(bool (*match)(const GameObject*, std::string_view), std::string_view key) {
    for (const auto& scene : World::Scenes())
        for (GameObject* root : scene->GetRootGameObjects())
            if (GameObject* found = FindIn(root->transform(), match, key)) return found;
    return nullptr;
}

}  // namespace

GameObject::GameObject(std::string n) {
    name = std::move(n);
}

GameObject::~GameObject() {
    // Components go before the transform they point to.
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::CreateObject(std::move(name), parent);
}

void GameObject::SetActive(bool value) {
    // An object being destroyed keeps its flag, and World hears only of real changes.
    if (activeSelf_ == value || destroying_) return;
    activeSelf_ = value;
    World::SyncTree(this);
}

void GameObject::Attach(Component* c) {
    // Both links are set before World is told, so any code it runs on the component finds
    // gameObject() and transform() filled in.
    c->gameObject_ = this;
    c->transform_ = transform_.get();
    World::SyncComponent(c);
}

void GameObject::CollectChildren(std::vector<const GameObject*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    out.push_back(this);
    for (const Transform* c : transform_->children())
        c->gameObject()->CollectChildren(out, includeInactive);
}

void GameObject::SendMessage(std::string_view message) {
    // Walks by index and rereads the size because a handler may add a component, which can move
    // the vector's storage; one added this way gets the message too.
    for (size_t i = 0; i < components_.size(); ++i)
        if (auto* mb = dynamic_cast<MonoBehaviour*>(components_[i].get()))
            mb->HandleMessage(message);
}

GameObject* GameObject::Find(std::string_view name) {
    return FindFirst([](const GameObject* go, std::string_view n) { return go->name == n; }, name);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return FindFirst([](const GameObject* go, std::string_view t) { return go->tag == t; }, tag);
}

}  // namespace kravix
