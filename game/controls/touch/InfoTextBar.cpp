/*
 * Shows a timed action as a growing bar with a countdown, and a health or armour value as a fill.
 * StClick resets and shows the bar, Tick has to be fed the elapsed time, and reaching rT ends
 * nothing here: the bar stays until EndClick hides it.
 */
#include "game/controls/touch/InfoTextBar.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/common/Localized.h"
#include "game/controls/touch/ControlLook.h"

namespace kravix {

const char* InfoTextBar::Caption(int b) {
    switch (b) {
        case 0:
            return Tr("Перезарядка", "Reloading").data();
        case 1:
            return Tr("Установка бомбы", "Planting the bomb").data();
        case 2:
            return Tr("Разминирование бомбы", "Defusing the bomb").data();
        default:
            return "";
    }
}

void InfoTextBar::StClick(float t, int b) {
    Show(gameObject(), true);
    if (textName) textName->SetText(Caption(b));
    SetBarWidth(0.0f);
    rT = t;
    if (progressT) progressT->SetText(FormatNumber(t));
    currentAmount = 0.0f;
}

void InfoTextBar::Tick(float d) {
    currentAmount += d;
    if (progressT) progressT->SetText(FormatF1(rT - currentAmount));
    // With rT = 2 and 0.5 elapsed, the text shows 1.5 and the bar is 0.5 * 196 / 2 = 49 wide. A
    // zero duration shows a full bar.
    SetBarWidth(rT > 0.0f ? currentAmount * kWidth / rT : kWidth);
}

void InfoTextBar::EndClick() {
    Show(gameObject(), false);
}

void InfoTextBar::SetBarWidth(float w) {
    if (Image* img = bar2Img.get()) img->rectTransform()->sizeDelta = {w, kHeight};
}

void barUI::SetBar(float d, int max) {
    if (Image* img = bar.get()) img->fillAmount = max != 0 ? d / static_cast<float>(max) : 0.0f;
}

}  // namespace kravix
