/*
 * Assembles widgets from game objects, rectangles and components. CreateRect is the base of every
 * widget here except the canvas; CreateImage and CreateText add a graphic to it, and the larger
 * widgets combine these into small trees. Each composite then hands its parts to the main
 * component through fields such as fillRect or captionText, and that component is what the caller
 * gets back.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/GameObject.h"

namespace kravix {

Canvas* UiFactory::CreateCanvas(std::string name, int sortingOrder) {
    GameObject* go = GameObject::Create(std::move(name));
    // Called for its effect on the new object, before the canvas is added; the returned rectangle
    // is not needed.
    RectTransform::Of(go);
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

RectTransform* UiFactory::CreateRect(std::string name, Transform* parent, Vector2 position,
                                     Vector2 size) {
    RectTransform* rt = RectTransform::Of(GameObject::Create(std::move(name), parent));
    // sizeDelta equals the real size only while the minimum and maximum anchors coincide. Callers
    // that move the anchors apart afterwards have to set it again, as CreateScrollView does.
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
}

Image* UiFactory::CreateImage(std::string name, Transform* parent, Vector2 position, Vector2 size,
                              std::shared_ptr<Sprite> sprite, Color color) {
    RectTransform* rt = CreateRect(std::move(name), parent, position, size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    return img;
}

Text* UiFactory::CreateText(std::string name, Transform* parent, Vector2 position, Vector2 size,
                            std::string_view text, int fontSize, TextAnchor alignment) {
    RectTransform* rt = CreateRect(std::move(name), parent, position, size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->alignment = alignment;
    return t;
}

Button* UiFactory::CreateButton(std::string name, Transform* parent, Vector2 position, Vector2 size,
                                std::string_view label) {
    Image* img = CreateImage(std::move(name), parent, position, size);
    auto* b = img->gameObject()->AddComponent<Button>();
    Text* t = CreateText("Text", img->transform(), {}, {}, label, 32);
    // The label was created with zero position and size because stretching it over the button
    // decides both.
    t->rectTransform()->Stretch();
    t->color = Color::black();
    // The label covers the whole button, so it must not take the pointer hits meant for the image
    // underneath, which carries the button.
    t->raycastTarget = false;
    return b;
}

Slider* UiFactory::CreateSlider(std::string name, Transform* parent, Vector2 position, Vector2 size,
                                float minValue, float maxValue) {
    RectTransform* root = CreateRect(std::move(name), parent, position, size);
    Image* bg = CreateImage("Background", root->transform(), {}, {}, nullptr,
                            Color(0.3f, 0.3f, 0.3f, 1.0f));
    bg->rectTransform()->Stretch();
    RectTransform* fillArea = CreateRect("Fill Area", root->transform(), {}, {});
    fillArea->Stretch();
    Image* fill =
        CreateImage("Fill", fillArea->transform(), {}, {}, nullptr, Color(1.0f, 0.27f, 0.0f, 1.0f));
    fill->rectTransform()->Stretch();
    RectTransform* handleArea = CreateRect("Handle Slide Area", root->transform(), {}, {});
    handleArea->Stretch();
    Image* handle = CreateImage("Handle", handleArea->transform(), {}, {size.y, size.y});
    // The size is added to what the anchors span, so 0 in y adds nothing to the height they give,
    // while the width stays at the slider's own height.
    handle->rectTransform()->sizeDelta = {size.y, 0.0f};
    auto* s = root->gameObject()->AddComponent<Slider>();
    // The parts and the limits are set before the value, and UpdateVisuals comes last so that it
    // works with all of them in place.
    s->targetGraphic = handle;
    s->fillRect = fill->rectTransform();
    s->handleRect = handle->rectTransform();
    s->minValue = minValue;
    s->maxValue = maxValue;
    // Starts at the minimum without raising a change event.
    s->SetValueWithoutNotify(minValue);
    s->UpdateVisuals();
    return s;
}

Dropdown* UiFactory::CreateDropdown(std::string name, Transform* parent, Vector2 position,
                                    Vector2 size, const std::vector<std::string>& options) {
    Image* bg = CreateImage(std::move(name), parent, position, size);
    auto* d = bg->gameObject()->AddComponent<Dropdown>();
    Text* caption = CreateText("Label", bg->transform(), {}, {}, "", 30, TextAnchor::MiddleLeft);
    caption->rectTransform()->Stretch();
    // Applied after Stretch, this moves only the lower left corner, leaving 16 units free at the
    // left edge.
    caption->rectTransform()->SetOffsetMin({16.0f, 0.0f});
    caption->color = Color::black();
    caption->raycastTarget = false;
    // The caption has to be connected and the options added before RefreshShownValue, which brings
    // the shown text in line with them.
    d->captionText = caption;
    d->AddOptions(options);
    d->RefreshShownValue();
    return d;
}

InputField* UiFactory::CreateInputField(std::string name, Transform* parent, Vector2 position,
                                        Vector2 size, std::string_view placeholder) {
    Image* bg = CreateImage(std::move(name), parent, position, size);
    auto* f = bg->gameObject()->AddComponent<InputField>();
    Text* hint =
        CreateText("Placeholder", bg->transform(), {}, {}, placeholder, 30, TextAnchor::MiddleLeft);
    hint->rectTransform()->Stretch();
    hint->rectTransform()->SetOffsetMin({12.0f, 0.0f});
    hint->color = {0.5f, 0.5f, 0.5f, 1.0f};
    hint->raycastTarget = false;
    // Same inset, size and alignment as the placeholder, so typed text appears exactly where the
    // hint stood.
    Text* text = CreateText("Text", bg->transform(), {}, {}, "", 30, TextAnchor::MiddleLeft);
    text->rectTransform()->Stretch();
    text->rectTransform()->SetOffsetMin({12.0f, 0.0f});
    text->color = Color::black();
    text->raycastTarget = false;
    // Keeps a long entry on one line instead of wrapping it at the field's edge.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    f->textComponent = text;
    f->placeholder = hint;
    return f;
}

ScrollRect* UiFactory::CreateScrollView(std::string name, Transform* parent, Vector2 position,
                                        Vector2 size, Vector2 contentSize) {
    Image* bg = CreateImage(std::move(name), parent, position, size, nullptr,
                            Color(0.0f, 0.0f, 0.0f, 0.4f));
    auto* scroll = bg->gameObject()->AddComponent<ScrollRect>();
    // The viewport carries the clipping mask, and the content is its child, so whatever is placed
    // in the content is cut at the viewport's edges.
    RectTransform* view = CreateRect("Viewport", bg->transform(), {}, {});
    view->Stretch();
    view->gameObject()->AddComponent<RectMask2D>();
    RectTransform* content = CreateRect("Content", view->transform(), {}, contentSize);
    // Anchored across the full width of the viewport's top edge, with the pivot at the top, so a
    // taller content grows downwards.
    content->anchorMin = {0.0f, 1.0f};
    content->anchorMax = {1.0f, 1.0f};
    content->pivot = {0.5f, 1.0f};
    // The anchors already span the viewport's width, so only the difference goes into x: content
    // 500 wide in a view of 400 stores 100. Vertically the anchors coincide, so y is the full
    // height.
    content->sizeDelta = {contentSize.x - size.x, contentSize.y};
    // Set again after the anchors and pivot, because the position is measured between them; zero
    // now puts the content's top on the viewport's top.
    content->SetAnchoredPosition({});
    scroll->viewport = view;
    scroll->content = content;
    return scroll;
}

}  // namespace kravix
