#pragma once
// The controller of the mission view: the same soldier driver as InputHandler, but a fixed
// follow camera (CamHandler) looks at the soldier, he turns towards a point the player drags
// over the scene, moves in the camera's axes, and a world crosshair marks where he aims. A
// death here has no kill camera and nobody to watch; aiming moves no camera and no rig.
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/controls/input/InputHandler.h"

namespace kravix {

class CamHandler;
class CrosshairPosition;
class WeaponPricel;

class Movement : public InputHandler {
  public:
    bool pivotInput = false;
    Ref<CrosshairPosition> pricel;
    Ref<CamHandler> cameraHandler;

    // Where the mission camera's aim point starts.
    static constexpr Vector3 kStartAim{2208.0f, 62.0f, 2850.0f};
    // The seventh child of the crosshair panel's parent comes back at a round restart.
    static constexpr int kRoundChild = 6;

    void Init() override;
    void InitUI() override;
    void GetInpit_Update() override;
    void AimPosition() override;
    void AimSet(bool c) override;
    void Shot() override;
    void KillKameraDeactivated() override {}
    void TeamPlayerExit() override {}
    // Only the index of the next living team mate moves on; the camera stays.
    void SwitchCamera() override;
    void RestartRound() override;
    // Only the capsule and the HUD's groups: the mission camera stays where it is.
    void EndGame() override;

  protected:
    void ApplyLayout(Settinhs& s, const LayoutControls& c) override;
    // Read first, at the start of the frame, and never halved while aiming.
    void ApplyMovement() override {}
    bool TakePivot() override;
    void SetupScope() override;
    void ResetAim() override;
    bool ReaimsAfterCycle(int32_t) const override { return true; }
    bool FireStopsSprint() const override { return false; }
    // A tool takes no fire held over from the weapon before it.
    void AfterSwitch(bool firearm) override;
    bool AimRay(Vector3& origin, Vector3& dir) const override;
    void WriteMovement() override;
    // The killer is marked, the camera stays on the soldier.
    void StartKillCamera() override;
    void RestoreCamera() override {}

  private:
    // The sniper scope of the weapon in hand, or none.
    const WeaponPricel* SniperScopeInHand() const;
    bool SniperInHand() const;
    // Takes the scope down: the overlay hidden, the view back to normal.
    void LowerSniperScope();
};

}  // namespace kravix
