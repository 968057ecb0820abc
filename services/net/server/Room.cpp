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

Room::Room(std::string name, uint64_t serial, const CreateRoom& options)
    : name_(std::move(name)),
      serial_(serial),
      maxPlayers_(options.maxPlayers),
      open_(options.open),
      visible_(options.visible),
      properties_(WithoutNulls(options.properties)),
      lobbyProperties_(options.lobbyProperties) {}

int32_t Room::TickPhaseUs(double serverSeconds) const {
    // Successive rooms step through the second by the golden ratio, which keeps any number of
    // them evenly spread.
    constexpr double kStep = 0.6180339887498949;
    const double phase = std::fmod(static_cast<double>(serial_) * kStep, 1.0);
    const double t = std::fmod(serverSeconds + phase, 1.0);
    return std::clamp(static_cast<int32_t>(t * 1e6), 0, 999999);
}

bool Room::full() const {
    if (nextActor_ > kMaxActorNumber) return true;
    const int limit = maxPlayers_ == 0 ? kMaxPlayersPerRoom : maxPlayers_;
    return playerCount() >= limit;
}

int32_t Room::AddMember(size_t peer, Properties properties) {
    const int32_t actor = nextActor_++;
    // Actor numbers only grow, so appending keeps the members sorted.
    members_.push_back({actor, peer, WithoutNulls(properties)});
    return actor;
}

void Room::RemoveMember(int32_t actor) {
    std::erase_if(members_, [&](const RoomMember& m) { return m.actor == actor; });
    std::erase_if(objects_, [&](const RoomObject& o) { return o.info.owner == actor; });
}

RoomMember* Room::FindMember(int32_t actor) {
    for (RoomMember& m : members_)
        if (m.actor == actor) return &m;
    return nullptr;
}

void Room::SetFlags(bool open, bool visible) {
    open_ = open;
    visible_ = visible;
}

bool Room::MergeProperties(const Properties& changes) {
    Properties merged = properties_;
    merged.Merge(changes);
    if (EncodedSize(merged) > kMaxRoomPropertiesBytes) return false;
    properties_ = std::move(merged);
    return true;
}

bool Room::MergeMemberProperties(RoomMember& member, const Properties& changes) const {
    Properties merged = member.properties;
    merged.Merge(changes);
    if (EncodedSize(merged) > kMaxPlayerPropertiesBytes) return false;
    member.properties = std::move(merged);
    return true;
}

bool Room::TouchesLobbyProperties(const Properties& changes) const {
    for (const Property& p : changes)
        if (std::find(lobbyProperties_.begin(), lobbyProperties_.end(), p.key) !=
            lobbyProperties_.end())
            return true;
    return false;
}

bool Room::CanCreateObject(int32_t actor, int32_t id) const {
    if (id / kObjectsPerActor != actor || id % kObjectsPerActor == 0) return false;
    if (objects_.size() >= static_cast<size_t>(kMaxObjectsPerRoom)) return false;
    return std::none_of(objects_.begin(), objects_.end(),
                        [&](const RoomObject& o) { return o.info.id == id; });
}

void Room::AddObject(ObjectInfo info) {
    objects_.push_back({std::move(info), -1});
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
    l.playerCount = static_cast<uint8_t>(std::min(playerCount(), 255));
    l.maxPlayers = maxPlayers_;
    for (const std::string& key : lobbyProperties_)
        if (const Value* v = properties_.Find(key)) l.properties.Set(key, *v);
    return l;
}

}  // namespace kravix::net
