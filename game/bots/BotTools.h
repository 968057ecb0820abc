#pragma once
// The class tools as a player at the screen uses them: a medic walks to a hurt team mate he sees
// and holds the healing kit on him, and revives a downed one while his plate still counts down;
// an engineer repairs a team mate's armour the same way and lays his mine where the enemy comes
// through; anyone with a grenade lobs it at enemies bunched together.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace kravix {

struct NavGraph;
struct NavSearch;

inline constexpr int kBotSlots = 6;
// Team mates farther than this are left to themselves.
inline constexpr float kBotMateRange = 30.0f;

// A team mate as the screen shows him: where he stands (a downed one: where his body lies), what
// the tool's target bar reads of him, whether nothing hides him, and whether he is down with his
// plate's revive countdown running.
struct BotMate {
    int32_t netID = 0;
    Vector3 feet;
    float health = 0.0f;
    float armour = 0.0f;
    bool seen = false;
    bool down = false;
};

struct BotToolView {
    // Per weapon slot: the kind in it (-1 empty), its charge and whether its button is on screen.
    std::array<int32_t, kBotSlots> kind{-1, -1, -1, -1, -1, -1};
    std::array<int32_t, kBotSlots> charge{};
    std::array<bool, kBotSlots> button{};
    int32_t inHand = -1;
    // The tool's target bar is up: the tool in hand points at a team mate within its reach.
    bool onMate = false;
    // The soldier's revive move is under way.
    bool reviving = false;
    // Where a throw leaves the hand.
    Vector3 hand;
    std::vector<BotMate> mates;
};

// What the bot is doing with its tools, kept from frame to frame.
struct BotToolJob {
    enum class Kind : uint8_t { none, heal, repair, revive, mine, grenade };
    Kind kind = Kind::none;
    int32_t mate = 0;
    float since = 0.0f;
    // The last press of fire for the job (negative: none yet).
    float pressAt = -1.0f;
    // The mine's spot, or where the grenade goes.
    Vector3 spot;
    // This life's mine spot has been chosen (or found to be none) and whether the laying was
    // given up.
    bool spotChosen = false;
    bool hasSpot = false;
    bool mineGivenUp = false;
    float mineFrom = 0.0f;
    float grenadeAt = -100.0f;
    // A team mate job given up rests until then.
    float restUntil = 0.0f;
    // The nearest it has come to where the job takes it, and when it last got nearer (or, by
    // the team mate, had the tool on him).
    float nearest = 0.0f;
    float progressAt = 0.0f;
};

// The direction to launch from `from` at `speed` so that the throw lands on `to`: the lower arc,
// or 45 degrees up when `to` is out of reach.
Vector3 ThrowDirection(const Vector3& from, const Vector3& to, float speed, float gravity);

// The view direction from `eye` whose point `reach` ahead lies on the line from `from` along
// `dir`: the controller throws from the hand towards what the view points at.
Vector3 ViewForThrow(const Vector3& eye, const Vector3& from, const Vector3& dir, float reach);

// Where an engineer lays his mine: a narrow waypoint (fewest links) on the middle of the way the
// enemy takes from his spawn to `goal`; -1 without one. The way is found into `path` with the
// caller's `search`, so that a bot's choice takes no memory.
int32_t MineWaypoint(const NavGraph& nav, int32_t enemySpawn, int32_t goal, float from, float to,
                     std::vector<int32_t>& path, NavSearch& search);

}  // namespace kravix
