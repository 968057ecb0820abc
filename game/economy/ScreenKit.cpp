/*
 * Builds the shared widgets of the economy screens and the small helpers that tie them to the
 * profile and the top bar. The two modal panels are built once and hidden; a caller fills and
 * activates them, and their close button merely hides them again. PurchaseNotice is started by
 * Play and then runs down in its own Update. BuildShelf lays out class tabs, tabs and list, and
 * reports clicks through the callbacks it is given. Helpers that look up scene objects by name do
 * nothing when the object is absent.
 */
#include "game/economy/ScreenKit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/UiFactory.h"
#include "game/common/MenuSprites.h"
#include "game/menus/UI.h"
#include "game/profile/gameData.h"

namespace kravix {

// With the pivot equal to the anchor, position is the offset between matching corners: anchor {0,
// 1} with {20, -20} puts the top left corner 20 right of and 20 below the parent's. Both are set
// before the position, which is measured against them.
RectTransform* Pin(RectTransform* r, Vector2 anchor, Vector2 position) {
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = anchor;
    r->SetAnchoredPosition(position);
    return r;
}

Text* Label(std::string name, Transform* parent, Vector2 position, Vector2 size,
            std::string_view text, int fontSize, TextAnchor alignment, Color colour) {
    Text* t =
        UiFactory::CreateText(std::move(name), parent, position, size, text, fontSize, alignment);
    t->color = colour;
    t->raycastTarget = false;
    return t;
}

// The offsets go on after Stretch, pulling each side in by 3: an outline 100 wide gets a face of
// 94.
Transform* TileFace(Image* outline, Color colour) {
    Image* face = UiFactory::CreateImage("inner", outline->transform(), {}, {});
    face->rectTransform()->Stretch();
    face->rectTransform()->SetOffsetMin({3, 3});
    face->rectTransform()->SetOffsetMax({-3, -3});
    face->color = colour;
    face->raycastTarget = false;
    return face->transform();
}

namespace {

// A dimmer over the whole screen holding a panel of `size` with an accent line on top.
Image* Modal(std::string name, Transform* canvas, Vector2 size, Ref<GameObject>& root) {
    Image* dim = UiFactory::CreateImage(std::move(name), canvas, {}, {}, nullptr,
                                        Color(0.0f, 0.0f, 0.0f, 0.6f));
    dim->rectTransform()->Stretch();
    // root is the dimmer, the panel's parent, so switching root off hides both. Content belongs on
    // the returned box.
    root = dim->gameObject();
    Image* box = MenuPanel("panel", dim->transform(), {}, size);
    UiFactory::CreateImage("accent", box->transform(), {0, size.y / 2 - 4}, {size.x - 24, 6},
                           nullptr, Color(kMenuAccent));
    return box;
}

void CloseButton(Transform* panel, Vector2 at, ScreenTextId label, GameObject* root) {
    const TextPair t = ScreenTexts(label);
    Button* b = MenuButton("close", panel, at, {300, 84}, t.ru, t.en);
    // The listener holds a Ref and tests it, because the button's callback may run after the panel
    // is gone.
    b->onClick.AddListener([ref = Ref<GameObject>(root)] {
        if (ref) ref->SetActive(false);
    });
}

}  // namespace

// Picture, name, price and coin are left blank for the caller to fill before it activates root.
// The confirm button just runs onConfirm; hiding the panel afterwards is up to that callback.
BuyPanel CreateBuyPanel(Transform* canvas, ScreenTextId title, std::function<void()> onConfirm) {
    BuyPanel p;
    Image* box = Modal("buyPanel", canvas, {760, 580}, p.root);
    Transform* panel = box->transform();
    const TextPair t = ScreenTexts(title);
    p.title = MenuLabel("title", panel, {0, 235}, {700, 60}, t.ru, t.en, 38);
    p.picture = UiFactory::CreateImage("picture", panel, {0, 70}, {400, 220});
    p.picture->preserveAspect = true;
    p.name = Label("name", panel, {0, -70}, {700, 50}, "", 34);
    // Right-aligned so that the number grows to the left: its right edge is at -110 + 90 = -20,
    // just short of the coin's left edge at 8 - 24 = -16.
    p.price = Label("price", panel, {-110, -135}, {180, 50}, "", 36, TextAnchor::MiddleRight,
                    Color(kMenuAccent));
    p.coin = UiFactory::CreateImage("coin", panel, {8, -135}, {48, 48});
    const TextPair buy = ScreenTexts(kBuyText);
    p.confirm =
        MenuButton("buy", panel, {-170, -225}, {300, 84}, buy.ru, buy.en, ButtonLook::Primary);
    p.confirm->onClick.AddListener(std::move(onConfirm));
    CloseButton(panel, {170, -225}, kCloseText, p.root.get());
    p.root->SetActive(false);
    return p;
}

void MessagePanel::Show(std::string_view message) {
    if (text) text->SetText(message);
    if (root) root->SetActive(true);
}

MessagePanel CreateMessagePanel(Transform* canvas) {
    MessagePanel m;
    Image* box = Modal("noMoney", canvas, {720, 340}, m.root);
    m.text = Label("Text", box->transform(), {0, 50}, {660, 150}, "", 36);
    CloseButton(box->transform(), {0, -100}, kOkText, m.root.get());
    m.root->SetActive(false);
    return m;
}

// Resetting left_ means that a second purchase during the fade starts the full time again; the
// next Update brings the alpha back up.
void PurchaseNotice::Play(std::string_view message) {
    if (text) text->SetText(message);
    left_ = showFor;
    gameObject()->SetActive(true);
}

void PurchaseNotice::Update() {
    left_ -= Time::deltaTime;
    // Full strength until the last half second, then a linear fade: 0.25 s left gives 0.5, a
    // background alpha of 0.425. The 0.85 below matches the colour given in CreatePurchaseNotice.
    const float fade = std::clamp(left_ * 2.0f, 0.0f, 1.0f);
    if (auto* img = gameObject()->GetComponent<Image>()) img->color.a = 0.85f * fade;
    if (text) text->color.a = fade;
    // Switching itself off ends the updates until Play activates the object again.
    if (left_ <= 0.0f) gameObject()->SetActive(false);
}

PurchaseNotice* CreatePurchaseNotice(Transform* canvas) {
    Image* back = UiFactory::CreateImage("notif", canvas, {}, {620, 90}, nullptr,
                                         Color(0.1f, 0.45f, 0.2f, 0.85f));
    Pin(back->rectTransform(), {0.5f, 0.0f}, {0, 60});
    back->raycastTarget = false;
    auto* n = back->gameObject()->AddComponent<PurchaseNotice>();
    n->text = Label("Text", back->transform(), {}, {600, 80}, "", 34);
    back->gameObject()->SetActive(false);
    return n;
}

void ShowErrorPanel() {
    GameObject* holder = GameObject::Find("errorPanel");
    if (!holder || holder->transform()->childCount() == 0) return;
    holder->transform()->GetChild(0)->gameObject()->SetActive(true);
}

void ShowClassTab(Image* tab, int32_t n, bool chosen) {
    if (tab) tab->sprite = MenuSprite(ClassButtonPath(n, chosen));
}

Shelf BuildShelf(Transform* area, const std::array<ScreenTextId, 3>& tabNames,
                 std::function<void(int32_t)> onClass, std::function<void(int32_t)> onTab,
                 float listTop, Vector2 listSize, Vector2 cell) {
    Shelf f;
    for (int32_t i = 0; i < 4; ++i) {
        Image* tab = UiFactory::CreateImage("class" + std::to_string(i + 1), area, {}, {120, 120});
        ShowClassTab(tab, i + 1, false);
        // Tabs are 120 high and 140 apart, so their tops lie 20, 160, 300 and 440 below the area's
        // top.
        Pin(tab->rectTransform(), {0.0f, 1.0f}, {20, -20.0f - 140.0f * i});
        auto* b = tab->gameObject()->AddComponent<Button>();
        // Each listener keeps its own copy of the callback and of the number, since both outlive
        // this call and the loop variable.
        b->onClick.AddListener([onClass, n = i + 1] { onClass(n); });
        f.classBut[i] = tab;
    }
    for (int32_t i = 0; i < 3; ++i) {
        const TextPair t = ScreenTexts(tabNames[i]);
        Button* b = MenuButton("tab" + std::to_string(i), area, {}, {236, 64}, t.ru, t.en,
                               ButtonLook::Normal, 30);
        // Starts at 170 to clear the class column, which ends at 140. The tabs are 236 wide and
        // 246 apart, at 170, 416 and 662.
        Pin(b->gameObject()->GetComponent<RectTransform>(), {0.0f, 1.0f},
            {170.0f + 246.0f * i, -10});
        b->onClick.AddListener([onTab, i] { onTab(i); });
        // Keeps the label, not the button, so that callers can recolour the text of the chosen
        // tab.
        f.tabs[i] = b->gameObject()->GetComponentInChildren<Text>();
    }
    ScrollRect* scroll = UiFactory::CreateScrollView("scroll", area, {}, listSize, {listSize.x, 0});
    scroll->horizontal = false;
    if (auto* img = scroll->gameObject()->GetComponent<Image>()) img->color = Color(0, 0, 0, 0.35f);
    // Replaces the initial placement. From here the height follows the area, and listSize.y no
    // longer counts.
    PlaceList(scroll->gameObject()->GetComponent<RectTransform>(), listTop, listSize.x);
    f.scroll = scroll;
    f.content = scroll->content;
    auto* grid = scroll->content->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = cell;
    grid->spacing = {10, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    f.grid = grid;
    return f;
}

// Anchored to the left edge over the parent's full height, so the list grows with it. The offsets
// are measured from those anchors and must be set after them. With listTop 90 and width 1000 it
// spans x 170 to 1170, from 90 below the top to 20 above the bottom.
void PlaceList(RectTransform* list, float listTop, float width) {
    list->anchorMin = {0.0f, 0.0f};
    list->anchorMax = {0.0f, 1.0f};
    list->pivot = {0.0f, 1.0f};
    list->SetOffsetMin({170, 20});
    list->SetOffsetMax({170 + width, -listTop});
}

// Returns the profile's own variable, so assigning to the result changes the balance. Values other
// than 0 and 1 mean cr. The bar does not follow by itself; call RefreshBar after a change.
int32_t& Purse(int32_t coin) {
    return coin == 0 ? gameData::vb : coin == 1 ? gameData::kr : gameData::cr;
}

void RefreshBar() {
    if (GameObject* ui = GameObject::Find("UI")) ui->SendMessage("updText");
}

void ClickSound() {
    if (GameObject* ui = GameObject::Find("UI"))
        if (UI* u = ui->GetComponent<UI>()) u->PlayAudio();
}

void Show(const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

bool SceneAvailable(std::string_view scene) {
    return SceneManager::HasScene(scene);
}

}  // namespace kravix
