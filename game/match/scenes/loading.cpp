/*
 * Builds the spinner and keeps it turning. BuildLoading hangs two arc images under one rect and
 * gives their transforms to the component, whose Update turns them in opposite directions.
 */
#include "game/match/scenes/loading.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/controls/touch/IconPainter.h"

namespace kravix {
namespace {

void Spin(Transform* t, float degrees) {
    // The turn is added to the current rotation, so the caller passes only this frame's share; a
    // missing ring is skipped.
    if (t) t->SetLocalRotation(t->localRotation() * Quaternion::Euler(0.0f, 0.0f, degrees));
}

std::shared_ptr<Sprite> ArcSprite(float from, float to) {
    IconPainter p(128, 128);
    p.Fill(shapes::Arc({64, 64}, 54, 12, from, to), Color::white());
    return p.ToSprite();
}

}  // namespace

loading* BuildLoading(Transform* parent, Vector2 at) {
    RectTransform* spinner = UiFactory::CreateRect("loading", parent, at, {160, 160});
    auto* spin = spinner->gameObject()->AddComponent<loading>();
    // Painted on the first call and shared by all later spinners.
    static const std::shared_ptr<Sprite> outer = ArcSprite(0, 270), inner = ArcSprite(0, 200);
    spin->load1 = UiFactory::CreateImage("load1", spinner->transform(), Vector2::zero(), {140, 140},
                                         outer, Color(1.0f, 0.45f, 0.1f, 0.95f))
                      ->transform();
    spin->load2 = UiFactory::CreateImage("load2", spinner->transform(), Vector2::zero(), {90, 90},
                                         inner, Color(0.95f, 0.95f, 0.95f, 0.9f))
                      ->transform();
    return spin;
}

void loading::Update() {
    // At 60 degrees per second a full turn takes six seconds, whatever the frame rate.
    const float d = kDegreesPerSecond * Time::deltaTime;
    Spin(load1.get(), d);
    Spin(load2.get(), -d);
}

}  // namespace kravix
