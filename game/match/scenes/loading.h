#pragma once
// The spinning loading indicator: two rings turning opposite ways.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"

namespace kravix {

class loading : public MonoBehaviour {
  public:
    static constexpr float kDegreesPerSecond = 60.0f;
    Ref<Transform> load1;
    Ref<Transform> load2;

    void Update() override;
};

// The indicator under a UI parent, named "loading": an orange arc outside, a white one inside.
loading* BuildLoading(Transform* parent, Vector2 at);

}  // namespace kravix
