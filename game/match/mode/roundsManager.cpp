/*
 * Builds a small score box with two numbers between two coloured badges, and later rewrites or
 * mirrors it. BuildRoundsDisplay lays team 1 out on the left and hands back the component holding
 * both texts. Init moves the numbers and the badges across the centre line, while UpdateRounds
 * touches only the text, so scores can arrive before or after the swap.
 */
#include "game/match/mode/roundsManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/match/lobby/LobbySprites.h"

namespace kravix {
namespace {

void MoveX(Component* c, float x) {
    if (auto* rt = c ? c->gameObject()->GetComponent<RectTransform>() : nullptr)
        rt->SetAnchoredPosition({x, 0.0f});
}

}  // namespace

void roundsManager::UpdateRounds(int32_t t1t, int32_t t2t) {
    if (Text* t = t1.get()) t->SetText(std::to_string(t1t));
    if (Text* t = t2.get()) t->SetText(std::to_string(t2t));
}

void roundsManager::Init() {
    MoveX(t1.get(), 80.0f);
    MoveX(t2.get(), -80.0f);
    Transform* self = transform();
    // The badges are reached by child index, so they have to stay the first two children of the
    // box; anything created ahead of them would be moved instead.
    if (self->childCount() >= 2) {
        MoveX(self->GetChild(0), 118.0f);
        MoveX(self->GetChild(1), -118.0f);
    }
}

roundsManager* BuildRoundsDisplay(Transform* parent) {
    RectTransform* box = UiFactory::CreateRect("roundsInfo", parent, {}, {420, 70});
    // With anchor and pivot both at top centre, the offset below runs from the parent's top edge
    // to the box's own.
    box->anchorMin = box->anchorMax = {0.5f, 1.0f};
    box->pivot = {0.5f, 1.0f};
    // Below the weapon slots that run along the top of the screen.
    box->SetAnchoredPosition({0.0f, -96.0f});
    // The badges in the team colours: cool Vortane, warm Grimholde.
    UiFactory::CreateImage("t1Badge", box->transform(), {-118, 0}, {14, 54}, nullptr,
                           Color(0.35f, 0.62f, 1.0f, 1.0f));
    UiFactory::CreateImage("t2Badge", box->transform(), {118, 0}, {14, 54}, nullptr,
                           Color(1.0f, 0.45f, 0.3f, 1.0f));
    // The back reaches under the clock beneath the scores.
    UiFactory::CreateImage("back", box->transform(), {0, -22}, {220, 110}, LobbyPanel());
    auto* r = box->gameObject()->AddComponent<roundsManager>();
    r->t1 = UiFactory::CreateText("t1", box->transform(), {-60, 0}, {80, 56}, "0", 36);
    r->t2 = UiFactory::CreateText("t2", box->transform(), {60, 0}, {80, 56}, "0", 36);
    return r;
}

}  // namespace kravix
