#pragma once
// A one-line text field. A press focuses it (the device's text input comes on); typed text,
// Cyrillic included, goes in at the caret; Backspace, Delete, the arrows, Home and End edit;
// Enter ends the edit, Escape ends it and restores the text from before. Ending the edit, by a
// key, a press elsewhere or DeactivateInputField, calls onEndEdit with the text; a field that is
// switched off or destroyed while focused just lets go.
#include <string>
#include <string_view>

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace kravix {

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, Password };

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    // In characters; 0 is no limit.
    int characterLimit = 0;
    Color caretColor{0.1f, 0.1f, 0.1f, 1.0f};
    float caretWidth = 3.0f;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Filtered by the content type and the limit; listeners hear a change.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // In characters from the start.
    int caretPosition() const { return static_cast<int>(caret_); }
    void SetCaretPosition(int p);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData&) override {}
    void OnSelect() override { ActivateInputField(); }
    void OnDeselect() override { DeactivateInputField(); }

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    bool Accepts(char32_t c, size_t at, std::string_view current) const;
    std::string Filter(std::string_view value) const;
    void Insert(std::string_view utf8);
    void Changed();
    void UpdateDisplay();
    void PlaceCaret();
    void EndEdit(bool notify);

    std::string text_;
    std::string original_;
    size_t caret_ = 0;  // characters
    bool focused_ = false;
    double blinkStart_ = 0.0;
    Ref<Image> caretImage_;
};

}  // namespace kravix
