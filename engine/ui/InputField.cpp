/*
 * Edits one line of text and shows it through a Text component, with a blinking caret image. Key
 * presses and typed characters are read in Update while the field has focus; edits go through
 * Changed, which redraws and then notifies. text_ is UTF-8 while caret_ counts code points, so
 * each edit converts the caret to byte offsets. ActivateInputField and EndEdit open and close an
 * edit, keeping focus, the text input mode and the EventSystem selection in step.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace kravix {
namespace {

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool IsLatin(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsCyrillic(char32_t c) {
    // The whole Cyrillic block, because letters such as U+0401 and U+0451 lie outside the main
    // alphabet's run.
    return (c >= 0x0400 && c <= 0x04FF);
}

constexpr float kBlinkPeriod = 1.0f;

}  // namespace

bool InputField::Accepts(char32_t c, size_t at, std::string_view current) const {
    if (c < 0x20 || c == 0x7F) return false;  // one line: no control characters
    switch (contentType) {
        case ContentType::IntegerNumber:
            // A minus sign is taken once and only at position 0.
            return IsDigit(c) || (c == '-' && at == 0 && current.find('-') == std::string::npos);
        case ContentType::DecimalNumber:
            return IsDigit(c) || (c == '-' && at == 0 && current.find('-') == std::string::npos) ||
                   (c == '.' && current.find('.') == std::string::npos);
        case ContentType::Alphanumeric:
            return IsDigit(c) || IsLatin(c);
        case ContentType::Name:
            return IsLatin(c) || IsCyrillic(c) || c == ' ' || c == '-' || c == '\'';
        default:
            return true;
    }
}

std::string InputField::Filter(std::string_view value) const {
    std::string out;
    size_t count = 0;
    for (size_t pos = 0; pos < value.size();) {
        const char32_t c = NextCodePoint(value, pos);
        // The limit counts accepted characters, not bytes, and zero or less means no limit.
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        // Each character is judged against what has been kept so far: in a DecimalNumber field
        // "1.2.3" becomes "1.23", as the second point is refused.
        if (!Accepts(c, count, out)) continue;
        AppendUtf8(out, c);
        ++count;
    }
    return out;
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    text_ = Filter(value);
    // The new text may be shorter, so the caret is pulled back to its end.
    caret_ = std::min(caret_, CodePointCount(text_));
    UpdateDisplay();
}

void InputField::SetText(std::string_view value) {
    const std::string before = text_;
    SetTextWithoutNotify(value);
    // The comparison is made after filtering, so a value that filters down to the present text
    // raises no event.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int p) {
    // Clamping here lets the arrow keys pass caret_ - 1 or caret_ + 1 unchecked: at the start, -1
    // becomes 0.
    caret_ = static_cast<size_t>(std::clamp(p, 0, static_cast<int>(CodePointCount(text_))));
    blinkStart_ = Time::unscaledTime;
    PlaceCaret();
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    // Set before the selection changes, so a call that comes back in here during it returns at
    // once. EndEdit clears the flag early for the same reason.
    focused_ = true;
    // Kept for Escape, which puts this text back.
    original_ = text_;
    caret_ = CodePointCount(text_);
    blinkStart_ = Time::unscaledTime;
    Input::SetTextInputActive(true);
    if (EventSystem::current().currentSelectedGameObject() != gameObject())
        EventSystem::current().SetSelectedGameObject(gameObject());
    UpdateDisplay();
}

void InputField::DeactivateInputField() {
    EndEdit(true);
}

void InputField::EndEdit(bool notify) {
    if (!focused_) return;
    focused_ = false;
    Input::SetTextInputActive(false);
    if (EventSystem::current().currentSelectedGameObject() == gameObject())
        EventSystem::current().SetSelectedGameObject(nullptr);
    UpdateDisplay();
    if (notify) onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    ActivateInputField();
    // The caret goes to the character boundary nearest the press.
    Text* t = textComponent.get();
    Vector2 local;
    // A password field skips the search, so its caret stays at the end where activation put it, or
    // where it was if the field already had focus.
    if (t && contentType != ContentType::Password &&
        t->rectTransform()->ScreenPointToLocal(e.position, local)) {
        const size_t n = CodePointCount(text_);
        size_t best = n;
        float bestDistance = 1e30f;
        // There are n + 1 boundaries, counting the one after the last character; on a tie the
        // earlier one stays.
        for (size_t i = 0; i <= n; ++i) {
            const float d = std::fabs(t->CaretX(i) - local.x);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        SetCaretPosition(static_cast<int>(best));
    }
}

void InputField::Insert(std::string_view utf8) {
    bool changed = false;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, pos);
        if (characterLimit > 0 && CodePointCount(text_) >= static_cast<size_t>(characterLimit))
            break;
        if (!Accepts(c, caret_, text_)) continue;
        std::string piece;
        AppendUtf8(piece, c);
        text_.insert(ByteOffsetOf(text_, caret_), piece);
        ++caret_;
        changed = true;
    }
    // One notification for the whole piece, however many characters went in, and none if all were
    // refused.
    if (changed) Changed();
}

void InputField::Changed() {
    blinkStart_ = Time::unscaledTime;
    UpdateDisplay();
    onValueChanged.Invoke(text_);
}

void InputField::Start() {
    UpdateDisplay();
}

void InputField::Update() {
    if (!focused_) return;
    const size_t n = CodePointCount(text_);
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Listeners of onEndEdit receive the restored text; onValueChanged is not raised for it.
        text_ = original_;
        caret_ = CodePointCount(text_);
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Backspace) && caret_ > 0) {
        // A character may take several bytes: with two Cyrillic letters and the caret at 2, this
        // erases bytes 2 and 3.
        const size_t from = ByteOffsetOf(text_, caret_ - 1), to = ByteOffsetOf(text_, caret_);
        text_.erase(from, to - from);
        --caret_;
        Changed();
    }
    if (Input::GetKeyDown(KeyCode::Delete) && caret_ < n) {
        const size_t from = ByteOffsetOf(text_, caret_), to = ByteOffsetOf(text_, caret_ + 1);
        text_.erase(from, to - from);
        Changed();
    }
    if (Input::GetKeyDown(KeyCode::LeftArrow)) SetCaretPosition(static_cast<int>(caret_) - 1);
    if (Input::GetKeyDown(KeyCode::RightArrow)) SetCaretPosition(static_cast<int>(caret_) + 1);
    if (Input::GetKeyDown(KeyCode::Home)) SetCaretPosition(0);
    if (Input::GetKeyDown(KeyCode::End)) SetCaretPosition(static_cast<int>(CodePointCount(text_)));
    if (!Input::inputString().empty()) Insert(Input::inputString());
    PlaceCaret();
}

void InputField::OnDisable() {
    // Closes the edit without raising onEndEdit; what was typed so far stays in text_.
    EndEdit(false);
    Selectable::OnDisable();
}

void InputField::UpdateDisplay() {
    if (Text* t = textComponent.get()) {
        // One asterisk per code point, so a caret index means the same place in the masked text.
        if (contentType == ContentType::Password)
            t->SetText(std::string(CodePointCount(text_), '*'));
        else
            t->SetText(text_);
        // What the player types is shown as typed, tags and all.
        t->supportRichText = false;
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
    // Comes last because the caret is placed by CaretX, which has to measure the string just set.
    PlaceCaret();
}

void InputField::PlaceCaret() {
    Text* t = textComponent.get();
    if (!t) return;
    // The caret image is made on first focus, so a field never edited has none. It ignores
    // raycasts so that it does not take presses meant for what lies beneath.
    if (!caretImage_ && focused_) {
        RectTransform* rt = RectTransform::Of(GameObject::Create("Caret", t->transform()));
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->raycastTarget = false;
        caretImage_ = img;
    }
    Image* img = caretImage_.get();
    if (!img) return;
    // Visible for the first half of each period, counted from the last edit or caret move: 2.3
    // seconds after it the remainder is 0.3 and the caret shows, at 2.7 it is hidden.
    const bool blinkOn = std::fmod(Time::unscaledTime - blinkStart_,
                                   static_cast<double>(kBlinkPeriod)) < kBlinkPeriod * 0.5;
    img->gameObject()->SetActive(focused_);
    img->color = {caretColor.r, caretColor.g, caretColor.b, blinkOn ? caretColor.a : 0.0f};
    RectTransform* rt = img->rectTransform();
    const Rect textRect = t->rectTransform()->rect();
    // Anchoring at the text's pivot lets positions in the text's own space, CaretX and the
    // rectangle's centre, be used directly as the anchored position.
    rt->anchorMin = rt->anchorMax = t->rectTransform()->pivot;
    const float height = static_cast<float>(t->fontSize) * 1.2f;
    rt->sizeDelta = {caretWidth, height};
    rt->SetAnchoredPosition({t->CaretX(caret_), textRect.center().y});
}

}  // namespace kravix
