#pragma once
// The lobby: connects to the room service in the chosen region, shows the online count, and
// offers quick play on a map, the live room list, and creating a named room. It only fills
// MultiplayerRoomData and loads the map's match scene; the match scene enters the room.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/match/lobby/RoomItem.h"
#include "game/match/room/NetworkBehaviour.h"
#include "services/net/protocol/Messages.h"

namespace kravix {

struct MultiplayerRoomState;

class MultiplayerLauncher : public NetworkBehaviour {
  public:
    Ref<GameObject> loadingIndicator;
    Ref<GameObject> mapList;
    Ref<GameObject> roomListPanel;
    Ref<Text> fastGame;
    Ref<Text> roomList;
    Ref<RectTransform> mapPanel;
    Ref<RectTransform> roomContent;
    Ref<GameObject> errorPanel;
    Ref<Text> errorPanelText;
    Ref<GameObject> connectBut;
    std::string roomPref = std::string(kRoomItemTemplate);
    Ref<GameObject> createPanel;
    Ref<RectTransform> frame;
    Ref<Dropdown> maxPlayersDrop;
    Ref<Dropdown> viewPersonDrop;
    Ref<Dropdown> regionDrop;
    // The region dropdown's container.
    Ref<GameObject> regionBox;
    Ref<InputField> roomNameField;
    Ref<Text> errorText;
    Ref<Text> onlineCount;
    Ref<Text> regionText;
    // Shown while the server cannot read the shared room registry.
    Ref<Text> listUnavailable;
    std::shared_ptr<Sprite> playMode[2];
    std::shared_ptr<MultiplayerRoomState> roomState;

    std::map<std::string, net::RoomListing> cachedRoomList;
    std::map<std::string, Ref<RoomItem>> roomItems;
    std::string oldRoomName;
    bool clikTrue = false;
    int mapCode = -1;
    bool regCode = false;

    void Start() override;

    void Init();
    void ConnectToServer();
    void Restart();
    void SetText();
    void SetRegDrop();
    void RegionChange(int c);
    void ReConnect();
    static std::string_view reg(int v);
    void FastGameActivate();
    void RoomListActivate();
    void RoomClick(const std::string& roomName);
    void SearchClick() { clikTrue = true; }
    void CreateRoomPanelActivate();
    void MapSelect(int mCode);
    void CreateRoom();

    void OnConnectedToMaster() override;
    void OnDisconnected(net::DisconnectCause cause) override;
    void OnRoomListUpdate(const std::vector<net::RoomListing>& rooms) override;
    void OnRoomListAvailability(bool available) override;

  private:
    void ShowConnected();
    void ShowError(std::string_view text);
    RoomItem* NewLine(const std::string& name);
    void SetConnect(bool shown);
};

}  // namespace kravix
