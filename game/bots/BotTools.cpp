#include "game/bots/BotTools.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "game/bots/BotAngles.h"
#include "game/bots/BotBrain.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/weapons/RuntimeWeapon.h"
#include "game/character/weapons/Weapon.h"
#include "game/match/maps/NavGraph.h"

namespace kravix {
namespace {

using Job = BotToolJob::Kind;

// How hurt a team mate it goes to is: below this health or armour.
constexpr float kHurt = 100.0f;
constexpr float kWornArmour = 70.0f;
// A transfer is worth starting with this much charge.
constexpr int32_t kLeastCharge = 10;
// The revive tool works on a full charge only.
constexpr int32_t kReviveCharge = 100;
// The tools reach 4 m from the view, which is behind the soldier, and the view looks down 35
// degrees at most: it walks up to the team mate until he is within `kViewReach` of the view (or
// it stands right by him), then steps in or back by `kFineStep` until he is within reach and
// above `kLowestLook`. It readies the tool within `kReadyTool` and looks at him within
// `kLookAtMate`.
constexpr float kToolStand = 0.9f;
constexpr float kViewReach = 3.6f;
constexpr float kLowestLook = -30.0f;
constexpr float kFineStep = 0.6f;
constexpr float kReadyTool = 6.0f;
constexpr float kLookAtMate = 3.0f;
// Seconds a job on a team mate may take before it is given up, and the rest after; a job that
// makes no progress for `kNoProgress` (not nearer, no tool on him) is given up too.
constexpr float kMateJobTime = 15.0f;
constexpr float kMateJobRest = 30.0f;
constexpr float kNoProgress = 6.0f;
constexpr float kNearer = 0.5f;
// Where the tool is pointed: a standing mate's chest, the middle of a downed one's body.
constexpr float kChestUp = 1.1f;
constexpr float kBodyUp = 0.0f;
// Presses of a single-press tool (revive, mine) are this far apart.
constexpr float kPressGap = 0.5f;
// Enemies this close to each other make a group worth a grenade, within this range of throws.
constexpr float kGroup = 4.0f;
constexpr float kThrowMin = 7.0f;
constexpr float kThrowMax = 30.0f;
// The controller's throw speed, and where its aim point lies along an open view.
constexpr float kThrowSpeed = 20.0f;
constexpr float kAimReach = 10.0f;
// A grenade rolls on over flat ground, so it is cooked to burst as it arrives: the pin is out
// for the fuse less the flight and a moment, within these bounds (the fuse left at the release
// runs from the throw). The aim holds this close before the press, and the next grenade waits
// this long.
constexpr float kFuse = 4.0f;
constexpr float kBurstEarly = 0.1f;
constexpr float kLeastCook = 0.3f;
constexpr float kMostCook = 3.5f;
constexpr float kThrowAfter = 0.6f;
constexpr float kThrowCone = 2.0f;
constexpr float kGrenadeGap = 6.0f;
constexpr float kThrowTime = 3.0f;
// From the chest seen to the ground he stands on.
constexpr float kChestHeight = 1.2f;
// Within this of its spot it lays the mine; it gives the laying up after this long.
constexpr float kMineStand = 0.8f;
constexpr float kMineTime = 30.0f;

const BotMate* FindMate(const BotToolView& t, int32_t netID) {
    for (const BotMate& m : t.mates)
        if (m.netID == netID) return &m;
    return nullptr;
}

bool Has(const BotToolView& t, int slot, int32_t kind) {
    return t.kind[static_cast<size_t>(slot)] == kind;
}

int32_t Charge(const BotToolView& t, int slot) {
    return t.charge[static_cast<size_t>(slot)];
}

// Notes the distance left; false once it has not shrunk (nor `onIt` held) for too long.
bool Progressing(BotToolJob& job, float distance, bool onIt, float now) {
    if (onIt || distance < job.nearest - kNearer) {
        job.nearest = std::min(job.nearest, distance);
        job.progressAt = now;
    }
    return now - job.progressAt <= kNoProgress;
}

void StartProgress(BotToolJob& job, float now) {
    job.nearest = 1e9f;
    job.progressAt = now;
}

}  // namespace

Vector3 ThrowDirection(const Vector3& from, const Vector3& to, float speed, float gravity) {
    const Vector3 d = to - from;
    const Vector3 flat = Flat(d);
    const float x = flat.magnitude();
    if (x < 1e-3f) return d.normalized();
    const Vector3 ahead = flat / x;
    const float v2 = speed * speed;
    const float disc = v2 * v2 - gravity * (gravity * x * x + 2.0f * d.y * v2);
    const float angle =
        disc < 0.0f ? 0.7853982f : std::atan((v2 - std::sqrt(disc)) / (gravity * x));
    return ahead * std::cos(angle) + Vector3::up() * std::sin(angle);
}

Vector3 ViewForThrow(const Vector3& eye, const Vector3& from, const Vector3& dir, float reach) {
    const Vector3 w = from - eye;
    const float b = Vector3::Dot(w, dir);
    const float c = w.sqrMagnitude() - reach * reach;
    const float t = -b + std::sqrt(std::max(b * b - c, 0.0f));
    return (from + dir * t - eye).normalized();
}

int32_t MineWaypoint(const NavGraph& nav, int32_t enemySpawn, int32_t goal, float from, float to,
                     std::vector<int32_t>& path, NavSearch& search) {
    if (!nav.Path(enemySpawn, goal, path, search) || path.size() < 3) return -1;
    const float total = nav.PathLength(path);
    int32_t best = -1;
    size_t fewest = 0;
    float along = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) {
        const NavNode& node = nav.nodes[static_cast<size_t>(path[i])];
        along +=
            Vector3::Distance(nav.nodes[static_cast<size_t>(path[i - 1])].position, node.position);
        if (along < total * from || along > total * to) continue;
        if (best < 0 || node.links.size() < fewest) {
            best = path[i];
            fewest = node.links.size();
        }
    }
    return best;
}

bool BotBrain::Tools(const BotSenses& s, const BotSeen* enemy, BotControls& c) {
    const BotToolView& t = s.tools;
    if (!s.fighting || !nav_ || nav_->nodes.empty()) {
        tools_.kind = Job::none;
        return false;
    }
    // A revive under way ends by itself; the soldier stands through it.
    if (t.reviving) return true;
    if (tools_.kind == Job::grenade) return Throw(s, c);
    if (enemy) {
        Vector3 at;
        if (time_ - seenAt_ >= skill_.reaction && time_ - tools_.grenadeAt > kGrenadeGap &&
            Has(t, kSlotGrenade, kGrenade) && t.button[kSlotGrenade] &&
            Charge(t, kSlotGrenade) > 0 && BunchedEnemies(s, at)) {
            tools_.kind = Job::grenade;
            tools_.since = time_;
            tools_.pressAt = -1.0f;
            tools_.spot = at;
            return Throw(s, c);
        }
        // The fight comes first; a mine to lay waits for its end.
        if (tools_.kind == Job::mine)
            tools_.progressAt = time_;
        else
            tools_.kind = Job::none;
        return false;
    }
    if ((tools_.kind == Job::none || tools_.kind == Job::mine) && time_ >= tools_.restUntil)
        ChooseMateJob(s);
    if (tools_.kind == Job::heal || tools_.kind == Job::repair || tools_.kind == Job::revive) {
        if (MateJob(s, c)) return true;
        tools_.kind = Job::none;
    }
    if (tools_.kind == Job::none && !tools_.mineGivenUp && Has(t, kSlotMine, kMine) &&
        t.button[kSlotMine]) {
        if (!tools_.spotChosen) ChooseMineSpot(s);
        if (tools_.hasSpot) {
            tools_.kind = Job::mine;
            StartProgress(tools_, time_);
        }
    }
    if (tools_.kind == Job::mine) {
        if (LayMine(s, c)) return true;
        tools_.kind = Job::none;
    }
    return false;
}

bool BotBrain::BunchedEnemies(const BotSenses& s, Vector3& at) const {
    for (size_t i = 0; i < s.enemies.size(); ++i) {
        for (size_t j = i + 1; j < s.enemies.size(); ++j) {
            const Vector3& a = s.enemies[i].position;
            const Vector3& b = s.enemies[j].position;
            if (Vector3::Distance(a, b) > kGroup) continue;
            const Vector3 mid = (a + b) * 0.5f;
            const float d = Flat(mid - s.feet).magnitude();
            if (d < kThrowMin || d > kThrowMax) continue;
            at = mid - Vector3::up() * kChestHeight;
            return true;
        }
    }
    return false;
}

bool BotBrain::Throw(const BotSenses& s, BotControls& c) {
    const BotToolView& t = s.tools;
    const bool pressed = tools_.pressAt >= 0.0f;
    auto done = [&] {
        tools_.kind = Job::none;
        tools_.grenadeAt = time_;
        return false;
    };
    if (!pressed && time_ - tools_.since > kThrowTime) return done();
    // The group it throws at, as it moves.
    if (Vector3 at; BunchedEnemies(s, at)) tools_.spot = at;
    const Vector3 launch =
        ThrowDirection(t.hand, tools_.spot, kThrowSpeed, Mathf::Abs(Physics::gravity().y));
    const Vector3 view = ViewForThrow(s.view, t.hand, launch, kAimReach);
    c.move = Vector2::zero();
    if (pressed) {
        const Vector3 flat = Flat(tools_.spot - t.hand);
        const float flight =
            flat.magnitude() / Mathf::Max(kThrowSpeed * Flat(launch).magnitude(), 1.0f);
        const float cook = Mathf::Clamp(kFuse - flight - kBurstEarly, kLeastCook, kMostCook);
        const float held = time_ - tools_.pressAt;
        if (held > cook + kThrowAfter) return done();
        TurnTowards(s, s.view + view * kAimReach, skill_.turnTime, c);
        c.fire = held < cook;
        return true;
    }
    if (t.inHand != kGrenade) {
        c.slot = kSlotGrenade;
        TurnTowards(s, tools_.spot, skill_.turnTime, c);
        return true;
    }
    TurnTowards(s, s.view + view * kAimReach, skill_.turnTime, c);
    const float yawErr = Mathf::DeltaAngle(YawOf(s.forward), YawOf(view));
    const float pitchErr = PitchOf(view) - PitchOf(s.forward);
    if (Mathf::Abs(yawErr) < kThrowCone && Mathf::Abs(pitchErr) < kThrowCone) {
        c.fire = true;
        tools_.pressAt = time_;
    }
    return true;
}

bool BotBrain::ChooseMateJob(const BotSenses& s) {
    const BotToolView& t = s.tools;
    const bool medic = Has(t, kSlotDop1, kMedKit);
    const bool engineer = Has(t, kSlotDop1, kArmourKit);
    if (!medic && !engineer) return false;
    const bool kitCharged = Charge(t, kSlotDop1) >= kLeastCharge;
    const bool reviveReady =
        Has(t, kSlotDop2, kReviveTool) && Charge(t, kSlotDop2) >= kReviveCharge;
    Job best = Job::none;
    float bestD = kBotMateRange;
    int32_t who = 0;
    for (const BotMate& m : t.mates) {
        Job k = Job::none;
        if (m.down) {
            if (medic && reviveReady) k = Job::revive;
        } else if (m.seen && kitCharged) {
            if (medic && m.health < kHurt) k = Job::heal;
            if (engineer && m.armour < kWornArmour) k = Job::repair;
        }
        if (k == Job::none) continue;
        // A downed mate's window runs out: he goes first.
        const float d = Vector3::Distance(m.feet, s.feet) * (k == Job::revive ? 0.5f : 1.0f);
        if (d < bestD) {
            bestD = d;
            best = k;
            who = m.netID;
        }
    }
    if (best == Job::none) return false;
    tools_.kind = best;
    tools_.mate = who;
    tools_.since = time_;
    tools_.pressAt = -1.0f;
    StartProgress(tools_, time_);
    return true;
}

bool BotBrain::MateJob(const BotSenses& s, BotControls& c) {
    const BotToolView& t = s.tools;
    const BotMate* m = FindMate(t, tools_.mate);
    const bool revive = tools_.kind == Job::revive;
    const int slot = revive ? kSlotDop2 : kSlotDop1;
    const int32_t tool = revive ? kReviveTool : (tools_.kind == Job::heal ? kMedKit : kArmourKit);
    bool going = m != nullptr;
    if (m && revive)
        going = m->down && Charge(t, slot) >= kReviveCharge;
    else if (m)
        going = !m->down && Charge(t, slot) > 0 &&
                (tools_.kind == Job::heal ? m->health < kFullHealth : m->armour < kFullArmour);
    if (!going) return false;
    const Vector3 aim = m->feet + Vector3::up() * (revive ? kBodyUp : kChestUp);
    const float d = Flat(m->feet - s.feet).magnitude();
    if (time_ - tools_.since > kMateJobTime ||
        !Progressing(tools_, d, t.onMate && t.inHand == tool, time_)) {
        tools_.restUntil = time_ + kMateJobRest;
        return false;
    }
    const float reach = Vector3::Distance(aim, s.view);
    if (d > kLookAtMate || (reach > kViewReach && d > kToolStand)) {
        WalkTo(s, m->feet, c);
        if (d < kReadyTool && t.inHand != tool) c.slot = slot;
        if (d < kLookAtMate) TurnTowards(s, aim, skill_.turnTime, c);
        return true;
    }
    // Close by, facing him: a step in while the view is out of the tool's reach, a step back
    // while he lies lower than the view can look down.
    c.move = Vector2::zero();
    if (PitchOf(aim - s.view) < kLowestLook)
        c.move = {0.0f, -kFineStep};
    else if (reach > kViewReach)
        c.move = {0.0f, kFineStep};
    TurnTowards(s, aim, skill_.turnTime, c);
    if (t.inHand != tool) {
        c.slot = slot;
        return true;
    }
    if (revive) {
        c.fire = t.onMate && time_ - tools_.pressAt > kPressGap;
        if (c.fire) tools_.pressAt = time_;
    } else {
        c.fire = t.onMate;
    }
    return true;
}

bool BotBrain::LayMine(const BotSenses& s, BotControls& c) {
    const BotToolView& t = s.tools;
    // Laid: the mine's button has gone from the screen.
    if (!Has(t, kSlotMine, kMine) || !t.button[kSlotMine]) return false;
    if (time_ - tools_.mineFrom > kMineTime) {
        tools_.mineGivenUp = true;
        return false;
    }
    const float d = Flat(tools_.spot - s.feet).magnitude();
    if (!Progressing(tools_, d, false, time_)) {
        tools_.mineGivenUp = true;
        return false;
    }
    if (d > kMineStand) {
        WalkTo(s, tools_.spot, c);
        return true;
    }
    c.move = Vector2::zero();
    if (t.inHand != kMine) {
        c.slot = kSlotMine;
        return true;
    }
    c.fire = time_ - tools_.pressAt > kPressGap;
    if (c.fire) tools_.pressAt = time_;
    return true;
}

void BotBrain::ChooseMineSpot(const BotSenses& s) {
    tools_.spotChosen = true;
    tools_.mineFrom = time_;
    const std::vector<int32_t>& enemySpawns = s.grimholde ? nav_->spawn1 : nav_->spawn2;
    const std::vector<int32_t>& ownSpawns = s.grimholde ? nav_->spawn2 : nav_->spawn1;
    auto pick = [&](const std::vector<int32_t>& v) {
        return v[static_cast<size_t>(Roll() * static_cast<float>(v.size())) % v.size()];
    };
    if (enemySpawns.empty()) return;
    const int32_t from = pick(enemySpawns);
    int32_t goal = -1;
    float lo = 0.35f;
    float hi = 0.65f;
    if (s.bomb.mode) {
        // The way to a bomb site: defenders mine its approach, attackers the middle of it.
        const bool first = Roll() < 0.5f;
        goal = first ? nav_->plant1 : nav_->plant2;
        if (goal < 0) goal = first ? nav_->plant2 : nav_->plant1;
        if (!s.bomb.attacker) {
            lo = 0.55f;
            hi = 0.9f;
        }
    } else if (!ownSpawns.empty()) {
        goal = pick(ownSpawns);
    }
    if (goal < 0) return;
    const int32_t node = MineWaypoint(*nav_, from, goal, lo, hi, minePath_, search_);
    if (node < 0) return;
    tools_.hasSpot = true;
    tools_.spot = nav_->nodes[static_cast<size_t>(node)].position;
}

}  // namespace kravix
