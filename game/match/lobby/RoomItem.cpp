/*
 * Builds one line of the room list in code and passes its clicks on. BuildRoomLine is the body of
 * a template that RegisterRoomItemTemplate puts under kRoomItemTemplate, and NewLine in
 * MultiplayerLauncher instantiates it and sets mLauncher. Without that pointer a click does
 * nothing.
 */
#include "game/match/lobby/RoomItem.h"

#include <iterator>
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

GameObject* BuildRoomLine(Transform* parent) {
    Image* bg =
        UiFactory::CreateImage("room", parent, Vector2::zero(), {kRoomLineWidth, kRoomLineHeight},
                               nullptr, Color32(255, 68, 0, 0));
    auto* line = bg->gameObject()->AddComponent<RoomItem>();
    // The mark shows once the room's state gives it a picture.
    line->playMode = UiFactory::CreateImage("mark", bg->transform(), {-455.0f, 0.0f}, {34, 34},
                                            nullptr, Color(1, 1, 1, 0));
    // Shifted right to leave room for the mark: the line spans -480 to 480, the cells -430 to 474.
    Image* cells = UiFactory::CreateImage("cells", bg->transform(), {22.0f, 0.0f},
                                          {kRoomLineWidth - 56.0f, kRoomLineHeight - 8.0f}, nullptr,
                                          Color(0.09f, 0.1f, 0.12f, 0.88f));
    // Must stay in the order of kRoomColumns, as the loop pairs the two by index.
    Ref<Text>* fields[] = {&line->roomName, &line->mapName, &line->modeName, &line->view,
                           &line->players};
    for (size_t i = 0; i < std::size(kRoomColumns); ++i) {
        // A column's left edge becomes a centre offset: for roomName 12 - 452 + 140 = -300.
        const RoomColumn& c = kRoomColumns[i];
        *fields[i] =
            UiFactory::CreateText(c.name, cells->transform(),
                                  {c.x - (kRoomLineWidth - 56.0f) / 2.0f + c.width / 2.0f, 0.0f},
                                  {c.width, 36.0f}, "", 22, c.align);
    }
    auto* button = bg->gameObject()->AddComponent<Button>();
    button->targetGraphic = cells;
    // The Ref lets the listener find out that the line is gone, where a raw pointer could dangle.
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
