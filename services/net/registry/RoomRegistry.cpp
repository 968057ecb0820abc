/*
 * Writes this process and its rooms to Redis and reads those of the others, in rounds on one
 * thread. PublishRoom and SetLoad leave their data under mutex_; a round takes the changes, folds
 * them into own_, writes them, renews the expiring keys when due and reads a new ClusterView that
 * replaces view_ whole. Commands are pipelined, so replies arrive in the order sent and must be
 * counted exactly. A step that returns false leads to Disconnect, and the next connection writes
 * everything again from own_. Claim works apart from this, on its own connection and mutex.
 */
#include "services/net/registry/RoomRegistry.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/core/Log.h"
#include "services/net/protocol/MessageCodec.h"
#include "services/net/registry/Fields.h"

namespace kravix::net {
namespace {

struct ReplyDeleter {
    void operator()(redisReply* r) const {
        if (r) freeReplyObject(r);
    }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Appended commands wait in the context's buffer and go out when the first reply is asked for
// here. Null means the connection failed; a nil answer from Redis is a reply object like the
// others.
Reply Next(redisContext* c) {
    void* r = nullptr;
    if (redisGetReply(c, &r) != REDIS_OK) return nullptr;
    return Reply(static_cast<redisReply*>(r));
}

bool Failed(const Reply& r) {
    return !r || r->type == REDIS_REPLY_ERROR;
}

std::string Text(const redisReply* r) {
    return r && r->type == REDIS_REPLY_STRING ? std::string(r->str, r->len) : std::string();
}

// Keeps the name if it is ours or free; 0 when another process holds it.
constexpr const char* kRenewScript =
    "local v = redis.call('GET', KEYS[1]) "
    "if v == ARGV[1] then redis.call('PEXPIRE', KEYS[1], ARGV[2]) return 1 end "
    "if not v then redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2]) return 1 end "
    "return 0";
// Comparing and deleting happen in one script because Redis runs a script without other commands
// in between. With a separate GET and DEL, the name could expire and be taken by another process
// in the gap, and that claim would be deleted.
constexpr const char* kReleaseScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end "
    "return 0";

std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items)
        out += (out.empty() ? "" : ",") + s;
    return out;
}

// "address|port|regions|players|rooms|maxCcu"; anything else is not a process of ours.
std::optional<ProcessInfo> ParseProcess(const std::string& id, const std::string& value) {
    // For example, "host|7000|eu,us|12|3|100" is a process with two regions, 12 players, 3 rooms
    // and a maxCcu of 100. Empty fields count towards the six. A maxCcu below 1 is refused, which
    // leaves that process out of the view.
    const std::vector<std::string_view> f = SplitFields(value, '|');
    if (f.size() != 6 || f[0].empty()) return std::nullopt;
    ProcessInfo p;
    p.id = id;
    p.address = std::string(f[0]);
    int port = 0;
    if (!ParseBoundedInt(f[1], 1, 65535, port) || !ParseBoundedInt(f[3], 0, 1 << 30, p.players) ||
        !ParseBoundedInt(f[4], 0, 1 << 30, p.rooms) || !ParseBoundedInt(f[5], 1, 1 << 30, p.maxCcu))
        return std::nullopt;
    p.port = static_cast<uint16_t>(port);
    for (std::string_view region : SplitFields(f[2], ','))
        p.regions.emplace_back(region);
    return p;
}

std::string EncodeListing(const RoomListing& listing) {
    RoomList list;
    list.rooms.push_back(listing);
    std::vector<uint8_t> bytes;
    EncodeTrusted(list, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Checked like anything from the network: Redis is shared, and what is in it is not ours alone.
std::optional<RoomListing> DecodeListing(const redisReply* r) {
    if (!r || r->type != REDIS_REPLY_STRING) return std::nullopt;
    Decoded d = Decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(r->str), r->len),
                       Direction::ToClient);
    if (!d.ok()) return std::nullopt;
    RoomList* list = std::get_if<RoomList>(&d.message);
    // PublishRoom stores no listing that has the removed flag, and EncodeListing puts exactly one
    // room in the list, so other contents were not written by this code.
    if (!list || list->rooms.size() != 1 || list->rooms[0].removed) return std::nullopt;
    return std::move(list->rooms[0]);
}

}  // namespace

bool ProcessInfo::Serves(const std::string& region) const {
    return std::find(regions.begin(), regions.end(), region) != regions.end();
}

// The pointer leads into this view, so the caller has to hold on to the shared_ptr from View()
// while using it. The same goes for FindRoom.
const ProcessInfo* ClusterView::Find(const std::string& id) const {
    for (const ProcessInfo& p : processes)
        if (p.id == id) return &p;
    return nullptr;
}

const RemoteRoom* ClusterView::FindRoom(const std::string& region, const std::string& name) const {
    const auto it = rooms.find(region);
    if (it == rooms.end()) return nullptr;
    for (const RemoteRoom& r : it->second)
        if (r.listing.name == name) return &r;
    return nullptr;
}

// Starting with an empty view means View() has something to return before the first round: not
// available, version 0.
RoomRegistry::RoomRegistry(RegistrySettings settings)
    : settings_(std::move(settings)), view_(std::make_shared<ClusterView>()) {}

RoomRegistry::~RoomRegistry() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // The flag was set under the mutex, so Run cannot test it and fall asleep between the change
    // and this call. Run still uses redis_ for its farewell, so the join has to come before
    // Disconnect.
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    Disconnect();
    if (claims_) redisFree(claims_);
}

void RoomRegistry::Start() {
    thread_ = std::thread([this] { Run(); });
}

std::string RoomRegistry::Key(const std::string& kind, const std::string& rest) const {
    return settings_.keyPrefix + ":" + kind + ":" + rest;
}

std::string RoomRegistry::ListKey(const std::string& process, const std::string& region) const {
    return Key("rooms", process + ":" + region);
}

void RoomRegistry::PublishRoom(const std::string& region, const RoomListing& listing) {
    std::lock_guard lock(mutex_);
    // One slot per room, so the latest change wins: five updates between two rounds become one
    // write. A slot without a value means removal, which differs from having no slot at all.
    auto& slot = pending_[{region, listing.name}];
    if (listing.removed)
        slot.reset();
    else
        slot = EncodeListing(listing);
    wake_.notify_one();
}

// Does not wake the thread; the figures go out with the next heartbeat.
void RoomRegistry::SetLoad(int players, int rooms) {
    std::lock_guard lock(mutex_);
    players_ = players;
    rooms_ = rooms;
}

std::shared_ptr<const ClusterView> RoomRegistry::View() const {
    std::lock_guard lock(mutex_);
    return view_;
}

static redisContext* ConnectTo(const RegistrySettings& s) {
    // Splits milliseconds into seconds and microseconds: 1250 becomes 1 s and 250000 us.
    const timeval timeout{s.timeoutMs / 1000, (s.timeoutMs % 1000) * 1000};
    redisContext* c = redisConnectWithTimeout(s.redisHost.c_str(), s.redisPort, timeout);
    if (!c) return nullptr;
    // hiredis reports a failed connect through err on a context that still has to be freed.
    if (c->err || redisSetTimeout(c, timeout) != REDIS_OK) {
        redisFree(c);
        return nullptr;
    }
    return c;
}

ClaimResult RoomRegistry::Claim(const std::string& region, const std::string& name) {
    // Asked on a connection of its own, not only once the registry thread reports Redis up:
    // a name made in the first moments after start must be claimed like any other.
    std::lock_guard lock(claimsMutex_);
    if (!claims_) claims_ = ConnectTo(settings_);
    if (!claims_) return ClaimResult::Unavailable;
    const std::string key = Key("name", region + ":" + name);
    // NX sets the key if it is absent, so of several processes asking at once one gets the name.
    // The claim runs out after expiryMs unless the room is published by then and the heartbeats
    // take over renewing it.
    Reply r(static_cast<redisReply*>(redisCommand(claims_, "SET %b %b NX PX %d", key.data(),
                                                  key.size(), settings_.process.data(),
                                                  settings_.process.size(), settings_.expiryMs)));
    if (Failed(r)) {
        redisFree(claims_);
        claims_ = nullptr;
        return ClaimResult::Unavailable;
    }
    // Redis answers OK as a status when it set the key and nil when the key was there already. In
    // the second case the holder may be this process itself, which counts as claimed.
    if (r->type == REDIS_REPLY_STATUS) return ClaimResult::Claimed;
    Reply owner(static_cast<redisReply*>(redisCommand(claims_, "GET %b", key.data(), key.size())));
    if (Failed(owner)) return ClaimResult::Unavailable;
    return Text(owner.get()) == settings_.process ? ClaimResult::Claimed : ClaimResult::Taken;
}

bool RoomRegistry::Connect() {
    redis_ = ConnectTo(settings_);
    if (!redis_) return false;
    rebuild_ = true;
    Log::Info("room registry: connected to Redis at " + settings_.redisHost + ":" +
              std::to_string(settings_.redisPort));
    return true;
}

void RoomRegistry::Disconnect() {
    if (redis_) redisFree(redis_);
    redis_ = nullptr;
}

// Takes mutex_ itself, so it must be called without it. The version is filled in before the view
// is shared; afterwards the view is not changed, so readers need no lock.
void RoomRegistry::PublishView(std::shared_ptr<ClusterView> view) {
    view->version = ++version_;
    const bool was = available_.exchange(view->available);
    if (was && !view->available) Log::Warning("room registry: Redis unreachable; rooms play on");
    std::lock_guard lock(mutex_);
    view_ = std::move(view);
}

void RoomRegistry::Run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextBeat{};
    bool reported = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (stop_) break;
        }
        const Clock::time_point now = Clock::now();
        bool ok = redis_ || Connect();
        if (ok) {
            const bool beat = rebuild_ || now >= nextBeat;
            ok = Exchange(beat);
            // Three beats fit into one expiry: with 3000 ms the keys are renewed about every 1000
            // ms, so one late beat does not drop the process. A failed round leaves the time as it
            // was.
            if (ok && beat) nextBeat = now + std::chrono::milliseconds(settings_.expiryMs / 3);
        }
        if (!ok) {
            Disconnect();
            if (!reported) Log::Warning("room registry: cannot reach Redis; retrying");
            reported = true;
            // An empty view is published when Redis is lost and when the first attempt fails, not
            // on each retry, so the version does not climb during an outage.
            if (available() || version_ == 0) PublishView(std::make_shared<ClusterView>());
        } else {
            reported = false;
        }
        std::unique_lock lock(mutex_);
        // A change wakes the thread early: it is written at once, the others' rooms read along.
        // Rounds stay a few milliseconds apart, so that a room changing all the time costs Redis
        // a bounded rate.
        constexpr int kMinRoundMs = 10;
        // The condition leaves out pending_ on purpose: new changes cannot cut this short, while
        // stopping can.
        wake_.wait_for(lock, std::chrono::milliseconds(kMinRoundMs), [&] { return stop_; });
        // With the default pollMs of 100 this waits up to 90 ms more. Changes end the wait only
        // while connected; otherwise a waiting change would turn the reconnecting into a loop of
        // 10 ms rounds.
        wake_.wait_for(lock, std::chrono::milliseconds(std::max(0, settings_.pollMs - kMinRoundMs)),
                       [&] { return stop_ || (redis_ && !pending_.empty()); });
    }
    // Leaving on purpose: take this process and its rooms out at once instead of at expiry.
    if (redis_) {
        for (const auto& [key, listing] : own_) {
            const std::string name = Key("name", key.first + ":" + key.second);
            redisAppendCommand(redis_, "EVAL %s 1 %b %b", kReleaseScript, name.data(), name.size(),
                               settings_.process.data(), settings_.process.size());
        }
        for (const std::string& region : settings_.regions) {
            const std::string list = ListKey(settings_.process, region);
            redisAppendCommand(redis_, "DEL %b", list.data(), list.size());
        }
        const std::string proc = Key("process", settings_.process);
        redisAppendCommand(redis_, "DEL %b", proc.data(), proc.size());
        // One reply per command above: a release for each room, a DEL for each region and one for
        // the process key. The loop gives up at the first null, since the keys expire anyway.
        const size_t n = own_.size() + settings_.regions.size() + 1;
        for (size_t i = 0; i < n && Next(redis_); ++i) {
        }
    }
}

bool RoomRegistry::Exchange(bool heartbeat) {
    std::map<RoomKey, std::optional<std::string>> changes;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short: the server thread can go on publishing while this round
        // waits for Redis.
        changes.swap(pending_);
    }
    // Kept even if Redis fails below: the mirror is what a rebuild writes.
    for (auto& [key, listing] : changes) {
        if (listing)
            own_[key] = *listing;
        else
            own_.erase(key);
    }
    if (!WriteRooms(changes)) return false;
    if (heartbeat && !Heartbeat()) return false;
    return ReadView();
}

bool RoomRegistry::WriteRooms(const std::map<RoomKey, std::optional<std::string>>& changes) {
    size_t sent = 0;
    // own_ already contains this round's changes, so they are not looked at here. The lists are
    // deleted first, because rooms closed during an outage would otherwise stay in them.
    if (rebuild_) {
        // Redis came back (or is new to us): write everything this process hosts again.
        for (const std::string& region : settings_.regions) {
            const std::string list = ListKey(settings_.process, region);
            redisAppendCommand(redis_, "DEL %b", list.data(), list.size());
            ++sent;
        }
        for (const auto& [key, listing] : own_) {
            const std::string list = ListKey(settings_.process, key.first);
            redisAppendCommand(redis_, "HSET %b %b %b", list.data(), list.size(), key.second.data(),
                               key.second.size(), listing.data(), listing.size());
            ++sent;
        }
    } else {
        for (const auto& [key, listing] : changes) {
            const std::string list = ListKey(settings_.process, key.first);
            if (listing) {
                redisAppendCommand(redis_, "HSET %b %b %b", list.data(), list.size(),
                                   key.second.data(), key.second.size(), listing->data(),
                                   listing->size());
            } else {
                const std::string name = Key("name", key.first + ":" + key.second);
                redisAppendCommand(redis_, "HDEL %b %b", list.data(), list.size(),
                                   key.second.data(), key.second.size());
                redisAppendCommand(redis_, "EVAL %s 1 %b %b", kReleaseScript, name.data(),
                                   name.size(), settings_.process.data(), settings_.process.size());
                // A removal sends two commands, the HDEL and the release of the name, so it counts
                // twice; a wrong count would shift the replies of later commands.
                ++sent;
            }
            ++sent;
        }
    }
    // Returning early leaves replies unread. That is allowed because false makes Run drop the
    // connection; on a connection that is kept, the next command would receive an old reply.
    for (size_t i = 0; i < sent; ++i)
        if (Failed(Next(redis_))) return false;
    return true;
}

bool RoomRegistry::Heartbeat() {
    int players = 0;
    int rooms = 0;
    {
        std::lock_guard lock(mutex_);
        players = players_;
        rooms = rooms_;
    }
    const std::string proc = Key("process", settings_.process);
    const std::string value = settings_.address + "|" + std::to_string(settings_.port) + "|" +
                              JoinList(settings_.regions) + "|" + std::to_string(players) + "|" +
                              std::to_string(rooms) + "|" + std::to_string(settings_.maxCcu);
    const std::string set = Key("processes", "all");
    redisAppendCommand(redis_, "SET %b %b PX %d", proc.data(), proc.size(), value.data(),
                       value.size(), settings_.expiryMs);
    redisAppendCommand(redis_, "SADD %b %b", set.data(), set.size(), settings_.process.data(),
                       settings_.process.size());
    size_t sent = 2;
    for (const std::string& region : settings_.regions) {
        const std::string list = ListKey(settings_.process, region);
        redisAppendCommand(redis_, "PEXPIRE %b %d", list.data(), list.size(), settings_.expiryMs);
        ++sent;
    }
    for (const auto& [key, listing] : own_) {
        const std::string name = Key("name", key.first + ":" + key.second);
        redisAppendCommand(redis_, "EVAL %s 1 %b %b %d", kRenewScript, name.data(), name.size(),
                           settings_.process.data(), settings_.process.size(), settings_.expiryMs);
        ++sent;
    }
    // The renewals were sent last and in the order of own_, so their replies are the last ones and
    // can be matched by walking the map again. With 2 regions and 3 rooms, 7 commands are sent and
    // the renewals start at index 4.
    const size_t renewals = own_.size();
    auto room = own_.begin();
    for (size_t i = 0; i < sent; ++i) {
        Reply r = Next(redis_);
        if (Failed(r)) return false;
        if (i >= sent - renewals) {
            if (r->type == REDIS_REPLY_INTEGER && r->integer == 0)
                Log::Warning("room registry: another server holds the name of room \"" +
                             room->first.second + "\" too");
            ++room;
        }
    }
    // Cleared here and not in WriteRooms: rebuild_ also forces the heartbeat, so it stays set
    // until rooms and keys are both written.
    rebuild_ = false;
    return true;
}

bool RoomRegistry::ReadView() {
    const std::string set = Key("processes", "all");
    // redisCommand returns the next reply on the connection, so the replies to the pipelined
    // commands before it must have been read by now.
    Reply members(
        static_cast<redisReply*>(redisCommand(redis_, "SMEMBERS %b", set.data(), set.size())));
    if (Failed(members) || members->type != REDIS_REPLY_ARRAY) return false;
    std::vector<std::string> ids;
    for (size_t i = 0; i < members->elements; ++i)
        ids.push_back(Text(members->element[i]));
    for (const std::string& id : ids) {
        const std::string proc = Key("process", id);
        redisAppendCommand(redis_, "GET %b", proc.data(), proc.size());
    }
    auto view = std::make_shared<ClusterView>();
    view->available = true;
    std::vector<std::string> gone;
    for (const std::string& id : ids) {
        Reply r = Next(redis_);
        if (Failed(r)) return false;
        if (r->type == REDIS_REPLY_NIL) {
            // If such a process comes back, the SADD in its next heartbeat enters it again.
            gone.push_back(id);
            continue;
        }
        if (std::optional<ProcessInfo> p = ParseProcess(id, Text(r.get())))
            view->processes.push_back(std::move(*p));
    }
    // A process whose key expired is dead: forget it, so that the set does not grow forever.
    for (const std::string& id : gone)
        redisAppendCommand(redis_, "SREM %b %b", set.data(), set.size(), id.data(), id.size());
    for (size_t i = 0; i < gone.size(); ++i)
        if (Failed(Next(redis_))) return false;

    std::vector<std::pair<std::string, std::string>> asked;  // process, region
    for (const ProcessInfo& p : view->processes) {
        // This process's own rooms are left out, and the others are asked only about regions that
        // both sides serve.
        if (p.id == settings_.process) continue;
        for (const std::string& region : settings_.regions) {
            if (!p.Serves(region)) continue;
            const std::string list = ListKey(p.id, region);
            redisAppendCommand(redis_, "HGETALL %b", list.data(), list.size());
            asked.emplace_back(p.id, region);
        }
    }
    for (const auto& [process, region] : asked) {
        Reply r = Next(redis_);
        if (Failed(r) || r->type != REDIS_REPLY_ARRAY) return false;
        std::vector<RemoteRoom>& rooms = view->rooms[region];
        // HGETALL returns names and values in turn, so a room takes two elements. A listing that
        // does not decode, or whose name differs from its field, is skipped without failing the
        // round.
        for (size_t i = 0; i + 1 < r->elements; i += 2) {
            std::optional<RoomListing> listing = DecodeListing(r->element[i + 1]);
            if (listing && listing->name == Text(r->element[i]))
                rooms.push_back({process, std::move(*listing)});
        }
    }
    PublishView(std::move(view));
    return true;
}

}  // namespace kravix::net
