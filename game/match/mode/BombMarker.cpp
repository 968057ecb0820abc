/*
 * Builds the bomb's on-screen marker: an icon, and an arrow for when the marker is held at the
 * screen's edge. WayPoints gets both parts and does the rest.
 */
#include "game/match/mode/BombMarker.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/controls/touch/ControlSprites.h"

namespace kravix {
namespace {

constexpr float kIcon = 56.0f;
// From the icon's centre to the pointer's, when the marker sits on the edge.
constexpr float kPointerReach = 44.0f;

Image* Picture(const char* name, Transform* parent, std::string_view sprite, Vector2 pos,
               Vector2 size) {
    Image* img = UiFactory::CreateImage(name, parent, pos, size, ControlSprites::Load(sprite));
    // The pictures must not catch touches meant for the controls beneath them.
    img->raycastTarget = false;
    return img;
}

}  // namespace

WayPoints* BuildBombMarker(Transform* parent) {
    RectTransform* rt = UiFactory::CreateRect("bombWaypoint", parent, {}, {kIcon, kIcon});
    auto* wp = rt->gameObject()->AddComponent<WayPoints>();
    wp->child = Picture("child", rt->transform(), "hud/bomb", {}, {kIcon, kIcon})->gameObject();
    // An empty holder at the icon's centre. Turning it swings the pointer around the icon at a
    // distance of 44, which turning the picture itself would not do.
    RectTransform* holder = UiFactory::CreateRect("edgeArrow", rt->transform(), {}, {0, 0});
    Picture("pointer", holder->transform(), "hud/edge", {0, kPointerReach}, {34, 26});
    holder->gameObject()->SetActive(false);
    wp->edgeArrow = holder->transform();
    wp->clampToEdge = true;
    // Returned switched off; the caller activates it when there is a bomb to show.
    rt->gameObject()->SetActive(false);
    return wp;
}

}  // namespace kravix
