#pragma once
// Routes pointers to the UI: the mouse (pointer -1) and every touch (its finger id), several at
// once, each with its own press, drag and hover state. The top-most raycast target under a
// pointer (last in drawing order, highest canvas) is what the pointer is over. A press goes to
// the first object up from there with a down handler (or else a click handler); a release over
// the same handler clicks it; moving past a threshold while pressed drags the first object up
// from the press with a drag handler, and a drag by someone other than the pressed object
// cancels the press. Enter and leave go to the objects the pointer comes over and leaves, up to
// the parent the old and new ones share.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/EventData.h"

namespace kravix {

class EventSystem {
  public:
    static EventSystem& current();

    // Pixels a pressed pointer moves before a drag begins.
    int pixelDragThreshold = 10;
    // Seconds between presses that count as a double click.
    float multiClickTime = 0.3f;

    // Reads Input and sends this frame's events. The UI system calls it each frame.
    void Process();
    // Forgets every pointer and the selection.
    void Reset();

    // The top-most raycast target under a screen point, in any screen-space canvas.
    GameObject* RaycastTop(const Vector2& screen, int* depth = nullptr) const;
    bool IsPointerOverGameObject(int pointerId = -1) const;
    const PointerEventData* GetPointer(int pointerId) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);

    // Calls `fn` on every active component of `go` that implements H; false when there is none.
    template <class H, class F>
    static bool Execute(GameObject* go, F&& fn);
    // The first of `go` and its parents with an active H handler; null when none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go);
    // Execute on that first handler; returns it.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
        GameObject* target = GetEventHandler<H>(go);
        if (target) Execute<H>(target, fn);
        return target;
    }

  private:
    struct Pointer {
        PointerEventData data;
        bool seen = false;
    };
    Pointer& GetOrAdd(int id, const Vector2& position);
    void Update(Pointer& p, const Vector2& position, bool pressed, bool released, bool isTouch,
                bool allowClick);
    void Press(PointerEventData& e, GameObject* over, bool isTouch);
    void Release(PointerEventData& e, GameObject* over, bool isTouch, bool allowClick);
    void Drag(PointerEventData& e);
    void EnterExit(PointerEventData& e, GameObject* over);
    void DeselectIfChanged(GameObject* over);

    std::vector<Pointer> pointers_;
    Ref<GameObject> selected_;
};

template <class H, class F>
bool EventSystem::Execute(GameObject* go, F&& fn) {
    if (!go) return false;
    const Ref<GameObject> alive(go);
    bool any = false;
    // By index and re-checked: a handler may add components or destroy the object.
    for (size_t i = 0; alive && i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        auto* h = dynamic_cast<H*>(c);
        if (!h || !c->isActiveAndEnabled()) continue;
        any = true;
        fn(*h);
    }
    return any;
}

template <class H>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        GameObject* o = t->gameObject();
        for (const auto& c : o->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return o;
    }
    return nullptr;
}

}  // namespace kravix
