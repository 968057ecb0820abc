/*
 * Fills one scoreboard row from the values it is given and keeps no match state itself; missing
 * text or image handles are skipped, and dimming or restoring the row goes through one shared
 * tint.
 */
#include "game/controls/hud/playerInfoTab.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/controls/hud/PlayerUI.h"

namespace kravix {

void playerInfoTab::Init(std::string_view n, int r, int c, bool i) {
    SetIcon(rank.get(), "rank/Rank" + std::to_string(r));
    if (nik) nik->SetText(n);
    ChangeClass(c);
    if (!i) return;
    // The first two children carry the background, so their order in the row matters; a child
    // without an Image is left alone.
    for (int k = 0; k < 2 && k < transform()->childCount(); ++k)
        if (auto* img = transform()->GetChild(k)->gameObject()->GetComponent<Image>())
            img->sprite = local;
}

void playerInfoTab::ChangeClass(int c) {
    SetIcon(gClass.get(), "teamIcon/" + std::to_string(c));
}

void playerInfoTab::UpdateKills(int k, int d, bool death) {
    if (killsText) killsText->SetText(std::to_string(k) + " / " + std::to_string(d));
    // Death only dims here; the row stays at half opacity until ResetPLayer.
    if (death) Tint(Color(1.0f, 1.0f, 1.0f, 0.5f));
}

void playerInfoTab::ResetPLayer() {
    Tint(Color::white());
}

void playerInfoTab::Tint(const Color& c) {
    if (rank) rank->color = c;
    if (gClass) gClass->color = c;
    if (nik) nik->color = c;
    if (killsText) killsText->color = c;
}

}  // namespace kravix
