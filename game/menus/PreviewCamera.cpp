/*
 * Refits the camera's vertical field of view to the screen's shape on every update, so a resized
 * or rotated screen is followed.
 */
#include "game/menus/PreviewCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"

namespace kravix {

float PreviewCamera::FieldOfViewFor(float wideFov, float aspect) {
    constexpr float kWide = 16.0f / 9.0f;
    constexpr float kRad = 3.14159265f / 180.0f;
    if (aspect >= kWide || aspect <= 0.0f) return wideFov;
    // Keeps the horizontal extent of a 16:9 view: 34 degrees become about 44.4 on a 4:3 screen.
    return 2.0f * std::atan(std::tan(wideFov * 0.5f * kRad) * kWide / aspect) / kRad;
}

void PreviewCamera::Fit() {
    if (Camera* cam = gameObject()->GetComponent<Camera>())
        cam->fieldOfView = FieldOfViewFor(
            fieldOfView, static_cast<float>(Screen::width) / static_cast<float>(Screen::height));
}

}  // namespace kravix
