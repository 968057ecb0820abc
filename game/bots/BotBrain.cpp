#include "game/bots/BotBrain.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "game/bots/BotAngles.h"
#include "game/match/maps/NavGraph.h"

namespace kravix {
namespace {

constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 0.01745329f;
// A waypoint is reached within this reach of the feet, on the ground plane.
constexpr float kReach = 0.7f;
// Without getting closer to the next waypoint for this long it jumps, for twice as long it
// plans anew from where it stands.
constexpr float kStuckJump = 1.2f;
constexpr float kStuckReplan = 2.5f;
// An enemy's last sighting is worth walking to for this long.
constexpr float kSightingMemory = 8.0f;
// How far along the damage arrow it looks and goes: the arrow gives no distance.
constexpr float kHitLook = 12.0f;
// Seconds a lost target keeps the fight on (aim held on his last place).
constexpr float kLostGrace = 0.6f;
// The length of one burst cycle.
constexpr float kBurstCycle = 0.5f;
// Half the width of a soldier's body, what a shot must land within.
constexpr float kBodyHalfWidth = 0.3f;
// A spread the crosshair is never steadier than: shots go at once.
constexpr float kSteadySpread = 0.3f;
// Farther than this from its target it closes in while fighting, rushing for a share of each
// cycle.
constexpr float kCloseIn = 8.0f;
constexpr float kRushCycle = 2.5f;
// Seconds without a shot before it closes in.
constexpr float kNoShotRush = 1.0f;
constexpr float kRushShare = 0.6f;
// Beyond this a bot that crouches at all crouches to fire.
constexpr float kCrouchToFire = 15.0f;
// Something this much nearer than the target under the crosshair is in the way.
constexpr float kBlockSlack = 1.5f;
// Closer than this to a team mate, it steps aside.
constexpr float kPersonalSpace = 1.2f;
// Quiet seconds before a reload of a half-empty magazine or the switch back to the main weapon.
constexpr float kQuietReload = 2.0f;

}  // namespace

BotBrain::BotBrain(const BotSkill& skill, const NavGraph* nav, uint32_t seed)
    : skill_(skill), nav_(nav), rng_(seed) {
    if (nav_) {
        nav_->Reserve(search_, path_);
        nav_->Reserve(search_, minePath_);
    }
}

void BotBrain::Forget() {
    target_ = 0;
    trackFrom_ = -1.0f;
    chasing_ = false;
    lastSightingAt_ = -100.0f;
    path_.clear();
    next_ = 0;
    mainDry_ = false;
    crouchInFight_ = false;
    aimHeld_ = false;
    firstSite_ = Roll() < 0.5f;
    tools_ = {};
}

BotControls BotBrain::Think(const BotSenses& s) {
    time_ += s.dt;
    BotControls c;
    // A plant or defuse under way is held to its end; the button on screen is pressed when no
    // enemy is in sight.
    if (s.fighting && s.bomb.button && (s.bomb.holding || s.enemies.empty())) {
        c.plant = true;
        return c;
    }
    const BotSeen* e = s.fighting ? PickTarget(s) : nullptr;
    if (Tools(s, e, c)) {
        if (e) lastFightAt_ = time_;
        return c;
    }
    if (e) {
        lastFightAt_ = time_;
        Fight(s, *e, c);
    } else {
        if (target_ != 0 && time_ - lastSightingAt_ > kLostGrace) {
            target_ = 0;
            trackFrom_ = -1.0f;
            crouchInFight_ = false;
            aimHeld_ = false;
        }
        if (!TurnToHit(s, c)) Walk(s, c);
    }
    Weapons(s, c);
    KeepApart(s, c);
    return c;
}

void BotBrain::KeepApart(const BotSenses& s, BotControls& c) const {
    const Vector3 fwd = Flat(s.forward).normalized();
    const Vector3 right = Vector3::Cross(Vector3::up(), fwd);
    for (const Vector3& f : s.friends) {
        const Vector3 away = Flat(s.feet - f);
        const float d = away.magnitude();
        if (d > kPersonalSpace) continue;
        const Vector3 dir = d > 1e-3f ? away / d : right;
        const float push = (kPersonalSpace - d) / kPersonalSpace;
        c.move = c.move + Vector2(Vector3::Dot(dir, right), Vector3::Dot(dir, fwd)) * (2.0f * push);
    }
    if (c.move.sqrMagnitude() > 1.0f) c.move = c.move.normalized();
}

bool BotBrain::FriendInTheWay(const BotSenses& s, const Vector3& target) {
    const Vector3 line = target - s.view;
    const float length = line.magnitude();
    if (length < 1e-3f) return false;
    const Vector3 dir = line / length;
    for (const Vector3& f : s.friends) {
        const float along = Vector3::Dot(f - s.view, dir);
        if (along <= 0.0f || along >= length) continue;
        // A body's width from the line, at his distance.
        if ((s.view + dir * along - f).magnitude() < 0.6f) return true;
    }
    return false;
}

const BotSeen* BotBrain::PickTarget(const BotSenses& s) {
    const BotSeen* best = nullptr;
    float bestD = 1e9f;
    for (const BotSeen& e : s.enemies) {
        // The one already tracked keeps the bot's attention.
        const float d = Vector3::Distance(e.position, s.view) * (e.netID == target_ ? 0.5f : 1.0f);
        if (d < bestD) {
            bestD = d;
            best = &e;
        }
    }
    if (!best) return nullptr;
    if (best->netID != target_) {
        target_ = best->netID;
        seenAt_ = time_;
        trackFrom_ = -1.0f;
        crouchInFight_ = Roll() < skill_.crouch;
        aimHeld_ = false;
        strafeUntil_ = 0.0f;
    }
    lastSighting_ = best->position;
    lastSightingAt_ = time_;
    chasing_ = true;
    return best;
}

void BotBrain::Fight(const BotSenses& s, const BotSeen& e, BotControls& c) {
    c.crouch = crouchInFight_;
    // A human needs a moment to see that it is an enemy; until then he goes on as he was.
    if (time_ - seenAt_ < skill_.reaction) {
        Walk(s, c);
        c.crouch = c.crouch || crouchedLink_;
        return;
    }
    if (trackFrom_ < 0.0f) {
        trackFrom_ = time_;
        lastShotAt_ = time_;
    }
    const float tracked = time_ - trackFrom_;
    const float distance = Vector3::Distance(e.position, s.view);
    // Shots fly at once, but the view follows the aim point a turn's time behind: a good shot
    // aims that much ahead of a moving target.
    Vector3 aim = e.position + e.velocity * (skill_.lead * skill_.turnTime);
    if (time_ >= errorUntil_) {
        const float a = Roll() * 6.2831853f;
        errorDir_ = {std::cos(a), std::sin(a)};
        errorUntil_ = time_ + 0.25f + 0.35f * Roll();
    }
    const float spread = Mathf::Lerp(skill_.spreadStart, skill_.spreadEnd, tracked / skill_.settle);
    const Vector3 toward = aim - s.view;
    Vector3 side = Vector3::Cross(Vector3::up(), toward).normalized();
    const float off = std::tan(spread * kDeg2Rad) * distance;
    aim += side * (errorDir_.x * off) + Vector3::up() * (errorDir_.y * off * 0.6f);
    TurnTowards(s, aim, skill_.turnTime, c);

    const float yawErr = Mathf::DeltaAngle(YawOf(s.forward), YawOf(aim - s.view));
    const float pitchErr = PitchOf(aim - s.view) - PitchOf(s.forward);
    // How wide the body looks from here: what the view must be within, and what the spread
    // of the shots must be within, for them to land.
    const float halfWidth = std::atan(kBodyHalfWidth / Mathf::Max(distance, 0.5f)) * kRad2Deg;
    const float cone = Mathf::Max(halfWidth * skill_.fireCone, kSteadySpread);
    const bool onTarget = Mathf::Abs(yawErr) < cone && Mathf::Abs(pitchErr) < cone * 2.0f;
    const float phase = std::fmod(time_ - burstFrom_, kBurstCycle) / kBurstCycle;
    const bool settled = s.spread <= Mathf::Max(halfWidth * skill_.spreadLimit, kSteadySpread);
    // A wall or crate right under the crosshair would take the shots: it steps out first.
    const bool blocked = s.crosshairDistance < distance - kBlockSlack;
    const bool ready =
        onTarget && !blocked && s.ammo > 0 && !s.reloading && !FriendInTheWay(s, e.position);
    c.fire = ready && settled && phase < skill_.burst;
    if (c.fire) lastShotAt_ = time_;
    // Down the sights when far, and (once it aims at all) whenever the spread is too wide to
    // land: held for the rest of the fight rather than toggled shot by shot.
    if (skill_.aimRange > 0.0f && (distance > skill_.aimRange || (ready && !settled)))
        aimHeld_ = true;
    c.aim = aimHeld_ && s.slot == 0;

    if (time_ >= strafeUntil_) {
        strafeSide_ = Roll() < skill_.strafe ? (Roll() < 0.5f ? -1.0f : 1.0f) : 0.0f;
        strafeUntil_ = time_ + 0.4f + 0.8f * Roll();
    }
    if (blocked && strafeSide_ == 0.0f) {
        strafeSide_ = Roll() < 0.5f ? -1.0f : 1.0f;
        strafeUntil_ = time_ + 1.0f;
    }
    // No shot for a while (too far for the gun's spread, or out of the line): close in along
    // the way to him, in rushes between which it stands and lets its aim settle.
    Vector2 move{strafeSide_, 0.0f};
    const bool rush = distance > kCloseIn && time_ - lastShotAt_ > kNoShotRush &&
                      std::fmod(time_ - seenAt_, kRushCycle) < kRushCycle * kRushShare;
    if (rush && nav_ && !nav_->nodes.empty()) {
        if (time_ - closeInAt_ > 1.0f || path_.empty() || next_ >= path_.size()) {
            closeInAt_ = time_;
            PlanTo(s, nav_->Nearest(e.position));
        }
        BotControls walk;
        if (FollowPath(s, walk, false)) move = move * 0.4f + walk.move;
    }
    // Shots go where they should only from a steady stand: on target it stops and lets the
    // spread settle, and strafes between bursts.
    if (ready && !rush && (settled || phase < skill_.burst)) {
        move = Vector2::zero();
        // Far off, anyone who crouches at all does so to fire: a steadier aim, less of him seen.
        if (skill_.crouch > 0.0f && distance > kCrouchToFire) c.crouch = crouchInFight_ = true;
    }
    if (move.sqrMagnitude() > 1.0f) move = move.normalized();
    c.move = move;
}

bool BotBrain::TurnToHit(const BotSenses& s, BotControls& c) {
    if (!s.hurt || !s.fighting) {
        hurtSince_ = -1.0f;
        return false;
    }
    if (hurtSince_ < 0.0f) hurtSince_ = time_;
    if (time_ - hurtSince_ < skill_.reaction) return false;
    // It keeps its feet going and turns the view: the stick follows the view's frame.
    Walk(s, c);
    const Vector3 ahead = s.view + s.hitFrom * kHitLook;
    TurnTowards(s, ahead, skill_.turnTime, c);
    lastSighting_ = s.feet + s.hitFrom * kHitLook;
    lastSightingAt_ = time_;
    if (!chasing_) {
        chasing_ = true;
        path_.clear();
    }
    return true;
}

void BotBrain::Weapons(const BotSenses& s, BotControls& c) {
    if (s.slot >= 0 && s.slot < 2) fullMag_[s.slot] = std::max(fullMag_[s.slot], s.ammo);
    const bool quiet = time_ - lastFightAt_ > kQuietReload;
    const bool canSwitch = time_ - slotAt_ > 0.8f;
    if (s.slot == 0 && s.ammo == 0 && !s.reloading) {
        if (target_ != 0 && s.hasPistol && canSwitch) {
            // Faster to draw the pistol than to reload under fire.
            mainDry_ = true;
            c.slot = 1;
            slotAt_ = time_;
            c.fire = false;
            return;
        }
        if (s.carrying > 0 && time_ - reloadAt_ > 1.0f) {
            c.reload = true;
            reloadAt_ = time_;
        }
        return;
    }
    if (s.slot == 1 && mainDry_ && quiet && canSwitch) {
        mainDry_ = false;
        c.slot = 0;
        slotAt_ = time_;
        return;
    }
    if (s.slot != 0 && s.slot != 1 && canSwitch) {
        c.slot = 0;
        slotAt_ = time_;
        return;
    }
    const bool low = s.ammo < std::max(1, fullMag_[std::clamp(s.slot, 0, 1)] / 2);
    if (!s.reloading && s.carrying > 0 && time_ - reloadAt_ > 1.0f &&
        (s.ammo == 0 || (low && quiet))) {
        c.reload = true;
        reloadAt_ = time_;
    }
}

void BotBrain::Walk(const BotSenses& s, BotControls& c) {
    if (!nav_ || nav_->nodes.empty()) return;
    if (Vector3 goal; BombGoal(s, goal)) {
        WalkTo(s, goal, c);
        return;
    }
    if (path_.empty() || next_ >= path_.size()) ChooseGoal(s);
    FollowPath(s, c, true);
}

bool BotBrain::BombGoal(const BotSenses& s, Vector3& goal) {
    const BotBombView& b = s.bomb;
    if (!b.mode || !s.fighting) return false;
    if (b.carrying) {
        const int32_t first = firstSite_ ? nav_->plant1 : nav_->plant2;
        const int32_t site = first >= 0 ? first : (firstSite_ ? nav_->plant2 : nav_->plant1);
        if (site < 0) return false;
        goal = nav_->nodes[static_cast<size_t>(site)].position;
        return true;
    }
    if (!b.shown) return false;
    // Attackers go for a loose bomb, defenders to defuse a planted one; the rest of the time
    // each side hunts as in any match.
    if (b.planted == b.attacker) return false;
    goal = b.at;
    return true;
}

void BotBrain::WalkTo(const BotSenses& s, const Vector3& goal, BotControls& c) {
    const int32_t node = nav_->Nearest(goal);
    if (path_.empty() || path_.back() != node) PlanTo(s, node);
    if (FollowPath(s, c, true)) return;
    // The last waypoint is behind: straight onto the point.
    if (Flat(goal - s.feet).magnitude() < 0.3f) return;
    Steer(s, goal, c);
    Vector3 ahead = goal;
    ahead.y = s.view.y;
    TurnTowards(s, ahead, skill_.turnTime * 2.0f, c);
}

bool BotBrain::FollowPath(const BotSenses& s, BotControls& c, bool look) {
    if (!nav_ || path_.empty() || next_ >= path_.size()) return false;
    const NavNode& node = nav_->nodes[static_cast<size_t>(path_[next_])];
    const float d = Flat(node.position - s.feet).magnitude();
    if (d < kReach) {
        ++next_;
        bestDistance_ = 1e9f;
        progressAt_ = time_;
        return true;
    }
    if (d < bestDistance_ - 0.2f) {
        bestDistance_ = d;
        progressAt_ = time_;
    }
    const float stuck = time_ - progressAt_;
    if (stuck > kStuckReplan) {
        // Somewhere it cannot pass: a new goal from where it stands.
        path_.clear();
        return false;
    }
    // The link into this waypoint says how it is walked.
    NavLinkKind kind = NavLinkKind::walk;
    if (next_ > 0) {
        for (const NavLink& l : nav_->nodes[static_cast<size_t>(path_[next_ - 1])].links)
            if (l.to == path_[next_]) kind = l.kind;
    }
    crouchedLink_ = kind == NavLinkKind::crouch;
    c.crouch = crouchedLink_;
    if ((kind == NavLinkKind::jump || stuck > kStuckJump) && time_ - jumpAt_ > 1.0f) {
        c.jump = true;
        jumpAt_ = time_;
    }
    Steer(s, node.position, c);
    if (!look) return true;
    // Look where it goes: a waypoint or two ahead, level.
    const size_t lookAt = std::min(next_ + 1, path_.size() - 1);
    Vector3 ahead = nav_->nodes[static_cast<size_t>(path_[lookAt])].position;
    if (Flat(ahead - s.feet).magnitude() < 1.0f) ahead = node.position;
    ahead.y = s.view.y;
    TurnTowards(s, ahead, skill_.turnTime * 2.0f, c);
    return true;
}

void BotBrain::Steer(const BotSenses& s, const Vector3& to, BotControls& c) const {
    const Vector3 dir = Flat(to - s.feet).normalized();
    const Vector3 fwd = Flat(s.forward).normalized();
    const Vector3 right = Vector3::Cross(Vector3::up(), fwd);
    c.move = {Vector3::Dot(dir, right), Vector3::Dot(dir, fwd)};
}

void BotBrain::ChooseGoal(const BotSenses& s) {
    const int32_t n = static_cast<int32_t>(nav_->nodes.size());
    if (n == 0) return;
    int32_t goal = -1;
    if (chasing_ && time_ - lastSightingAt_ < kSightingMemory) {
        // Where the enemy was seen last.
        goal = nav_->Nearest(lastSighting_);
        chasing_ = false;
    } else if (time_ - lastFightAt_ < 5.0f && Roll() < 0.5f) {
        // Just out of a fight: the nearest cover.
        float best = 25.0f;
        for (int32_t i = 0; i < n; ++i) {
            const NavNode& node = nav_->nodes[static_cast<size_t>(i)];
            const float d = Vector3::Distance(node.position, s.feet);
            if (node.cover && d > 2.0f && d < best) {
                best = d;
                goal = i;
            }
        }
    }
    if (goal < 0) {
        const float r = Roll();
        const std::vector<int32_t>& enemySpawns = s.grimholde ? nav_->spawn1 : nav_->spawn2;
        const int32_t site = Roll() < 0.5f ? nav_->plant1 : nav_->plant2;
        if (r < 0.4f && !enemySpawns.empty()) {
            goal =
                enemySpawns[static_cast<size_t>(Roll() * static_cast<float>(enemySpawns.size())) %
                            enemySpawns.size()];
        } else if (r < 0.55f && site >= 0) {
            goal = site;
        } else {
            goal = static_cast<int32_t>(Roll() * static_cast<float>(n)) % n;
        }
    }
    PlanTo(s, goal);
}

void BotBrain::PlanTo(const BotSenses& s, int32_t goal) {
    path_.clear();
    next_ = 0;
    bestDistance_ = 1e9f;
    progressAt_ = time_;
    const int32_t from = nav_->Nearest(s.feet);
    const auto n = static_cast<int32_t>(nav_->nodes.size());
    if (from < 0 || goal < 0 || goal >= n) return;
    // A goal it cannot reach from here: a waypoint next to it instead, next time.
    if (!nav_->Path(from, goal, path_, search_)) path_.assign(1, from);
}

void BotBrain::TurnTowards(const BotSenses& s, const Vector3& point, float turnTime,
                           BotControls& c) {
    const Vector3 to = point - s.view;
    if (to.sqrMagnitude() < 1e-4f) return;
    const float k = Mathf::Clamp01(s.dt / turnTime);
    c.turnYaw = Mathf::DeltaAngle(YawOf(s.forward), YawOf(to)) * k;
    c.turnPitch = (PitchOf(to) - PitchOf(s.forward)) * k;
}

}  // namespace kravix
