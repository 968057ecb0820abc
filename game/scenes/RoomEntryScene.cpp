#include "game/scenes/RoomEntryScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/CombatHud.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/touch/ControlSprites.h"
#include "game/match/chat/ChatHud.h"
#include "game/match/chat/ChatManager.h"
#include "game/match/lobby/LobbySprites.h"
#include "game/match/lobby/LobbyTexts.h"
#include "game/match/maps/MatchSceneBuilder.h"
#include "game/match/room/MultiplayerConnecter.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/NetworkSystem.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PlayerView.h"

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
    auto* game = match->AddComponent<MultiplayerGameMode>();
    game->network = net;
    match->SetActive(true);
    r.game = game;

    Canvas* canvas = UiFactory::CreateCanvas("Room canvas", 5);
    Transform* ui = canvas->transform();
    // The other players' name plates, under the room's panels.
    game->plates = UiFactory::CreateRect("plates", ui, {0, 0}, {1920, 1080})->transform();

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
    Transform* rows1 =
        Column(waiting->transform(), -300, Lang("Вортан", "Vortane"), kVortane, count1);
    Transform* rows2 =
        Column(waiting->transform(), 300, Lang("Гримхольд", "Grimholde"), kGrimholde, count2);
    game->team1Rows = rows1;
    game->team2Rows = rows2;
    r.waitingRoom = waiting->gameObject();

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
    Listen(room->playerJoined, entry, [self] {
        if (MultiplayerConnecter* m = self.get()) m->updText();
    });
    Listen(room->onLocalCreate, entry, [self] {
        if (MultiplayerConnecter* m = self.get()) m->LocalPlayerCreated();
    });
    Listen(c->waitForStart, entry, [self] {
        if (MultiplayerConnecter* m = self.get()) m->TryGameStart();
    });
    Listen(game->startMatch, entry, [waitingRef] {
        if (GameObject* w = waitingRef.get()) w->SetActive(false);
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

void RegisterRoomEntryStep() {
    AddMatchSceneStep("room entry", [](MatchScene& scene) {
        RoomEntry r = BuildRoomEntry();
        r.game->spawnPos1 = scene.spawnPos1;
        r.game->spawnPos2 = scene.spawnPos2;
        // The player's view; its input controller starts on the local soldier once registered.
        PlayerView view = BuildPlayerView(*r.room);
        view.input->mGame = r.game.get();
        WireMatchHud(r, view.hud, view.canvas.get());
    });
}

}  // namespace kravix
