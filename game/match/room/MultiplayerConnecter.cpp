/*
 * Brings the local player into a room and gives him a soldier there. Start asks the network client
 * to create or join a room, and the answer comes back through the callbacks: a failed random join
 * creates a room, other failures raise the error panel. Once inside, SettleSlot runs again on each
 * relevant room event and each frame until the soldier is requested, with slot_, created_ and
 * waitingSince_ carrying the progress between runs. Awake must come first, since it fetches the
 * room record the rest relies on.
 */
#include "game/match/room/MultiplayerConnecter.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/chat/ChatManager.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/match/room/NetworkSoldier.h"
#include "game/match/room/NetworkSystem.h"
#include "game/match/room/PlayerRegistry.h"
#include "game/match/room/SlotChoice.h"

namespace kravix {
namespace {

constexpr std::string_view kTeamKey = "team";
// How long a player waits for an earlier one who has not settled his slot (he may be stuck on a
// bad connection) before creating his soldier anyway.
constexpr double kSettleWaitSeconds = 3.0;

void SetActive(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

GameObject* Parent(GameObject* go) {
    Transform* p = go ? go->transform()->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

// Used both as the filter of the random join and as the properties of the room made when that join
// fails, so the next quick player searching for the same map can match it. Named rooms carry "fg"
// 0 instead.
net::Properties QuickPlayProperties() {
    return {{"map", net::Value(MultiplayerRoomData::mapCode)},
            {"fg", net::Value(uint8_t{1})},
            {"vw", net::Value(uint8_t{0})}};
}

net::RoomOptions Options(net::Properties props) {
    net::RoomOptions o;
    o.maxPlayers = MultiplayerRoomData::maxPlayers;
    o.customRoomProperties = std::move(props);
    o.customRoomPropertiesForLobby = {"map", "fg", "vw"};
    return o;
}

}  // namespace

void MultiplayerConnecter::Awake() {
    NetworkBehaviour::Awake();
    room_ = network->roomState();
}

MatchController* MultiplayerConnecter::Match() const {
    return room_ ? room_->mGame.get() : nullptr;
}

void MultiplayerConnecter::SetStatus(std::string_view text) {
    GameObject* panel = findPanel.get();
    if (!panel || panel->transform()->childCount() < 3) return;
    if (auto* t = panel->transform()->GetChild(2)->gameObject()->GetComponent<Text>())
        t->SetText(text);
}

void MultiplayerConnecter::Start() {
    RoomEntry();
}

void MultiplayerConnecter::RoomEntry() {
    net::Client& c = network->client();
    // Without a ready connection no request is sent, so no callback would follow; the error has to
    // be shown here.
    if (!c.IsConnectedAndReady()) {
        SetActive(findPanel.get(), false);
        ErrorPanelActivate();
        return;
    }
    if (!room_->curMap) room_->curMap = LoadMap(MultiplayerRoomData::mapCode);
    const std::string& name = MultiplayerRoomData::roomName;
    // An empty name overrides createRoom and falls through to the random join.
    if (MultiplayerRoomData::createRoom && !name.empty()) {
        SetStatus("Создание комнаты...");
        c.CreateRoom(name, Options({{"map", net::Value(MultiplayerRoomData::mapCode)},
                                    {"fg", net::Value(uint8_t{0})},
                                    {"vw", net::Value(MultiplayerRoomData::viewPerson)}}));
        return;
    }
    if (name.empty())
        c.JoinRandomRoom(QuickPlayProperties(), MultiplayerRoomData::maxPlayers);
    else
        c.JoinRoom(name);
}

void MultiplayerConnecter::CreateQuickRoom() {
    network->client().CreateRoom({}, Options(QuickPlayProperties()));
}

void MultiplayerConnecter::OnJoinedRoom() {
    SetStatus("Вход в комнату...");
    // Progress from an earlier room must go before CreatePlayer: a leftover created_ would make
    // SettleSlot return at once.
    slot_.reset();
    created_ = false;
    waitingSince_ = net::Client::Now();
    // The room's own size rules when it differs from what the lobby was told.
    if (const net::RoomState* r = network->client().CurrentRoom(); r && r->maxPlayers > 0)
        MultiplayerRoomData::maxPlayers = r->maxPlayers;
    CreatePlayer();
    if (MatchController* game = Match())
        game->resTime = room_->curMap && room_->curMap->type == MapType::ptb ? 30 : 15;
}

void MultiplayerConnecter::CreatePlayer() {
    SettleSlot();
}

// Safe to call repeatedly: it does nothing outside a room or after the soldier is requested. Each
// run rebuilds the list of the others, so the slot may still change until then.
void MultiplayerConnecter::SettleSlot() {
    net::Client& c = network->client();
    if (created_ || !c.InRoom()) return;
    const int maxPlayers = MultiplayerRoomData::maxPlayers;
    const int32_t self = c.LocalActorNumber();
    std::vector<SlotHolder> others;
    for (const net::Player& p : c.PlayerList()) {
        if (p.isLocal || p.actorNumber == self) continue;
        SlotHolder h;
        h.actor = p.actorNumber;
        // The value comes from another client, so its type is checked before it is read; otherwise
        // the holder keeps its default slot.
        if (const net::Value* v = p.customProperties.Find(kTeamKey);
            v && v->type() == net::ValueType::Int)
            h.slot = v->AsInt();
        h.settled = network->FindSoldier(p.actorNumber) != nullptr;
        others.push_back(h);
    }
    const std::optional<int32_t> chosen = ChooseSlot(self, slot_, others, maxPlayers);
    if (!chosen) {
        // More players than slots: the room cannot take us.
        ErrorPanelActivate();
        Leave();
        return;
    }
    // Publishing only on a change keeps property updates that lead back here from setting off
    // further ones.
    if (chosen != slot_) {
        slot_ = chosen;
        c.SetLocalPlayerProperties({{std::string(kTeamKey), net::Value(*slot_)}});
        if (MatchController* game = Match()) game->playerNumber = *slot_;
    }
    // The wait counts from entering the room, not from the last slot change: entered at 100.0, the
    // soldier is created from 103.0 on, even if an earlier player is still unsettled.
    const bool waitedEnough = net::Client::Now() - waitingSince_ >= kSettleWaitSeconds;
    if (!EarlierPlayersSettled(self, others) && !waitedEnough) return;
    // Set before the request, so a callback arriving during Instantiate cannot ask for a second
    // soldier.
    created_ = true;
    c.Instantiate(kSoldierResource, Vector3::zero(), Quaternion::identity(), 0,
                  BuildInstantiationData(self, IsGrimholdeSlot(*slot_, maxPlayers)));
}

void MultiplayerConnecter::Update() {
    if (Input::applicationPauseChanged()) OnApplicationPause(Input::applicationPaused());
    // The end of the settle wait raises no event, so it has to be polled.
    if (!created_ && slot_) SettleSlot();
}

void MultiplayerConnecter::OnPlayerPropertiesUpdate(const net::Player&, const net::Properties&) {
    SettleSlot();
}

void MultiplayerConnecter::OnObjectCreated(const net::NetworkedObject& o) {
    // Another player's new soldier may be the one that marks him as settled and ends our wait.
    if (!o.isMine) SettleSlot();
}

void MultiplayerConnecter::OnCreateRoomFailed(int32_t, const std::string&) {
    ErrorPanelActivate();
}

void MultiplayerConnecter::OnJoinRoomFailed(int32_t, const std::string&) {
    ErrorPanelActivate();
}

void MultiplayerConnecter::OnJoinRandomFailed(int32_t, const std::string&) {
    CreateQuickRoom();
}

void MultiplayerConnecter::OnPlayerLeftRoom(const net::Player& p) {
    MatchController* game = Match();
    // After the match has ended the leaver stays in the registry.
    if (game && game->gameEnd) return;
    // The chat still finds the leaver in the registry.
    if (ChatManager* c = chat.get(); c && game && !game->inLobby) c->RemovePlayer(p.actorNumber);
    RemovePlayer(*room_, p.actorNumber);
    // A departure can free a slot or remove the player we were waiting for.
    SettleSlot();
}

void MultiplayerConnecter::OnDisconnected(net::DisconnectCause) {
    ErrorPanelActivate();
    if (onDisconnect) onDisconnect->Raise();
}

void MultiplayerConnecter::ErrorPanelActivate() {
    if (MatchController* game = Match(); game && game->gameEnd) return;
    // Only the two ancestors are switched on; LocalPlayerCreated leaves the panel itself active
    // beneath a hidden parent, so showing the parent is enough.
    GameObject* parent = Parent(errorPanel.get());
    SetActive(parent, true);
    SetActive(Parent(parent), true);
}

void MultiplayerConnecter::Leave() {
    net::Client& c = network->client();
    if (c.InRoom()) c.LeaveRoom(true);
}

void MultiplayerConnecter::ExitRoom() {
    Leave();
    room_->Reset();
    // Raised last, so listeners find the room left and the record already reset.
    if (onDisconnect) onDisconnect->Raise();
}

void MultiplayerConnecter::updText() {
    MatchController* game = Match();
    if (!game || !game->inLobby) return;
    // Each side gets half the room: with 10 places and 3 players in team 1 the text reads "3/5".
    const int half = MultiplayerRoomData::maxPlayers / 2;
    if (Text* t = team1Count.get())
        t->SetText(std::to_string(game->team1Count) + "/" + std::to_string(half));
    if (Text* t = team2Count.get())
        t->SetText(std::to_string(game->team2Count) + "/" + std::to_string(half));
    const net::RoomState* r = network->client().CurrentRoom();
    // Fullness is judged by the room's player count, not by the team counts above, and the event
    // is raised again on each call while the room stays full.
    if (r && r->playerCount == MultiplayerRoomData::maxPlayers && waitForStart)
        waitForStart->Raise();
}

void MultiplayerConnecter::TryGameStart() {
    MatchController* game = Match();
    net::Client& c = network->client();
    const net::RoomState* r = c.CurrentRoom();
    if (!game || !r || r->playerCount != MultiplayerRoomData::maxPlayers || !game->inLobby) {
        if (startMatchFailed) startMatchFailed->Raise();
        return;
    }
    // In a full room the other clients stop here without a failure event; the master's broadcast
    // starts the match for them too.
    if (!c.IsMasterClient()) return;
    // The room is closed before the start call goes out, so that nobody joins a match already
    // starting.
    c.SetRoomOpen(false);
    game->BroadcastStartMatch();
}

void MultiplayerConnecter::LocalPlayerCreated() {
    SetActive(findPanel.get(), false);
    SetActive(errorPanel.get(), true);
    SetActive(Parent(errorPanel.get()), false);
}

// The flag is not read; being in a room is what decides whether there is anything to leave.
void MultiplayerConnecter::OnApplicationPause(bool) {
    net::Client& c = network->client();
    if (!c.InRoom()) return;
    if (onDisconnect) onDisconnect->Raise();
    ErrorPanelActivate();
    c.LeaveRoom(true);
    // Pushes the queued leave out now, as the system may suspend the application before another
    // frame sends it.
    c.SendOutgoingCommands();
}

}  // namespace kravix
