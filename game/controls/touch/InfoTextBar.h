#pragma once
// The captioned progress bar in the middle of the screen (reload, planting, defusing) and the
// fill bars of the targeted soldier's health and armour.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kravix {

class InfoTextBar : public MonoBehaviour {
  public:
    float rT = 0.0f;
    Ref<Text> progressT;
    Ref<Text> textName;
    Ref<Image> bar2Img;
    float currentAmount = 0.0f;

    // The bar's full width and its height.
    static constexpr float kWidth = 196.0f;
    static constexpr float kHeight = 8.0f;

    // b: 0 reload, 1 planting, 2 defusing, 3 no caption.
    void StClick(float t, int b);
    void Tick(float d);
    void EndClick();

    static const char* Caption(int b);

  private:
    void SetBarWidth(float w);
};

class barUI : public Component {
  public:
    Ref<Image> bar;
    void SetBar(float d, int max);
};

}  // namespace kravix
