#pragma once
// The layout editor panel: a preview of each movable control, placed and sized from the layout
// record, dragged and scaled by the player and written back on save. The record reaches the
// settings file when the settings screen saves.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/controls/layout/DragButton.h"
#include "game/controls/layout/UISettings.h"

namespace kravix {

class EditButtons : public Component {
  public:
    std::shared_ptr<UISettings> UIValues;
    // The selected preview; may be empty.
    Ref<DragButton> activObj;
    Ref<Image> fire1, fire2, reload, pivot, aim, jump, jump2, crouch, bombDrop, bombSetup, viewBut;
    // Its parent is the slider group.
    Ref<Slider> slideSize;
    Ref<Text> sizeText;

    // Fills the previews from the record; called when the panel opens.
    void Activate();
    // Selects a preview.
    void ButClick(DragButton* but);
    // Applies the slider to the selected preview.
    void ValueChange();
    // Writes the previews back into the record.
    void SavePositions();

    // The preview of a control.
    Ref<Image> Preview(LayoutControl control) const;

  private:
    void ShowSliderGroup(bool on);
};

// Colour of a preview that is not selected.
inline constexpr float kUnselectedAlpha = 0.5f;

}  // namespace kravix
