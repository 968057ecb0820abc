#pragma once
// The local player's bomb controls in plant-the-bomb: the plant/defuse button shown by the
// sites (to the carrier) or by the planted bomb (to a defender), held for the whole plant or
// defuse, the drop button of the carrier, and the bomb falling where its carrier dies.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace kravix {

class GameModePtb;
class InputHandler;
class BombActivatorManager;
class InfoTextBar;
class GameObject;

class BombInput : public MonoBehaviour {
  public:
    Ref<GameModePtb> mGame;
    Ref<InputHandler> input;
    Ref<BombActivatorManager> button;
    Ref<GameObject> dropBut;
    Ref<InfoTextBar> infoBar;
    // The panels hidden while the bomb is handled.
    Ref<GameObject> weaponPanel, joystickPanel, actionPanel, crosshairPanel;

    static constexpr float kPlantTime = 7.0f;
    static constexpr float kEngineerDefuseTime = 3.5f;
    static constexpr float kDefuseReach = 1.0f;

    void Start() override;
    void Update() override;

    // What the match tells the local player.
    void StartSetupBomb();
    void BombActivated();
    void CanselBomb();
    void BombPickup();
    void BombDropClick();
    void Death();
    void RestartRound();

  private:
    void CheckBomb();
    void BombButCheckClick();
    void BombButCheckEndClick();
    void ShowPanels(bool on);
    void Cancel(bool completed);
};

}  // namespace kravix
