/*
 * Turns the frame's touches and mouse state into calls on the handlers of UI objects. Process runs
 * once over the input: for every pointer it follows, Update finds the top-most graphic under it
 * and passes that to Press, Release, EnterExit and Drag. What a pointer has entered, pressed and
 * may drag lives in its PointerEventData between frames, and these steps read and change it in
 * turn, so their order matters. Objects are held there through Refs, and a handler's object is
 * looked up again before use.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace kravix {
namespace {

// A null object means nothing was hit. Depth counts from 1 in visiting order, so 0 never belongs
// to a hit.
struct Hit {
    GameObject* go = nullptr;
    int depth = 0;
};

// Hierarchy order is drawing order, so the last graphic hit is the top-most.
void RaycastTree(Transform* t, const Vector2& p, int& order, Hit& best) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    RectTransform* rt = go->GetComponent<RectTransform>();
    Graphic* graphic = nullptr;
    bool masked = false;
    if (rt) {
        const UiParts& parts = rt->parts();
        // Leaves out the whole subtree, and its graphics do not add to the order either.
        if (const CanvasGroup* group = parts.group;
            group && group->enabled() && !group->blocksRaycasts)
            return;
        if (parts.graphic && parts.graphic->enabled()) graphic = parts.graphic;
        masked = parts.mask && parts.mask->enabled();
    }
    if (rt && graphic) {
        // Counted even when the graphic is no raycast target, so depth follows the enabled
        // graphics visited and not just those that can be hit.
        ++order;
        Vector2 local;
        if (graphic->raycastTarget && rt->ScreenPointToLocal(p, local) &&
            graphic->HitLocal(local, rt->rect()))
            best = {go, order};
    }
    // Checked after the object's own graphic: the mask limits what lies under it, not itself.
    if (masked && rt && !rt->ContainsScreenPoint(p)) return;
    for (Transform* child : t->children())
        RaycastTree(child, p, order, best);
}

Transform* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    // Starts at the objects themselves, so if one is an ancestor of the other, that one is the
    // answer. The first match going up from `a` is the nearest shared ancestor.
    for (Transform* x = a->transform(); x; x = x->parent())
        for (Transform* y = b->transform(); y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

bool IsTouchId(int id) {
    return id >= 0;
}

}  // namespace

EventSystem& EventSystem::current() {
    static EventSystem system;
    return system;
}

void EventSystem::Reset() {
    // No up, exit or deselect calls are made. A finger still down afterwards is ignored until it
    // touches again, because Process takes up unknown touches only when they begin.
    pointers_.clear();
    selected_.reset();
}

GameObject* EventSystem::RaycastTop(const Vector2& screen, int* depth) const {
    Hit best;
    int order = 0;
    for (Canvas* c : Canvas::roots()) {
        if (c->renderMode != RenderMode::ScreenSpaceOverlay) continue;
        // Later canvases draw on top: a hit there wins over any before.
        Hit hit;
        int canvasOrder = 0;
        RaycastTree(c->transform(), screen, canvasOrder, hit);
        // Depth goes on across canvases: after a first canvas with 5 counted graphics, a hit at 2
        // in the second is reported as 7.
        if (hit.go) best = {hit.go, order + hit.depth};
        order += canvasOrder;
    }
    if (depth) *depth = best.depth;
    return best.go;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* p = GetPointer(pointerId);
    return p && p->pointerEnter;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    for (const Pointer& p : pointers_)
        if (p.data.pointerId == pointerId) return &p.data;
    return nullptr;
}

EventSystem::Pointer& EventSystem::GetOrAdd(int id, const Vector2& position) {
    for (Pointer& p : pointers_)
        if (p.data.pointerId == id) return p;
    Pointer p;
    p.data.pointerId = id;
    // Starting at the current position makes the first delta zero. The reference returned holds
    // only until pointers_ next grows or shrinks.
    p.data.position = position;
    pointers_.push_back(p);
    return pointers_.back();
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    // Stored before the calls, so handlers that ask see the new selection, and selecting the same
    // object again from one of them returns at once.
    selected_ = go;
    Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::DeselectIfChanged(GameObject* over) {
    // Pressing a child of the selected object keeps the selection, since the search goes up
    // through the parents. Anything else clears it; selecting the new object is not done here.
    if (GetEventHandler<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr);
}

void EventSystem::Process() {
    for (Pointer& p : pointers_)
        p.seen = false;
    for (const Touch& t : Input::touches()) {
        // A finger that went down before the UI was listening is not the UI's.
        if (t.phase != TouchPhase::Began && !GetPointer(t.fingerId)) continue;
        Pointer& p = GetOrAdd(t.fingerId, t.position);
        p.seen = true;
        // A cancelled touch is released like a lifted one, but with clicks disallowed.
        const bool cancelled = t.phase == TouchPhase::Canceled;
        const bool released = t.phase == TouchPhase::Ended || cancelled;
        Update(p, t.position, t.phase == TouchPhase::Began, released, true, !cancelled);
    }
    if (Input::mousePresent() && !Input::cursorLocked()) {
        Pointer& p = GetOrAdd(-1, Input::mousePosition());
        p.seen = true;
        Update(p, Input::mousePosition(), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0),
               false, true);
        const Vector2 scroll = Input::mouseScrollDelta();
        // Comes after Update, so the scroll goes to what is under the mouse this frame.
        if (scroll.sqrMagnitude() > 0.0f) {
            p.data.scrollDelta = scroll;
            ExecuteHierarchy<IScrollHandler>(p.data.pointerCurrentRaycast.gameObject.get(),
                                             [&](IScrollHandler& h) { h.OnScroll(p.data); });
        }
    }
    // Touches that vanished without lifting (input was reset) and a mouse that stopped being a
    // pointer (the cursor was locked) let go without a click.
    for (Pointer& p : pointers_)
        if (!p.seen && (IsTouchId(p.data.pointerId) || p.data.pressed))
            Release(p.data, nullptr, IsTouchId(p.data.pointerId), false);
    // A touch is forgotten once it is no longer pressed, while the mouse stays as long as it is
    // seen, to keep its hover state.
    std::erase_if(pointers_, [](const Pointer& p) {
        return !p.seen || (IsTouchId(p.data.pointerId) && !p.data.pressed);
    });
}

void EventSystem::Update(Pointer& p, const Vector2& position, bool pressed, bool released,
                         bool isTouch, bool allowClick) {
    PointerEventData& e = p.data;
    e.delta = position - e.position;
    e.position = position;
    e.used = false;
    int depth = 0;
    GameObject* over = RaycastTop(position, &depth);
    // Set before Press, which copies it as the raycast of the press.
    e.pointerCurrentRaycast = {over, position, depth};
    if (pressed) Press(e, over, isTouch);
    if (released) {
        Release(e, over, isTouch, allowClick);
        // Release has already dealt with enter and exit, and there is nothing left to drag. A
        // press and release in one frame run both steps and can still click.
        return;
    }
    EnterExit(e, over);
    Drag(e);
}

void EventSystem::Press(PointerEventData& e, GameObject* over, bool isTouch) {
    e.pressed = true;
    e.eligibleForClick = true;
    // Drag runs later in the same Update and does nothing on a zero delta, so a press cannot start
    // a drag in its own frame.
    e.delta = Vector2::zero();
    e.dragging = false;
    // Restored before the potential-drag call below, where a handler may turn it off for this
    // gesture.
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    DeselectIfChanged(over);
    // A finger does not hover before it lands, so its enter calls are made here to come ahead of
    // the down call.
    if (isTouch) EnterExit(e, over);
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // An object that only handles clicks still has to be remembered as pressed, or Release would
    // find nothing to click.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(over);
    const double now = Time::unscaledTime;
    if (pressed && pressed == e.pointerPress.get() && now - e.clickTime < multiClickTime)
        ++e.clickCount;
    else
        e.clickCount = 1;
    e.clickTime = now;
    e.pointerPress = pressed;
    e.rawPointerPress = over;
    // Chosen at the press and kept for the gesture, wherever the pointer goes. It may be a parent
    // of the pressed object, such as a scroll area around a button.
    e.pointerDrag = GetEventHandler<IDragHandler>(over);
    Execute<IInitializePotentialDragHandler>(
        e.pointerDrag.get(),
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::Release(PointerEventData& e, GameObject* over, bool isTouch, bool allowClick) {
    if (e.pressed) {
        Execute<IPointerUpHandler>(e.pointerPress.get(),
                                   [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
        // The click needs the release to land on the object that took the press: sliding off a
        // button before letting go gives it an up call but no click. A drop is tried only when
        // there was no click.
        if (allowClick && e.pointerPress && e.pointerPress.get() == clickHandler &&
            e.eligibleForClick)
            Execute<IPointerClickHandler>(clickHandler,
                                          [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        else if (e.pointerDrag && e.dragging)
            ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(e); });
        // Follows the drop, so the drop handler runs while the drag is still on record.
        if (e.pointerDrag && e.dragging)
            Execute<IEndDragHandler>(e.pointerDrag.get(),
                                     [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    // Cleared only after the handlers above have run, because they receive this same data.
    e.pressed = false;
    e.eligibleForClick = false;
    e.pointerPress.reset();
    e.rawPointerPress.reset();
    e.dragging = false;
    e.pointerDrag.reset();
    // A lifted finger leaves everything; the mouse stays where it is.
    EnterExit(e, isTouch ? nullptr : over);
}

void EventSystem::Drag(PointerEventData& e) {
    if (!e.pressed || !e.pointerDrag || e.delta.sqrMagnitude() <= 0.0f) return;
    if (!e.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Squares are compared to avoid a root. With a threshold of 10, a move of (6, 7) gives 85
        // and waits, while (6, 8) gives 100 and starts the drag.
        if (e.useDragThreshold &&
            (e.pressPosition - e.position).sqrMagnitude() < threshold * threshold)
            return;
        Execute<IBeginDragHandler>(e.pointerDrag.get(),
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
    }
    // When one object handles both press and drag, it keeps its press and can still be clicked on
    // release.
    if (e.pointerPress && e.pointerPress != e.pointerDrag) {
        // Something else (a scroll area) took the gesture: the pressed button lets go unclicked.
        Execute<IPointerUpHandler>(e.pointerPress.get(),
                                   [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.pointerPress.reset();
        e.rawPointerPress.reset();
    }
    Execute<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::EnterExit(PointerEventData& e, GameObject* over) {
    GameObject* old = e.pointerEnter.get();
    if (old == over) return;
    Transform* common = CommonRoot(old, over);
    // Goes from the old object upward and stops below the shared ancestor, which the pointer never
    // left. Moving from a label in one button to a second button in the same panel exits the label
    // and the first button and enters the second; the panel hears nothing.
    for (Transform* t = old ? old->transform() : nullptr; t && t != common; t = t->parent())
        Execute<IPointerExitHandler>(t->gameObject(),
                                     [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    // Changed between the two loops: exit handlers still see the old object here, and enter
    // handlers see the new one.
    e.pointerEnter = over;
    for (Transform* t = over ? over->transform() : nullptr; t && t != common; t = t->parent())
        Execute<IPointerEnterHandler>(t->gameObject(),
                                      [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

}  // namespace kravix
