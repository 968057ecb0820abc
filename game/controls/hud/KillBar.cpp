/*
 * Fills one recycled feed row per kill and lets it fade by itself. AddKill takes the first child
 * and Activate moves it to the end, so the children stay in order of use and the next kill gets
 * the oldest row. The victim's name is measured first, because the place of everything to its left
 * follows from its width.
 */
#include "game/controls/hud/KillBar.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace kravix {
namespace {

// Into the bar's kept line, so that a kill takes no memory.
const std::string& Coloured(std::string& s, std::string_view name, int team) {
    // Overwrites the previous name, so a result must be handed on before the next call. The tags
    // take 23 bytes; a name of 32 bytes makes 55, within the reserved 64.
    s.assign("<color=");
    s += KillBar::TeamColour(team);
    s += ">";
    s += name;
    s += "</color>";
    return s;
}

float ScaledWidth(Image* img) {
    return KillBar::kIconScale * img->rectTransform()->size().x;
}

}  // namespace

std::string_view KillBar::TeamColour(int team) {
    switch (team) {
        case 2:
            return "#4397C5";
        case 1:
            return "#ffffff";
        default:
            return "#ef2926";
    }
}

void KillBar::Start() {
    gameObject()->ForEachComponentInChildren<RectTransform>([](RectTransform* rt) { rt->parts(); },
                                                            true);
}

void killLine::Activate() {
    // The row may be taken again while its earlier fade is still running, which would otherwise
    // dim and hide the new kill too soon.
    StopCoroutine("Fade");
    gameObject()->SetActive(true);
    transform()->SetAsLastSibling();
    if (cg) cg->alpha = 1.0f;
    StartCoroutine(Fade(), "Fade");
}

Routine killLine::Fade() {
    co_await WaitForSeconds{kShowTime};
    while (cg && cg->alpha > 0.0f) {
        cg->alpha = Mathf::Max(0.0f, cg->alpha - 2.0f * Time::deltaTime);
        co_await NextFrame{};
    }
    gameObject()->SetActive(false);
}

void KillBar::AddKill(std::string_view k, std::string_view d, int tK, int tD,
                      const std::shared_ptr<Sprite>& i, bool head) {
    if (transform()->childCount() == 0) return;
    auto* row = transform()->GetChild(0)->gameObject()->GetComponent<killLine>();
    if (!row) return;
    row->Activate();
    float w = 0.0f;
    if (Text* victim = row->deather.get()) {
        victim->SetText(Coloured(line_, d, tD));
        // The layout has to be brought up to date now, or the width read below could still belong
        // to the row's previous name.
        LayoutRebuilder::ForceRebuildLayoutImmediate(victim->rectTransform());
        w = victim->rectTransform()->size().x;
    }
    // x is where the next piece goes. A victim 100 wide gives -120, and a head icon 30 wide after
    // scaling moves the weapon to -170. A hidden icon leaves x alone, so no hole appears.
    float x = -kGap - w;
    if (Image* icon = row->inHead.get()) {
        icon->gameObject()->SetActive(head);
        if (head) {
            icon->rectTransform()->SetAnchoredPosition({x, 0.0f});
            x -= ScaledWidth(icon) + kGap;
        }
    }
    if (Image* weapon = row->weap.get()) {
        // Without an icon the slot is left out rather than drawn as a blank square.
        weapon->gameObject()->SetActive(i != nullptr);
        if (i) {
            weapon->sprite = i;
            // The native size must be set before ScaledWidth reads it, since the width depends on
            // the new picture.
            weapon->SetNativeSize();
            weapon->rectTransform()->SetAnchoredPosition({x, 0.0f});
            x -= ScaledWidth(weapon) + kGap;
        }
    }
    if (Text* killer = row->killer.get()) {
        killer->SetText(Coloured(line_, k, tK));
        killer->rectTransform()->SetAnchoredPosition({x, 0.0f});
    }
}

}  // namespace kravix
