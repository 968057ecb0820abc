/*
 * Builds two playable yards, one for training and one for the mission. Both builders register the
 * soldier template, fill the shared room state, lay out the slabs, create the soldier, and then
 * build the player's view from that room and point its input at him. Training adds dummies, a
 * moving platform, an exit button and class icons that work. Later clicks reach the objects
 * through Refs, and the chosen class goes into gameData, which outlives the scene.
 */
#include "game/scenes/TrainingScene.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/SurfaceMaterials.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/character/camera/CamHandler.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/common/Localized.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/input/Movement.h"
#include "game/controls/settings/Settinhs.h"
#include "game/controls/touch/pauseBut.h"
#include "game/explosives/ExplosiveTemplates.h"
#include "game/match/training/MovePlatform.h"
#include "game/match/training/Polygon.h"
#include "game/match/training/PolygonManager.h"
#include "game/match/training/TrainingProps.h"
#include "game/profile/gameData.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/PlayerView.h"

namespace kravix {
namespace {

// A box of a named surface material; its tag tells the shooting code which impact to show.
void Slab(const SurfaceMaterials& looks, const std::string& name, const Vector3& at,
          const Vector3& size, std::string_view material) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    // The collider and the mesh get the same size, so what is hit matches what is drawn.
    go->AddComponent<BoxCollider>(size);
    std::shared_ptr<Material> m = std::make_shared<Material>();
    // A material name that is not in the table still gives a solid slab, with a plain new Material
    // and the default tag. A known name shares the table's material instead of copying it, so a
    // change made through one slab's renderer would show on the others of that surface.
    if (const SurfaceMaterial* s = looks.Find(material)) {
        go->tag = s->surface;
        m = s->material;
    }
    go->AddComponent<MeshRenderer>(Meshes::Box(size), std::move(m));
}

void Sun() {
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->SetRotation(Quaternion::Euler(45.0f, -30.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->color = Color(1.0f, 0.93f, 0.84f, 1.0f);
    light->intensity = 1.25f;
}

void BuildYard() {
    Sun();
    const auto looks = SurfaceMaterials::Load();
    const float x = kTrainingStartX;
    // The slab is 1 high and centred at y -0.5, so its top is at 0, the height where the soldier
    // and dummies are placed. In z it covers 4 - 22 = -18 to 4 + 22 = 26, exactly where the near
    // and far walls stand.
    Slab(*looks, "floor", {x, -0.5f, 4.0f}, {50.0f, 1.0f, 44.0f}, "concrete");
    // The wood and metal walls meet at the middle and cover 16 units each way. At z 20 they stand
    // behind the dummy rows (8 and 12) and the platform (16), so shots that pass the targets land
    // on them.
    Slab(*looks, "wood wall", {x - 8.0f, 2.0f, 20.0f}, {16.0f, 4.0f, 0.5f}, "wood");
    Slab(*looks, "metal wall", {x + 8.0f, 2.0f, 20.0f}, {16.0f, 4.0f, 0.5f}, "metal");
    Slab(*looks, "stone wall left", {x - 25.0f, 2.0f, 4.0f}, {0.5f, 4.0f, 44.0f}, "brick");
    Slab(*looks, "stone wall right", {x + 25.0f, 2.0f, 4.0f}, {0.5f, 4.0f, 44.0f}, "brick");
    // The ends close the yard: the floor stops there.
    Slab(*looks, "stone wall far", {x, 2.0f, 26.0f}, {50.0f, 4.0f, 0.5f}, "plaster");
    Slab(*looks, "stone wall near", {x, 2.0f, -18.0f}, {50.0f, 4.0f, 0.5f}, "plaster");
    Slab(*looks, "wood crate", {x - 4.0f, 0.5f, 2.0f}, {1.0f, 1.0f, 1.0f}, "wood_crate");
}

// The mission yard: a courtyard along the camera's track, the aim point's wall at its end.
void BuildMissionYard() {
    Sun();
    const auto looks = SurfaceMaterials::Load();
    const float x = kMissionStartX;
    const float z = kMissionStartZ;
    // The floor is centred 10 ahead of the start and 44 long, so it runs from z - 12 to z + 32,
    // where the near and far walls stand. With the start at 2818 that is 2806 to 2850, which holds
    // the whole camera track.
    Slab(*looks, "floor", {x, -0.5f, z + 10.0f}, {30.0f, 1.0f, 44.0f}, "concrete");
    Slab(*looks, "far wall", {x, 3.0f, z + 32.0f}, {30.0f, 6.0f, 0.5f}, "brick");
    Slab(*looks, "near wall", {x, 2.0f, z - 12.0f}, {30.0f, 4.0f, 0.5f}, "brick");
    Slab(*looks, "left wall", {x - 15.0f, 2.0f, z + 10.0f}, {0.5f, 4.0f, 44.0f}, "plaster");
    Slab(*looks, "right wall", {x + 15.0f, 2.0f, z + 10.0f}, {0.5f, 4.0f, 44.0f}, "plaster");
    Slab(*looks, "crate", {x - 4.0f, 0.5f, z + 8.0f}, {1.0f, 1.0f, 1.0f}, "wood_crate");
    Slab(*looks, "crate 2", {x + 5.0f, 0.5f, z + 14.0f}, {1.0f, 1.0f, 1.0f}, "wood_crate");
    Slab(*looks, "metal container", {x + 9.0f, 1.25f, z + 22.0f}, {4.0f, 2.5f, 2.0f}, "metal");
}

// Works on the shared room instance and creates only the assets it does not have yet, so a second
// visit reuses them. mGame is cleared on every call, so nothing left there by an earlier use
// carries over.
std::shared_ptr<MultiplayerRoomState> TrainingRoom() {
    std::shared_ptr<MultiplayerRoomState> room = MultiplayerRoomState::Instance();
    if (!room->r_manager) room->r_manager = std::make_shared<ResourcesManager>();
    if (!room->p_references) room->p_references = PlayerReferences::CreateAssets();
    if (!room->objPool) room->objPool = ObjectPooler::Load("pools/objectPool");
    room->mGame.reset();
    UseExplosiveTemplates(*room);
    return room;
}

// The player's own soldier at `at`, of the profile's class and loadout once his controller
// starts.
StatesManager* OwnSoldier(const std::shared_ptr<MultiplayerRoomState>& room, const Vector3& at) {
    GameObject* soldier = CreateSoldier();
    soldier->transform()->SetPosition(at);
    // The soldier object has to carry a StatesManager; both builders register the soldier template
    // before they come here.
    auto* st = soldier->GetComponent<StatesManager>();
    st->mState = room;
    st->isLocal = true;
    st->nikname = "player";
    return st;
}

}  // namespace

TrainingGround BuildTrainingGround() {
    TrainingGround g;
    RegisterSoldierTemplate();
    std::shared_ptr<MultiplayerRoomState> room = TrainingRoom();
    BuildYard();
    // The front row stands at x offsets -6, 0 and 6. The second row, 4 units further back, uses -3
    // and 3, so its dummies show through the gaps of the first.
    for (int i = 0; i < 3; ++i)
        g.dummies.emplace_back(BuildDummy(
            nullptr, {kTrainingStartX - 6.0f + 6.0f * static_cast<float>(i), 0.0f, kDummyRowZ},
            false));
    for (int i = 0; i < 2; ++i)
        g.dummies.emplace_back(BuildDummy(
            nullptr, {kTrainingStartX - 3.0f + 6.0f * static_cast<float>(i), 0.0f, kDummyRowZ + 4},
            true));
    g.platform = BuildMovingPlatform(nullptr, 0.1f, kDummyRowZ + 8.0f);

    StatesManager* st = OwnSoldier(room, {kTrainingStartX, 0.0f, kTrainingStartZ});
    g.soldier = st;

    PlayerView view = BuildPlayerView(*room);
    // The camera begins at the soldier's position instead of wherever it was created.
    view.camera->transform()->SetPosition(st->transform()->position());
    view.input->states = st;
    g.camera = view.camera;
    g.hud = view.hud;
    g.controls = view.controls;
    g.settings = view.settings;
    g.input = view.input;
    Transform* ui = view.canvas.get();
    // No room here: the scoreboard holds the player alone.
    if (Transform* rows = g.hud.team1Rows.get())
        BuildScoreRow(rows)->Init(gameData::nikname, gameData::rank, gameData::gameClass, true);

    auto* exitHolder = GameObject::Create("Polygon");
    auto* exit = exitHolder->AddComponent<Polygon>();
    // The exit leads to the inventory, where the player equips what he just tried.
    exit->exitScene = std::string(kScladScene);
    g.exit = exit;
    // Pinned to the top left under the health bar, so it stays on screen at any width, and put
    // under the settings so that their panel covers it. Dark like the rest of the HUD.
    Button* exitBut = UiFactory::CreateButton("exit", ui, {}, {180, 70}, Tr("Выход", "Exit"));
    RectTransform* exitRect = exitBut->gameObject()->GetComponent<RectTransform>();
    exitRect->anchorMin = exitRect->anchorMax = {0.0f, 1.0f};
    exitRect->pivot = {0.0f, 1.0f};
    exitRect->SetAnchoredPosition({20.0f, -175.0f});
    if (auto* panel = exitBut->gameObject()->GetComponent<Image>())
        panel->color = Color(0.0f, 0.0f, 0.0f, 0.6f);
    // The label is looked up by the child name "Text"; if that lookup finds nothing, the button
    // simply keeps its default text colour.
    if (Transform* label = exitBut->transform()->Find("Text"))
        if (auto* text = label->gameObject()->GetComponent<Text>()) text->color = Color::white();
    if (Settinhs* settings = g.settings.get()) {
        // Sibling indices compare only children of one parent, so climb from the settings
        // component to its ancestor directly under the canvas. Taking that ancestor's index puts
        // the button just before it: with the panel at 3, the button becomes 3 and the panel 4,
        // drawn on top. If the settings are not under this canvas, the climb ends at a root and
        // the button keeps its place.
        Transform* panel = settings->transform();
        while (panel->parent() && panel->parent() != ui)
            panel = panel->parent();
        if (panel->parent() == ui) exitBut->transform()->SetSiblingIndex(panel->GetSiblingIndex());
    }
    const Ref<Polygon> exitRef(exit);
    exitBut->onClick.AddListener([exitRef] {
        if (Polygon* p = exitRef.get()) p->Click();
    });

    // The pause panel's class icons rebuild the soldier as that class, as a round restart does
    // in a match; the profile keeps the choice.
    if (pauseBut* pause = g.controls.pause.get()) {
        // The listeners stay on the icon buttons and may outlast the soldier or the panel, so both
        // are held as Refs and tested at each click.
        const Ref<StatesManager> soldierRef(st);
        const Ref<pauseBut> pauseRef(pause);
        for (int i = 0; i < 4; ++i) {
            Image* icon = pause->clases[static_cast<size_t>(i)].get();
            Button* b = icon ? icon->gameObject()->GetComponent<Button>() : nullptr;
            // An icon slot without an image, or an image without a Button, is skipped and the
            // other classes still work.
            if (!b) continue;
            // Classes count from 1 while icons count from 0, so icon 0 selects class 1 and icon 3
            // class 4.
            b->onClick.AddListener([soldierRef, pauseRef, cls = i + 1] {
                StatesManager* s = soldierRef.get();
                // Clicking the current class changes nothing, so the soldier is not rebuilt for
                // it.
                if (!s || gameData::gameClass == cls) return;
                gameData::gameClass = cls;
                // Both class fields hold the new number before ChangeClass runs, and the panel's
                // StartRound comes last, once the soldier has changed.
                s->oldClass = cls;
                s->ChangeClass();
                if (pauseBut* p = pauseRef.get()) p->StartRound();
            });
        }
    }

    return g;
}

MissionGround BuildMissionGround() {
    MissionGround g;
    RegisterSoldierTemplate();
    std::shared_ptr<MultiplayerRoomState> room = TrainingRoom();
    BuildMissionYard();
    StatesManager* st = OwnSoldier(room, {kMissionStartX, 0.0f, kMissionStartZ});
    g.soldier = st;
    PlayerView view = BuildPlayerView(*room, true);
    view.input->states = st;
    // The mission needs the Movement kind of input. If the view made another kind, the cast gives
    // null and both input and camera stay empty, so callers should test them. The camera comes
    // from the input's own handler, not from the view's camera field as in training.
    g.input = dynamic_cast<Movement*>(view.input.get());
    g.camera = g.input ? g.input->cameraHandler : Ref<CamHandler>();
    g.controls = view.controls;
    g.hud = view.hud;
    return g;
}

}  // namespace kravix
