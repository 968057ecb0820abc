#pragma once
// The per-frame driver of the local soldier: reads the on-screen controls (or the keys that press
// them), turns them into the soldier's inputs and states, fires, switches, reloads, aims, slides
// and jumps, ticks the soldier and mirrors it into the shared player variables the HUD reads.
// On the training ground it also runs the class tools on oneself, the mine and the grenade.
#include <cstdint>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/controls/input/WeaponHandle.h"

namespace kravix {

class SoundRef;
class Settinhs;
class StatesManager;
class CameraHandler;
class SniperScope;
class fireBut;
class switchBut;
class aimBut;
class reloadBut;
class sitBut;
class switchPersonBut;
class jumpBut;
class pivotBut;
class FloatingJoystick;
class playerRotating;
class MatchController;
class BombActivatorManager;
class InfoTextBar;
class barUI;
class mina;
class PlayerUI;
struct PlayerReferences;
struct LayoutControls;
struct MultiplayerRoomState;

class InputHandler : public MonoBehaviour {
  public:
    float horizontal = 0.0f;
    float vertical = 0.0f;
    bool aimInput = false;
    bool sprintInput = false;
    bool shootInput = false;
    bool crouchInput = false;
    bool reloadInput = false;
    bool switchInput = false;
    bool jumpInput = false;
    bool isInit = false;
    float delta = 0.0f;
    Ref<Settinhs> settingBut;
    Ref<GameObject> crosshair;
    Ref<GameObject> crosshairAim;
    Ref<StatesManager> states;
    Ref<CameraHandler> camHandler;
    Ref<fireBut> fire;
    Ref<fireBut> fire1;
    Ref<switchBut> switch1, switch2, switch3, switch4, switch5, switch6;
    Ref<aimBut> aim;
    Ref<reloadBut> reload;
    Ref<sitBut> sit;
    Ref<switchPersonBut> switchView;
    Ref<jumpBut> jump;
    Ref<jumpBut> jump2;
    Ref<pivotBut> pivot;
    Ref<GameObject> dropBut;
    Ref<FloatingJoystick> joysMove;
    Ref<MatchController> mGame;
    Ref<BombActivatorManager> bombActivateBut;
    Ref<SniperScope> sc;
    Ref<InfoTextBar> infoBar;
    bool updateUI = false;
    Ref<GameObject> expParticle;
    uint8_t wType = 0;
    bool canRes = false;
    Ref<barUI> hb;
    Ref<barUI> bb;
    Ref<GameObject> bline;
    // The weapon in hand; empty once a class change has replaced the slots.
    WeaponHandle weap;
    bool isCor = false;
    bool isCorCheck = false;
    bool isShooting = false;
    float grenadeTime = 0.0f;
    bool isGrenadeAnim = false;
    int32_t curP = -1;
    // The look pad, whose touch the resets cancel.
    Ref<playerRotating> look;

    static constexpr float kToolReach = 4.0f;
    static constexpr float kGrenadeFuse = 4.0f;
    static constexpr float kThrowSpeed = 20.0f;
    static constexpr int32_t kExplosiveIds = 99;
    static constexpr float kKillCameraTime = 5.0f;

    // Creation step: the saved layout, then, without a match, the single-player soldier; in a
    // match it waits for the room to register the local soldier.
    void Start() override;
    void Update() override;

    void InitGame();
    // The match's local soldier has been registered: drive it.
    void InitMultiplayer();
    void Disconnect() { isInit = false; }
    virtual void Init();
    virtual void InitUI();
    void ResetInputs(bool inter);
    // Single mode always finds an id; a match looks for a free one of the player's 99.
    bool CheckGrenade(int32_t& mId) const;

    // The parts of the frame loop, in their order.
    virtual void GetInpit_Update();
    virtual void AimPosition();
    void InGame_UpdateStates_Update();
    void UpdatePlayerReferences();
    void UpdatePlayerReferencesForWeapon(const RuntimeWeapon& r);
    virtual void AimSet(bool c);
    virtual void Shot();

    // A match's life, bound to the room's events: the local soldier died (`localDead`), came
    // back (`localRespawn`), a team mate's body went (`teamPlayerRemove`).
    virtual void Death();
    virtual void KillKameraDeactivated();
    virtual void Res();
    virtual void TeamPlayerExit();
    // Watches the next living team mate.
    virtual void SwitchCamera();
    // A new round (`restartRound`): every routine stops, the main weapon and the whole HUD are
    // back and the camera is on the player's own soldier.
    virtual void RestartRound();
    // The match ended (`endGame`): the loop stops for good, the soldier's capsule is off and the
    // HUD's groups are hidden; the camera is the result screen's.
    virtual void EndGame();

    PlayerReferences* refs() const;
    MultiplayerRoomState* room() const { return room_.get(); }

  protected:
    // The saved control layout, applied once at the creation step.
    virtual void ApplyLayout(Settinhs& s, const LayoutControls& c);
    // The movement input from the joystick, by its stop state; `aimFactor` scales a direct read.
    void ReadMovement(float aimFactor);
    // Where the loop reads the joystick into the movement; halved while aiming.
    virtual void ApplyMovement();
    // Takes a pending shoulder flip.
    virtual bool TakePivot();
    // The weapon in hand's scope on the camera and the scope overlay.
    virtual void SetupScope();
    // The aim's part of an input reset.
    virtual void ResetAim();
    // Whether a pump or bolt cycle of a weapon of `type` resumes aiming at its end.
    virtual bool ReaimsAfterCycle(int32_t type) const;
    // Whether holding fire with a firearm stops a sprint (else only a shot does).
    virtual bool FireStopsSprint() const { return true; }
    // The last word on the controls after a switch to a firearm or another weapon.
    virtual void AfterSwitch(bool /*firearm*/) {}
    // Hides the HUD's groups at the match end.
    void HideHudGroups();
    bool singleMode() const;
    // Where the aim ray starts and where it points; false when there is no camera to aim with.
    virtual bool AimRay(Vector3& origin, Vector3& dir) const;
    // The movement handed to the soldier this frame.
    virtual void WriteMovement();
    // The camera's part of a death (on the killer) and of the return (back on oneself).
    virtual void StartKillCamera();
    virtual void RestoreCamera();
    // The index in the registry of the next living team mate after `curP`, or -1.
    int32_t NextMate() const;
    void StartReloadProgress();
    Routine KillKameraDeact();
    PlayerUI* KillerPlate() const;

  private:
    switchBut* Slot(int i) const;
    void ReadSlots();
    void ReadSlide();
    void ApplyReload();
    void ApplySwitch();
    void ApplyWeaponLooks();
    void ApplyJump();
    void ApplyFiring();
    void ApplyLanding();
    void ApplyEndOfReload();
    bool AfterTick();
    void ApplySpread();
    void ApplyViewRule();
    void ReleaseFire();
    void SetFireFrame(int f);
    void EndReloadProgress();
    void ShowTargetBars(bool on);
    uint8_t viewPerson() const;
    float StartupTime() const;
    void PlaySound(const SoundRef& sound) const;

    // Part of the tools, mines and grenades.
    void ToolTarget(bool hit, GameObject* hitObject, float distance);
    void PlaceMine();
    void HoldGrenade();
    void ReleaseGrenade();
    void GrenadeInHand();
    Routine ShotBullPup();
    Routine PumpAction();
    Routine SetCanShot();
    Routine JoysMove();
    Routine EndSlide();
    Routine AddMineHp(Ref<StatesManager> st);
    Routine AddMineBr(Ref<StatesManager> st);
    Routine CheckDop();
    Routine Grenade();
    Routine GrenadeExp(int32_t gId, float t);
    Routine GrenadeExpPolygon(Ref<mina> grenade, float t);
    void DropHeldGrenade();
    Vector3 GrenadeHook() const;
    // The one who killed the local soldier (none for a death by his own hand) and his plate.
    StatesManager* Killer() const;
    // The first of the player's 99 mine or grenade ids the match has not in use.
    bool FreeId(bool isMina, int32_t& id) const;

    std::shared_ptr<MultiplayerRoomState> room_;
    // The launch of the grenade on its way from the release to the throw.
    float throwSpeed_ = 0.0f;
};

}  // namespace kravix
