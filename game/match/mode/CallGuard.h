#pragma once
// Checks every received match call against the actor number the server stamped on it and
// against what an honest client can send at all. A refused call changes nothing; refusals are
// counted, and logged once per sender so that a rogue client cannot flood the log.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace kravix {

class StatesManager;
struct MultiplayerRoomState;

class CallGuard {
  public:
    // Beyond this a fall or an explosion is no honest figure.
    static constexpr float kMaxFallDamage = 1000.0f;
    static constexpr float kMaxExplosionDamage = 400.0f;
    // The most a kit gives in one use, and the uses an honest kit makes in a second (one every
    // half second, with room for calls that arrive bunched).
    static constexpr int32_t kKitDose = 10;
    static constexpr size_t kKitUsesPerSecond = 5;
    // The revive tool's reach, with room for the lag of the reviver's shown position.
    static constexpr float kReviveReach = 4.0f + 3.0f;
    // Hits a shooter may land in a second beyond what his fire rate allows, for bunching.
    static constexpr float kHitSlack = 2.0f;
    // A hand throws a grenade at 20 units a second; beyond this it is no throw.
    static constexpr float kMaxThrow = 20.0f * 1.01f;
    // Each player's explosives have the ids owner × 100 + 0..98.
    static constexpr int32_t kExplosiveIds = 99;
    // Hits one second's window holds for the fastest weapon of the catalogue (the pump shotgun
    // allows about 62); a faster one grows the window when first used.
    static constexpr size_t kHitWindowRoom = 64;

    explicit CallGuard(std::shared_ptr<MultiplayerRoomState> room) : room_(std::move(room)) {}

    // "Damage" at `now` seconds (the receiver's frame clock, real seconds in play).
    bool Damage(int32_t sender, float d, int32_t kID, uint8_t wType, int32_t killType, int32_t dID,
                double now);
    // "RPC_AddHp" (armour false) and "RPC_AddBr" (armour true).
    bool Heal(int32_t sender, int32_t hp, int32_t rId, int32_t netId, bool armour, double now);
    bool Res(int32_t sender, int32_t reserId, int32_t deatherId);
    // "RPC_ChangeGameClass" and "RPC_End": only for the sender's own soldier.
    bool Own(int32_t sender, int32_t id, std::string_view method);
    bool Master(int32_t sender, int32_t master, std::string_view method);
    // "RPC_SetupMina" (speed 0) and "RPC_Grenade": the sender's own explosive under one of his
    // ids, thrown no faster than a hand throws.
    bool Explosive(int32_t sender, int32_t owner, int32_t id, float speed, std::string_view method);
    // A call any player of the match may send ("RPC_MinaWalk", "RPC_MinaEnd").
    bool Present(int32_t sender, std::string_view method);

    uint64_t refused() const { return refused_; }
    uint64_t refusedFrom(int32_t sender) const;
    // Makes room for a new player's history when he registers, so that his first hits and kit
    // uses in the match take no memory.
    void Expect(int32_t actor);
    // Forgets a leaver's history, so a new player under a reused number starts clean.
    void Forget(int32_t actor);

  private:
    bool Refuse(int32_t sender, std::string_view method, std::string_view why);
    StatesManager* Soldier(int32_t id) const;
    // Records one event at `now` in `times` and tells whether `limit` within a second holds.
    static bool WithinRate(std::vector<double>& times, double now, double limit, size_t add);

    std::shared_ptr<MultiplayerRoomState> room_;
    uint64_t refused_ = 0;
    struct Refusals {
        uint64_t count = 0;
        bool logged = false;
    };
    // Made when a player is expected, so that his first refusal takes no memory mid-match.
    std::map<int32_t, Refusals> bySender_;
    std::map<int32_t, std::vector<double>> hits_;
    std::map<int32_t, std::vector<double>> kitUses_;
};

}  // namespace kravix
