// The soldier's state stream: what the owner writes at the serialization rate and what every
// remote copy reads back, in one fixed order. Event data (fall, rays, animation hash) goes only
// in the updates that carry the event.
#include <array>
#include <cmath>
#include <optional>

#include "game/character/state/StatesManager.h"
#include "services/net/client/Stream.h"

namespace kravix {
namespace {

// Fixes the size of the ray array in StateUpdate; Parse refuses a larger count.
constexpr int32_t kMaxRays = StatesManager::kMostRays;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Reads typed values off an update; any value of the wrong type spoils the whole update.
class Cursor {
  public:
    explicit Cursor(net::StreamReader& in) : in_(in) {}
    bool ok() const { return ok_; }

    float Float() {
        const net::Value& v = Next(net::ValueType::Float);
        const float f = v.AsFloat();
        // NaN and infinity spoil the update as a wrong type does, since they would otherwise
        // spread through the aim smoothing and stay there.
        if (!std::isfinite(f)) ok_ = false;
        return f;
    }
    Vector3 Vec() {
        const Vector3 v = Next(net::ValueType::Vector3).AsVector3();
        if (!Finite(v)) ok_ = false;
        return v;
    }
    bool Bool() { return Next(net::ValueType::Bool).AsBool(); }
    int32_t Int() { return Next(net::ValueType::Int).AsInt(); }
    uint8_t Byte() { return Next(net::ValueType::Byte).AsByte(); }

  private:
    // After the first failure, or at the end of the data, nothing more is taken from the reader
    // and a shared null value is returned. Callers can therefore read on without checking each
    // value, but must test ok() before they rely on one.
    const net::Value& Next(net::ValueType want) {
        static const net::Value kNull;
        if (!ok_ || !in_.HasMore()) {
            ok_ = false;
            return kNull;
        }
        const net::Value& v = in_.ReceiveNext();
        if (v.type() != want) ok_ = false;
        return v;
    }

    net::StreamReader& in_;
    bool ok_ = true;
};

// One complete update, held apart from the soldier until all of it has been checked.
struct StateUpdate {
    float horizontal = 0.0f;
    float vertical = 0.0f;
    Vector3 aim;
    Vector3 look;
    bool aiming = false;
    bool running = false;
    bool crouching = false;
    bool onGround = false;
    std::optional<bool> faller;
    bool slide = false;
    bool shot = false;
    // The shot's rays, kept in place: an update allocates nothing.
    std::array<ShootingRay, kMaxRays> rays{};
    size_t rayCount = 0;
    std::optional<int32_t> hash;
    uint8_t wType = 0;
    bool reload = false;
};

// Reads the values in exactly the order WriteState sends them; a change to one needs the same
// change in the other. Optional parts are read only while the cursor is still good, because the
// flag that announces them means nothing after a failure. A slot number above kSlotGrenade also
// rejects the update, so it never reaches SwitchWeapon.
std::optional<StateUpdate> Parse(net::StreamReader& in) {
    Cursor c(in);
    StateUpdate u;
    u.horizontal = c.Float();
    u.vertical = c.Float();
    u.aim = c.Vec();
    u.look = c.Vec();
    u.aiming = c.Bool();
    u.running = c.Bool();
    u.crouching = c.Bool();
    u.onGround = c.Bool();
    if (c.ok() && !u.onGround) u.faller = c.Bool();
    u.slide = c.Bool();
    u.shot = c.Bool();
    if (c.ok() && u.shot) {
        const int32_t n = c.Int();
        // Checked before the loop, which writes into an array of fixed size.
        if (n < 0 || n > kMaxRays) return std::nullopt;
        for (int32_t i = 0; i < n && c.ok(); ++i) {
            const Vector3 origin = c.Vec();
            const Vector3 direction = c.Vec();
            u.rays[u.rayCount++] = {origin, direction};
        }
    }
    if (c.ok() && c.Bool()) u.hash = c.Int();
    u.wType = c.Byte();
    u.reload = c.Bool();
    // Trailing values mean a writer of another layout.
    if (!c.ok() || in.HasMore() || u.wType > kSlotGrenade) return std::nullopt;
    return u;
}

}  // namespace

// Writes one update and clears the one-shot flags on the way, so a shot, animation or reload goes
// out in a single update.
void StatesManager::WriteState(net::StreamWriter& out) {
    out.SendNext(inp.horizontal);
    out.SendNext(inp.vertical);
    out.SendNext(inp.aimPosition);
    out.SendNext(inp.lookPosition);
    out.SendNext(states.isAiming);
    out.SendNext(states.isRunning);
    out.SendNext(states.isCrouching);
    out.SendNext(states.onGround);
    if (!states.onGround) out.SendNext(states.faller);
    out.SendNext(states.isSlide);
    out.SendNext(broadcastShootWeapon);
    if (broadcastShootWeapon) {
        // A count above kMostRays would make the reader refuse the whole update, not just the
        // shot.
        out.SendNext(static_cast<int32_t>(rays.size()));
        for (const ShootingRay& r : rays) {
            out.SendNext(r.origin);
            out.SendNext(r.direction);
        }
    }
    broadcastShootWeapon = false;
    // Copied first, because the flag is cleared before the hash that depends on it is written.
    const bool anim = sendAnim;
    out.SendNext(anim);
    sendAnim = false;
    if (anim) out.SendNext(targetHash);
    out.SendNext(w_manager.wType);
    out.SendNext(sendReload);
    sendReload = false;
}

// A rejected update returns false with the soldier unchanged. Aim and look go into the targets,
// which NetworkTick approaches frame by frame.
bool StatesManager::ReadState(net::StreamReader& in) {
    std::optional<StateUpdate> parsed = Parse(in);
    if (!parsed) return false;
    StateUpdate& u = *parsed;
    inp.horizontal = u.horizontal;
    inp.vertical = u.vertical;
    targetAimPosition = u.aim;
    targetLookPosition = u.look;
    states.isAiming = u.aiming;
    states.isRunning = u.running;
    states.isCrouching = u.crouching;
    // Needed to notice a landing: if the last update had him falling in the air and this one has
    // him on the ground, it carries no fall value, so the landing sound plays and the fall is
    // cleared.
    const bool wasOnGround = states.onGround;
    states.onGround = u.onGround;
    if (u.faller) {
        states.faller = *u.faller;
    } else if (!wasOnGround && states.faller) {
        if (audioSource) audioSource->Landing();
        states.faller = false;
    }
    states.isSlide = u.slide;
    // An unreplayed shot stays pending until the copy's next frame replays it.
    if (u.shot) {
        broadcastShootWeapon = true;
        // Replaces the rays of a shot that is still waiting, so two shots read within one frame
        // are drawn as the later one.
        rays.assign(u.rays.begin(), u.rays.begin() + static_cast<std::ptrdiff_t>(u.rayCount));
    }
    if (u.hash) {
        sendAnim = true;
        targetHash = *u.hash;
    }
    networkWType = u.wType;
    if (networkWType != w_manager.wType) {
        SwitchWeapon(networkWType);
        // Takes the slot actually held after the switch, so the two agree even if it did not go
        // through; the next update asks again if they still differ.
        networkWType = w_manager.wType;
    }
    // Only ever set here: an update without a reload must not wipe out one that the copy has yet
    // to replay.
    if (u.reload) sendReload = true;
    return true;
}

}  // namespace kravix
