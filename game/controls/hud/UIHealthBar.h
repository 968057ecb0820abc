#pragma once
// The local player's health and armour bars. They slide to a new value over a short while, and a
// red warning at the screen's edge pulses while health is 40 or less and flashes once on a hit.
#include <memory>
#include <string_view>

#include "engine/anim/ClipAnimation.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/common/SharedVariables.h"

namespace kravix {

class UIHealthBar : public MonoBehaviour {
  public:
    std::shared_ptr<FloatVariable> curHealth;
    std::shared_ptr<FloatVariable> curBrone;
    Ref<Image> healthBar;
    Ref<Image> broneBar;
    Ref<ClipAnimation> damageAnim;
    bool act = false;
    float t = 0.0f;
    Vector2 hS;
    Vector2 bS;
    // The health last shown (negative before the first), to tell a hit from a heal.
    float lastHealth = -1.0f;

    static constexpr float kWidth = 220.0f;
    static constexpr float kLowHealth = 40.0f;
    static constexpr float kMoveTime = 3.0f;
    static constexpr std::string_view kWarning = "damage";

    // On e_UpdateHealth.
    void UpdateHealthBar();
    // On localDead: a pulsing warning finishes its cycle and stops.
    void Death();
    void Update() override;
};

}  // namespace kravix
