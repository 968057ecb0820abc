#include "game/economy/ScreenKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/UiFactory.h"
#include "game/economy/Pictures.h"
#include "game/economy/ScreenTexts.h"

namespace kravix {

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

Button* MenuButton(std::string name, Transform* parent, Vector2 position, Vector2 size,
                   std::string_view label, std::function<void()> onClick, int fontSize) {
    Button* b = UiFactory::CreateButton(std::move(name), parent, position, size, label);
    if (auto* img = b->gameObject()->GetComponent<Image>())
        img->color = Color(0.08f, 0.09f, 0.11f, 0.85f);
    if (auto* text = b->gameObject()->GetComponentInChildren<Text>()) {
        text->fontSize = fontSize;
        text->color = Color::white();
    }
    b->onClick.AddListener(std::move(onClick));
    return b;
}

BuyPanel CreateBuyPanel(Transform* canvas, std::string_view title, std::string_view buyLabel,
                        std::string_view closeLabel, std::function<void()> onConfirm) {
    BuyPanel p;
    Image* dim =
        UiFactory::CreateImage("buyPanel", canvas, {}, {}, nullptr, Color(0.0f, 0.0f, 0.0f, 0.6f));
    dim->rectTransform()->Stretch();
    p.root = dim->gameObject();
    Image* box = UiFactory::CreateImage("panel", dim->transform(), {}, {760, 560}, nullptr,
                                        Color(0.07f, 0.08f, 0.1f, 0.96f));
    UiFactory::CreateImage("accent", box->transform(), {0, 276}, {760, 8}, nullptr,
                           Color(kAccentColour));
    Label("title", box->transform(), {0, 225}, {700, 60}, title, 38);
    p.picture = UiFactory::CreateImage("picture", box->transform(), {0, 60}, {400, 220});
    p.picture->preserveAspect = true;
    p.name = Label("name", box->transform(), {0, -80}, {700, 50}, "", 34);
    p.price = Label("price", box->transform(), {20, -140}, {300, 50}, "", 36,
                    TextAnchor::MiddleLeft, Color(kAccentColour));
    p.coin = UiFactory::CreateImage("coin", box->transform(), {-40, -140}, {48, 48});
    Transform* panel = box->transform();
    p.confirm = MenuButton("buy", panel, {-170, -225}, {300, 80}, buyLabel, std::move(onConfirm));
    if (auto* img = p.confirm->gameObject()->GetComponent<Image>())
        img->color = Color(kAccentColour);
    GameObject* root = dim->gameObject();
    MenuButton("close", panel, {170, -225}, {300, 80}, closeLabel, [ref = Ref<GameObject>(root)] {
        if (ref) ref->SetActive(false);
    });
    root->SetActive(false);
    return p;
}

void MessagePanel::Show(std::string_view message) {
    if (text) text->SetText(message);
    if (root) root->SetActive(true);
}

MessagePanel CreateMessagePanel(Transform* canvas, std::string_view closeLabel) {
    MessagePanel m;
    Image* dim =
        UiFactory::CreateImage("noMoney", canvas, {}, {}, nullptr, Color(0.0f, 0.0f, 0.0f, 0.6f));
    dim->rectTransform()->Stretch();
    m.root = dim->gameObject();
    Image* box = UiFactory::CreateImage("panel", dim->transform(), {}, {720, 320}, nullptr,
                                        Color(0.07f, 0.08f, 0.1f, 0.96f));
    UiFactory::CreateImage("accent", box->transform(), {0, 156}, {720, 8}, nullptr,
                           Color(kAccentColour));
    m.text = Label("Text", box->transform(), {0, 40}, {660, 150}, "", 36);
    GameObject* root = dim->gameObject();
    MenuButton("ok", box->transform(), {0, -100}, {300, 80}, closeLabel,
               [ref = Ref<GameObject>(root)] {
                   if (ref) ref->SetActive(false);
               });
    root->SetActive(false);
    return m;
}

void PurchaseNotice::Play(std::string_view message) {
    if (text) text->SetText(message);
    left_ = showFor;
    gameObject()->SetActive(true);
}

void PurchaseNotice::Update() {
    left_ -= Time::deltaTime;
    if (auto* img = gameObject()->GetComponent<Image>())
        img->color.a = 0.85f * std::min(1.0f, left_ * 2);
    if (text) text->color.a = std::min(1.0f, left_ * 2);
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

void CreateErrorPanel(Transform* canvas, std::string_view message) {
    RectTransform* holder = UiFactory::CreateRect("errorPanel", canvas, {}, {});
    holder->Stretch();
    Image* panel = UiFactory::CreateImage("panel", holder->transform(), {}, {1000, 300}, nullptr,
                                          Color(0.25f, 0.05f, 0.05f, 0.95f));
    Label("Text", panel->transform(), {}, {960, 260}, message, 44);
    panel->gameObject()->SetActive(false);
}

void ShowErrorPanel() {
    GameObject* holder = GameObject::Find("errorPanel");
    if (!holder || holder->transform()->childCount() == 0) return;
    holder->transform()->GetChild(0)->gameObject()->SetActive(true);
}

MenuFrame BuildMenuFrame(bool backdrop, const std::array<std::string_view, 3>& tabNames,
                         std::function<void(int32_t)> onClass, std::function<void(int32_t)> onTab,
                         std::function<void()> onBack, float listTop, Vector2 listSize,
                         Vector2 cell) {
    MenuFrame f;
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    canvas->matchWidthOrHeight = 1.0f;
    f.canvas = canvas->transform();
    if (backdrop) {
        Image* back =
            UiFactory::CreateImage("background", f.canvas, {}, {}, EconomyPicture("ui/menuBack"));
        back->rectTransform()->Stretch();
        back->raycastTarget = false;
    }
    for (int32_t i = 0; i < 4; ++i) {
        Image* tab =
            UiFactory::CreateImage("class" + std::to_string(i + 1), f.canvas, {}, {120, 120},
                                   EconomyPicture("UI/" + std::to_string(i + 1)));
        Pin(tab->rectTransform(), {0.0f, 1.0f}, {20, -130.0f - 140.0f * i});
        auto* b = tab->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([onClass, n = i + 1] { onClass(n); });
        f.classBut[i] = tab;
    }
    for (int32_t i = 0; i < 3; ++i) {
        Button* b = MenuButton("tab" + std::to_string(i), f.canvas, {}, {236, 64}, tabNames[i],
                               [onTab, i] { onTab(i); });
        Pin(b->gameObject()->GetComponent<RectTransform>(), {0.0f, 1.0f},
            {170.0f + 246.0f * i, -110});
        f.tabs[i] = b->gameObject()->GetComponentInChildren<Text>();
    }
    Button* back =
        MenuButton("back", f.canvas, {}, {200, 64}, ScreenText(kBackText), std::move(onBack));
    Pin(back->gameObject()->GetComponent<RectTransform>(), {1.0f, 1.0f}, {-20, -110});
    ScrollRect* scroll =
        UiFactory::CreateScrollView("scroll", f.canvas, {}, listSize, {listSize.x, 0});
    scroll->horizontal = false;
    if (auto* img = scroll->gameObject()->GetComponent<Image>()) img->color = Color(0, 0, 0, 0.35f);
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

void PlaceList(RectTransform* list, float listTop, float width) {
    list->anchorMin = {0.0f, 0.0f};
    list->anchorMax = {0.0f, 1.0f};
    list->pivot = {0.0f, 1.0f};
    list->SetOffsetMin({170, 20});
    list->SetOffsetMax({170 + width, -listTop});
}

bool SceneAvailable(std::string_view scene) {
    return SceneManager::HasScene(scene);
}

}  // namespace kravix
