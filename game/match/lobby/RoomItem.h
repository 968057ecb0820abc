#pragma once
// One line of the lobby's room list: name, map, mode, players and view, and whether it can be
// entered; a click selects the room.
#include <cstdint>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"

namespace kravix {

class MultiplayerLauncher;

// The template of one room line: its background, then the stripe behind the mark, the mark and
// the texts.
inline constexpr std::string_view kRoomItemTemplate = "lobby/roomItem";
inline constexpr float kRoomLineHeight = 44.0f;
inline constexpr float kRoomLineWidth = 960.0f;

// The line's text columns: left edge and width from the cells' left side, and the head's texts.
struct RoomColumn {
    const char* name;
    float x;
    float width;
    TextAnchor align;
    const char* ru;
    const char* en;
};
inline constexpr RoomColumn kRoomColumns[] = {
    {"roomName", 12, 280, TextAnchor::MiddleLeft, "Комната", "Room"},
    {"mapName", 300, 140, TextAnchor::MiddleLeft, "Карта", "Map"},
    {"modeName", 445, 250, TextAnchor::MiddleLeft, "Режим", "Mode"},
    {"view", 700, 96, TextAnchor::MiddleCenter, "Вид", "View"},
    {"players", 798, 100, TextAnchor::MiddleRight, "Игроки", "Players"},
};
// The cells' left side from the line's centre.
inline constexpr float kRoomCellsX = 22.0f - (kRoomLineWidth - 56.0f) / 2.0f;

class RoomItem : public MonoBehaviour {
  public:
    Ref<MultiplayerLauncher> mLauncher;
    Ref<Text> roomName;
    Ref<Text> mapName;
    Ref<Text> modeName;
    Ref<Text> players;
    Ref<Text> view;
    Ref<Image> playMode;
    uint8_t mapCode = 0;
    bool canEnter = false;

    void Click();
};

// Registers the room line template; safe to call often.
void RegisterRoomItemTemplate();

}  // namespace kravix
