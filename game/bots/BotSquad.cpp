#include "game/bots/BotSquad.h"

#include <algorithm>
#include <optional>
#include <random>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/bots/BotBrain.h"
#include "game/bots/BotPilot.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/touch/DesktopControls.h"
#include "game/match/maps/NavGraph.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/match/room/NetworkSystem.h"
#include "game/scenes/MatchLife.h"

namespace kravix {
namespace {

// The bots' private layers: none of the game's own.
constexpr LayerMask kBotLayers = LayerMask(0xFFFF0000u);
// The layers of the soldiers' capsules and hit boxes.
constexpr LayerMask kSoldierLayers = LayerMask(0x00000F00u);

int32_t Actor(const SquadBot& b) {
    return b.net ? b.net->client().LocalActorNumber() : 0;
}

StatesManager* Soldier(const SquadBot& b) {
    const auto& local = b.entry.room ? b.entry.room->localPlayer : nullptr;
    return local ? local->states.get() : nullptr;
}

}  // namespace

BotSquad::BotSquad(BotSquadOptions options) : options_(std::move(options)) {}

BotSquad::~BotSquad() {
    for (SquadBot& b : bots_)
        if (b.net && b.net->client().InRoom()) b.net->client().LeaveRoom();
    // The bots' chat, match and soldiers let go of their clients as they go: so they go first,
    // while their world is still the scene in play.
    const Scene& now = SceneManager::GetActiveScene();
    if (&now != world_ || now.handle != worldHandle_) return;
    // By id: one root's going may take another with it.
    std::vector<ObjectId> made;
    for (const GameObject* go : world_->GetRootGameObjects())
        if (std::find(before_.begin(), before_.end(), go->GetInstanceId()) == before_.end())
            made.push_back(go->GetInstanceId());
    for (ObjectId id : made)
        if (auto* go = dynamic_cast<GameObject*>(Object::Resolve(id))) Object::DestroyImmediate(go);
}

bool BotSquad::Start(std::string& error) {
    if (options_.count < 1 || options_.count > kMaxSquadBots) {
        error = "a squad has 1 to " + std::to_string(kMaxSquadBots) + " bots";
        return false;
    }
    world_ = &SceneManager::GetActiveScene();
    worldHandle_ = world_->handle;
    before_.clear();
    for (const GameObject* go : world_->GetRootGameObjects())
        before_.push_back(go->GetInstanceId());
    skills_ = BotSkills::Load();
    if (!skills_) {
        error = "the bots' skill levels (bots/skills) cannot be read";
        return false;
    }
    scene_ = BuildMatchScene(options_.mapCode);
    if (!scene_.level) {
        error = "map " + std::to_string(options_.mapCode) + " cannot be built";
        return false;
    }
    if (!scene_.nav || scene_.nav->nodes.empty()) {
        error = "map " + std::to_string(options_.mapCode) + " has no navigation graph";
        return false;
    }
    // The copies' hit boxes on the bots' layers are for rays: they touch no soldier, so the
    // copies standing in one another cost the physics step nothing. They do lie on the level: a
    // dead copy's ragdoll falls onto the ground, where a medic finds the body.
    for (int a = kFirstBotLayer; a < kFirstBotLayer + kMaxSquadBots; ++a)
        for (int other = 0; other < 32; ++other)
            if (kBotLayers.Contains(other) || kSoldierLayers.Contains(other))
                Physics::IgnoreLayerCollision(a, other);
    std::mt19937 rng(options_.seed);
    bots_.resize(static_cast<size_t>(options_.count));
    for (size_t i = 0; i < bots_.size(); ++i) {
        SquadBot& b = bots_[i];
        // Both halves of the squad (the two teams, in entry order) get the same classes.
        const size_t half = std::max<size_t>(1, bots_.size() / 2);
        const int32_t gameClass = 1 + static_cast<int32_t>((i % half + options_.seed) % 4);
        const std::filesystem::path folder = options_.profiles / ("bot-" + std::to_string(i + 1));
        std::optional<BotProfile> p = MakeBotProfile(folder, BotNickname(rng), gameClass, error);
        if (!p) return false;
        b.profile = std::move(*p);
        b.skill = options_.skillOf ? options_.skillOf(static_cast<int>(i)) : options_.skill;
        net::ClientSettings s;
        s.serverAddress = options_.address;
        s.port = options_.port;
        s.fixedRegion = options_.region;
        b.net = std::make_unique<NetworkSystem>(s, std::make_shared<MultiplayerRoomState>());
        b.net->client().ConnectUsingSettings();
    }
    return true;
}

void BotSquad::Tick() {
    for (size_t i = 0; i < bots_.size(); ++i) {
        SquadBot& b = bots_[i];
        if (b.entered) continue;
        // One at a time: the one before has his soldier, so slots and profiles never mix.
        if (i > 0 && !Soldier(bots_[i - 1])) break;
        if (b.net->client().IsConnectedAndReady()) Enter(b);
        break;
    }
    Ghosts();
}

void BotSquad::Enter(SquadBot& b) {
    MultiplayerRoomData::roomName = options_.room;
    MultiplayerRoomData::createRoom = false;
    MultiplayerRoomData::mapCode = options_.mapCode;
    MultiplayerRoomData::maxPlayers = options_.maxPlayers;
    MultiplayerRoomData::viewPerson = 0;
    // The soldier is made from the profile in place when the slot is settled.
    gameData::nikname = b.profile.nikname;
    gameData::gameClass = b.profile.gameClass;
    gameData::rank = b.profile.rank;
    gameData::set1 = b.profile.set1;
    gameData::set2 = b.profile.set2;
    gameData::set3 = b.profile.set3;
    gameData::set4 = b.profile.set4;
    b.entry = BuildRoomEntry(b.net.get());
    PlaceMatchOnMap(b.entry, scene_);
    // The match end pays the bot, never the process's own player.
    b.entry.game->profileDir = b.profile.folder;
    b.view = BuildPlayerView(*b.entry.room);
    b.view.input->mGame = b.entry.game.get();
    WireMatchHud(b.entry, b.view.hud, b.view.canvas.get());
    // The input controller hears of his death, return and new rounds as a player's does.
    WireMatchLife(b.entry, b.view);
    WireBombControls(b.entry, b.view);
    // A bot looks at no pixels and hears nothing: its view draws no picture and opens no ears.
    if (CameraHandler* cam = b.view.camera.get(); cam && cam->camTrans) {
        GameObject* eye = cam->camTrans->gameObject();
        if (auto* c = eye->GetComponent<Camera>()) c->SetEnabled(false);
        if (auto* ears = eye->GetComponent<AudioListener>()) ears->SetEnabled(false);
    }
    // Nor does it see its screen: the HUD and controls work on, undrawn.
    if (Transform* ui = b.view.canvas.get())
        if (auto* canvas = ui->gameObject()->GetComponent<Canvas>()) canvas->SetEnabled(false);
    // Nobody's keys or mouse are this bot's.
    if (DesktopControls* d = b.view.controls.desktop.get()) d->SetEnabled(false);

    GameObject* go = GameObject::Create("bot " + b.profile.nikname);
    auto* pad = go->AddComponent<BotLookPad>();
    auto* pilot = go->AddComponent<BotPilot>();
    pilot->input = b.view.input;
    pilot->camera = b.view.camera;
    pilot->controls = b.view.controls;
    pilot->room = b.entry.room;
    pilot->look = pad;
    pilot->ownLayer = kFirstBotLayer + static_cast<int>(&b - bots_.data());
    const uint32_t seed = options_.seed * 7919u + static_cast<uint32_t>(&b - bots_.data());
    pilot->SetBrain(std::make_unique<BotBrain>(skills_->Level(b.skill), scene_.nav.get(), seed));
    if (CameraHandler* cam = b.view.camera.get()) {
        cam->joysRotate = pad;
        cam->ignoreLayers = cam->ignoreLayers & ~kBotLayers;
    }
    b.pilot = pilot;
    b.entered = true;
}

void BotSquad::Ghosts() {
    for (SquadBot& b : bots_) {
        if (!b.entry.room) continue;
        const int32_t self = Actor(b);
        for (const auto& p : b.entry.room->all_players) {
            if (!p || p->netID == self) continue;
            // Whose copy it is, by a walk over the few bots (nothing kept or allocated).
            int layer = -1;
            for (size_t i = 0; i < bots_.size() && layer < 0; ++i)
                if (const int32_t a = Actor(bots_[i]); a && a == p->netID)
                    layer = kFirstBotLayer + static_cast<int>(i);
            StatesManager* st = p->states.get();
            if (layer < 0 || !st) continue;
            for (const Ref<Collider>& c : st->RagdollColliders())
                if (Collider* col = c.get()) col->gameObject()->layer = layer;
            if (Collider* body = st->controllerCollider.get(); body && body->enabled())
                body->SetEnabled(false);
        }
    }
}

bool BotSquad::AllEntered() const {
    for (const SquadBot& b : bots_)
        if (!b.entered || !Soldier(b)) return false;
    return true;
}

bool BotSquad::AnyFailed() const {
    for (const SquadBot& b : bots_) {
        const net::Client& c = b.net->client();
        if (b.entered && Soldier(b) && !c.InRoom()) return true;
        if (!c.IsConnected() && b.entered) return true;
    }
    return false;
}

std::vector<std::string> BotSquad::Results(bool final) {
    std::vector<std::string> out;
    for (SquadBot& b : bots_) {
        const MultiplayerGameMode* game = b.entry.game.get();
        const bool ended = game && game->gameEnd;
        if (b.reported || (!ended && !final)) continue;
        b.reported = true;
        const StatesManager* st = Soldier(b);
        const bool gh =
            b.entry.room && b.entry.room->localPlayer && b.entry.room->localPlayer->isGrimholde;
        std::string result = "unfinished";
        if (ended) {
            const int mine = gh ? game->team2Win : game->team1Win;
            const int theirs = gh ? game->team1Win : game->team2Win;
            result = mine > theirs ? "win" : mine < theirs ? "loss" : "draw";
        }
        out.push_back("bot " + b.profile.nikname + " skill " + std::to_string(b.skill) + " team " +
                      (gh ? "Grimholde" : "Vortane") + " kills " +
                      std::to_string(st ? st->killsForGame : 0) + " deaths " +
                      std::to_string(st ? st->death : 0) + " result " + result);
    }
    return out;
}

}  // namespace kravix
