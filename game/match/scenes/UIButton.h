#pragma once
// The press look of a menu button: the pressed sprite and a white label while held, the
// released sprite and a grey label after.
#include <array>
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kravix {

class UIButton : public MonoBehaviour, public IPointerDownHandler, public IPointerUpHandler {
  public:
    // Pressed, released.
    std::array<std::shared_ptr<Sprite>, 2> iconSprite;
    Ref<Image> butIcon;
    Ref<Text> butText;

    static constexpr Color32 kReleasedText{189, 189, 189, 255};

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
};

}  // namespace kravix
