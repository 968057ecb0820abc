/*
 * Drives the lobby screens from connecting to the choice of a room. Start calls Init and
 * ConnectToServer; ShowConnected opens the screens, either at once or when OnConnectedToMaster
 * arrives, and OnDisconnected closes them. OnRoomListUpdate keeps two maps keyed by room name,
 * cachedRoomList for the data and roomItems for the lines on screen, and RoomClick needs both.
 * RoomClick and CreateRoom hand their result over in MultiplayerRoomData, and clikTrue, once set,
 * makes the click handlers that test it return early.
 */
#include "game/match/lobby/MultiplayerLauncher.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/RectTransform.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/lobby/LobbyTexts.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/match/room/NetworkSystem.h"
#include "game/match/scenes/SessionManager.h"
#include "game/profile/gameData.h"

namespace kravix {
namespace {

const Color kOrange(1.0f, 68.0f / 255.0f, 0.0f, 1.0f);
const Color kSelected = kOrange;
// The same orange with zero alpha, the colour BuildRoomLine gives a new line's background, so a
// deselected line looks like a fresh one.
const Color kUnselected(1.0f, 68.0f / 255.0f, 0.0f, 0.0f);

void SetActive(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void SetActive(Text* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

// A missing object counts as hidden, so the tab switch that asks goes ahead.
bool Shown(GameObject* go) {
    return go && go->activeSelf();
}

void SetColor(Text* t, const Color& c) {
    if (t) t->color = c;
}

void SetSize(RectTransform* rt, float w, float h) {
    if (rt) rt->sizeDelta = {w, h};
}

// A missing property reads as 0: no "fg" means an ordinary room, no "map" means map 0 and no "vw"
// means any view.
uint8_t ByteProperty(const net::RoomListing& r, std::string_view key) {
    const net::Value* v = r.properties.Find(key);
    return v ? v->AsByte() : 0;
}

Image* Background(RoomItem* line) {
    return line ? line->gameObject()->GetComponent<Image>() : nullptr;
}

std::string_view ModeText(const Map* map) {
    if (!map) return "";
    if (map->type == MapType::ptb) return Lang("ПОДРЫВ", "PLANT THE BOMB");
    if (map->type == MapType::tdm) return Lang("КОМАНДНЫЙ БОЙ", "TEAM DEATHMATCH");
    return "";
}

std::string_view ViewText(uint8_t vw) {
    switch (vw) {
        case 0:
            return Lang("ЛЮБОЙ", "ANY");
        case 1:
            return Lang("1-Е ЛИЦО", "FP");
        case 2:
            return Lang("3-Е ЛИЦО", "TP");
        default:
            return "";
    }
}

}  // namespace

void MultiplayerLauncher::Start() {
    if (!roomState) roomState = network->roomState();
    Init();
    ConnectToServer();
}

// Sets the colours and panel height of the quick-play tab, but shows nothing; ShowConnected and
// OnDisconnected decide what is visible.
void MultiplayerLauncher::Init() {
    network->client().SetAutomaticallySyncScene(false);
    SetColor(roomList.get(), Color::white());
    SetColor(fastGame.get(), kOrange);
    SetSize(mapPanel.get(), 1000.0f, 364.0f);
}

void MultiplayerLauncher::ShowConnected() {
    SetActive(mapList.get(), true);
    SetActive(fastGame.get(), true);
    SetActive(roomList.get(), true);
    SetActive(regionBox.get(), true);
    SetRegDrop();
    SetText();
    if (Text* t = regionText.get())
        t->SetText(std::string(Lang("Регион: ", "Region: ")) + network->client().CurrentRegion());
    SetActive(listUnavailable.get(), !network->client().RoomListAvailable());
}

// No connect is started for a client that is already ready, so the screens are opened directly;
// otherwise OnConnectedToMaster opens them later.
void MultiplayerLauncher::ConnectToServer() {
    net::Client& c = network->client();
    if (c.IsConnectedAndReady()) {
        ShowConnected();
        return;
    }
    SetActive(loadingIndicator.get(), true);
    c.ConnectUsingSettings();
}

void MultiplayerLauncher::OnConnectedToMaster() {
    SetActive(loadingIndicator.get(), false);
    ShowConnected();
}

void MultiplayerLauncher::ShowError(std::string_view text) {
    if (Text* t = errorPanelText.get()) t->SetText(text);
    SetActive(errorPanel.get(), true);
}

void MultiplayerLauncher::OnDisconnected(net::DisconnectCause cause) {
    SetActive(mapList.get(), false);
    SetActive(roomListPanel.get(), false);
    SetActive(regionBox.get(), false);
    // RegionChange sets regCode before it disconnects, so this drop leads to a new connection in
    // the chosen region instead of the error panel.
    if (regCode) {
        Init();
        SetActive(loadingIndicator.get(), true);
        network->client().ConnectUsingSettings();
    } else {
        SetActive(loadingIndicator.get(), false);
        std::string text(Lang("Ошибка подключения", "Connection error"));
        if (cause == net::DisconnectCause::MaxCcuReached)
            text += std::string(":\n") + std::string(Lang("сервер заполнен", "the server is full"));
        ShowError(text);
    }
    // Both paths hide the tab headings until ShowConnected brings them back.
    SetActive(fastGame.get(), false);
    SetActive(roomList.get(), false);
}

void MultiplayerLauncher::Restart() {
    SetActive(errorPanel.get(), false);
    Init();
    ConnectToServer();
}

void MultiplayerLauncher::SetText() {
    if (Text* t = onlineCount.get())
        t->SetText(std::string(Lang("Онлайн: ", "Online: ")) +
                   std::to_string(network->client().CountOfPlayersOnline()));
}

void MultiplayerLauncher::SetRegDrop() {
    // Setting the value without notice keeps this update from coming back as a RegionChange, which
    // would drop the connection.
    if (Dropdown* d = regionDrop.get())
        d->SetValueWithoutNotify(RegionIndex(network->client().FixedRegion()));
}

// The inverse of RegionIndex: 4 gives "eu", while 0, negative numbers and 14 or more give the
// empty code.
std::string_view MultiplayerLauncher::reg(int v) {
    return v >= 1 && v < static_cast<int>(kLobbyRegions.size())
               ? kLobbyRegions[static_cast<size_t>(v)]
               : std::string_view();
}

void MultiplayerLauncher::RegionChange(int c) {
    if (clikTrue) return;
    SetActive(regionBox.get(), false);
    // The flag and the region must be set before ReConnect, as OnDisconnected reads the flag and
    // connects with the new region.
    regCode = true;
    network->client().SetFixedRegion(reg(c));
    ReConnect();
}

// Only drops the connection; OnDisconnected starts the next one.
void MultiplayerLauncher::ReConnect() {
    net::Client& c = network->client();
    if (c.IsConnected()) c.Disconnect();
}

void MultiplayerLauncher::FastGameActivate() {
    if (Shown(mapList.get())) return;
    SetActive(mapList.get(), true);
    SetActive(roomListPanel.get(), false);
    SetActive(createPanel.get(), false);
    SetColor(fastGame.get(), kOrange);
    SetColor(roomList.get(), Color::white());
    SetSize(mapPanel.get(), 1000.0f, 364.0f);
    net::Client& c = network->client();
    // Lobby membership follows the tabs: RoomListActivate joins, and the way back leaves.
    if (c.InLobby()) c.LeaveLobby();
    SetText();
}

void MultiplayerLauncher::RoomListActivate() {
    if (Shown(roomListPanel.get())) return;
    SetConnect(false);
    SetActive(createPanel.get(), false);
    SetActive(mapList.get(), false);
    SetActive(roomListPanel.get(), true);
    SetColor(roomList.get(), kOrange);
    SetColor(fastGame.get(), Color::white());
    SetSize(mapPanel.get(), 1000.0f, 680.0f);
    // The lines go, and OnRoomListUpdate builds new ones as listings arrive. cachedRoomList stays,
    // so CreateRoom still finds the known names.
    for (auto& [name, line] : roomItems)
        if (RoomItem* item = line.get()) Object::Destroy(item->gameObject());
    roomItems.clear();
    net::Client& c = network->client();
    if (!c.InLobby()) c.JoinLobby();
    SetText();
}

void MultiplayerLauncher::SetConnect(bool shown) {
    SetActive(connectBut.get(), shown);
}

RoomItem* MultiplayerLauncher::NewLine(const std::string& name) {
    RegisterRoomItemTemplate();
    RectTransform* content = roomContent.get();
    GameObject* go = Instantiate(roomPref, content ? content->transform() : nullptr);
    RoomItem* line = go ? go->GetComponent<RoomItem>() : nullptr;
    if (!line) return nullptr;
    line->mLauncher = this;
    roomItems[name] = line;
    return line;
}

void MultiplayerLauncher::OnRoomListAvailability(bool available) {
    SetActive(listUnavailable.get(), !available);
}

// Treats the vector as changes: rooms it doesn't name keep their line and cached data. A removed
// room loses both, a new visible one gets a line, and a known one is refreshed.
void MultiplayerLauncher::OnRoomListUpdate(const std::vector<net::RoomListing>& rooms) {
    for (const net::RoomListing& info : rooms) {
        auto lineIt = roomItems.find(info.name);
        RoomItem* line = lineIt == roomItems.end() ? nullptr : lineIt->second.get();
        if (info.removed) {
            cachedRoomList.erase(info.name);
            if (lineIt != roomItems.end()) {
                if (line) Object::Destroy(line->gameObject());
                roomItems.erase(lineIt);
                if (info.name == oldRoomName) SetConnect(false);
            }
            continue;
        }
        // Stored before the visibility test, so an invisible room's name still counts as taken in
        // CreateRoom.
        cachedRoomList[info.name] = info;
        if (!info.visible) continue;
        const bool quick = ByteProperty(info, "fg") != 0;
        // Name, map, mode and view are written once, when the line is made; the player count and
        // open state below follow later updates.
        if (!line) {
            line = NewLine(info.name);
            if (!line) continue;
            const uint8_t code = ByteProperty(info, "map");
            if (quick) {
                if (Text* t = line->roomName.get()) t->SetText(Lang("БЫСТРАЯ ИГРА", "QUICK PLAY"));
                line->canEnter = false;
                line->transform()->SetAsLastSibling();
                if (Image* bg = Background(line)) bg->color = Color32(24, 18, 18, 255);
                // Child 1 is the cells image, which BuildRoomLine creates after the mark.
                if (line->transform()->childCount() > 1)
                    if (auto* img =
                            line->transform()->GetChild(1)->gameObject()->GetComponent<Image>())
                        img->color = Color32(60, 25, 23, 255);
            } else if (Text* t = line->roomName.get()) {
                t->SetText(info.name);
            }
            const std::shared_ptr<Map> map = LoadMap(code);
            line->mapCode = code;
            if (Text* t = line->mapName.get()) t->SetText(map ? map->mapName : std::string());
            if (Text* t = line->modeName.get()) t->SetText(ModeText(map.get()));
            if (Text* t = line->view.get()) t->SetText(ViewText(ByteProperty(info, "vw")));
        }
        if (Text* t = line->players.get())
            t->SetText(std::to_string(info.playerCount) + "/" + std::to_string(info.maxPlayers));
        // A quick-play line stays at canEnter false, so the open state doesn't apply to it.
        if (quick) continue;
        if (info.open) {
            if (Image* m = line->playMode.get()) {
                m->sprite = playMode[0];
                m->color = Color::white();
            }
            line->canEnter = true;
            // Open rooms move to the top whenever they are reported, while quick-play lines were
            // put last when made.
            line->transform()->SetAsFirstSibling();
            // The selected room is open, so its connect button comes back if it was hidden.
            if (info.name == oldRoomName) SetConnect(true);
        } else {
            if (Image* m = line->playMode.get()) {
                m->sprite = playMode[1];
                m->color = Color::white();
            }
            line->canEnter = false;
            if (info.name == oldRoomName) {
                SetConnect(false);
                // Forgetting the name means a reopened room has to be clicked again before the
                // connect button shows.
                oldRoomName.clear();
            }
        }
    }
    // Sizes the scroll content to the lines, 44 units each: ten lines make 440.
    if (RectTransform* content = roomContent.get())
        content->sizeDelta = {content->sizeDelta.x,
                              kRoomLineHeight * static_cast<float>(roomItems.size())};
    SetText();
}

void MultiplayerLauncher::RoomClick(const std::string& name) {
    if (clikTrue) return;
    auto lineIt = roomItems.find(name);
    // A line marked as not enterable leaves the earlier selection as it was.
    if (lineIt != roomItems.end() && lineIt->second && !lineIt->second->canEnter) return;
    // The old mark is cleared before the new one is painted, so clicking the selected line again
    // leaves it marked.
    if (!oldRoomName.empty()) {
        auto old = roomItems.find(oldRoomName);
        if (old != roomItems.end())
            if (Image* bg = Background(old->second.get())) bg->color = kUnselected;
    }
    auto cached = cachedRoomList.find(name);
    if (lineIt == roomItems.end() || !lineIt->second || cached == cachedRoomList.end()) return;
    if (Image* bg = Background(lineIt->second.get())) bg->color = kSelected;
    oldRoomName = name;
    // From here the match scene knows which room is meant; createRoom false tells a join from a
    // creation.
    MultiplayerRoomData::roomName = name;
    MultiplayerRoomData::maxPlayers = cached->second.maxPlayers;
    MultiplayerRoomData::mapCode = ByteProperty(cached->second, "map");
    MultiplayerRoomData::createRoom = false;
    MultiplayerRoomData::viewPerson = ByteProperty(cached->second, "vw");
    SetConnect(true);
}

void MultiplayerLauncher::CreateRoomPanelActivate() {
    // -1 stands for no map chosen, and the hidden frame agrees with it, so CreateRoom refuses
    // until MapSelect runs.
    mapCode = -1;
    if (RectTransform* f = frame.get()) f->gameObject()->SetActive(false);
    SetActive(createPanel.get(), true);
    if (InputField* field = roomNameField.get())
        field->SetText(std::string(Lang("Комната игрока ", "Room ")) + gameData::nikname);
}

void MultiplayerLauncher::MapSelect(int mCode) {
    if (clikTrue) return;
    GameObject* panel = createPanel.get();
    // The map buttons sit under child 10 of the panel, in the order of the map codes.
    Transform* buttons =
        panel && panel->transform()->childCount() > 10 ? panel->transform()->GetChild(10) : nullptr;
    RectTransform* f = frame.get();
    if (buttons && f && mCode >= 0 && mCode < buttons->childCount()) {
        if (auto* b = buttons->GetChild(mCode)->gameObject()->GetComponent<RectTransform>()) {
            f->SetAnchoredPosition(b->anchoredPosition() + Vector2(10.0f, -220.0f));
            f->gameObject()->SetActive(true);
        }
    }
    mapCode = mCode;
    SetActive(errorText.get(), false);
}

void MultiplayerLauncher::CreateRoom() {
    auto refuse = [this](std::string_view ru, std::string_view en) {
        if (Text* t = errorText.get()) {
            t->SetText(Lang(ru, en));
            t->gameObject()->SetActive(true);
        }
    };
    if (clikTrue) return;
    if (mapCode == -1) return refuse("Выберите карту", "Select a map");
    const std::string name = roomNameField ? roomNameField->text() : std::string();
    if (name.empty()) return refuse("Введите название комнаты", "This room name is invalid");
    // Only rooms that OnRoomListUpdate has reported, and not removed since, are known here.
    if (cachedRoomList.contains(name))
        return refuse("Комната с таким названием уже существует!",
                      "A room with this name already exists!");
    const std::shared_ptr<Map> map = LoadMap(mapCode);
    if (!map) return refuse("Выберите карту", "Select a map");
    // The dropdown's text is taken only if all of it is a number from 2 to 255: "10" gives 10,
    // while "1", "300" or "10 players" keep the earlier maximum.
    uint8_t size = MultiplayerRoomData::maxPlayers;
    if (Dropdown* d = maxPlayersDrop.get(); d && d->value() < static_cast<int>(d->options.size())) {
        const std::string& s = d->options[static_cast<size_t>(d->value())].text;
        unsigned v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc() && end == s.data() + s.size() && v >= 2 && v <= 255)
            size = static_cast<uint8_t>(v);
    }
    SetActive(fastGame.get(), false);
    SetActive(roomList.get(), false);
    if (Text* t = errorText.get(); t && t->transform()->parent()) {
        Transform* holder = t->transform()->parent();
        for (int i = 0; i < 2 && i < holder->childCount(); ++i)
            holder->GetChild(i)->gameObject()->SetActive(false);
    }
    if (Dropdown* d = regionDrop.get()) d->gameObject()->SetActive(false);
    MultiplayerRoomData::maxPlayers = size;
    MultiplayerRoomData::viewPerson =
        static_cast<uint8_t>(viewPersonDrop ? viewPersonDrop->value() : 0);
    MultiplayerRoomData::roomName = name;
    // The cast loses nothing, because LoadMap returned a map only for codes 0 to 255.
    MultiplayerRoomData::mapCode = static_cast<uint8_t>(mapCode);
    MultiplayerRoomData::createRoom = true;
    // Everything must be in MultiplayerRoomData before the scene load starts, and clikTrue blocks
    // a second click meanwhile.
    clikTrue = true;
    if (SessionManager* s = SessionManager::singleton()) s->LoadSceneAsyncSingle(map->targetLevel);
}

}  // namespace kravix
