#pragma once
// What every on-screen control shares: lit (white, alpha 1) while pressed or on, dimmed (white,
// alpha 0.6) at rest; showing and hiding that does nothing when already in that state; and the
// number texts of the progress bars.
#include <string>

#include "engine/math/Color.h"

namespace kravix {

class GameObject;
class Graphic;
struct PointerEventData;

inline constexpr float kDimAlpha = 0.6f;
// The pointer id of presses made with the keyboard: neither a finger nor a mouse button.
inline constexpr int kKeyboardPointer = -100;

void SetLit(Graphic* g);
void SetDimmed(Graphic* g);
void SetTint(Graphic* g, const Color& c);

// Null-safe; SetActive already ignores a repeat.
void Show(GameObject* go, bool on);
bool IsShown(const GameObject* go);

// One decimal ("f1"), with a point whatever the device language.
std::string FormatF1(float v);
// The shortest text that reads back as the same float ("2.5", "3", "0.1").
std::string FormatNumber(float v);

// The mouse pointer while it is captured for looking around belongs to the desktop mapping, not
// to the control under the hidden cursor.
bool IgnoredPointer(const PointerEventData& e);
// A mouse pointer that is not pressed: hovering is not touching.
bool IsHover(const PointerEventData& e);

}  // namespace kravix
