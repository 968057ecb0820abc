#pragma once
// The buttons of the hands: fire (two of them), aim and reload. They only raise flags and change
// their looks; the input controller reads the flags each frame and calls back to release them.
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kravix {

class FloatingJoystick;
class playerRotating;

// Frames: 0 shoot, 1 revive, 2 heal, 3 armour, 4 mine, 5 grenade.
class fireBut : public MonoBehaviour, public IPointerDownHandler, public IPointerUpHandler {
  public:
    Ref<playerRotating> rotate;
    Ref<FloatingJoystick> joys;
    bool isFiring = false;
    Ref<Image> spr;
    std::vector<std::shared_ptr<Sprite>> frames;
    // Fixed where the layout put it; otherwise it floats under the look finger.
    bool isStatic = false;
    // Presses on this button also drive the look pad.
    bool isRight = false;
    // The second fire button is in use.
    bool isActive = false;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    // The controller's release of a held button.
    void cansTouch();
    void ChangeFrame(int f);

    // Held down and let go without a finger (the desktop's fire key); the look pad is not touched.
    void Press();
    void Release();
};

// Frames: 0 aim, 1 heal self, 2 armour self.
class aimBut : public MonoBehaviour,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler {
  public:
    Ref<Image> spr;
    // Aiming is toggled on.
    bool act = false;
    // A change for the controller to apply.
    bool click = false;
    // The weapon in hand can aim (a toggle); false makes this a hold button for tools.
    bool weap = true;
    std::vector<std::shared_ptr<Sprite>> frames;
    Ref<FloatingJoystick> joys;
    Ref<playerRotating> rotate;

    void OnPointerClick(PointerEventData&) override { Click(); }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    void Click();
    void Deactivate();
    void ChangeFrame(int t);
    // The tool hold without the look pad (the desktop's aim key).
    void Hold(bool down);
};

class reloadBut : public MonoBehaviour, public IPointerClickHandler {
  public:
    Ref<Image> spr;
    // Pressed, for the controller.
    bool isClick = false;
    // The reload is shown as running.
    bool act = false;
    Ref<GameObject> progressBar;
    Ref<FloatingJoystick> joys;
    Ref<Text> progressT;
    Ref<Image> barImg;
    float rT = 0.0f;
    float currentAmount = 0.0f;

    void OnPointerClick(PointerEventData& e) override;

    void Click();
    void stClick(float r);
    void Tick(float d);
    void endClick();
};

}  // namespace kravix
