/*
 * Gives the touch controls null-tolerant tint and visibility helpers, number texts, and the tests
 * that tell mouse pointers from fingers and keys.
 */
#include "game/controls/touch/ControlLook.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "game/controls/touch/PointerCapture.h"

namespace kravix {

void SetLit(Graphic* g) {
    SetTint(g, Color::white());
}

void SetDimmed(Graphic* g) {
    SetTint(g, Color(1.0f, 1.0f, 1.0f, kDimAlpha));
}

void SetTint(Graphic* g, const Color& c) {
    if (g) g->color = c;
}

void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

bool IsShown(const GameObject* go) {
    return go && go->activeSelf();
}

std::string FormatF1(float v) {
    char buf[48];
    // Without this -0.04 would print as "-0.0".
    const float shown = std::fabs(v) < 0.05f ? 0.0f : v;  // no "-0.0"
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(shown));
    return buf;
}

std::string FormatNumber(float v) {
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buf, r.ptr);
}

namespace {
// Mouse buttons are -1 to -3; fingers start at 0 and kKeyboardPointer (-100) lies below the range,
// so neither counts as a mouse.
bool IsMouse(int pointerId) {
    return pointerId < 0 && pointerId >= -3;
}
}  // namespace

bool IgnoredPointer(const PointerEventData& e) {
    return IsMouse(e.pointerId) && PointerCapture::captured();
}

bool IsHover(const PointerEventData& e) {
    return IsMouse(e.pointerId) && !e.pressed;
}

}  // namespace kravix
