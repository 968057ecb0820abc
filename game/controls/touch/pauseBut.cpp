/*
 * Opens and closes the class panel and marks the current class in it. Click flips the panel's own
 * active state, so there is no second flag to keep in step. StartRound reloads the icons from the
 * profile's class.
 */
#include "game/controls/touch/pauseBut.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/ControlSprites.h"
#include "game/profile/gameData.h"

namespace kravix {

void pauseBut::OnPointerClick(PointerEventData& e) {
    if (!IgnoredPointer(e)) Click();
}

void pauseBut::Click() {
    GameObject* p = panel.get();
    if (!p) return;
    const bool open = !p->activeSelf();
    p->SetActive(open);
    if (open)
        SetLit(spr.get());
    else
        SetDimmed(spr.get());
}

void pauseBut::StartRound() {
    const int current = gameData::gameClass;
    for (int i = 1; i <= 4; ++i) {
        Image* icon = clases[static_cast<size_t>(i - 1)].get();
        if (!icon) continue;
        // With class 2 current, icon 2 loads UI/2activ and icon 1 loads UI/1. A class outside 1 to
        // 4 marks no icon and leaves the line where it was.
        const std::string path = "UI/" + std::to_string(i) + (i == current ? "activ" : "");
        icon->sprite = ControlSprites::Load(path);
        if (i == current && line) {
            const float x = icon->rectTransform()->anchoredPosition().x;
            line->SetAnchoredPosition({x, 2.0f});
        }
    }
}

}  // namespace kravix
