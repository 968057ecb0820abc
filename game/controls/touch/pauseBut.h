#pragma once
// The pause button and its panel with the four class icons: the current class is marked.
#include <array>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"

namespace kravix {

class pauseBut : public MonoBehaviour, public IPointerClickHandler {
  public:
    Ref<Image> spr;
    Ref<GameObject> panel;
    std::array<Ref<Image>, 4> clases;
    Ref<RectTransform> line;

    void OnPointerClick(PointerEventData& e) override;
    void Click();
    // Shows the class icons with the profile's current class lit.
    void StartRound();
};

}  // namespace kravix
