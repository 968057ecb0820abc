/*
 * Turns the shared health and armour values into bar widths and slides the bars towards them.
 * UpdateHealthBar works out the target sizes and restarts the slide; Update eases both bars each
 * frame until kMoveTime has passed, then goes idle. The same refresh decides whether the edge
 * warning loops, ends its loop or plays once.
 */
#include "game/controls/hud/UIHealthBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace kravix {
namespace {

// A soldier below zero (the killing hit) shows an empty bar, not a negative one.
float Width(float value, float full) {
    // Half of full health, 62.5 of 125, gives 110 of the 220 units; anything above full stays at
    // 220.
    return Mathf::Clamp(value, 0.0f, full) * UIHealthBar::kWidth / full;
}

void Resize(Image* img, const Vector2& size) {
    if (img) img->rectTransform()->sizeDelta = size;
}

}  // namespace

void UIHealthBar::UpdateHealthBar() {
    const float health = curHealth ? curHealth->value : 0.0f;
    const float brone = curBrone ? curBrone->value : 0.0f;
    hS = {Width(health, 125.0f), 18.0f};
    bS = {Width(brone, 100.0f), 12.0f};
    act = true;
    t = 0.0f;
    // lastHealth starts at -1, so the first refresh is not taken for a hit.
    const bool hit = lastHealth >= 0.0f && health < lastHealth;
    lastHealth = health;
    ClipAnimation* warning = damageAnim.get();
    if (!warning) return;
    if (health <= kLowHealth) {
        warning->SetLoop(kWarning, true);
        if (!warning->IsPlaying(kWarning)) warning->Play(kWarning);
    } else if (warning->IsPlaying(kWarning)) {
        warning->SetLoop(kWarning, false);
    } else if (hit) {
        // Each hit flashes the red edge once.
        warning->SetLoop(kWarning, false);
        warning->Play(kWarning);
    }
}

void UIHealthBar::Death() {
    if (ClipAnimation* warning = damageAnim.get(); warning && warning->IsPlaying(kWarning))
        warning->SetLoop(kWarning, false);
}

void UIHealthBar::Update() {
    if (!act) return;
    const float dt = Time::deltaTime;
    t += dt;
    // Easing closes a share of the remaining gap, 16% in a 0.02 s frame, so the exact sizes are
    // set at the end.
    if (t >= kMoveTime) {
        Resize(healthBar.get(), hS);
        Resize(broneBar.get(), bS);
        act = false;
        return;
    }
    if (Image* h = healthBar.get())
        Resize(h, Vector2::Lerp(h->rectTransform()->sizeDelta, hS, 8.0f * dt));
    if (Image* b = broneBar.get())
        Resize(b, Vector2::Lerp(b->rectTransform()->sizeDelta, bS, 8.0f * dt));
}

}  // namespace kravix
