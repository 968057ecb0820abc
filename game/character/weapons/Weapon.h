#pragma once
// The weapon asset, one per weapon and folder ("weapons/" + mode + "/" + id): statistics, the
// camera recoil pattern, sounds, the right-hand poses and the model per camouflage.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/character/weapons/WeaponModel.h"

namespace kravix {

struct AudioClip;

// Weapon kinds the game tells apart; codes 0 to 5 are firearms.
enum WeaponKind : int32_t {
    kPumpShotgun = 4,
    kMelee = 6,
    kReviveTool = 7,
    kMedKit = 8,
    kArmourKit = 9,
    kMine = 10,
    kGrenade = 11,
};
inline bool IsFirearm(int32_t weaponType) {
    return weaponType >= 0 && weaponType <= 5;
}

struct WeaponStat {
    int32_t bulletAmount = 1;
    int32_t bulletPup = 0;
    int32_t magAmmo = 30;
    int32_t maxCarrying = 120;
    float spread = 0.0f;
    float spreadAim = 0.0f;
    float spreadCrouch = 0.0f;
    float spreadCrouchAim = 0.0f;
    float reloadTime = 0.0f;
    float fireRate = 0.15f;
    int32_t fireRate_s = 600;
    int32_t damage = 15;
    int32_t minimalDamage = 0;
    // Damage factor per body part, indexed by the hit box's damageMultiply; 3 is the head.
    std::vector<float> multiply;
    float damageMinus = 2.0f;
    float dist = 11.0f;
    uint8_t fireType = 0;
    int32_t reloadType = 0;
    float pupRate = 0.0f;
};

struct WeaponRecoil {
    float RotationDampTime = 0.0f;
    float RecoilSpeed = 0.0f;
    std::vector<Vector2> RecoilPicture;
    std::vector<float> RecoilRandom;
    int32_t loopPos = 0;
    float recoilAtt = 0.0f;
    float recoilAttCrouch = 0.0f;
    float recoilAttZoom = 0.0f;
    float recoilAttZoomCrouch = 0.0f;
};

// A sound by resource path. The clip is read with the data that names it, which a scene reads
// while it loads, so the first shot does not wait for the disk; a path that is empty or has no
// sound behind it plays nothing.
class SoundRef {
  public:
    SoundRef() = default;
    explicit SoundRef(std::string path);
    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }
    std::shared_ptr<const AudioClip> clip() const { return clip_; }

  private:
    std::string path_;
    std::shared_ptr<const AudioClip> clip_;
};

struct W_AudioHolder {
    SoundRef firing;
    SoundRef reload;
    SoundRef pump;
};

struct Weapon {
    int32_t id = 0;
    int32_t weaponType = 0;
    std::string weaponName;
    // The English name; empty shows the Russian one in English too.
    std::string weaponNameEn;
    IKPosition m_h_ik;
    IKPosition m_h_ik_aim;
    IKPosition m_h_ik_reload;
    IKPosition m_h_ik_fp;
    IKPosition m_h_main;
    // Template paths, one per camouflage; the camouflage number indexes it.
    std::vector<std::string> modelPrefab;
    WeaponStat stats;
    WeaponRecoil recoil;
    W_AudioHolder audio;
    // Sprite path of the weapon-switch buttons and the kill feed.
    std::string icon;
    // What the templates of modelPrefab build.
    std::shared_ptr<const WeaponModel> model;

    // The asset described by a data file; null with the reason in `error`. `path` names the
    // templates of its camouflages (path + "/kamo" + k).
    static std::shared_ptr<Weapon> Parse(const DataJson& doc, const std::string& path,
                                         std::string& error);
};

// Teaches Resources::Load<Weapon> to read "weapons/<mode>/<id>" files; safe to call often.
void RegisterWeaponLoader();

// The weapon's name in the interface language.
std::string_view DisplayName(const Weapon& w);

}  // namespace kravix
