/*
 * Builds the armoury screen: a small 3D stage with a soldier's anchor, and over it a menu frame
 * with tabs, a scrolling shelf, three weapon slots and camouflage panels. BuildScladScene makes
 * the stage first, because the menu frame needs its camera, then creates the sclad component and
 * fills its fields as each widget is made. Clicks travel the other way, through callbacks that
 * hold a Ref to sclad and check it before calling. What the widgets show afterwards is up to
 * sclad; here they only get their place, starting visibility and wiring.
 */
#include "game/scenes/ScladScene.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "game/economy/Pictures.h"
#include "game/economy/ScreenTexts.h"
#include "game/economy/sclad.h"
#include "game/menus/MenuScreen.h"

namespace kravix {
namespace {

// Every prop gets a material of its own, so changing the colour of one leaves the others alone.
// `at` is relative to the parent when there is one.
void Prop(const std::string& name, const Vector3& at, std::shared_ptr<Mesh> mesh, Color c,
          Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto m = std::make_shared<Material>();
    m->color = c;
    go->AddComponent<MeshRenderer>(std::move(mesh), m);
}

// The preview stage: a camera, the sun, a round stand, and the anchor the soldier stands on; the
// menus' sky is the backdrop.
Transform* BuildStage(Transform*& camera) {
    // Hands back two transforms: the soldier's anchor as the result and the camera through the
    // reference parameter.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0.0f, 1.05f, -4.2f});
    // Pitched 4 degrees down from a height of 1.05 and 4.2 away, the view's centre line drops
    // about 0.29 and crosses the stage's middle at a height of roughly 0.76.
    cam->transform()->SetRotation(Quaternion::Euler(4.0f, 0.0f, 0.0f));
    auto* view = cam->AddComponent<Camera>();
    view->fieldOfView = 40.0f;
    view->clearFlags = CameraClearFlags::SolidColor;
    view->backgroundColor = Color(0.1f, 0.12f, 0.16f, 1.0f);
    camera = cam->transform();
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->SetRotation(Quaternion::Euler(45.0f, -35.0f, 0.0f));
    sun->AddComponent<Light>();
    GameObject* stage = GameObject::Create("stage");
    Prop("platform", {0.0f, -0.05f, 0.0f}, Meshes::Cylinder(0.8f, 0.1f),
         Color(0.22f, 0.24f, 0.28f, 1.0f), stage->transform());
    // Wider than the platform and set 0.02 lower, so its edge shows around it as a coloured ring.
    Prop("platform rim", {0.0f, -0.07f, 0.0f}, Meshes::Cylinder(0.86f, 0.08f),
         Color(0.6f, 0.25f, 0.08f, 1.0f), stage->transform());
    GameObject* pers = GameObject::Create("pers", stage->transform());
    // The camera looks along +z from negative z, so the anchor is turned by 180 degrees for the
    // soldier to face it.
    pers->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    return pers->transform();
}

}  // namespace

sclad* BuildScladScene() {
    Transform* camera = nullptr;
    Transform* pers = BuildStage(camera);
    MenuFrameSetup setup;
    setup.titleRu = "Склад";
    setup.titleEn = "Armoury";
    setup.backScene = "main";
    setup.camera = camera;
    MenuFrame menu = BuildMenuFrame(setup);
    Transform* area = menu.content;
    Transform* screen = menu.canvas->transform();
    GameObject* controller = GameObject::Create("sclad");
    // The component is added before the widgets because their callbacks need it. Its fields are
    // still unfilled at this point, so it must not depend on them while it is being added.
    auto* s = controller->AddComponent<sclad>();
    Ref<sclad> self = s;
    Shelf f = BuildShelf(
        area, {kWeaponsTabText, kSkinsTabText, kKamoTabText},
        [self](int32_t n) {
            if (self) self->set(n);
        },
        [self](int32_t i) {
            if (self) self->navigSel(i);
        },
        250.0f, {710, 600}, {350, 162});
    s->pers = pers;
    s->classBut = f.classBut;
    s->butNavig = f.tabs;
    s->scroll = f.scroll;
    s->zona = f.content;
    s->grid = f.grid;
    // Marks the first tab as the chosen one at the start, which relies on the shelf returning at
    // least one tab.
    s->butNavig[0]->color = Color(kMenuAccent);

    // The drag area turns the soldier; it lies under every panel of the right side.
    Image* drag = UiFactory::CreateImage("weaponRotate", area, {}, {}, nullptr, Color(0, 0, 0, 0));
    drag->rectTransform()->anchorMin = {0.0f, 0.0f};
    drag->rectTransform()->anchorMax = {1.0f, 1.0f};
    // With anchors at opposite corners the offsets are margins: 900 from the left, 170 from the
    // bottom, 84 from the top. On an area of 1920 by 1080 that leaves 1020 by 826. The image is
    // fully transparent and serves only to receive the drag.
    drag->rectTransform()->SetOffsetMin({900, 170});
    drag->rectTransform()->SetOffsetMax({0, -84});
    // The same transform that `s->pers` holds, so dragging turns whatever is placed under the
    // anchor.
    drag->gameObject()->AddComponent<weaponRotate>()->target = pers;
    s->preview = drag->gameObject();

    RectTransform* bar = UiFactory::CreateRect("slots", area, {}, {710, 150});
    Pin(bar, {0.0f, 1.0f}, {170, -84});
    s->slotBar = bar->gameObject();
    const ScreenTextId slotNames[] = {kPrimaryText, kSecondaryText, kMeleeText};
    // Slots are 230 wide and start every 240, so the third ends at 2 * 240 + 230 = 710, exactly
    // the bar's width. The index ties together the name, the click handler and the `butWeapon`
    // entry, so a new slot needs all three extended.
    for (int32_t i = 0; i < 3; ++i) {
        Image* back =
            UiFactory::CreateImage("slot" + std::to_string(i), bar->transform(), {}, {230, 150});
        Pin(back->rectTransform(), {0.0f, 1.0f}, {240.0f * i, 0});
        auto* b = back->gameObject()->AddComponent<Button>();
        // `i` is captured by value, so each button keeps its own number after the loop has moved
        // on.
        b->onClick.AddListener([self, i] {
            if (!self) return;
            if (i == 0) self->OsnovClick();
            if (i == 1) self->DopClick();
            if (i == 2) self->BbClick();
        });
        s->butWeapon[i].button = b;
        s->butWeapon[i].back = back;
        s->butWeapon[i].view = CreateEntryView(back->transform(), {230, 150});
        const TextPair name = ScreenTexts(slotNames[i]);
        MenuLabel("slot", back->transform(), {-50, 58}, {120, 26}, name.ru, name.en, 20,
                  TextAnchor::MiddleLeft)
            ->color = Color(0.75f, 0.75f, 0.78f, 1.0f);
    }

    Image* stats =
        UiFactory::CreateImage("weaponStats", area, {}, {340, 200}, nullptr, kPanelColour);
    Pin(stats->rectTransform(), {1.0f, 1.0f}, {-20, -84});
    s->weaponStats = stats->gameObject();
    s->statsText =
        Label("statsText", stats->transform(), {}, {310, 180}, "", 24, TextAnchor::MiddleLeft);

    Image* kamo = UiFactory::CreateImage("kamoPanel", area, {}, {540, 130}, nullptr, kPanelColour);
    Pin(kamo->rectTransform(), {1.0f, 0.0f}, {-20, 20});
    auto* row = kamo->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 8;
    row->padding = {10, 10, 10, 10};
    // With expansion and size control off, entries keep the size they were made with and are
    // packed 8 apart instead of being stretched across the panel.
    row->childForceExpandWidth = false;
    row->childControlWidth = false;
    row->childControlHeight = false;
    s->kamoPanel = kamo->gameObject();
    s->kamoZona = kamo->rectTransform();
    // Starts hidden, and the marker created under it below is hidden along with it, so that one is
    // not switched off separately.
    kamo->gameObject()->SetActive(false);

    Image* tick =
        UiFactory::CreateImage("activeIcon", area, {}, {36, 36}, EconomyPicture("sclad/count0"));
    // The marker can lie on top of a shelf entry, and without this it would catch the clicks meant
    // for the entry.
    tick->raycastTarget = false;
    tick->gameObject()->SetActive(false);
    s->activeIcon = tick->rectTransform();
    Image* kamoTick = UiFactory::CreateImage("kamoActiveIcon", kamo->transform(), {}, {28, 28},
                                             EconomyPicture("sclad/count0"));
    kamoTick->raycastTarget = false;
    // The layout leaves the marker where it is put.
    kamoTick->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    s->kamoActiveIcon = kamoTick->rectTransform();

    const TextPair hint = ScreenTexts(kNoKamoText);
    // Parented to the scroll itself and not to its content, so the hint does not take a place
    // among the shelf's entries.
    Text* empty =
        MenuLabel("emptyHint", f.scroll->transform(), {0, 0}, {640, 200}, hint.ru, hint.en, 30);
    empty->color = Color(0.8f, 0.8f, 0.84f, 1.0f);
    empty->gameObject()->SetActive(false);
    s->emptyHint = empty->gameObject();

    // These three go on the canvas instead of the content area and are made last, so they are
    // drawn over the shelf and the slots.
    s->kamoBuy = CreateBuyPanel(screen, kBuyKamoText, [self] {
        if (self) self->buyKamo();
    });
    s->noMoney = CreateMessagePanel(screen);
    s->notAnim = CreatePurchaseNotice(screen);
    return s;
}

}  // namespace kravix
