#pragma once
// The hip-fire crosshair: every shot opens it (the shared target spread grows), and it eases back
// to the stance's resting opening. And a crosshair pinned to a point in the world.
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/common/SharedVariables.h"
#include "game/controls/hud/UIUpdater.h"

namespace kravix {

class Crosshair : public UIElement {
  public:
    struct Parts {
        Ref<RectTransform> trans;
        // The stroke's direction, e.g. (0, 1) for the top one.
        Vector2 pos;
    };

    std::shared_ptr<FloatVariable> targetSpread;
    std::shared_ptr<FloatVariable> defaultSpread;
    float spreadSpeed = 30.0f;
    std::vector<Parts> parts;
    float t = 0.0f;
    float curSpread = 0.0f;

    void Tick(float delta) override;
    void AddSpread(float v);
};

class CrosshairPosition : public MonoBehaviour {
  public:
    Ref<Camera> cam;

    void Start() override { cam = Camera::main(); }
    void SetPosition(const Vector3& pos);
};

}  // namespace kravix
