#pragma once
// The soldier: one on the root of every player's character, local and remote alike. It holds the
// soldier's state, builds its body and weapons from the loadout, moves and animates the local
// soldier each frame, fires its weapons and runs its death, revive and respawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/LayerMask.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/state/ControllerStates.h"
#include "game/character/state/SoldierParts.h"
#include "game/character/weapons/RuntimeWeapon.h"
#include "game/common/MultiplayerRoomState.h"

namespace kravix {

namespace net {
class StreamWriter;
class StreamReader;
}  // namespace net

class HitPosition;
class PolygonTarget;

// Layers of the soldier's objects.
inline constexpr int kControllerLayer = 8;
inline constexpr int kPlayerLayer = 9;
inline constexpr int kLocalRagdollLayer = 10;
inline constexpr int kRemoteRagdollLayer = 11;
// Names the soldier's layers and keeps the local soldier's objects from colliding with each
// other; safe to call often.
void NameSoldierLayers();
void SetLayerRecursively(GameObject* go, int layer);

class StatesManager : public MonoBehaviour {
  public:
    // More rays than any weapon fires in one shot: an update that carries more is not honest.
    static constexpr int32_t kMostRays = 32;
    ControllerStates states;
    InputVariables inp;
    WeaponManager w_manager;
    Ref<SoldierLook> character;
    std::shared_ptr<MultiplayerRoomState> mState;
    HashContainer hash;
    Ref<StatusBarView> statusBar;
    Ref<PlayerUIView> pUI;
    float health = 125.0f;
    float brone = 100.0f;
    int32_t NetID = 0;
    int32_t kills = 0;
    int32_t killsForGame = 0;
    int32_t death = 0;
    int32_t killsInHead = 0;
    int32_t killsInSlide = 0;
    int32_t killsMina = 0;
    int32_t countRes = 0;
    int32_t countAddHp = 0;
    int32_t countAddBr = 0;
    int32_t bombSetupCount = 0;
    int32_t bombDeactCount = 0;
    std::string nikname;
    int32_t rank = 0;
    int32_t oldClass = 1;
    bool reser = false;
    bool endRes = false;
    Ref<SoldierSounds> audioSource;
    Ref<Animator> anim;
    Ref<GameObject> activeModel;
    Ref<Collider> controllerCollider;
    Ref<SoldierRig> a_hook;
    LayerMask ignoreLayers;
    LayerMask ignoreLayersClient;
    Ref<Transform> mTransform;
    Ref<Transform> camTransform;
    float delta = 0.0f;
    bool endInteracting = false;
    bool isLocal = false;
    // A remote copy's last received aim and look points and weapon slot.
    Vector3 targetAimPosition;
    Vector3 targetLookPosition;
    uint8_t networkWType = 0;

    // Character state controller.
    void LoadPlayerProfile();
    void Init(bool one);
    void Tick(float d);
    void ChangeGameClass(int32_t cl);
    void ChangeClass();
    void ResetCharacter();

    // Weapons.
    void Init_WeaponManager();
    void CreateRuntimeWeapon(int32_t id, int32_t k, int32_t mode,
                             std::shared_ptr<RuntimeWeapon>& r_w_m);
    void EquipRuntimeWeapon(const std::shared_ptr<RuntimeWeapon>& rw);
    void UnEquipWeapon(RuntimeWeapon& rw);
    bool SwitchWeapon(uint8_t wType);
    bool CheckReload(RuntimeWeapon& w);
    bool Reload();
    void StopReload();
    void DisabeWeapon(RuntimeWeapon& rw, bool act);

    // Shooting. `t` is real time since start-up.
    bool CheckShootWeapon(double t, RuntimeWeapon& c);
    bool ShootWeapon(RuntimeWeapon& c);

    // Damage, death and respawn.
    void GetHit(StatesManager& st, RuntimeWeapon& c, const HitPosition* hp, float d);
    void AddDamageExp(float d, int32_t id, bool mina);
    void KillCharacter();
    void Res();
    void DeactivateModel();
    void EndGame(bool win);
    void AddHp(int32_t hp, int32_t oId);
    void AddBr(int32_t hp, int32_t oId);
    void ResCharactrer(int32_t id);
    void ResAnim();
    void SetGrenadeAnim(bool end);
    void SetupBomb();
    void CanselSetupBomb();

    // Character replication (game/character/net): the owner writes its state stream, every
    // copy reads it; false when an update is malformed, and then nothing of it is applied.
    void WriteState(net::StreamWriter& out);
    bool ReadState(net::StreamReader& in);
    // A remote copy each frame: smoothing, event replay, animation and shot replay.
    void NetworkTick(float d);
    void HandleClientShooting();

    // What the state stream sends.
    const std::vector<ShootingRay>& Rays() const { return rays; }
    bool BroadcastShootWeapon() const { return broadcastShootWeapon; }
    int32_t TargetHash() const { return targetHash; }
    bool SendAnim() const { return sendAnim; }
    bool SendReload() const { return sendReload; }
    // The timer shared by the reload and the revive animation.
    float ReloadTimer() const { return rT; }
    // The soldier's body sound source, on its child "audio holder".
    AudioSource* BodySource() const { return bodySource_.get(); }
    const std::vector<Ref<Collider>>& RagdollColliders() const { return ragdoolColliders; }
    const std::vector<Ref<Rigidbody>>& RagdollBodies() const { return ragdollRigids; }

  private:
    void SetupAnimator();
    void SetupRagdoll();
    void SetupCameraAnchor();
    void AttachRig();
    void AttachSounds();
    void SetAnimatorWeapon();
    void MovementNormal();
    void RotationNormal();
    void HandleAnimationsAll();
    void HandleAnimationsNormal(float vertical, float horizontal);
    void HandleAnimationsAiming(float vertical, float horizontal);
    void endReload();
    // The revive animation's timer on the shared `rT`; true on the frame it runs out.
    bool TickRevive();
    void SetWaeponAmin();
    void HandleShootingLogic(RuntimeWeapon& c);
    void HandleDamage(const RaycastHit& hit, RuntimeWeapon& c);
    void ShotEffect(const RaycastHit& hit);
    void GetHitPolygon(PolygonTarget& pm, RuntimeWeapon& c, const HitPosition* hp, float d);
    // Ragdoll on: the bones fall under physics; off: they are hit boxes that follow the pose.
    void SetRagdoll(bool on);
    Routine DeathTime();
    Routine EnableRagdoll_AfterDelay();
    MatchController* Match() const { return mState ? mState->mGame.get() : nullptr; }
    bool trainingGround() const { return mState && mState->inSingleMode; }
    void PlayBodyClip(const SoundRef& sound);
    void Play(std::string_view state, int layer = -1);

    std::vector<Ref<Collider>> ragdoolColliders;
    std::vector<Ref<Rigidbody>> ragdollRigids;
    float rT = 0.0f;
    bool broadcastShootWeapon = false;
    std::vector<ShootingRay> rays;
    int32_t targetHash = 0;
    bool sendAnim = false;
    bool sendReload = false;
    Ref<CharacterController> controller_;
    Ref<AudioSource> bodySource_;
};

}  // namespace kravix
