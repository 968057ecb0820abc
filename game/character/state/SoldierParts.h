#pragma once
// The parts of a soldier that live in other folders, as the soldier sees them: the arm rig and
// the sound set on the body model, the name plates over the head, and the body itself. Each
// module's component derives from its interface here; a part that is absent is simply skipped.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/MonoBehaviour.h"

namespace kravix {

class AudioSource;
class ResourcesManager;
class StatesManager;
struct RuntimeWeapon;

// The inverse-kinematics rig on the body model (AnimatorHook).
class SoldierRig : public MonoBehaviour {
  public:
    bool disable_o_h = false;
    bool disable_m_h = false;
    bool interacting = false;
    bool isLobby = false;
    bool isFirstPerson = false;

    virtual void Init(StatesManager& st) = 0;
    // Removes the rig's objects before the body is rebuilt.
    virtual void Destroy() = 0;
    virtual void EquipWeapon(RuntimeWeapon& rw) = 0;
    // The end-of-match display pose with the main weapon.
    virtual void EquipWeaponMain(RuntimeWeapon& rw) = 0;
    virtual void SetFastPos() = 0;
    virtual void Tick(float delta) = 0;
};

// The soldier's own sound set on the body model (Footsteps); it plays on the source of the
// soldier's "audio holder".
class SoldierSounds : public MonoBehaviour {
  public:
    virtual void Init(AudioSource& source) = 0;
    virtual void Landing() = 0;
    virtual void Jump() = 0;
    virtual void Select() = 0;
    virtual void SelectGrenade() = 0;
    virtual void Bomb(int32_t c) = 0;
    virtual void Death(bool isFemale) = 0;
    virtual void Damage() = 0;
    virtual void Kill() = 0;
};

// The name and rank plate over the head (StatusBar).
class StatusBarView : public MonoBehaviour {
  public:
    virtual void SetStatusBar(const std::string& nikname, int32_t rank) = 0;
};

// The team-mate marker over the head (PlayerUI) with its dead-timer text.
class PlayerUIView : public MonoBehaviour {
  public:
    virtual void ShowDeadTimer(int32_t seconds) = 0;
    virtual void Hide() = 0;
};

// The component that builds the body model from the skin ids (Character).
class SoldierLook : public MonoBehaviour {
  public:
    int32_t skin1Id = 0;
    int32_t skin2Id = 0;
    int32_t skin3Id = 0;
    int32_t skin4Id = 0;
    int32_t gCl = 1;
    bool isGrimholde = false;
    bool isFemale = false;

    int32_t& SkinId(int32_t cl);
    // Instantiates the team's model of the class's chosen skin under this object, at its origin.
    virtual void LoadCharacter(int32_t cl, const ResourcesManager& rm) = 0;
};

}  // namespace kravix
