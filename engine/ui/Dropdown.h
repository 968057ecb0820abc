#pragma once
// A choice among options. The caption shows the chosen option; clicking opens a list of every
// option below the dropdown (above when there is no room), over everything else on the canvas,
// and a click on an option chooses it; a click anywhere else closes the list.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace kravix {

struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
};

struct DropdownStyle {
    float itemHeight = 56.0f;
    int fontSize = 30;
    // Opaque: nothing of the rows the open list lies over shows through it.
    Color listColor{0.12f, 0.12f, 0.14f, 1.0f};
    Color itemColor{0.20f, 0.20f, 0.23f, 1.0f};
    Color selectedItemColor{1.0f, 0.27f, 0.0f, 1.0f};
    Color textColor = Color::white();
};

class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    Ref<Text> captionText;
    Ref<Image> captionImage;
    std::vector<OptionData> options;
    DropdownStyle style;
    UiEvent<int> onValueChanged;

    int value() const { return value_; }
    // Clamped to the options; listeners hear it when it changes.
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    // Shows the chosen option in the caption.
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }

    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override;
    // From the list.
    void Choose(int index);

  private:
    void Set(int v, bool notify);

    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace kravix
