#pragma once
// The menus' sky: two strips side by side drift left and take turns at the right end, so the
// clouds pass endlessly.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace kravix {

class skyMove : public MonoBehaviour {
  public:
    static constexpr float kSpeed = 15.0f;
    Ref<RectTransform> Pos;
    Ref<RectTransform> Pos2;
    float vR = 0.0f;

    void Start() override;
    void Update() override;
};

}  // namespace kravix
