#include "game/match/lobby/RoomItem.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFactory.h"
#include "game/match/lobby/MultiplayerLauncher.h"

namespace kravix {

void RoomItem::Click() {
    MultiplayerLauncher* l = mLauncher.get();
    Text* name = roomName.get();
    // The line shows the room's name, so its text is the name that the list knows it by.
    if (l && name) l->RoomClick(std::string(name->text()));
}

namespace {

Text* Cell(const char* name, Transform* parent, float x, float width, TextAnchor align) {
    return UiFactory::CreateText(name, parent, {x + width / 2.0f, 0.0f}, {width, 36.0f}, "", 24,
                                 align);
}

GameObject* BuildRoomLine(Transform* parent) {
    Image* bg = UiFactory::CreateImage("room", parent, Vector2::zero(),
                                       {kRoomLineWidth, kRoomLineHeight}, nullptr,
                                       Color32(255, 68, 0, 0));
    auto* line = bg->gameObject()->AddComponent<RoomItem>();
    line->playMode = UiFactory::CreateImage("mark", bg->transform(), {-455.0f, 0.0f}, {34, 34});
    Image* cells = UiFactory::CreateImage("cells", bg->transform(), {22.0f, 0.0f},
                                          {kRoomLineWidth - 56.0f, kRoomLineHeight - 8.0f},
                                          nullptr, Color(0.09f, 0.1f, 0.12f, 0.88f));
    Transform* c = cells->transform();
    const float left = -(kRoomLineWidth - 56.0f) / 2.0f + 12.0f;
    line->roomName = Cell("roomName", c, left, 330.0f, TextAnchor::MiddleLeft);
    line->mapName = Cell("mapName", c, left + 340.0f, 170.0f, TextAnchor::MiddleLeft);
    line->modeName = Cell("modeName", c, left + 515.0f, 200.0f, TextAnchor::MiddleLeft);
    line->view = Cell("view", c, left + 720.0f, 100.0f, TextAnchor::MiddleCenter);
    line->players = Cell("players", c, left + 822.0f, 70.0f, TextAnchor::MiddleRight);
    auto* button = bg->gameObject()->AddComponent<Button>();
    button->targetGraphic = cells;
    const Ref<RoomItem> self(line);
    button->onClick.AddListener([self] {
        if (RoomItem* item = self.get()) item->Click();
    });
    return bg->gameObject();
}

}  // namespace

void RegisterRoomItemTemplate() {
    if (!Templates::Has(kRoomItemTemplate))
        Templates::Register(std::string(kRoomItemTemplate), BuildRoomLine);
}

}  // namespace kravix
