#pragma once
// How well a bot plays at each skill level 1..5, read from "bots/skills": how soon it reacts to
// an enemy it sees, how far off its aim starts and how fast that settles while it keeps tracking,
// how quickly it turns, how much it leads a moving target, how often it strafes and crouches in
// a fight, how far and how wide it sees.
#include <array>
#include <memory>
#include <string>

#include "game/character/weapons/DataReader.h"

namespace kravix {

struct BotSkill {
    // Seconds from first sight to the first aimed move.
    float reaction = 0.4f;
    // Aim error in degrees when tracking starts and once it has settled, `settle` seconds later.
    float spreadStart = 4.0f;
    float spreadEnd = 1.0f;
    float settle = 1.0f;
    // Time constant of a turn towards the aim point, seconds.
    float turnTime = 0.2f;
    // Share of the view's lag behind a moving target (his motion over `turnTime`) aimed ahead
    // (0 none, 1 all).
    float lead = 0.5f;
    // Fires while the view is within this many half widths of the target's body from the aim
    // point (twice that upwards and downwards, a body being taller than wide).
    float fireCone = 3.0f;
    // Share of fights spent strafing and crouched.
    float strafe = 0.5f;
    float crouch = 0.25f;
    // Sees soldiers up to `sight` metres away within `fov` degrees of the view (full angle).
    float sight = 60.0f;
    float fov = 80.0f;
    // Aims down the sights at targets farther than this (0: never).
    float aimRange = 20.0f;
    // Share of the time the trigger is held in a fight (short bursts below 1).
    float burst = 0.6f;
    // Fires while the crosshair's spread is within this many times the half width of the target
    // at his distance: a patient shooter waits for his aim to settle.
    float spreadLimit = 3.0f;
};

inline constexpr int kMinBotSkill = 1;
inline constexpr int kMaxBotSkill = 5;

struct BotSkills {
    std::array<BotSkill, kMaxBotSkill> levels;
    // Level 1..5, clamped.
    const BotSkill& Level(int skill) const;

    // Null with the reason in `error` for a damaged file or a level count other than five.
    static std::shared_ptr<BotSkills> Parse(const DataJson& doc, const std::string& path,
                                            std::string& error);
    // "bots/skills", or null (one log line).
    static std::shared_ptr<BotSkills> Load();
};

}  // namespace kravix
