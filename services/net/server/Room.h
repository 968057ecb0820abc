#pragma once
// One room of the server: its options and properties, its players with their actor numbers and
// the networked objects it keeps for players who join later. Plain state; the server sends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/net/protocol/Messages.h"
#include "services/net/server/TokenBucket.h"

namespace kravix::net {

struct RoomMember {
    int32_t actor = 0;
    size_t peer = 0;
    Properties properties;
};

struct RoomObject {
    ObjectInfo info;
    int32_t lastSequence = -1;
    // What the object takes in memory (MemorySize).
    size_t bytes = 0;
};

// Why a change that would make a room hold more was refused.
enum class Refusal : uint8_t {
    None,
    // Not allowed at all (an id that is not the sender's or is taken, properties past the wire
    // bounds).
    Invalid,
    // Past one of the room's own limits (objects, their instantiation data).
    RoomLimit,
    // Past what the whole server may hold.
    ServerBudget,
};
const char* RefusalText(Refusal refusal);

// The room's own limits (ServerConfig has them as settings).
struct RoomLimits {
    int maxObjects = kMaxObjectsPerRoom;
    size_t objectBytes = 512 * 1024;
};

class Room {
  public:
    Room(std::string name, uint64_t serial, const CreateRoom& options, RoomLimits limits = {});

    const std::string& name() const { return name_; }
    uint64_t serial() const { return serial_; }
    uint8_t maxPlayers() const { return maxPlayers_; }
    bool open() const { return open_; }
    bool visible() const { return visible_; }
    const Properties& properties() const { return properties_; }
    const Strs& lobbyProperties() const { return lobbyProperties_; }
    const std::vector<RoomMember>& members() const { return members_; }
    const std::vector<RoomObject>& objects() const { return objects_; }
    bool empty() const { return members_.empty(); }
    int playerCount() const { return static_cast<int>(members_.size()); }

    // The master client: the present player with the lowest actor number (0 when empty).
    int32_t master() const { return members_.empty() ? 0 : members_.front().actor; }
    bool full() const;
    // Whether a new player may come in (open and not full).
    bool accepting() const { return open_ && !full(); }

    // What the room keeps in memory for its players: properties, members, objects.
    size_t held() const { return held_; }
    // What a member with these properties adds to held().
    static size_t MemberBytes(const Properties& properties);
    // What a room with these properties holds before anyone is in.
    static size_t RoomBytes(const Properties& properties, const Strs& lobbyProperties);

    // Adds a player with the next actor number, which is returned.
    int32_t AddMember(size_t peer, Properties properties);
    // Removes a player and every object he owns.
    void RemoveMember(int32_t actor);
    RoomMember* FindMember(int32_t actor);

    void SetFlags(bool open, bool visible);
    // Merges property changes unless the result would pass the wire bounds or grow held() by
    // more than `spare` bytes; nothing changes when refused.
    Refusal MergeProperties(const Properties& changes, size_t spare);
    Refusal MergeMemberProperties(RoomMember& member, const Properties& changes, size_t spare);
    // Whether any of these keys is listed in the lobby.
    bool TouchesLobbyProperties(const Properties& changes) const;

    // Whether `actor` may create `info` (its own id range, not taken, within the room's limits
    // and `spare` bytes more).
    Refusal CanCreateObject(int32_t actor, const ObjectInfo& info, size_t spare) const;
    void AddObject(ObjectInfo info);
    RoomObject* FindObject(int32_t id);
    // Newest-wins check of a state stream: true (and remembered) when `sequence` is newer than
    // the last one seen for the object. Scene objects are not listed but tracked all the same.
    static bool AcceptSequence(RoomObject& object, int32_t sequence);
    bool AcceptSceneSequence(int32_t id, int32_t sequence);

    // The room's clock: `serverSeconds` shifted by the room's own phase, as microseconds into its
    // second. Its members write their state streams on the same instants of this clock, so that
    // what one player is sent by the others in a tick arrives together and shares a datagram;
    // rooms get phases spread over the second, so that the server's work is spread too.
    int32_t TickPhaseUs(double serverSeconds) const;

    // The room as the lobby sees it: only lobby-listed properties.
    RoomListing Listing() const;
    // Whether the lobby currently lists the room (it was visible when the lobby last heard).
    bool listed = false;
    // Changed since the lobby last heard of it.
    bool lobbyChanged = false;
    // Bytes a second the room's relayed calls, events and states may fan out to its members.
    TokenBucket relayBudget;

  private:
    std::string name_;
    uint64_t serial_;
    RoomLimits limits_;
    size_t held_ = 0;
    size_t objectBytes_ = 0;
    uint8_t maxPlayers_;
    bool open_;
    bool visible_;
    Properties properties_;
    Strs lobbyProperties_;
    int32_t nextActor_ = 1;
    std::vector<RoomMember> members_;
    std::vector<RoomObject> objects_;
    std::unordered_map<int32_t, int32_t> sceneSequences_;
};

// Properties without their null entries (a null only means "remove" in a change).
Properties WithoutNulls(const Properties& properties);
// The entries of `properties` that the lobby lists, in the listed order.
Properties ListedProperties(const Properties& properties, const Strs& lobbyProperties);
// Whether room properties keep within their bounds, the listed ones within theirs.
bool FitsListings(const Properties& properties, const Strs& lobbyProperties);

}  // namespace kravix::net
