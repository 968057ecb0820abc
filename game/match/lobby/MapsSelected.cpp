/*
 * Turns a click on a quick-play map into texts, a minimap, a framed button and the parameters of
 * the next match. Sel loads the map by its button number, fills the description panel from it and
 * then writes MultiplayerRoomData, the static state the match scene works from. OnEnable hides the
 * panel and the frame again, and SearchClick shuts out further choices.
 */
#include "game/match/lobby/MapsSelected.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/match/lobby/LobbySprites.h"
#include "game/match/lobby/LobbyTexts.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerRoomData.h"

namespace kravix {

void MapsSelected::OnEnable() {
    if (RectTransform* f = frame.get()) f->gameObject()->SetActive(false);
    if (GameObject* p = pan.get()) p->SetActive(false);
}

void MapsSelected::Sel(int n) {
    // After SearchClick the choice is fixed, so a late click cannot change the room data.
    if (clikTrue) return;
    const std::shared_ptr<Map> map = LoadMap(n);
    if (!map) return;
    if (GameObject* p = pan.get()) p->SetActive(true);
    const bool tdm = map->type == MapType::tdm;
    const bool ptb = map->type == MapType::ptb;
    // The lobby speaks both languages; the description's English forms are ours.
    const std::string_view objective =
        tdm ? Lang("Уничтожьте отряд врага", "Destroy the enemy squad")
        : ptb ? Lang("Взорвите стратегически важный объект врага",
                     "Blow up the enemy's strategic object")
              : std::string_view();
    const std::string_view mode = tdm   ? Lang("Командный бой", "Team deathmatch")
                                  : ptb ? Lang("Подрыв", "Plant the bomb")
                                        : std::string_view();
    if (Text* t = mainT.get()) t->SetText(map->mapName + "\n" + std::string(objective));
    // roundTime is in seconds and the division drops the rest, so 150 shows as 2 minutes.
    if (Text* t = tt.get())
        t->SetText(std::string(mode) + "\n" + std::to_string(map->maxPlayers) + "\n" +
                   std::to_string(map->maxRounds) + "\n" + std::to_string(map->roundTime / 60) +
                   std::string(Lang(" мин.", " min.")));
    if (Image* m = minimap.get()) m->sprite = LobbyMinimap(*map);
    Transform* buttons = transform()->childCount() > 1 ? transform()->GetChild(1) : nullptr;
    RectTransform* f = frame.get();
    if (buttons && f && n >= 0 && n < buttons->childCount()) {
        if (auto* b = buttons->GetChild(n)->gameObject()->GetComponent<RectTransform>()) {
            f->SetAnchoredPosition(b->anchoredPosition() + Vector2(10.0f, -10.0f));
            f->gameObject()->SetActive(true);
        }
    }
    // createRoom false with an empty room name asks for no particular room; RoomClick sets a name,
    // and CreateRoom also sets the flag.
    MultiplayerRoomData::createRoom = false;
    MultiplayerRoomData::mapCode = map->mapCode;
    MultiplayerRoomData::maxPlayers = map->maxPlayers;
    MultiplayerRoomData::viewPerson = 0;
    MultiplayerRoomData::roomName.clear();
}

}  // namespace kravix
