#pragma once
// A target dummy of the training ground: shots lower its health, at zero it falls over, and two
// seconds later it stands up again with its full health. Mini dummies have no animations.
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/character/combat/ShotTargets.h"

namespace kravix {

// The dummy's two moves: "end" falls over backwards, "back" stands up; each takes kMoveTime.
class DummyAnimation : public MonoBehaviour {
  public:
    static constexpr float kMoveTime = 0.3f;
    // The part that tips over, about its own origin.
    Ref<Transform> body;

    void Play(std::string_view name);
    void Update() override;
    // The angle the body lies at now, 0 upright, 90 flat.
    float angle() const { return angle_; }
    bool down() const { return target_ > 0.0f; }

  private:
    float angle_ = 0.0f;
    float target_ = 0.0f;
};

class PolygonManager : public PolygonTarget {
  public:
    static constexpr float kStandUpTime = 2.0f;

    Ref<DummyAnimation> anim;
    // Seconds since it went down.
    float rT = 0.0f;
    bool mini = false;

    void Death() override;
    void Update() override;
};

}  // namespace kravix
