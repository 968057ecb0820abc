/*
 * Turns a hit into numbers in separate steps that keep no state: the damage of a bullet, the kind
 * of kill, and the loss of armour and health.
 */
#include "game/character/combat/DamageRules.h"

#include <cmath>

#include "game/character/weapons/Weapon.h"

namespace kravix {

float BulletDamage(const WeaponStat& s, int32_t part, float distance, bool trainingGround) {
    float damage = static_cast<float>(s.damage);
    if (distance > s.dist) damage -= (distance - s.dist) * s.damageMinus;
    const bool head = part == kHeadPart;
    if (!trainingGround || head) {
        const bool known = part >= 0 && static_cast<size_t>(part) < s.multiply.size();
        float f = known ? s.multiply[static_cast<size_t>(part)] : 1.0f;
        if (head) f -= 0.1f;
        damage *= f;
    }
    const float minimal = static_cast<float>(s.minimalDamage);
    return damage < minimal ? minimal : damage;
}

int32_t BulletKillType(int32_t part, bool shooterSlides) {
    // Sliding shifts the kind down by two: body 0 becomes -2 and head 1 becomes -1.
    const int32_t kind = part == kHeadPart ? kKillHead : kKillBody;
    return shooterSlides ? kind - 2 : kind;
}

// With 10 armour a hit of 50 charges it 40; the missing 30 come off health, then the 20 % share
// takes 10 more.
void ApplyDamage(float& health, float& brone, float damage) {
    if (brone > 0.0f) {
        brone -= damage * 80.0f / 100.0f;
        if (brone < 0.0f) {
            health += std::ceil(brone);
            brone = 0.0f;
        }
        damage = damage * 20.0f / 100.0f;
    }
    health -= std::ceil(damage);
}

}  // namespace kravix
