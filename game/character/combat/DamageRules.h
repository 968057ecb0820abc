#pragma once
// The arithmetic of hits: bullet damage by distance and body part, the kill kind reported with
// it, and how a received hit splits between armour and health.
#include <cstdint>

namespace kravix {

struct WeaponStat;

inline constexpr int32_t kHeadPart = 3;
inline constexpr float kFullHealth = 125.0f;
inline constexpr float kFullArmour = 100.0f;
inline constexpr float kRevivedHealth = 62.0f;

// Kill kinds of the "Damage" call.
enum KillType : int32_t {
    kKillSlideBody = -2,
    kKillSlideHead = -1,
    kKillBody = 0,
    kKillHead = 1,
    kKillFall = 2,
    kKillExplosion = 3,
};

// Full damage up to `dist`, less `damageMinus` per metre beyond, times the body part's factor
// (the head's less 0.1), never below `minimalDamage`. On the training ground only the head takes
// its factor. A part the weapon has no factor for counts as 1.
float BulletDamage(const WeaponStat& s, int32_t part, float distance, bool trainingGround);

int32_t BulletKillType(int32_t part, bool shooterSlides);

// Armour takes 80 % of a hit while it lasts and passes on what it could not hold; health loses
// the rest, rounded up.
void ApplyDamage(float& health, float& brone, float damage);

}  // namespace kravix
