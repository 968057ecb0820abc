#pragma once
// A bot's decisions, apart from the scene: from what the bot perceives this frame (its soldier,
// its view, the HUD's ammunition, the enemies it can see) to what it does with the controls (the
// stick, the look drag in degrees, fire, aim, crouch, reload, jump, a weapon slot). It walks the
// map's navigation graph to its objectives, turns where the HUD's damage arrow points, reacts to
// an enemy after a human delay, aims with an error that shrinks while it keeps tracking, leads
// moving targets, fires only while its view and its shots' spread are within the target's width,
// strafes and crouches in fights, reloads away from the fight and draws the pistol when the main
// weapon is dry.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/bots/BotSkill.h"
#include "game/bots/BotTools.h"
#include "game/match/maps/NavGraph.h"

namespace kravix {

// An enemy soldier in view: where his chest is and how he moves.
struct BotSeen {
    int32_t netID = 0;
    Vector3 position;
    Vector3 velocity;
};

// Plant-the-bomb as the player sees it: whether his side plants, the bomb where it is shown
// (loose or planted; hidden while carried), his own carrying it (the drop button), and the
// plant/defuse button on his screen and whether he holds it.
struct BotBombView {
    bool mode = false;
    bool attacker = false;
    bool shown = false;
    bool planted = false;
    bool carrying = false;
    Vector3 at;
    bool button = false;
    bool holding = false;
};

struct BotSenses {
    float dt = 0.0f;
    // The soldier's feet, the camera and its view direction.
    Vector3 feet;
    Vector3 view;
    Vector3 forward;
    bool grimholde = false;
    // Hits count: the match is running.
    bool fighting = false;
    bool crouched = false;
    bool aiming = false;
    bool reloading = false;
    // The weapon slot in hand (0 main, 1 pistol) and the HUD's rounds in it and carried.
    int32_t slot = 0;
    int32_t ammo = 0;
    int32_t carrying = 0;
    bool hasPistol = true;
    // The crosshair's spread, degrees, and how far the first solid thing under it is (what the
    // player sees there; infinite for open sky).
    float spread = 0.0f;
    float crosshairDistance = 1e9f;
    // Enemies in sight this frame, and the team mates near enough to mind (their plates show
    // where they are).
    std::vector<BotSeen> enemies;
    std::vector<Vector3> friends;
    // The HUD's damage arrow: hit lately, and the level way towards whoever hit.
    bool hurt = false;
    Vector3 hitFrom;
    BotBombView bomb;
    BotToolView tools;
};

struct BotControls {
    // The stick: x to the right, y ahead, each -1..1.
    Vector2 move;
    // Degrees to turn the view this frame: yaw to the right, pitch up.
    float turnYaw = 0.0f;
    float turnPitch = 0.0f;
    bool fire = false;
    bool aim = false;
    bool crouch = false;
    bool reload = false;
    bool jump = false;
    // A slot to pick (-1: keep the one in hand).
    int32_t slot = -1;
    // Hold the plant/defuse button.
    bool plant = false;
};

class BotBrain {
  public:
    BotBrain(const BotSkill& skill, const NavGraph* nav, uint32_t seed);

    BotControls Think(const BotSenses& s);
    // Back to walking with no target and no way: after a death or a new round.
    void Forget();

    // What it is about, for tests and logs.
    bool inFight() const { return target_ != 0; }
    int32_t target() const { return target_; }
    const std::vector<int32_t>& path() const { return path_; }
    // How far and how wide it sees.
    float sightRange() const { return skill_.sight; }
    float fieldOfView() const { return skill_.fov; }

  private:
    const BotSeen* PickTarget(const BotSenses& s);
    void Fight(const BotSenses& s, const BotSeen& e, BotControls& c);
    void Walk(const BotSenses& s, BotControls& c);
    // Hit by someone out of sight: after its reaction it turns where the damage arrow points
    // and makes that way its next goal. False while it has not reacted (or is not hit).
    bool TurnToHit(const BotSenses& s, BotControls& c);
    // Where the bomb calls it: the loose bomb to pick up, a site to carry it to, a planted bomb
    // to defuse. False when it does not.
    bool BombGoal(const BotSenses& s, Vector3& goal);
    // Walks the graph to `goal` and then steps onto the point itself.
    void WalkTo(const BotSenses& s, const Vector3& goal, BotControls& c);
    // Along the way being walked: the stick (and, with `look`, the view ahead). False without a
    // way to walk.
    bool FollowPath(const BotSenses& s, BotControls& c, bool look);
    void Weapons(const BotSenses& s, BotControls& c);
    void ChooseGoal(const BotSenses& s);
    void PlanTo(const BotSenses& s, int32_t goal);
    void TurnTowards(const BotSenses& s, const Vector3& point, float turnTime, BotControls& c);
    void Steer(const BotSenses& s, const Vector3& to, BotControls& c) const;
    // Steps aside from team mates it is about to walk into.
    void KeepApart(const BotSenses& s, BotControls& c) const;
    // A team mate stands in the line of fire to `target`.
    static bool FriendInTheWay(const BotSenses& s, const Vector3& target);
    float Roll() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }

    // The class tools and the grenade (BotTools.cpp): true when they drive the controls this
    // frame, the fight and the walk then wait.
    bool Tools(const BotSenses& s, const BotSeen* enemy, BotControls& c);
    bool BunchedEnemies(const BotSenses& s, Vector3& at) const;
    bool Throw(const BotSenses& s, BotControls& c);
    bool ChooseMateJob(const BotSenses& s);
    bool MateJob(const BotSenses& s, BotControls& c);
    bool LayMine(const BotSenses& s, BotControls& c);
    void ChooseMineSpot(const BotSenses& s);

    BotSkill skill_;
    const NavGraph* nav_;
    std::mt19937 rng_;
    float time_ = 0.0f;

    // The enemy tracked, since when he is seen and tracked, and the aim error's direction.
    int32_t target_ = 0;
    float seenAt_ = 0.0f;
    float trackFrom_ = -1.0f;
    Vector2 errorDir_;
    float errorUntil_ = 0.0f;
    // Where an enemy was last seen and when (negative: never).
    Vector3 lastSighting_;
    float lastSightingAt_ = -100.0f;
    bool chasing_ = false;
    // The fight's own moves.
    float strafeSide_ = 0.0f;
    float strafeUntil_ = 0.0f;
    bool crouchInFight_ = false;
    bool aimHeld_ = false;
    float burstFrom_ = 0.0f;
    float lastShotAt_ = 0.0f;
    float hurtSince_ = -1.0f;

    // The way being walked and progress along it.
    std::vector<int32_t> path_;
    NavSearch search_;
    // The enemy's way, where an engineer looks for his mine's spot.
    std::vector<int32_t> minePath_;
    size_t next_ = 0;
    float bestDistance_ = 0.0f;
    float progressAt_ = 0.0f;
    float jumpAt_ = -100.0f;
    bool crouchedLink_ = false;
    float closeInAt_ = -100.0f;

    // The site it carries the bomb to, drawn each life.
    bool firstSite_ = true;

    // The most rounds seen in each slot's magazine, and the main weapon left dry.
    int32_t fullMag_[2] = {0, 0};
    bool mainDry_ = false;
    float lastFightAt_ = -100.0f;
    float slotAt_ = -100.0f;
    float reloadAt_ = -100.0f;

    BotToolJob tools_;
};

}  // namespace kravix
