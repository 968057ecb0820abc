/*
 * Keeps one room's state together with a running count of the memory it costs. Members get growing
 * actor numbers, and each object's id must lie in its creator's range. Property merges are
 * measured on a copy and refused before anything is altered, and an accepted one moves held_ by
 * the exact difference. AddMember and AddObject do not check limits themselves, so full() and
 * CanCreateObject have to be asked first.
 */
#include "services/net/server/Room.h"

#include <algorithm>
#include <cmath>

#include "services/net/protocol/WireCodec.h"

namespace kravix::net {

Properties WithoutNulls(const Properties& properties) {
    Properties out;
    for (const Property& p : properties)
        if (!p.value.IsNull()) out.Set(p.key, p.value);
    return out;
}

namespace {

// Bookkeeping a room, a member and an object cost beyond their values (structs, hash entries,
// allocator overhead), rounded up.
constexpr size_t kRoomOverheadBytes = 1024;
constexpr size_t kMemberOverheadBytes = 256;
constexpr size_t kObjectOverheadBytes = 256;

size_t ObjectBytes(const ObjectInfo& info) {
    size_t bytes = kObjectOverheadBytes + MemorySize(info.resource);
    for (const Value& v : info.data)
        bytes += MemorySize(v);
    return bytes;
}

// The first test also protects the unsigned subtraction from wrapping, so a change that shrinks
// passes even with nothing to spare. Growing from 100 to 160 bytes with 50 spare is refused, since
// 60 is over 50.
Refusal Grow(size_t from, size_t to, size_t spare) {
    return to > from && to - from > spare ? Refusal::ServerBudget : Refusal::None;
}

}  // namespace

const char* RefusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            return "accepted";
        case Refusal::Invalid:
            return "not allowed";
        case Refusal::RoomLimit:
            return "past the room's limit";
        case Refusal::ServerBudget:
            return "past the server's memory budget";
    }
    // Reached only by a value outside the enumeration, since each named one returns above.
    return "?";
}

size_t Room::MemberBytes(const Properties& properties) {
    return kMemberOverheadBytes + MemorySize(properties);
}

size_t Room::RoomBytes(const Properties& properties, const Strs& lobbyProperties) {
    size_t bytes = kRoomOverheadBytes + MemorySize(properties);
    for (const std::string& key : lobbyProperties)
        bytes += sizeof(std::string) + MemorySize(key);
    return bytes;
}

Room::Room(std::string name, uint64_t serial, const CreateRoom& options, RoomLimits limits)
    : name_(std::move(name)),
      serial_(serial),
      limits_(limits),
      maxPlayers_(options.maxPlayers),
      open_(options.open),
      visible_(options.visible),
      properties_(WithoutNulls(options.properties)),
      lobbyProperties_(options.lobbyProperties) {
    // Measured on the stored properties, after the nulls are dropped, so that later merges
    // subtract a size that was really counted.
    held_ = RoomBytes(properties_, lobbyProperties_);
}

int32_t Room::TickPhaseUs(double serverSeconds) const {
    // Successive rooms step through the second by the golden ratio, which keeps any number of
    // them evenly spread.
    constexpr double kStep = 0.6180339887498949;
    // Room 1 gets phase 0.618 and room 2 gets 0.236 (1.236 less the whole second). At 10.5 server
    // seconds room 1 is therefore at 0.118034 of its second, which returns 118033.
    const double phase = std::fmod(static_cast<double>(serial_) * kStep, 1.0);
    const double t = std::fmod(serverSeconds + phase, 1.0);
    return std::clamp(static_cast<int32_t>(t * 1e6), 0, 999999);
}

bool Room::full() const {
    // Actor numbers are not reused, so a room that has handed out its last one stays full even
    // when seats are free.
    if (nextActor_ > kMaxActorNumber) return true;
    // A maxPlayers_ of 0 means the room set no limit of its own.
    const int limit = maxPlayers_ == 0 ? kMaxPlayersPerRoom : maxPlayers_;
    return playerCount() >= limit;
}

int32_t Room::AddMember(size_t peer, Properties properties) {
    const int32_t actor = nextActor_++;
    // Actor numbers only grow, so appending keeps the members sorted.
    members_.push_back({actor, peer, WithoutNulls(properties)});
    // Counted from the stored copy, as RemoveMember does, so that joining and leaving cancel out.
    held_ += MemberBytes(members_.back().properties);
    return actor;
}

// The master test has to come before the erase, because master() reads the first member. The
// actor's objects go with him, each giving back the size stored by AddObject.
void Room::RemoveMember(int32_t actor) {
    // Scene streams restart with the next master, who counts his sequences from zero.
    if (actor == master()) sceneSequences_.clear();
    std::erase_if(members_, [&](const RoomMember& m) {
        if (m.actor != actor) return false;
        held_ -= MemberBytes(m.properties);
        return true;
    });
    std::erase_if(objects_, [&](const RoomObject& o) {
        if (o.info.owner != actor) return false;
        held_ -= o.bytes;
        objectBytes_ -= o.bytes;
        return true;
    });
}

// The pointer leads into members_, so adding or removing a member can invalidate it.
RoomMember* Room::FindMember(int32_t actor) {
    for (RoomMember& m : members_)
        if (m.actor == actor) return &m;
    return nullptr;
}

void Room::SetFlags(bool open, bool visible) {
    open_ = open;
    visible_ = visible;
}

Properties ListedProperties(const Properties& properties, const Strs& lobbyProperties) {
    Properties listed;
    // A listed key the room has no value for is left out, so the result may be shorter than the
    // list.
    for (const std::string& key : lobbyProperties)
        if (const Value* v = properties.Find(key)) listed.Set(key, *v);
    return listed;
}

// Bounds here are on the encoded size, what goes over the wire, while held_ and the spare budget
// count MemorySize.
bool FitsListings(const Properties& properties, const Strs& lobbyProperties) {
    return EncodedSize(properties) <= kMaxRoomPropertiesBytes &&
           EncodedSize(ListedProperties(properties, lobbyProperties)) <= kMaxListedPropertiesBytes;
}

// The wire bounds come before the budget, so a change that breaks both is reported as Invalid.
Refusal Room::MergeProperties(const Properties& changes, size_t spare) {
    Properties merged = properties_;
    merged.Merge(changes);
    if (!FitsListings(merged, lobbyProperties_)) return Refusal::Invalid;
    const size_t before = MemorySize(properties_), after = MemorySize(merged);
    if (const Refusal r = Grow(before, after, spare); r != Refusal::None) return r;
    // Only the properties' share is exchanged; the fixed overhead and the lobby keys stay counted.
    // Subtracting first cannot wrap, as held_ includes `before`.
    held_ = held_ - before + after;
    properties_ = std::move(merged);
    return Refusal::None;
}

Refusal Room::MergeMemberProperties(RoomMember& member, const Properties& changes, size_t spare) {
    Properties merged = member.properties;
    merged.Merge(changes);
    if (EncodedSize(merged) > kMaxPlayerPropertiesBytes) return Refusal::Invalid;
    const size_t before = MemorySize(member.properties), after = MemorySize(merged);
    if (const Refusal r = Grow(before, after, spare); r != Refusal::None) return r;
    held_ = held_ - before + after;
    member.properties = std::move(merged);
    return Refusal::None;
}

// Goes by key alone, so setting a listed property to the value it already has counts as well.
bool Room::TouchesLobbyProperties(const Properties& changes) const {
    for (const Property& p : changes)
        if (std::find(lobbyProperties_.begin(), lobbyProperties_.end(), p.key) !=
            lobbyProperties_.end())
            return true;
    return false;
}

Refusal Room::CanCreateObject(int32_t actor, const ObjectInfo& info, size_t spare) const {
    const int32_t id = info.id;
    // Dividing gives the owner and the remainder his own numbering, where 0 is not usable. With
    // 1000 ids per actor, say, actor 3 could use 3001 to 3999.
    if (id / kObjectsPerActor != actor || id % kObjectsPerActor == 0) return Refusal::Invalid;
    if (std::any_of(objects_.begin(), objects_.end(),
                    [&](const RoomObject& o) { return o.info.id == id; }))
        return Refusal::Invalid;
    const size_t bytes = ObjectBytes(info);
    // Reaching the byte limit exactly is still allowed, while the object count must be below its
    // limit before the new one is added.
    if (objects_.size() >= static_cast<size_t>(limits_.maxObjects) ||
        objectBytes_ + bytes > limits_.objectBytes)
        return Refusal::RoomLimit;
    return bytes > spare ? Refusal::ServerBudget : Refusal::None;
}

void Room::AddObject(ObjectInfo info) {
    // The size must be taken before `info` is moved from below. It is stored with the object, and
    // the -1 beside it lets a first sequence of 0 through AcceptSequence.
    const size_t bytes = ObjectBytes(info);
    held_ += bytes;
    objectBytes_ += bytes;
    objects_.push_back({std::move(info), -1, bytes});
}

RoomObject* Room::FindObject(int32_t id) {
    for (RoomObject& o : objects_)
        if (o.info.id == id) return &o;
    return nullptr;
}

bool Room::AcceptSequence(RoomObject& object, int32_t sequence) {
    if (sequence <= object.lastSequence) return false;
    object.lastSequence = sequence;
    return true;
}

bool Room::AcceptSceneSequence(int32_t id, int32_t sequence) {
    // The first sequence seen for an id is accepted whatever its value; after that only a larger
    // one is, so repeats and late arrivals are dropped.
    auto [it, inserted] = sceneSequences_.try_emplace(id, sequence);
    if (inserted) return true;
    if (sequence <= it->second) return false;
    it->second = sequence;
    return true;
}

RoomListing Room::Listing() const {
    RoomListing l;
    l.name = name_;
    l.removed = false;
    l.visible = visible_;
    l.open = open_;
    // The listing carries the count in one byte, so it is capped rather than left to wrap.
    l.playerCount = static_cast<uint8_t>(std::min(playerCount(), 255));
    l.maxPlayers = maxPlayers_;
    l.properties = ListedProperties(properties_, lobbyProperties_);
    return l;
}

}  // namespace kravix::net
