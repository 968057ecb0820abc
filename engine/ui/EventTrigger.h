/*
 * Passes the pointer events that EventSystem delivers to this object on to callback lists, one
 * list for each kind of event, handing over the same PointerEventData.
 */
#pragma once
// Pointer events as callbacks, for UI made in code that needs no component of its own.
#include "engine/ui/EventData.h"
#include "engine/ui/UiEvent.h"

namespace kravix {

// Implementing all these interfaces makes the object a handler for each of them even while a list
// is empty. EventSystem::GetEventHandler stops at the first active handler going up, so an enabled
// trigger on a child takes presses and drags that would otherwise reach a parent.
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  public:
    UiEvent<PointerEventData&> onPointerDown, onPointerUp, onPointerClick, onPointerEnter,
        onPointerExit, onBeginDrag, onDrag, onEndDrag;

    void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(PointerEventData& e) override { onPointerClick.Invoke(e); }
    void OnPointerEnter(PointerEventData& e) override { onPointerEnter.Invoke(e); }
    void OnPointerExit(PointerEventData& e) override { onPointerExit.Invoke(e); }
    void OnBeginDrag(PointerEventData& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(PointerEventData& e) override { onDrag.Invoke(e); }
    void OnEndDrag(PointerEventData& e) override { onEndDrag.Invoke(e); }
};

}  // namespace kravix
