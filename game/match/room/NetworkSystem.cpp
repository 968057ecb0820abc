/*
 * Bridges the room client and the scene. Each frame the client is serviced first and poses are
 * exchanged after it. The map from network id to scene object is the shared state: creation fills
 * it, pose exchange and lookups read it, and destruction, leaving or disconnecting empties it. An
 * id in the map normally has a soldier stream bound, so the paths that drop networked objects
 * unbind the stream as well.
 */
#include "game/match/room/NetworkSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/mode/SoldierSync.h"
#include "game/match/room/NetworkSoldier.h"

namespace kravix {
namespace {

// A function-local static is built on first call, so it does not depend on the order in which
// other files' statics are initialised.
std::unique_ptr<NetworkSystem>& SharedSlot() {
    static std::unique_ptr<NetworkSystem> shared;
    return shared;
}

net::ClientSettings& SharedSettings() {
    static net::ClientSettings settings;
    return settings;
}

}  // namespace

NetworkSystem::NetworkSystem(net::ClientSettings settings,
                             std::shared_ptr<MultiplayerRoomState> room)
    : client_(std::move(settings)),
      room_(room ? std::move(room) : MultiplayerRoomState::Instance()) {
    client_.AddListener(this);
    Engine::AddSystem(this);
}

// Both registrations are undone here, while client_ still exists; members are destroyed only after
// this body.
NetworkSystem::~NetworkSystem() {
    Engine::RemoveSystem(this);
    client_.RemoveListener(this);
}

NetworkSystem& NetworkSystem::Shared() {
    std::unique_ptr<NetworkSystem>& s = SharedSlot();
    if (!s) s = std::make_unique<NetworkSystem>(SharedSettings());
    return *s;
}

void NetworkSystem::ConfigureShared(const net::ClientSettings& settings) {
    // Kept for a shared system made later; one that already exists gets its own copy on the next
    // line.
    SharedSettings() = settings;
    if (std::unique_ptr<NetworkSystem>& s = SharedSlot()) s->client().settings() = settings;
}

void NetworkSystem::ShutdownShared() {
    SharedSlot().reset();
}

GameObject* NetworkSystem::FindObject(int32_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

// The client knows who owns an object and objects_ knows its scene counterpart, so the search goes
// through both. A soldier whose set-up was refused is not in objects_ and gives null.
GameObject* NetworkSystem::FindSoldier(int32_t actor) const {
    for (const net::NetworkedObject& o : client_.Objects())
        if (o.owner == actor && o.resource == kSoldierResource) return FindObject(o.id);
    return nullptr;
}

void NetworkSystem::OnFrameBegin() {
    client_.Service();
    SyncPoses();
}

void NetworkSystem::SyncPoses() {
    for (auto& [id, ref] : objects_) {
        GameObject* go = ref.get();
        // Skips an entry whose scene object is gone or whose id the client no longer knows.
        const net::NetworkedObject* o = go ? client_.FindObject(id) : nullptr;
        if (!o) continue;
        Transform* t = go->transform();
        // Ownership sets the direction: our transform is sent, another player's is overwritten.
        // With no pose available the remote soldier stays where it is.
        if (o->isMine)
            client_.SetObjectTransform(id, t->position(), t->rotation());
        else if (std::optional<net::Pose> pose = client_.ObjectTransform(id))
            t->SetPositionAndRotation(pose->position, pose->rotation);
    }
}

void NetworkSystem::OnObjectCreated(const net::NetworkedObject& o) {
    if (o.resource != kSoldierResource) {
        Log::Warning("room: no template for the networked object \"" + o.resource + "\"");
        return;
    }
    RegisterSoldierTemplate();
    GameObject* go = Instantiate(kSoldierResource, o.position, o.rotation);
    if (!go) return;
    // Entered before set-up, so that handlers of the events raised while registering can already
    // find the soldier by id.
    objects_[o.id] = go;
    auto* st = go->GetComponent<StatesManager>();
    if (!st || !SetupNetworkSoldier(*st, o.instantiationData, o.isMine, room_)) {
        Log::Warning("room: the soldier of player " + std::to_string(o.owner) +
                     " came with data it cannot be built from");
        // No stream has been bound yet, so dropping the entry and destroying the object undoes
        // everything done here.
        objects_.erase(o.id);
        Object::Destroy(go);
        return;
    }
    BindSoldierStream(client_, o.id, Ref<StatesManager>(st), &syncStats_);
}

void NetworkSystem::OnObjectDestroyed(const net::NetworkedObject& o) {
    auto it = objects_.find(o.id);
    // Ids that were refused at creation or already released have no entry and are ignored.
    if (it == objects_.end()) return;
    UnbindSoldierStream(client_, o.id);
    if (GameObject* go = it->second.get()) Object::Destroy(go);
    objects_.erase(it);
}

// Must run before the room is left: with the map emptied, the DropObjects call in OnLeftRoom finds
// nothing to destroy.
void NetworkSystem::ReleaseObjects() {
    for (auto& [id, ref] : objects_)
        UnbindSoldierStream(client_, id);
    objects_.clear();
}

void NetworkSystem::DropObjects() {
    for (auto& [id, ref] : objects_) {
        UnbindSoldierStream(client_, id);
        if (GameObject* go = ref.get()) Object::Destroy(go);
    }
    objects_.clear();
}

}  // namespace kravix
