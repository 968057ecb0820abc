#pragma once
// The run and slide zones above the movement stick: the finger entering and leaving them while
// it drags the stick.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"

namespace kravix {

class FloatingJoystick;

class runBut : public MonoBehaviour, public IPointerEnterHandler, public IPointerExitHandler {
  public:
    Ref<FloatingJoystick> joy;
    Ref<Image> im;

    void Start() override { Act(); }
    void Act();
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
};

class slideBut : public MonoBehaviour, public IPointerEnterHandler, public IPointerExitHandler {
  public:
    Ref<Image> im;
    Ref<FloatingJoystick> joy;

    void Start() override { Act(); }
    void Act();
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
};

}  // namespace kravix
