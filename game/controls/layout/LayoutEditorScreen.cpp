/*
 * Assembles the editor's objects once and wires them to an EditButtons component, which does the
 * actual editing. A table drives the previews: each row becomes an image with a DragButton and a
 * caption, and is then assigned to the matching editor field. The slider and the two buttons call
 * back into the editor through a Ref that they test first. The panel is built hidden;
 * OpenLayoutEditor shows and fills it, and closing merely hides it, so the same objects serve
 * every opening.
 */
#include "game/controls/layout/LayoutEditorScreen.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UiFactory.h"
#include "game/common/Localized.h"
#include "game/controls/layout/EditButtons.h"
#include "game/controls/touch/ControlSprites.h"

namespace kravix {
namespace {

// One row per preview: control selects the anchor and the editor field, name becomes the object's
// name, and the two captions are the Russian and English texts handed to Tr.
struct PreviewLook {
    LayoutControl control;
    const char* name;
    const char* sprite;
    const char* caption;
    const char* captionEn;
};

constexpr PreviewLook kLooks[] = {
    {LayoutControl::fire1, "fire1", "controls/fire", "Огонь 2", "Fire 2"},
    {LayoutControl::fire2, "fire2", "controls/fire", "Огонь", "Fire"},
    {LayoutControl::reload, "reload", "controls/reload", "Перезарядка", "Reload"},
    {LayoutControl::pivot, "pivot", "controls/pivot", "Плечо", "Shoulder"},
    {LayoutControl::aim, "aim", "controls/aim", "Прицел", "Aim"},
    {LayoutControl::jump, "jump", "controls/jump", "Прыжок", "Jump"},
    {LayoutControl::jump2, "jump2", "controls/jump", "Прыжок 2", "Jump 2"},
    {LayoutControl::crouch, "crouch", "controls/crouch", "Присесть", "Crouch"},
    {LayoutControl::bombDrop, "bombDrop", "controls/bombDrop", "Сбросить бомбу", "Drop the bomb"},
    {LayoutControl::bombSetup, "bombSetup", "controls/plant", "Бомба", "Bomb"},
    {LayoutControl::switchView, "viewBut", "controls/view", "Вид", "View"},
};

// UiFactory returns a button as a component, so its rectangle is looked up on the game object. The
// caller uses the result directly, which requires the object to have a RectTransform.
RectTransform* RectOf(Component* c) {
    return c->gameObject()->GetComponent<RectTransform>();
}

Image* MakePreview(Transform* panel, const PreviewLook& look) {
    std::shared_ptr<Sprite> sprite = ControlSprites::Load(look.sprite);
    // If the sprite fails to load, a 100 by 100 image stands in, so the control can still be seen
    // and dragged.
    const Vector2 size = sprite ? sprite->nativeSize() : Vector2{100, 100};
    Image* img = UiFactory::CreateImage(look.name, panel, {}, size, sprite,
                                        Color(1.0f, 1.0f, 1.0f, kUnselectedAlpha));
    // Stored positions are relative to the anchor, so it has to be in place before Activate
    // positions the preview and before SavePositions reads it back.
    AnchorForLayout(img->rectTransform(), look.control);
    img->gameObject()->AddComponent<DragButton>();
    Text* caption = UiFactory::CreateText("caption", img->transform(), {}, {240, 40},
                                          Tr(look.caption, look.captionEn), 24);
    // Anchored to the middle of the preview's bottom edge, the caption stays 22 units below that
    // edge when the slider changes the preview's size.
    caption->rectTransform()->anchorMin = caption->rectTransform()->anchorMax = {0.5f, 0.0f};
    caption->rectTransform()->SetAnchoredPosition({0, -22});
    caption->color = Color::white();
    // The caption must not catch the pointer, or a press on it would not land on the image that
    // carries the DragButton.
    caption->raycastTarget = false;
    return img;
}

}  // namespace

// The record is shared, not copied: the editor holds the same UISettings as the caller, so a save
// is visible to everyone who holds it. The returned pointer refers to a component of the panel's
// game object and is not the caller's to delete.
EditButtons* BuildLayoutEditor(Transform* parent, std::shared_ptr<UISettings> layout) {
    Image* back = UiFactory::CreateImage("layoutEditor", parent, {}, {}, nullptr,
                                         Color(0.02f, 0.03f, 0.05f, 0.9f));
    back->rectTransform()->Stretch();
    Transform* t = back->transform();
    auto* editor = back->gameObject()->AddComponent<EditButtons>();
    editor->UIValues = std::move(layout);
    const Ref<EditButtons> self(editor);

    Text* title =
        UiFactory::CreateText("title", t, {}, {1000, 60},
                              Tr("Перетащите кнопки, нажмите на кнопку, чтобы изменить размер",
                                 "Drag the buttons; tap one to change its size"),
                              30);
    title->rectTransform()->anchorMin = title->rectTransform()->anchorMax = {0.5f, 1.0f};
    title->rectTransform()->SetAnchoredPosition({0, -50});
    title->color = Color::white();
    title->raycastTarget = false;

    for (const PreviewLook& look : kLooks) {
        Image* img = MakePreview(t, look);
        // Every row of kLooks needs a case here. A preview that is not assigned would still appear
        // and could be dragged, but the editor would neither place nor save it.
        switch (look.control) {
            case LayoutControl::fire1:
                editor->fire1 = img;
                break;
            case LayoutControl::fire2:
                editor->fire2 = img;
                break;
            case LayoutControl::reload:
                editor->reload = img;
                break;
            case LayoutControl::pivot:
                editor->pivot = img;
                break;
            case LayoutControl::aim:
                editor->aim = img;
                break;
            case LayoutControl::jump:
                editor->jump = img;
                break;
            case LayoutControl::jump2:
                editor->jump2 = img;
                break;
            case LayoutControl::crouch:
                editor->crouch = img;
                break;
            case LayoutControl::bombDrop:
                editor->bombDrop = img;
                break;
            case LayoutControl::bombSetup:
                editor->bombSetup = img;
                break;
            case LayoutControl::switchView:
                editor->viewBut = img;
                break;
        }
    }

    RectTransform* group = UiFactory::CreateRect("sizeGroup", t, {}, {760, 80});
    group->anchorMin = group->anchorMax = {0.5f, 1.0f};
    group->SetAnchoredPosition({0, -140});
    // The slider has to be a direct child of the group, since the editor shows and hides the
    // slider's parent. Its range of 0.5 to 2 lets a control that is 100 wide go from 50 to 200.
    Slider* slider =
        UiFactory::CreateSlider("slideSize", group->transform(), {-60, 0}, {560, 40}, 0.5f, 2.0f);
    Text* sizeText =
        UiFactory::CreateText("sizeText", group->transform(), {330, 0}, {160, 60}, "", 34);
    sizeText->color = Color::white();
    sizeText->raycastTarget = false;
    editor->slideSize = slider;
    editor->sizeText = sizeText;
    // Dragging the slider reaches the selected preview through this listener; with nothing
    // selected ValueChange returns at once.
    slider->onValueChanged.AddListener([self](float) {
        if (self) self->ValueChange();
    });
    // Hidden until ButClick selects a preview, as there is nothing to scale before that.
    group->gameObject()->SetActive(false);

    // Under the title at the top, where no control of the layout sits (at the bottom they
    // covered the reload and crouch buttons).
    Button* save = UiFactory::CreateButton("saveBut", t, {}, {320, 80}, Tr("СОХРАНИТЬ", "SAVE"));
    RectOf(save)->anchorMin = RectOf(save)->anchorMax = {0.5f, 1.0f};
    RectOf(save)->SetAnchoredPosition({-200, -140});
    save->onClick.AddListener([self] {
        if (!self) return;
        // The previews are written to the record before the panel closes; this is the one step
        // that separates saving from going back.
        self->SavePositions();
        CloseLayoutEditor(*self);
    });
    Button* cancel = UiFactory::CreateButton("backBut", t, {}, {320, 80}, Tr("НАЗАД", "BACK"));
    RectOf(cancel)->anchorMin = RectOf(cancel)->anchorMax = {0.5f, 1.0f};
    RectOf(cancel)->SetAnchoredPosition({200, -140});
    // Leaves the record alone. The previews keep the abandoned changes while hidden, and the next
    // OpenLayoutEditor overwrites them from the record.
    cancel->onClick.AddListener([self] {
        if (self) CloseLayoutEditor(*self);
    });

    back->gameObject()->SetActive(false);
    return editor;
}

// Open the panel through this function and not by activating its object alone: Activate is what
// drops unsaved changes from the last visit, applies the current enabled flags and clears the old
// highlight.
void OpenLayoutEditor(EditButtons& editor) {
    editor.gameObject()->SetActive(true);
    editor.Activate();
}

void CloseLayoutEditor(EditButtons& editor) {
    editor.gameObject()->SetActive(false);
}

}  // namespace kravix
