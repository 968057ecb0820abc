#include "game/scenes/TrainingScene.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/common/Localized.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/input/mina.h"
#include "game/controls/settings/Settinhs.h"
#include "game/match/training/MovePlatform.h"
#include "game/match/training/Polygon.h"
#include "game/match/training/PolygonManager.h"
#include "game/match/training/TrainingProps.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/PlayerView.h"

namespace kravix {
namespace {

void Slab(const std::string& name, const Vector3& at, const Vector3& size, const Color& c,
          const std::string& tag) {
    GameObject* go = GameObject::Create(name);
    go->tag = tag;
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>(size);
    auto m = std::make_shared<Material>();
    m->color = c;
    go->AddComponent<MeshRenderer>(Meshes::Box(size), m);
}

void BuildYard() {
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    sun->AddComponent<Light>();
    const float x = kTrainingStartX;
    Slab("floor", {x, -0.5f, 4.0f}, {50.0f, 1.0f, 44.0f}, Color(0.55f, 0.55f, 0.52f, 1.0f),
         "stone");
    Slab("wood wall", {x - 8.0f, 2.0f, 20.0f}, {16.0f, 4.0f, 0.5f},
         Color(0.55f, 0.38f, 0.22f, 1.0f), "wood");
    Slab("metal wall", {x + 8.0f, 2.0f, 20.0f}, {16.0f, 4.0f, 0.5f},
         Color(0.45f, 0.5f, 0.55f, 1.0f), "metal");
    Slab("stone wall left", {x - 25.0f, 2.0f, 4.0f}, {0.5f, 4.0f, 44.0f},
         Color(0.5f, 0.5f, 0.48f, 1.0f), "stone");
    Slab("stone wall right", {x + 25.0f, 2.0f, 4.0f}, {0.5f, 4.0f, 44.0f},
         Color(0.5f, 0.5f, 0.48f, 1.0f), "stone");
    // The ends close the yard: the floor stops there.
    Slab("stone wall far", {x, 2.0f, 26.0f}, {50.0f, 4.0f, 0.5f}, Color(0.5f, 0.5f, 0.48f, 1.0f),
         "stone");
    Slab("stone wall near", {x, 2.0f, -18.0f}, {50.0f, 4.0f, 0.5f}, Color(0.5f, 0.5f, 0.48f, 1.0f),
         "stone");
    Slab("wood crate", {x - 4.0f, 0.5f, 2.0f}, {1.0f, 1.0f, 1.0f}, Color(0.6f, 0.42f, 0.25f, 1.0f),
         "wood");
}

std::shared_ptr<MultiplayerRoomState> TrainingRoom() {
    std::shared_ptr<MultiplayerRoomState> room = MultiplayerRoomState::Instance();
    if (!room->r_manager) room->r_manager = std::make_shared<ResourcesManager>();
    if (!room->p_references) room->p_references = PlayerReferences::CreateAssets();
    if (!room->objPool) room->objPool = ObjectPooler::Load("pools/objectPool");
    room->mGame.reset();
    room->minaPrefab = std::string(kTrainingMine);
    room->grenadePrefab = std::string(kTrainingGrenade);
    room->minaWayPoint = std::string(kTrainingMineMarker);
    room->grenadeWayPoint = std::string(kTrainingGrenadeMarker);
    // The blast the ground's grenades and mines sound, read now rather than at the first one.
    AudioClip::Load(kExplosionSound);
    return room;
}

}  // namespace

TrainingGround BuildTrainingGround() {
    TrainingGround g;
    RegisterSoldierTemplate();
    RegisterTrainingTemplates();
    std::shared_ptr<MultiplayerRoomState> room = TrainingRoom();
    BuildYard();
    for (int i = 0; i < 3; ++i)
        g.dummies.emplace_back(BuildDummy(
            nullptr, {kTrainingStartX - 6.0f + 6.0f * static_cast<float>(i), 0.0f, kDummyRowZ},
            false));
    for (int i = 0; i < 2; ++i)
        g.dummies.emplace_back(BuildDummy(
            nullptr, {kTrainingStartX - 3.0f + 6.0f * static_cast<float>(i), 0.0f, kDummyRowZ + 4},
            true));
    g.platform = BuildMovingPlatform(nullptr, 0.1f, kDummyRowZ + 8.0f);

    GameObject* soldier = CreateSoldier();
    soldier->transform()->SetPosition({kTrainingStartX, 0.0f, kTrainingStartZ});
    auto* st = soldier->GetComponent<StatesManager>();
    st->mState = room;
    st->isLocal = true;
    st->nikname = "player";
    g.soldier = st;

    PlayerView view = BuildPlayerView(*room);
    view.camera->transform()->SetPosition(soldier->transform()->position());
    view.input->states = st;
    g.camera = view.camera;
    g.hud = view.hud;
    g.controls = view.controls;
    g.settings = view.settings;
    g.input = view.input;
    Transform* ui = view.canvas.get();

    auto* exitHolder = GameObject::Create("Polygon");
    auto* exit = exitHolder->AddComponent<Polygon>();
    // The exit leads to the inventory, where the player equips what he just tried.
    exit->exitScene = std::string(kScladScene);
    g.exit = exit;
    Button* exitBut =
        UiFactory::CreateButton("exit", ui, {-850.0f, 330.0f}, {180, 70}, Tr("Выход", "Exit"));
    const Ref<Polygon> exitRef(exit);
    exitBut->onClick.AddListener([exitRef] {
        if (Polygon* p = exitRef.get()) p->Click();
    });

    return g;
}

}  // namespace kravix
