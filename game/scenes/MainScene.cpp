/*
 * Assembles the main menu in code: a lit stage with a camera, the menu frame, the object that
 * carries the soldier, and the widgets around it. BuildMainMenu runs the order: the stage comes
 * first because the frame needs its camera, then the builders hang their widgets on the frame's
 * content or canvas root and store handles in the shared main component. Click handlers hold Refs
 * and test them before use, so a click that outlives its target does nothing to it. Panels start
 * hidden, and the settings screen is built only on demand.
 */
#include "game/scenes/MainScene.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/character/camera/CamerValues.h"
#include "game/common/Localized.h"
#include "game/controls/layout/UISettings.h"
#include "game/controls/settings/SettingsScreen.h"
#include "game/controls/settings/Settinhs.h"
#include "game/match/scenes/SessionManager.h"
#include "game/common/MenuSprites.h"
#include "game/menus/MenuStyle.h"
#include "game/menus/PreviewCamera.h"
#include "game/menus/PreviewTurn.h"
#include "game/menus/UI.h"
#include "game/menus/main.h"
#include "game/profile/gameData.h"
#include "game/scenes/GameScenes.h"

namespace kravix {
namespace {

// Distance in front of the origin, along positive z, at which the preview camera stands.
constexpr float kCameraDistance = 5.2f;

// Returns the camera's transform, which BuildMainMenu passes to the menu frame. The person object
// is left at the origin, so the stand and the camera are both placed around that point.
Transform* BuildStage() {
    GameObject* sun = GameObject::Create("Directional Light");
    // The game's sun, from over the viewer's shoulder so the soldier's front is lit.
    sun->transform()->SetRotation(Quaternion::Euler(45.0f, 150.0f, 0.0f));
    sun->AddComponent<Light>();
    // The stand the soldier is shown on: a dark plinth with an accent rim.
    const auto part = [](const char* name, std::shared_ptr<Mesh> mesh, Vector3 at, Color c) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto m = std::make_shared<Material>();
        m->color = c;
        go->AddComponent<MeshRenderer>(std::move(mesh), m);
    };
    // Centred at -0.1 and 0.2 tall, the plinth spans -0.2 to 0, so its top is level with the
    // origin. The rim is slightly wider, 0.85 against 0.8, and shows as a ring around the lower
    // edge.
    part("stand", Meshes::Cylinder(0.8f, 0.2f, 48), {0.0f, -0.1f, 0.0f},
         Color(0.16f, 0.17f, 0.2f, 1.0f));
    part("stand rim", Meshes::Cylinder(0.85f, 0.06f, 48), {0.0f, -0.17f, 0.0f},
         Color(1.0f, 0.27f, 0.0f, 1.0f));
    GameObject* eye = GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    eye->AddComponent<PreviewCamera>();
    // In front of the soldier, looking back at him from chest height.
    eye->transform()->SetPosition({0.0f, 1.05f, kCameraDistance});
    // The yaw of 180 turns the camera back toward the origin. One degree of pitch lowers the line
    // of sight by about 0.09 over 5.2 units, so it crosses the stand's axis near height 0.96.
    eye->transform()->SetRotation(Quaternion::Euler(1.0f, 180.0f, 0.0f));
    return eye->transform();
}

// Does `action` with the click sound of the top bar.
std::function<void()> Clicked(const Ref<UI>& ui, std::function<void()> action) {
    // The sound is started before the action, which may load another scene. If the UI is gone the
    // action still runs, only silently, so actions that need the UI test it again themselves.
    return [ui, action = std::move(action)] {
        if (UI* u = ui.get()) u->PlayAudio();
        action();
    };
}

// A column button that loads a scene. Whether the scene exists is asked once, while building: a
// missing one gives a button with the disabled look and no listener. The name is captured by
// value, so it outlives the caller's string.
void SceneButton(Transform* column, const char* name, float y, const char* ru, const char* en,
                 std::string scene, const Ref<UI>& ui, Vector2 size = {440, 80}) {
    const bool exists = SceneManager::HasScene(scene);
    Button* b = MenuButton(name, column, {0, y}, size, ru, en,
                           exists ? ButtonLook::Normal : ButtonLook::Disabled);
    if (!exists) return;
    b->onClick.AddListener(Clicked(ui, [ui, scene] {
        if (UI* u = ui.get()) u->LoadScene(scene);
    }));
}

// Classes are numbered from 1 for the picture path and for main::set, while the label arrays and
// classBut count from 0, hence n - 1 below.
void BuildClassButtons(Transform* content, main* m, const Ref<UI>& ui) {
    RectTransform* column = UiFactory::CreateRect("classes", content, {}, {260, 880});
    Anchor(column, {0.0f, 0.5f}, {170.0f, 0.0f});
    const char* ru[] = {"Штурмовик", "Медик", "Инженер", "Снайпер"};
    const char* en[] = {"Assault", "Medic", "Engineer", "Sniper"};
    const Ref<main> menu(m);
    for (int32_t n = 1; n <= 4; ++n) {
        // Rows are 195 apart and nearly centred on the column: 292, 97, -98 and -293 for classes 1
        // to 4. The icon sits 20 above its row, leaving room for the label beneath.
        const float y = 292.0f - static_cast<float>(n - 1) * 195.0f;
        // Without a picture the image stays a plain dark grey tile, so the class can still be
        // chosen. White leaves a loaded picture untinted.
        std::shared_ptr<Sprite> idle = MenuSprite(ClassButtonPath(n, false));
        Image* icon = UiFactory::CreateImage("class " + std::to_string(n), column->transform(),
                                             {0, y + 20}, {140, 140}, idle,
                                             idle ? Color::white() : Color(0.3f, 0.3f, 0.35f, 1));
        // Pressed, the picture darkens; the selected class keeps its own picture.
        auto* b = icon->gameObject()->AddComponent<Button>();
        b->targetGraphic = icon;
        b->onClick.AddListener(Clicked(ui, [menu, n] {
            if (main* mm = menu.get()) mm->set(n);
        }));
        MenuLabel("label", icon->transform(), {0, -92}, {250, 44}, ru[n - 1], en[n - 1], 30);
        // Gives main the icon of this class, in the slot matching its number less one.
        m->classBut[static_cast<size_t>(n - 1)] = icon;
    }
}

// The settings screen is built the first time it is asked for: a menu visit that never opens it
// does not carry its many hidden widgets through every frame's layout.
Settinhs* SettingsOf(Transform* root, std::shared_ptr<Ref<Settinhs>> built) {
    // The holder is shared with the MainMenu result, so both see the same screen. If the screen
    // has been destroyed the Ref reads null and the next click builds a new one.
    if (Settinhs* s = built->get()) return s;
    SettingsScreenSetup setup;
    setup.layout = UISettings::Shared();
    // The loader is registered before the load that follows, which asks for that type.
    RegisterCamerValuesLoader();
    setup.camera = Resources::Load<CamerValues>("camera/values");
    setup.mixer = AudioMixer::Load("sounds/mixer");
    // The new screen is already among root's children when they are counted below. With 8 children
    // it moves from index 7 to 5, leaving two siblings above it. The max keeps the index from
    // going negative when root has fewer than three.
    Settinhs* settings = BuildSettingsScreen(root, setup);
    // The menu has its own settings button.
    if (settings->setBut) settings->setBut->gameObject()->SetActive(false);
    // Under the loading animation and the error panel.
    settings->transform()->SetSiblingIndex(std::max(0, root->childCount() - 3));
    *built = settings;
    return settings;
}

// Scene buttons are 80 tall and 88 apart, leaving gaps of 8. The settings button takes the same
// spacing at y 8, between statistics and about, so inserting a row means shifting those below it.
void BuildMenuColumn(Transform* content, Transform* root, std::shared_ptr<Ref<Settinhs>> settings,
                     const Ref<UI>& ui) {
    RectTransform* column = UiFactory::CreateRect("menu", content, {}, {460, 900});
    Anchor(column, {1.0f, 0.5f}, {-270.0f, 0.0f});
    Transform* c = column->transform();
    SceneButton(c, "sclad", 360, "Инвентарь", "Inventory", "sclad", ui);
    SceneButton(c, "shop", 272, "Магазин", "Shop", "shop", ui);
    SceneButton(c, "contract", 184, "Награды", "Rewards", "contract", ui);
    SceneButton(c, "states", 96, "Статистика", "Statistics", "states", ui);
    // Settings open over the menu instead of loading a scene, so this button has its own handler.
    // The handler copies the shared holder, which keeps it alive as long as the button's listener.
    Button* set = MenuButton("settings", c, {0, 8}, {440, 80}, "Настройки", "Settings");
    const Ref<Transform> rootRef(root);
    set->onClick.AddListener(Clicked(ui, [rootRef, settings] {
        if (Transform* r = rootRef.get()) SettingsOf(r, settings)->OpenSetting();
    }));
    SceneButton(c, "about", -80, "Об игре", "About", "about", ui);
    SceneButton(c, "polygon", -168, "Полигон", "Training", std::string(kTrainingScene), ui);
    // The same rule as in SceneButton, written out here because play needs the primary look and a
    // larger font.
    const bool lobby = SceneManager::HasScene(std::string(kLobbyScene));
    Button* play = MenuButton("play", c, {0, -310}, {440, 150}, "ИГРАТЬ", "PLAY",
                              lobby ? ButtonLook::Primary : ButtonLook::Disabled, 56);
    if (lobby)
        play->onClick.AddListener(Clicked(ui, [ui] {
            if (UI* u = ui.get()) u->LoadScene(std::string(kLobbyScene));
        }));
}

// Builds the editor hidden and hands its parts to main. The Done button only calls
// main::nikChange; apart from the 16 character cap on the field, no check of the name is made
// here.
void BuildNicknameEditor(Transform* root, main* m, const Ref<UI>& ui) {
    Image* shade =
        UiFactory::CreateImage("nikEd", root, {}, {}, nullptr, Color(0.0f, 0.0f, 0.0f, 0.6f));
    shade->rectTransform()->Stretch();
    Image* panel = MenuDialog("panel", shade->transform(), {980, 470});
    Transform* p = panel->transform();
    MenuLabel("title", p, {0, 165}, {900, 70}, "Введите ник", "Enter your nickname", 44);
    InputField* input = UiFactory::CreateInputField("nikinp", p, {0, 55}, {700, 90}, "");
    input->characterLimit = 16;
    // The hint is set only when the placeholder is a Text; a null or another kind of graphic makes
    // the cast null and is skipped.
    if (Text* hint = dynamic_cast<Text*>(input->placeholder.get())) {
        hint->SetText("Ник");
        Localize(hint, "Nickname");
    }
    Text* error = MenuLabel("error", p, {0, -35}, {900, 50}, "Ник должен быть длиннее 2 символов",
                            "A nickname needs 3 characters or more", 30);
    error->color = Color(1.0f, 0.35f, 0.3f, 1.0f);
    error->gameObject()->SetActive(false);
    const Ref<main> menu(m);
    Button* ok = MenuButton("ok", p, {150, -150}, {280, 96}, "Готово", "Done", ButtonLook::Primary);
    ok->onClick.AddListener(Clicked(ui, [menu] {
        if (main* mm = menu.get()) mm->nikChange();
    }));
    // A player who has a nickname may keep it; the first one must be chosen.
    Button* cancel = MenuButton("cancel", p, {-150, -150}, {280, 96}, "Отмена", "Cancel");
    // The saved nickname is read at the moment of the click, not when the panel is built. While it
    // is empty, Cancel makes its sound but the editor stays open.
    const Ref<GameObject> shadeRef(shade->gameObject());
    cancel->onClick.AddListener(Clicked(ui, [shadeRef] {
        if (GameObject* s = shadeRef.get(); s && !gameData::nikname.empty()) s->SetActive(false);
    }));
    // From here on main can reach the editor, its error line and the input text.
    m->nikEd = shade->gameObject();
    m->error = error->gameObject();
    m->nikinp = input;
    shade->gameObject()->SetActive(false);
}

// Nothing here decides whether an update exists: the panel is built hidden and main receives it
// through updatePanel. Its full-screen shade is the object switched on and off, so the dialog
// inside follows.
void BuildUpdatePanel(Transform* root, main* m, const Ref<UI>& ui) {
    Image* shade =
        UiFactory::CreateImage("updatePanel", root, {}, {}, nullptr, Color(0.0f, 0.0f, 0.0f, 0.6f));
    shade->rectTransform()->Stretch();
    Image* panel = MenuDialog("panel", shade->transform(), {980, 420});
    Transform* p = panel->transform();
    MenuLabel("title", p, {0, 120}, {900, 70}, "Доступна новая версия", "A new version is out", 44);
    MenuLabel("text", p, {0, 20}, {900, 80}, "Обновите игру в магазине приложений",
              "Update the game from the store", 32);
    Button* update =
        MenuButton("update", p, {150, -120}, {280, 96}, "Обновить", "Update", ButtonLook::Primary);
    // OpenMarket is static, so no Ref to the menu is needed. The panel stays open afterwards; only
    // Later hides it.
    update->onClick.AddListener(Clicked(ui, [] { main::OpenMarket(); }));
    Button* later = MenuButton("later", p, {-150, -120}, {280, 96}, "Позже", "Later");
    const Ref<GameObject> shadeRef(shade->gameObject());
    later->onClick.AddListener(Clicked(ui, [shadeRef] {
        if (GameObject* s = shadeRef.get()) s->SetActive(false);
    }));
    m->updatePanel = shade->gameObject();
    shade->gameObject()->SetActive(false);
}

}  // namespace

// The order of the builders matters, since later siblings are drawn over earlier ones. The frame
// must supply a UI with a Text in bottom[0], a content rect, a canvas and an error panel, as all
// of them are used directly.
MainMenu BuildMainMenu() {
    MainMenu result;
    // Started from here (tests, --scene main) the menu still has its session object.
    GameObject::Create("SessionManager")->AddComponent<SessionManager>();
    Transform* eye = BuildStage();
    MenuFrameSetup setup;
    setup.camera = eye;
    MenuFrame f = BuildMenuFrame(setup);
    result.frame = f;
    const Ref<UI> ui(f.ui);

    GameObject* person = GameObject::Create("person");
    // Three-quarters to the viewer, so the weapon shows its side.
    person->transform()->SetRotation(Quaternion::Euler(0.0f, 208.0f, 0.0f));
    // main's handles are filled in after the component is added, some here and the rest in the
    // builders, so code in main that relies on them has to run later than its creation.
    auto* m = GameObject::Create("main")->AddComponent<main>();
    m->person = person->transform();
    result.menu = m;

    // The nickname in the top bar opens its editor.
    Text* nik = f.ui->bottom[0].get();
    auto* nikBut = nik->gameObject()->AddComponent<Button>();
    // No transition, so the nickname does not change its look when pressed. The text must also be
    // a raycast target, or the button on it would get no clicks.
    nikBut->transition = Transition::None;
    nik->raycastTarget = true;
    const Ref<main> menu(m);
    nikBut->onClick.AddListener(Clicked(ui, [menu] {
        if (main* mm = menu.get()) mm->nikCl();
    }));
    m->nik = nik;

    // Dragging across the middle of the screen turns the soldier.
    RectTransform* turn = UiFactory::CreateRect("preview", f.content, {}, {700, 900});
    auto* turner = turn->gameObject()->AddComponent<PreviewTurn>();
    turner->target = person->transform();
    // Fully transparent, it is there only to give the drag area a surface the pointer can hit.
    auto* hit = turn->gameObject()->AddComponent<Image>();
    hit->color = Color(0, 0, 0, 0);

    // Added after the preview area, so the buttons lie above it and keep their own clicks where
    // they overlap.
    BuildClassButtons(f.content, m, ui);
    Transform* root = f.canvas->transform();
    // The holder must exist before the menu column is built, because the settings handler copies
    // this pointer.
    result.settings = std::make_shared<Ref<Settinhs>>();
    BuildMenuColumn(f.content, root, result.settings, ui);
    BuildNicknameEditor(root, m, ui);
    BuildUpdatePanel(root, m, ui);
    // Overlays last, so they cover everything.
    f.errorPanel->transform()->SetAsLastSibling();
    if (GameObject* empty = GameObject::Find("empty")) empty->transform()->SetAsLastSibling();
    return result;
}

}  // namespace kravix
