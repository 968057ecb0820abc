/*
 * Builds the frame that menu screens share: a sky behind, a bar across the top, an area for the
 * screen's own content, an error panel and a loading cover. BuildMenuFrame calls the builders in
 * turn and collects in a MenuFrame the parts that a screen needs later. The error panel and the
 * loading cover are made in advance and left hidden. The bar's UI component is handed its labels,
 * rank icon and click sound here.
 */
#include "game/menus/MenuScreen.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/match/scenes/loading.h"
#include "game/common/MenuSprites.h"
#include "game/menus/MenuStyle.h"
#include "game/menus/UI.h"
#include "game/menus/skyMove.h"

namespace kravix {
namespace {

// Used for the bar and for the inset of the content below it, so the two stay in step.
constexpr float kBarHeight = 120.0f;
// Wider than the widest screen's canvas, so the two strips always cover it.
constexpr float kSkyWidth = 2600.0f;
constexpr float kSkyHeight = 1300.0f;

Image* Picture(std::string name, Transform* parent, Vector2 at, Vector2 size, std::string_view path,
               Color fallback) {
    // With a sprite the tint is white, which leaves its colours unchanged; without one the image
    // is a plain block of the fallback colour.
    std::shared_ptr<Sprite> sprite = MenuSprite(path);
    return UiFactory::CreateImage(std::move(name), parent, at, size, sprite,
                                  sprite ? Color::white() : fallback);
}

skyMove* BuildSky(Transform* parent) {
    RectTransform* holder = UiFactory::CreateRect("sky", parent, {}, {kSkyWidth, kSkyHeight});
    auto* sky = holder->gameObject()->AddComponent<skyMove>();
    const Color fallback(0.35f, 0.5f, 0.7f, 1.0f);
    sky->Pos =
        Picture("sky 1", holder->transform(), {}, {kSkyWidth, kSkyHeight}, "menu/sky", fallback)
            ->rectTransform();
    // Starts one full width to the right of the first strip, so the two meet edge to edge.
    sky->Pos2 = Picture("sky 2", holder->transform(), {kSkyWidth, 0}, {kSkyWidth, kSkyHeight},
                        "menu/sky", fallback)
                    ->rectTransform();
    return sky;
}

// The sky as a wall behind the 3D preview, filling the camera's view at `distance`.
skyMove* BuildWorldSky(Transform* camera, float distance) {
    Canvas* canvas = UiFactory::CreateCanvas("sky canvas");
    canvas->renderMode = RenderMode::WorldSpace;
    Transform* t = canvas->transform();
    // Tall enough for a camera that widens its view up to 60 degrees on narrow screens.
    const float height = 2.0f * distance * std::tan(30.0f * 3.14159265f / 180.0f);
    canvas->rectTransform()->sizeDelta = {kSkyWidth, kSkyHeight};
    // Scales the canvas to the view's height plus a tenth as margin. At distance 10 the view is
    // about 11.55 high, so 1300 canvas units shrink to about 12.7 world units, a scale near
    // 0.0098.
    const float scale = height * 1.1f / kSkyHeight;
    // The camera's pose is read once, so the camera has to be in place before the frame is built.
    // Sharing its rotation keeps the wall square to the view.
    t->SetPosition(camera->position() + camera->forward() * distance);
    t->SetRotation(camera->rotation());
    t->SetLocalScale({scale, scale, scale});
    return BuildSky(t);
}

void BuildTopBar(Transform* root, const MenuFrameSetup& setup, MenuFrame& f) {
    Image* bar = MenuPanel("UI", root, {}, {1920, kBarHeight});
    RectTransform* r = bar->rectTransform();
    // Anchored to both top corners, the bar takes its width from the parent: a sizeDelta of 0 in x
    // means exactly as wide, which replaces the 1920 given above. The pivot on the top edge makes
    // it hang down from there.
    r->anchorMin = {0.0f, 1.0f};
    r->anchorMax = {1.0f, 1.0f};
    r->pivot = {0.5f, 1.0f};
    r->sizeDelta = {0.0f, kBarHeight};
    r->SetAnchoredPosition({0.0f, 0.0f});
    Transform* t = bar->transform();
    UI* ui = bar->gameObject()->AddComponent<UI>();
    f.ui = ui;
    auto* click = bar->gameObject()->AddComponent<AudioSource>();
    click->clip = AudioClip::Load("sounds/ui/click");
    click->spatialBlend = 0.0f;
    ui->audioS = click;

    // The running left edge of the row. The back button covers 30 to 230 and moves it to 260;
    // without a back scene the rank icon and nickname start at 30 and f.back is not set.
    float x = 30.0f;
    if (!setup.backScene.empty()) {
        Button* back = MenuButton("back", t, {}, {200, 84}, "Назад", "Back");
        Anchor(back->gameObject()->GetComponent<RectTransform>(), {0.0f, 0.5f}, {x + 100.0f, 0.0f});
        // Copied into a string of its own, because the click comes long after the setup may be
        // gone.
        const std::string scene(setup.backScene);
        const Ref<UI> uiRef(ui);
        back->onClick.AddListener([uiRef, scene] {
            if (UI* u = uiRef.get()) {
                u->PlayAudio();
                UI::loading(scene);
            }
        });
        f.back = back;
        x += 230.0f;
    }
    Image* rank = UiFactory::CreateImage("rankIcon", t, {}, {64, 64});
    Anchor(rank->rectTransform(), {0.0f, 0.5f}, {x + 40.0f, 0.0f});
    ui->rankIcon = rank;
    // Room for a nickname of the full 16 characters.
    Text* nik = UiFactory::CreateText("nik", t, {}, {310, 60}, "", 32, TextAnchor::MiddleLeft);
    Anchor(nik->rectTransform(), {0.0f, 0.5f}, {x + 100.0f + 155.0f, 0.0f});
    // Slot 0 is the nickname; the currencies fill slots 1 to 3 in the loop below.
    ui->bottom[0] = nik;
    if (!setup.titleRu.empty()) {
        // Between the nickname and the currencies even on a 4:3 screen.
        Text* title = MenuLabel("title", t, {}, {340, 70}, setup.titleRu, setup.titleEn, 40);
        Anchor(title->rectTransform(), {0.5f, 0.5f}, {0.0f, 0.0f});
    }
    // The currencies from the right edge: cr, kr, vb.
    const char* coins[] = {"menu/coin0", "menu/coin1", "menu/coin2"};
    const Color fallback[] = {Color(0.95f, 0.75f, 0.2f, 1), Color(0.7f, 0.8f, 0.9f, 1),
                              Color(0.5f, 0.85f, 0.4f, 1)};
    for (int i = 0; i < 3; ++i) {
        // The right end of each group, measured from the bar's right edge: -450, -245 and -40 for
        // i = 0, 1 and 2. Every coin and its value are placed back from there, so the row stays at
        // the right on any screen width.
        const float right = -40.0f - static_cast<float>(2 - i) * 205.0f;
        Image* coin = Picture(std::string("coin ") + std::to_string(i), t, {}, {52, 52}, coins[i],
                              fallback[i]);
        Anchor(coin->rectTransform(), {1.0f, 0.5f}, {right - 165.0f, 0.0f});
        Text* value = UiFactory::CreateText(std::string("currency ") + std::to_string(i), t, {},
                                            {125, 56}, "", 32, TextAnchor::MiddleLeft);
        Anchor(value->rectTransform(), {1.0f, 0.5f}, {right - 65.0f, 0.0f});
        ui->bottom[static_cast<size_t>(i + 1)] = value;
    }
}

// "empty" holds the loading animation, hidden until a scene is on its way.
void BuildLoadingAnimation(Transform* root) {
    RectTransform* empty = UiFactory::CreateRect("empty", root, {}, {});
    empty->Stretch();
    Image* dim = UiFactory::CreateImage("loading", empty->transform(), {}, {}, nullptr,
                                        Color(0.0f, 0.0f, 0.0f, 0.6f));
    dim->rectTransform()->Stretch();
    // Reuses the spinner component with the menu's ring pictures instead of the arcs that
    // BuildLoading paints.
    auto* spin = dim->gameObject()->AddComponent<loading>();
    const Color ring(1.0f, 0.27f, 0.0f, 1.0f);
    spin->load1 =
        Picture("load1", dim->transform(), {}, {160, 160}, "menu/ring", ring)->transform();
    Image* inner = Picture("load2", dim->transform(), {}, {100, 100}, "menu/ring", Color::white());
    spin->load2 = inner->transform();
    // Only the cover is switched off; the holder stays active, so activating "loading" is enough
    // to show it.
    dim->gameObject()->SetActive(false);
}

GameObject* BuildErrorPanel(Transform* root) {
    RectTransform* holder = UiFactory::CreateRect("errorPanel", root, {}, {});
    holder->Stretch();
    Image* shade = UiFactory::CreateImage("error", holder->transform(), {}, {}, nullptr,
                                          Color(0.0f, 0.0f, 0.0f, 0.65f));
    shade->rectTransform()->Stretch();
    Image* panel = MenuDialog("panel", shade->transform(), {900, 360});
    MenuLabel("Text", panel->transform(), {0, 60}, {820, 160}, "Ошибка загрузки данных",
              "The game data could not be loaded", 44);
    Button* ok = MenuButton("ok", panel->transform(), {0, -110}, {260, 90}, "Закрыть", "Close");
    // The handler holds a Ref and checks it on the click, so it does nothing when the shade no
    // longer exists.
    const Ref<GameObject> shadeRef(shade->gameObject());
    ok->onClick.AddListener([shadeRef] {
        if (GameObject* s = shadeRef.get()) s->SetActive(false);
    });
    shade->gameObject()->SetActive(false);
    // The holder is returned, but it stays active and the hidden object is its child "error":
    // showing the message means activating that child, and the button switches the same one off
    // again.
    return holder->gameObject();
}

}  // namespace

void Anchor(RectTransform* rect, Vector2 anchor, Vector2 position) {
    // With both anchors on one point the rect keeps its size when the parent is resized, and the
    // position counts from that point.
    rect->anchorMin = rect->anchorMax = anchor;
    rect->SetAnchoredPosition(position);
}

MenuFrame BuildMenuFrame(const MenuFrameSetup& setup) {
    MenuFrame f;
    // With a camera the sky stands in the world behind the preview; otherwise it gets a canvas of
    // its own, apart from the menu's.
    if (setup.camera) {
        f.sky = BuildWorldSky(setup.camera, setup.distance);
    } else {
        Canvas* back = UiFactory::CreateCanvas("sky canvas", -10);
        f.sky = BuildSky(back->transform());
    }
    f.canvas = UiFactory::CreateCanvas("Canvas");
    Transform* root = f.canvas->transform();
    RectTransform* content = UiFactory::CreateRect("content", root, {}, {});
    content->Stretch();
    // Shorter by the bar's 120 and lowered by half of that, so only the top edge moves: on a
    // canvas 1080 high the content is 960 high and still ends at the bottom.
    content->sizeDelta = {0.0f, -kBarHeight};
    content->SetAnchoredPosition({0.0f, -kBarHeight * 0.5f});
    f.content = content->transform();
    // The call order is the sibling order, from back to front: content, bar, error panel, loading
    // cover. Swapping the calls would change which part covers which.
    BuildTopBar(root, setup, f);
    f.errorPanel = BuildErrorPanel(root);
    BuildLoadingAnimation(root);
    return f;
}

}  // namespace kravix
