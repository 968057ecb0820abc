#pragma once
// One room of the server: its options and properties, its players with their actor numbers and
// the networked objects it keeps for players who join later. Plain state; the server sends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/net/protocol/Messages.h"

namespace kravix::net {

struct RoomMember {
    int32_t actor = 0;
    size_t peer = 0;
    Properties properties;
};

struct RoomObject {
    ObjectInfo info;
    int32_t lastSequence = -1;
};

class Room {
  public:
    Room(std::string name, uint64_t serial, const CreateRoom& options);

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

    // Adds a player with the next actor number, which is returned.
    int32_t AddMember(size_t peer, Properties properties);
    // Removes a player and every object he owns.
    void RemoveMember(int32_t actor);
    RoomMember* FindMember(int32_t actor);

    void SetFlags(bool open, bool visible);
    // Merges property changes; false (and nothing changed) when the result would be too big.
    bool MergeProperties(const Properties& changes);
    bool MergeMemberProperties(RoomMember& member, const Properties& changes) const;
    // Whether any of these keys is listed in the lobby.
    bool TouchesLobbyProperties(const Properties& changes) const;

    // Whether `actor` may create object `id` (its own id range, not taken, room not full).
    bool CanCreateObject(int32_t actor, int32_t id) const;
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
    // Whether the lobby currently lists the room (it did when it was last reported visible).
    bool listed = false;

  private:
    std::string name_;
    uint64_t serial_;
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

}  // namespace kravix::net
