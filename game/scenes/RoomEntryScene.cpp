#include "game/scenes/RoomEntryScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/bots/launch/BotLauncher.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/CombatHud.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/touch/ControlSprites.h"
#include "game/match/chat/ChatHud.h"
#include "game/match/chat/ChatManager.h"
#include "game/match/end/EndGameUI.h"
#include "game/match/lobby/LobbySprites.h"
#include "game/match/lobby/LobbyTexts.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MatchSceneBuilder.h"
#include "game/match/mode/BeforeStartRound.h"
#include "game/match/mode/BombInput.h"
#include "game/match/mode/BombMarker.h"
#include "game/match/mode/GameModePtb.h"
#include "game/match/mode/GameModeTdm.h"
#include "game/match/mode/bomb.h"
#include "game/match/mode/roundsManager.h"
#include "game/match/room/MultiplayerConnecter.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/match/room/NetworkSystem.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/MatchLife.h"
#include "game/scenes/PlayerView.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

const Color kVortane(0.35f, 0.62f, 1.0f, 1.0f);
const Color kGrimholde(1.0f, 0.45f, 0.3f, 1.0f);

template <class F>
void Listen(const std::shared_ptr<GameEvent>& e, GameObject* on, F&& f) {
    auto* l = on->AddComponent<GameEventListener>();
    // It registers when enabled, so the event goes in while it is off.
    l->SetEnabled(false);
    l->gameEvent = e;
    l->response.AddListener(std::forward<F>(f));
    l->SetEnabled(true);
}

// A team's column: its name, its count and the rows of its players.
Transform* Column(Transform* parent, float x, std::string_view name, const Color& c,
                  Ref<Text>& count) {
    // The two columns leave the middle of the screen, where the crosshair is, and the controls
    // at the sides clear.
    Image* box = UiFactory::CreateImage("team", parent, {x, -30}, {500, 560}, LobbyPanel());
    Text* title = UiFactory::CreateText("name", box->transform(), {-70, 240}, {320, 56}, name, 32);
    title->color = c;
    count = UiFactory::CreateText("count", box->transform(), {175, 240}, {120, 56}, "0/0", 32);
    RectTransform* rows = UiFactory::CreateRect("rows", box->transform(), {0, -30}, {560, 460});
    // The scoreboard's rows are made for the wider scoreboard.
    rows->transform()->SetLocalScale({0.85f, 0.85f, 1.0f});
    auto* column = rows->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->childControlHeight = false;
    column->childControlWidth = false;
    column->childForceExpandHeight = false;
    column->spacing = 6.0f;
    return rows->transform();
}

void SetLabel(Button* b, std::string_view text) {
    if (Text* t = b ? b->gameObject()->GetComponentInChildren<Text>() : nullptr) t->SetText(text);
}

// Bots for the places still free, started as processes of their own that join this room.
void AddBots(NetworkSystem& network, Button* button) {
    net::Client& c = network.client();
    const net::RoomState* room = c.CurrentRoom();
    if (!room || room->playerCount >= room->maxPlayers) return;
    BotLaunch l;
    if (c.settings().serverAddress.empty()) {
        l.port = c.EmbeddedServerPort();
    } else {
        l.address = c.settings().serverAddress;
        l.port = c.settings().port;
    }
    l.region = c.CurrentRegion();
    l.room = room->name;
    l.count = room->maxPlayers - room->playerCount;
    l.seed = static_cast<uint32_t>(c.LocalActorNumber());
    l.profiles = PersistentDataPath() / "bots";
    std::string error;
    if (SharedBotLauncher().Launch(l, error)) {
        button->SetInteractable(false);
        SetLabel(button, Lang("Боты в пути...", "Bots on the way..."));
    } else {
        Log::Warning("bots: " + error);
        SetLabel(button, Lang("Боты не запущены", "The bots did not start"));
    }
}

// Shown while the room waits short of players.
void ShowAddBots(const Ref<Button>& b, NetworkSystem* network, const MatchController* game) {
    Button* button = b.get();
    if (!button) return;
    const net::RoomState* room = network->client().CurrentRoom();
    button->gameObject()->SetActive(game && game->inLobby && room &&
                                    room->playerCount < room->maxPlayers);
}

}  // namespace

RoomEntry BuildRoomEntry(NetworkSystem* network) {
    RoomEntry r;
    NetworkSystem* net = network ? network : &NetworkSystem::Shared();
    std::shared_ptr<MultiplayerRoomState> room = net->roomState();
    r.room = room;
    if (!room->r_manager) room->r_manager = std::make_shared<ResourcesManager>();
    if (!room->p_references) room->p_references = PlayerReferences::CreateAssets();
    if (!room->objPool) room->objPool = ObjectPooler::Load("pools/objectPool");

    // Both components wake into their room service, so they are given it before they wake.
    GameObject* match = GameObject::Create("MultiplayerGameMode");
    match->SetActive(false);
    // The map's mode referees the match.
    const std::shared_ptr<Map> map = LoadMap(MultiplayerRoomData::mapCode);
    MultiplayerGameMode* game = nullptr;
    if (map && map->type == MapType::ptb)
        game = match->AddComponent<GameModePtb>();
    else
        game = match->AddComponent<GameModeTdm>();
    game->network = net;
    match->SetActive(true);
    r.game = game;

    Canvas* canvas = UiFactory::CreateCanvas("Room canvas", 5);
    Transform* ui = canvas->transform();
    // The other players' name plates, under the room's panels.
    game->plates = UiFactory::CreateRect("plates", ui, {0, 0}, {1920, 1080})->transform();
    // In a scene still loading the controller wakes later: its clock is made here.
    if (!game->timer) game->timer = std::make_shared<M_TimeManager>();
    game->roundsInfo = BuildRoundsDisplay(ui);
    game->textManager =
        BuildAnnouncer(ui, game->roundsInfo->transform(), game->timer->timer_actual);

    // The find panel: its third child is the status.
    Image* find = UiFactory::CreateImage("findPanel", ui, {0, 0}, {760, 220}, LobbyPanel());
    UiFactory::CreateText("title", find->transform(), {0, 60}, {700, 50},
                          Lang("Поиск комнаты", "Finding a room"), 34);
    UiFactory::CreateImage("bar", find->transform(), {0, 20}, {600, 4}, nullptr,
                           Color(1.0f, 68.0f / 255.0f, 0.0f, 1.0f));
    UiFactory::CreateText("status", find->transform(), {0, -40}, {700, 60}, "", 30);

    // The waiting room: both teams as the room fills.
    RectTransform* waiting = UiFactory::CreateRect("waitingRoom", ui, {0, 0}, {1300, 700});
    // The controls under it stay usable while the room fills.
    waiting->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Text* state = UiFactory::CreateText("roomState", waiting->transform(), {0, 300}, {1200, 60},
                                        Lang("Ожидание игроков", "Waiting for players"), 34);
    Ref<Text> count1, count2;
    Transform* rows1 = Column(waiting->transform(), -300, "Vortane", kVortane, count1);
    Transform* rows2 = Column(waiting->transform(), 300, "Grimholde", kGrimholde, count2);
    game->team1Rows = rows1;
    game->team2Rows = rows2;
    r.waitingRoom = waiting->gameObject();

    // A room made by name fills with bots only on its creator's word.
    if (MultiplayerRoomData::createRoom && !MultiplayerRoomData::roomName.empty()) {
        Button* bots = UiFactory::CreateButton("addBots", ui, {0, -400}, {400, 76},
                                               Lang("Добавить ботов", "Add bots"));
        if (auto* img = bots->gameObject()->GetComponent<Image>()) {
            img->sprite = LobbyPanel();
            img->color = Color(1.0f, 68.0f / 255.0f, 0, 1);
        }
        if (Text* label = bots->gameObject()->GetComponentInChildren<Text>()) {
            label->color = Color::white();
            label->fontSize = 30;
        }
        const Ref<Button> self(bots);
        bots->onClick.AddListener([net, self] {
            if (Button* b = self.get()) AddBots(*net, b);
        });
        bots->gameObject()->SetActive(false);
        r.addBots = bots;
    }

    // The error panel inside its box inside its layer; the layer darkens the screen.
    Image* layer = UiFactory::CreateImage("errorLayer", ui, Vector2::zero(), {1920, 1080}, nullptr,
                                          Color(0, 0, 0, 0.6f));
    layer->rectTransform()->Stretch();
    RectTransform* box = UiFactory::CreateRect("errorBox", layer->transform(), {0, 0}, {820, 300});
    Image* panel = UiFactory::CreateImage("errorPanel", box->transform(), Vector2::zero(),
                                          {820, 300}, LobbyPanel());
    UiFactory::CreateText("text", panel->transform(), {0, 60}, {760, 120},
                          Lang("Нет связи с комнатой", "The room is not reachable"), 32);
    Button* back = UiFactory::CreateButton("toLobby", panel->transform(), {0, -80}, {320, 80},
                                           Lang("В лобби", "To the lobby"));
    if (auto* img = back->gameObject()->GetComponent<Image>())
        img->color = Color(1.0f, 68.0f / 255.0f, 0, 1);
    r.toLobby = back;
    r.errorLayer = layer->gameObject();
    r.errorBox = box->gameObject();
    layer->gameObject()->SetActive(false);

    // The result screen, over everything but the error panel.
    EndGameUI* end = BuildEndGameUI(ui, Vector3::zero(), Vector3::forward());
    end->transform()->SetSiblingIndex(layer->transform()->GetSiblingIndex());
    if (GameObject* panel = end->panel())
        panel->transform()->SetSiblingIndex(layer->transform()->GetSiblingIndex());
    game->endGameUI = end;
    const Ref<MultiplayerGameMode> gameRef(game);
    end->exit->onClick.AddListener([gameRef] {
        if (MultiplayerGameMode* g = gameRef.get()) g->ExitClick();
    });

    GameObject* entry = GameObject::Create("MultiplayerConnecter");
    entry->SetActive(false);
    auto* c = entry->AddComponent<MultiplayerConnecter>();
    c->network = net;
    c->findPanel = find->gameObject();
    c->errorPanel = panel->gameObject();
    c->team1Count = count1;
    c->team2Count = count2;
    c->roomState = state;
    c->tabTeam1 = rows1;
    c->tabTeam2 = rows2;
    r.connecter = c;

    const Ref<MultiplayerConnecter> self(c);
    const Ref<GameObject> waitingRef(waiting->gameObject());
    back->onClick.AddListener([self] {
        if (MultiplayerConnecter* m = self.get()) m->ExitRoom();
        SceneManager::LoadSceneAsync(kLobbyScene);
    });
    const Ref<Button> addBots = r.addBots;
    Listen(room->playerJoined, entry, [self, addBots, net, gameRef] {
        if (MultiplayerConnecter* m = self.get()) m->updText();
        ShowAddBots(addBots, net, gameRef.get());
    });
    Listen(room->onLocalCreate, entry, [self] {
        if (MultiplayerConnecter* m = self.get()) m->LocalPlayerCreated();
    });
    Listen(c->waitForStart, entry, [self] {
        if (MultiplayerConnecter* m = self.get()) m->TryGameStart();
    });
    const Ref<BeforeStartRound> announcer = game->textManager;
    Listen(game->startMatch, entry, [waitingRef, addBots, announcer] {
        if (GameObject* w = waitingRef.get()) w->SetActive(false);
        if (Button* b = addBots.get()) b->gameObject()->SetActive(false);
        if (BeforeStartRound* a = announcer.get()) a->SetForMatchStart();
    });
    Listen(room->playerJoined, entry, [gameRef, announcer] {
        const MultiplayerGameMode* g = gameRef.get();
        if (BeforeStartRound* a = announcer.get(); a && g && g->inLobby) a->PlayerJoin();
    });
    entry->SetActive(true);
    return r;
}

void WireMatchHud(RoomEntry& r, const CombatHud& hud, Transform* canvas) {
    MultiplayerGameMode* game = r.game.get();
    if (!game) return;
    game->killBar = hud.killBar;
    game->resIcon = ControlSprites::Load("hud/revive");
    game->suicideIcon = ControlSprites::Load("hud/suicide");
    // Plates sit under the rest of the HUD, the arrows' layer among them.
    game->plates = hud.plates;
    // The rows made while the room filled go onto the scoreboard when the match starts, and the
    // rows of later arrivals straight there.
    const Ref<MultiplayerGameMode> self(game);
    const CombatHud board = hud;
    Listen(game->startMatch, game->gameObject(), [self, board] {
        MultiplayerGameMode* g = self.get();
        if (!g || !board.team1Rows || !board.team2Rows) return;
        const bool team2 =
            g->m_room && g->m_room->localPlayer && g->m_room->localPlayer->isGrimholde;
        TakeScoreRows(board, g->team1Rows.get(), g->team2Rows.get(), team2);
        g->team1Rows = board.team1Rows;
        g->team2Rows = board.team2Rows;
    });
    r.chat = BuildChatHud(canvas, game->network, r.room);
    if (MultiplayerConnecter* c = r.connecter.get()) c->chat = r.chat;
}

void PlaceMatchOnMap(RoomEntry& r, const MatchScene& scene) {
    r.game->spawnPos1 = scene.spawnPos1;
    r.game->spawnPos2 = scene.spawnPos2;
    if (auto* ptb = dynamic_cast<GameModePtb*>(r.game.get())) {
        ptb->plant1 = scene.plant1;
        ptb->plant2 = scene.plant2;
        if (!ptb->bomba) ptb->bomba = BuildBomb(nullptr);
        if (bomb* b = ptb->bomba.get(); b && scene.bombStart) {
            b->restartPos = scene.bombStart->position();
            b->restartEuler = scene.bombStart->eulerAngles();
            b->Restart();
        }
    }
    // The podium stands at the first side's spawn points, facing the way they face.
    if (EndGameUI* end = r.game->endGameUI.get(); end && end->winPos && scene.spawnPos1) {
        end->winPos->SetPosition(scene.spawnPos1->position());
        end->winPos->SetRotation(scene.spawnPos1->rotation());
    }
}

void WireBombControls(RoomEntry& r, const PlayerView& view) {
    if (auto* ptb = dynamic_cast<GameModePtb*>(r.game.get())) {
        auto* bombInput = ptb->gameObject()->AddComponent<BombInput>();
        bombInput->mGame = ptb;
        bombInput->input = view.input;
        bombInput->button = view.controls.bombActivateBut;
        bombInput->dropBut = view.controls.dropBut;
        bombInput->infoBar = view.controls.infoBar;
        bombInput->weaponPanel = view.controls.weaponPanel;
        bombInput->joystickPanel = view.controls.joystickPanel;
        bombInput->actionPanel = view.controls.actionPanel;
        bombInput->crosshairPanel = view.hud.crosshairPanel;
        // Over the world like the name plates, under every control.
        ptb->bombWaypoint = BuildBombMarker(view.hud.plates.get());
    }
}

void RegisterRoomEntryStep() {
    AddMatchSceneStep("room entry", [](MatchScene& scene) {
        RoomEntry r = BuildRoomEntry();
        PlaceMatchOnMap(r, scene);
        // The player's view; its input controller starts on the local soldier once registered.
        PlayerView view = BuildPlayerView(*r.room);
        view.input->mGame = r.game.get();
        WireMatchHud(r, view.hud, view.canvas.get());
        WireMatchLife(r, view);
        WireBombControls(r, view);
        // At the match end the controls stop for good and the camera is the result screen's.
        const Ref<InputHandler> input = view.input;
        const Ref<Transform> hudCanvas = view.canvas;
        Listen(r.game->endGame, r.game->gameObject(), [input, hudCanvas] {
            if (InputHandler* in = input.get()) in->EndGame();
            // The chat and the scoreboard go too.
            if (Transform* c = hudCanvas.get())
                for (int i = 0; i < c->childCount(); ++i)
                    c->GetChild(i)->gameObject()->SetActive(false);
        });
    });
}

}  // namespace kravix
