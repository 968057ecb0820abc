#pragma once
// The controller of the mission view: the same soldier driver as InputHandler, but a fixed
// follow camera (CamHandler) looks at the soldier, he turns towards a point the player drags
// over the scene, moves in the camera's axes, and a world crosshair marks where he aims. A
// death here has no kill camera and nobody to watch.
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/controls/input/InputHandler.h"

namespace kravix {

class CamHandler;
class CrosshairPosition;

class Movement : public InputHandler {
  public:
    bool pivotInput = false;
    Ref<CrosshairPosition> pricel;
    Ref<CamHandler> cameraHandler;

    // Where the mission camera's aim point starts.
    static constexpr Vector3 kStartAim{2208.0f, 62.0f, 2850.0f};

    void Init() override;
    void AimPosition() override;
    void KillKameraDeactivated() override {}
    void TeamPlayerExit() override {}
    // Only the index of the next living team mate moves on; the camera stays.
    void SwitchCamera() override;

  protected:
    bool AimRay(Vector3& origin, Vector3& dir) const override;
    void WriteMovement() override;
    // The killer is marked, the camera stays on the soldier.
    void StartKillCamera() override;
    void RestoreCamera() override {}
};

}  // namespace kravix
