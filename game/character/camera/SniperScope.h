#pragma once
// Aiming through a weapon: a field-of-view zoom for ordinary sights, and for sniper rifles the
// full-screen scope overlay (the component's first child) with a narrow view of chosen layers.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/LayerMask.h"
#include "engine/render/Camera.h"

namespace kravix {

class SniperScope : public MonoBehaviour {
  public:
    // The field of view with nothing zoomed.
    static constexpr int32_t kNormalFov = 60;
    // Seconds between raising a scope and looking through it.
    static constexpr float kScopeDelay = 0.1f;

    // The layers the camera draws while the scope is up.
    LayerMask ignoreL = LayerMask::Everything();
    // Zoomed field of view of the current weapon, and the target of the running zoom.
    int32_t FOV = kNormalFov;
    int32_t curFov = kNormalFov;
    // One overlay per scope id.
    std::vector<Ref<GameObject>> cross;
    Ref<Camera> mainCam;

    // Shows the overlay of scope `id` and takes the weapon's zoomed view.
    void Init(int32_t id, int32_t fov);
    void Init(int32_t fov) { FOV = fov; }
    // Raises (enabl) or lowers the sight: the scope overlay for a sniper rifle, a zoom otherwise.
    void AimSet(bool enabl, bool isSnipe);

    bool zooming() const { return lerping; }
    GameObject* overlay() const;

    void Start() override;
    void Update() override;

  private:
    Routine ScopeUp();
    void StartZoom(int32_t from);

    bool lerping = false;
    int32_t speed = 0;
};

}  // namespace kravix
