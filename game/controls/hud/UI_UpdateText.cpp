#include "game/controls/hud/UI_UpdateText.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/controls/touch/ControlLook.h"

namespace kravix {

void UI_UpdateText::OnEnable() {
    FindTarget();
}

void UI_UpdateText::FindTarget() {
    // Also on first use: a HUD built during a scene load is updated before it is enabled.
    if (!target) target = gameObject()->GetComponentInChildren<Text>(true);
}

void UI_UpdateText::UpdateTextFromFloatVariable() {
    if (floatVariable) UpdateTextFromFloat(floatVariable->value);
}

void UI_UpdateText::UpdateTextFromFloat(float v) {
    UpdateTextFromString(FormatNumber(v));
}

void UI_UpdateText::UpdateTextFromIntVariable() {
    if (intVariable) UpdateTextFromInt(intVariable->value);
}

void UI_UpdateText::UpdateTextFromInt(int v) {
    UpdateTextFromString(std::to_string(v));
}

void UI_UpdateText::UpdateFromStringVariable() {
    // An absent name shows as nothing.
    if (stringVariable)
        UpdateTextFromString(stringVariable->value ? std::string_view(*stringVariable->value)
                                                   : std::string_view());
}

void UI_UpdateText::UpdateTextFromString(std::string_view r) {
    FindTarget();
    if (Text* t = target.get()) t->SetText(r);
}

}  // namespace kravix
