/*
 * Keeps the chosen index within the options, mirrors it in the caption, and builds the open list
 * from scratch whenever it is shown. Show puts two objects under the outermost canvas, a blocker
 * and then the list, whose entries report back through Choose. Hide destroys both, and the
 * reference to the list doubles as the open state.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace kravix {
namespace {

// A list entry: clicking it chooses its option.
class DropdownItem : public Component, public IPointerClickHandler {
  public:
    DropdownItem(Dropdown* owner, int index) : owner_(owner), index_(index) {}
    void OnPointerClick(PointerEventData&) override {
        // The dropdown may be gone by the time the click arrives, so it is reached through a Ref
        // and checked.
        if (Dropdown* d = owner_.get()) d->Choose(index_);
    }

  private:
    Ref<Dropdown> owner_;
    int index_;
};

// Covers the screen behind the open list: a click outside the list closes it.
class DropdownBlocker : public Component, public IPointerClickHandler {
  public:
    explicit DropdownBlocker(Dropdown* owner) : owner_(owner) {}
    void OnPointerClick(PointerEventData&) override {
        if (Dropdown* d = owner_.get()) d->Hide();
    }

  private:
    Ref<Dropdown> owner_;
};

RectTransform* Child(const char* name, Transform* parent) {
    return RectTransform::Of(GameObject::Create(name, parent));
}

}  // namespace

void Dropdown::Set(int v, bool notify) {
    // With three options a value of 7 becomes 2 and -1 becomes 0. An unchanged result returns at
    // once, without touching the caption or telling listeners.
    const int nv = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (nv == value_) return;
    value_ = nv;
    // The value and caption are updated before listeners run, so a listener reads the new state.
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(nv);
}

void Dropdown::RefreshShownValue() {
    const OptionData* o = value_ >= 0 && value_ < static_cast<int>(options.size())
                              ? &options[static_cast<size_t>(value_)]
                              : nullptr;
    if (Text* t = captionText.get()) t->SetText(o ? o->text : std::string());
    if (Image* img = captionImage.get()) {
        img->sprite = o ? o->image : nullptr;
        img->SetEnabled(o && o->image);
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        options.push_back({t, nullptr});
}

void Dropdown::ClearOptions() {
    options.clear();
    // The value goes back to 0 without an event, and the caption keeps its old text until
    // RefreshShownValue is called.
    value_ = 0;
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::OnDisable() {
    // The list and blocker hang under the canvas, not under this object, so they would stay on
    // screen if not removed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Choose(int index) {
    SetValue(index);
    Hide();
}

void Dropdown::Show() {
    if (IsExpanded() || options.empty()) return;
    // The walk goes on to the top and keeps the last canvas found, which is the outermost.
    Canvas* canvas = nullptr;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) canvas = c;
    if (!canvas) return;
    Transform* root = canvas->transform();
    RectTransform* rootRect = canvas->rectTransform();

    // Made before the list, so it lies beneath it and the list's entries get the pointer first.
    // The clear image is there to be hit, not seen.
    RectTransform* blocker = Child("Blocker", root);
    blocker->Stretch();
    blocker->gameObject()->AddComponent<Image>()->color = Color::clear();
    blocker->gameObject()->AddComponent<DropdownBlocker>(this);
    blocker_ = blocker->gameObject();

    // The list hangs from the dropdown's bottom edge, in the canvas's own units.
    Vector3 corners[4];
    RectTransform::Of(gameObject())->GetWorldCorners(corners);
    Vector2 bottomLeft, topLeft;
    rootRect->ScreenPointToLocal({corners[0].x, corners[0].y}, bottomLeft);
    rootRect->ScreenPointToLocal({corners[1].x, corners[1].y}, topLeft);
    Vector2 topRight;
    rootRect->ScreenPointToLocal({corners[2].x, corners[2].y}, topRight);
    const float width = topRight.x - topLeft.x;
    const float height = style.itemHeight * static_cast<float>(options.size());
    // Five options of 56 need 280. If the canvas's lower edge is at -540, a dropdown whose bottom
    // is at -200 opens downward (-480 fits), and one at -300 opens upward (-580 does not).
    const bool below = bottomLeft.y - height >= rootRect->rect().y;

    RectTransform* list = Child("Dropdown List", root);
    list->pivot = {0.0f, below ? 1.0f : 0.0f};
    list->sizeDelta = {width, height};
    list->SetAnchoredPosition(below ? bottomLeft : topLeft);
    list->gameObject()->AddComponent<Image>()->color = style.listColor;
    list_ = list->gameObject();

    for (size_t i = 0; i < options.size(); ++i) {
        RectTransform* item = Child("Item", list->transform());
        // Anchored along the list's top edge at full width. Entry i starts i item heights down,
        // and the 2 units taken off its height leave a gap before the next.
        item->anchorMin = {0.0f, 1.0f};
        item->anchorMax = {1.0f, 1.0f};
        item->pivot = {0.5f, 1.0f};
        item->sizeDelta = {0.0f, style.itemHeight - 2.0f};
        item->SetAnchoredPosition({0.0f, -style.itemHeight * static_cast<float>(i)});
        auto* bg = item->gameObject()->AddComponent<Image>();
        bg->color = static_cast<int>(i) == value_ ? style.selectedItemColor : style.itemColor;
        item->gameObject()->AddComponent<DropdownItem>(this, static_cast<int>(i));
        RectTransform* label = Child("Label", item->transform());
        label->Stretch();
        label->SetOffsetMin({16.0f, 0.0f});
        auto* text = label->gameObject()->AddComponent<Text>();
        text->SetText(options[i].text);
        text->fontSize = style.fontSize;
        text->color = style.textColor;
        text->alignment = TextAnchor::MiddleLeft;
        text->raycastTarget = false;
    }
}

void Dropdown::Hide() {
    if (GameObject* l = list_.get()) Object::Destroy(l);
    if (GameObject* b = blocker_.get()) Object::Destroy(b);
    // Cleared at once, so IsExpanded is false on return and a second call does nothing.
    list_.reset();
    blocker_.reset();
}

}  // namespace kravix
