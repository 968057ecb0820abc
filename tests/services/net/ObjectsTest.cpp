/*
 * Checks networked objects as several players in one room see them: creation and removal, remote
 * calls, raised events, owner streams and smoothed transforms. Most tests start from the Room3
 * fixture, act through one client, pump until the others have recorded the result, then compare
 * the records. Actor numbers follow the order of entry, so the three clients are 1, 2 and 3 and
 * the first is master, and many expected values rest on that. A raw peer steps in where sequence
 * numbers or object ids must be chosen by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/services/net/NetTestKit.h"

namespace kravix::net::test {
namespace {

// The 25 values a soldier is created with: ints, a team flag and a nickname.
ValueArray SoldierData(int32_t actor, bool team2, const std::string& nick) {
    // Slots hold 0, 10, 20 up to 240, so a shifted or lost value shows in a comparison. Slots 4, 8
    // and 9 are then replaced to mix in other types.
    ValueArray data;
    for (int i = 0; i < 25; ++i)
        data.emplace_back(int32_t{i * 10});
    data[4] = Value(actor);
    data[8] = Value(team2);
    data[9] = Value(nick);
    return data;
}

// Keeps the order of the list, so comparing the result checks order as well as membership.
std::vector<int32_t> Ids(const std::vector<NetworkedObject>& objects) {
    std::vector<int32_t> ids;
    for (const NetworkedObject& o : objects)
        ids.push_back(o.id);
    return ids;
}

// Three clients already inside one room. Members are destroyed in reverse order, so the clients go
// before the server they are connected to.
struct Room3 : testing::Test {
    Server server{LoopbackConfig()};
    // The server's port is not known until it has started, so the clients are built with 0 and
    // SetUp fills in the real one before anyone connects.
    TestClient a{0}, b{0}, c{0};
    std::vector<TestClient*> all{&a, &b, &c};
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        for (TestClient* t : all)
            t->client.settings().port = server.port();
        // Entering one after another fixes the actor numbers at 1, 2 and 3 and makes the first
        // client master.
        ASSERT_TRUE(EnterRoom(server, a, "r", true));
        ASSERT_TRUE(EnterRoom(server, b, "r", false));
        ASSERT_TRUE(EnterRoom(server, c, "r", false));
        // EnterRoom services just the client that is entering, so this pump lets the first one
        // catch up with the two who came later.
        ASSERT_TRUE(Pump(server, all, [&] { return a.client.PlayerList().size() == 3; }));
    }
    bool Settle(const std::function<bool()>& done) { return Pump(server, all, done); }
};

TEST_F(Room3, LateJoinersGetEveryLiveObjectInCreationOrder) {
    const int32_t soldierA =
        a.client.Instantiate("Controller", {}, {}, 0, SoldierData(1, false, "Вася"));
    // The creator hears of its own object at once.
    ASSERT_EQ(a.seen.created.size(), 1u);
    EXPECT_TRUE(a.seen.created[0].isMine);
    // An id is the actor number times kObjectsPerActor plus a counter from 1, so each actor has a
    // range of his own and this is actor 1's first object.
    EXPECT_EQ(soldierA, 1 * kObjectsPerActor + 1);
    const int32_t flag =
        a.client.Instantiate("Flag", {1, 2, 3}, Quaternion::Euler(0, 90, 0), 3, {});
    // Waiting here settles the order of creation: both objects of the first player exist on the
    // server before the second player makes his.
    ASSERT_TRUE(Settle([&] { return b.seen.created.size() == 2 && c.seen.created.size() == 2; }));
    const int32_t soldierB =
        b.client.Instantiate("Controller", {}, {}, 0, SoldierData(2, true, "Петя"));
    ASSERT_TRUE(Settle([&] { return a.seen.created.size() == 3 && c.seen.created.size() == 3; }));
    EXPECT_FALSE(c.seen.created[0].isMine);
    EXPECT_EQ(c.seen.created[0].owner, 1);
    EXPECT_EQ(c.seen.created[0].instantiationData, SoldierData(1, false, "Вася"));
    EXPECT_EQ(c.seen.created[1].position, Vector3(1, 2, 3));
    EXPECT_EQ(c.seen.created[1].group, 3);

    TestClient late(server.port());
    all.push_back(&late);
    ASSERT_TRUE(EnterRoom(server, late, "r", false));
    ASSERT_TRUE(Settle([&] { return late.seen.created.size() == 3; }));
    // The ids come from two different owners, so the order seen here is that of creation and not a
    // grouping by player.
    EXPECT_EQ(Ids(late.seen.created), (std::vector<int32_t>{soldierA, flag, soldierB}));
    EXPECT_EQ(late.seen.created[2].instantiationData, SoldierData(2, true, "Петя"));
    EXPECT_EQ(late.seen.created[2].resource, "Controller");
    EXPECT_EQ(Ids(late.client.Objects()), (std::vector<int32_t>{soldierA, flag, soldierB}));

    // The owner leaves: his objects go everywhere, the others stay.
    a.client.LeaveRoom();
    ASSERT_TRUE(Settle([&] {
        return b.seen.destroyed.size() == 2 && c.seen.destroyed.size() == 2 &&
               late.seen.destroyed.size() == 2;
    }));
    EXPECT_EQ(Ids(late.seen.destroyed), (std::vector<int32_t>{soldierA, flag}));
    EXPECT_EQ(Ids(c.client.Objects()), (std::vector<int32_t>{soldierB}));
    EXPECT_EQ(c.client.FindObject(soldierA), nullptr);

    TestClient later(server.port());
    all.push_back(&later);
    ASSERT_TRUE(EnterRoom(server, later, "r", false));
    ASSERT_TRUE(Settle([&] { return later.seen.created.size() == 1; }));
    // One object has arrived. The extra 100 ms would reveal a destroyed one being sent to the
    // newcomer as well.
    Pump(
        server, all, [] { return false; }, 100);
    EXPECT_EQ(Ids(later.seen.created), (std::vector<int32_t>{soldierB}));
}

TEST_F(Room3, CallTargetsReachTheRightPlayers) {
    constexpr int32_t kMatch = 1;  // the match controller's scene object
    const auto count = [](const Recorder& r, const std::string& m) {
        return std::count_if(r.calls.begin(), r.calls.end(),
                             [&](const RemoteCall& c) { return c.method == m; });
    };
    // All: the sender runs it inside the call, the others through the server.
    ASSERT_TRUE(a.client.Rpc(
        kMatch, "RPC_Grenade", RpcTarget::All,
        {Value(Vector3(1, 2, 3)), Value(Vector3(0, 5, 0)), Value(int32_t{1}), Value(int32_t{7})}));
    // Checked before any pump, so the call cannot have come back from the server: the sender ran
    // it locally.
    ASSERT_EQ(a.seen.calls.size(), 1u);
    EXPECT_EQ(a.seen.calls[0].sender, 1);
    ASSERT_TRUE(b.client.Rpc(kMatch, "Others", RpcTarget::Others, {}));
    ASSERT_TRUE(c.client.Rpc(kMatch, "Master", RpcTarget::MasterClient, {Value(int32_t{3})}));
    ASSERT_TRUE(b.client.Rpc(kMatch, "PRC_BroadcastStartMatch", RpcTarget::AllViaServer, {}));
    ASSERT_TRUE(Settle([&] {
        // The three counts are summed, one for each player including the sender, who hears this
        // kind of call through the server too.
        return count(a.seen, "PRC_BroadcastStartMatch") + count(b.seen, "PRC_BroadcastStartMatch") +
                   count(c.seen, "PRC_BroadcastStartMatch") ==
               3;
    }));
    for (TestClient* t : all)
        EXPECT_EQ(count(t->seen, "RPC_Grenade"), 1);
    EXPECT_EQ(count(a.seen, "Others"), 1);
    EXPECT_EQ(count(b.seen, "Others"), 0);
    EXPECT_EQ(count(c.seen, "Others"), 1);
    EXPECT_EQ(count(a.seen, "Master"), 1);
    EXPECT_EQ(count(b.seen, "Master") + count(c.seen, "Master"), 0);
    const RemoteCall& grenade = c.seen.calls[0];
    EXPECT_EQ(grenade.method, "RPC_Grenade");
    EXPECT_EQ(grenade.sender, 1);
    EXPECT_EQ(grenade.objectId, kMatch);
    EXPECT_EQ(grenade.args[3].AsInt(), 7);
    for (const RemoteCall& call : a.seen.calls) {
        if (call.method == "Master") {
            EXPECT_EQ(call.sender, 3);
        }
    }

    // Calls on objects that do not exist go nowhere.
    const size_t before = b.seen.calls.size();
    // The id lies in the range of actor 5, while the room has three players. The client still
    // sends the call, and it is the server that turns it down.
    ASSERT_TRUE(a.client.Rpc(5 * kObjectsPerActor + 1, "Ghost", RpcTarget::AllViaServer, {}));
    Pump(
        server, all, [] { return false; }, 100);
    EXPECT_EQ(b.seen.calls.size(), before);
    EXPECT_GE(server.stats().rejectedRequests.load(), 1u);
}

// A listener told of a call to all that makes another: each is told with its own method and
// arguments, the outer one intact after the inner one ran.
struct NestingListener : ClientListener {
    Client* client = nullptr;
    std::vector<std::string> heard;
    void OnRemoteCall(const RemoteCall& c) override {
        // The inner call is made before the outer one is written down. The outer method and
        // arguments are thus read after another call has gone through the client, which would show
        // if the two shared storage.
        if (c.method == "Outer") client->Rpc(1, "Inner", RpcTarget::All, {Value(int32_t{2})});
        heard.push_back(c.method + ":" + std::to_string(c.args.empty() ? -1 : c.args[0].AsInt()));
    }
};

TEST_F(Room3, ACallToAllMadeWhileOneIsToldKeepsBothApart) {
    NestingListener nest;
    nest.client = &a.client;
    a.client.AddListener(&nest);
    ASSERT_TRUE(a.client.Rpc(1, "Outer", RpcTarget::All, {Value(int32_t{1})}));
    a.client.RemoveListener(&nest);
    // The inner entry comes first: "Outer" reaches the listener, which calls "Inner", which is
    // told and recorded as 2 before control returns and the outer 1 is recorded.
    EXPECT_EQ(nest.heard, (std::vector<std::string>{"Inner:2", "Outer:1"}));
    ASSERT_TRUE(Settle([&] {
        return std::count_if(b.seen.calls.begin(), b.seen.calls.end(), [](const RemoteCall& c) {
                   return c.method == "Outer" || c.method == "Inner";
               }) == 2;
    }));
}

TEST_F(Room3, AllViaServerRunsInOneOrderEverywhere) {
    constexpr int kEach = 30;
    for (int n = 0; n < kEach; ++n) {
        for (int k = 0; k < 3; ++k) {
            // The round number travels as the first argument, so it can be compared later as the
            // sender's own sequence.
            all[k]->client.Rpc(1, "Damage", RpcTarget::AllViaServer,
                               {Value(static_cast<float>(n)), Value(int32_t{k})});
        }
        // Let them race: some ticks flush one client before the others.
        all[n % 3]->client.SendOutgoingCommands();
        server.Poll(0);
    }
    ASSERT_TRUE(Settle([&] {
        return std::all_of(all.begin(), all.end(),
                           [](TestClient* t) { return t->seen.calls.size() == 3 * kEach; });
    }));
    const auto order = [](const Recorder& r) {
        std::vector<std::pair<int32_t, float>> o;
        for (const RemoteCall& c : r.calls)
            o.emplace_back(c.sender, c.args[0].AsFloat());
        return o;
    };
    // The server's order is not predicted. It is enough that every player has the same list of
    // senders and rounds.
    EXPECT_EQ(order(a.seen), order(b.seen));
    EXPECT_EQ(order(a.seen), order(c.seen));
    // Each sender's own calls keep their order.
    for (int32_t sender = 1; sender <= 3; ++sender) {
        // Starts below the first round, 0, so that the strict comparison holds from the first call
        // on.
        float last = -1;
        for (const auto& [s, n] : order(a.seen)) {
            if (s != sender) continue;
            EXPECT_GT(n, last);
            last = n;
        }
    }
}

TEST_F(Room3, RaisedEventsCarryCodeContentAndSender) {
    const Value chat(ValueArray{Value("<b>hi"), Value(true)});
    ASSERT_TRUE(b.client.RaiseEvent(1, chat, ReceiverGroup::All, true));
    ASSERT_TRUE(c.client.RaiseEvent(2, Value(int32_t{9}), ReceiverGroup::Others, true));
    ASSERT_TRUE(b.client.RaiseEvent(3, Value(), ReceiverGroup::MasterClient, false));
    ASSERT_TRUE(Settle([&] {
        // The totals follow from the groups: the first client gets all three events, the second
        // gets the one to all and the one to others, and the third gets just the one to all.
        return a.seen.events.size() == 3 && b.seen.events.size() == 2 && c.seen.events.size() == 1;
    }));
    for (TestClient* t : all) {
        const EventData& e = t->seen.events[0];
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.sender, 2);
        EXPECT_EQ(e.content, chat);
    }
    EXPECT_EQ(b.seen.events[1].code, 2);
    EXPECT_EQ(b.seen.events[1].sender, 3);
    EXPECT_EQ(a.seen.events[2].code, 3);
}

TEST_F(Room3, StreamsCarryValuesInOrderFromTheOwner) {
    const int32_t id = a.client.Instantiate("Controller", {}, {}, 0, {});
    // The handlers below are set by object id, so the copies must exist on the other clients
    // first.
    ASSERT_TRUE(Settle([&] { return b.client.FindObject(id) && c.client.FindObject(id); }));
    int written = 0;
    a.client.SetStreamHandlers(
        id,
        [&](StreamWriter& w) {
            // Counts the writes from 1 and is sent as the first value, so the reader can tell how
            // far the owner has come.
            ++written;
            w.SendNext(Value(static_cast<float>(written)));
            w.SendNext(Value(Vector3(1, 2, 3)));
            w.SendNext(Value(written % 2 == 0));
            w.SendNext(Value(uint8_t{4}));
        },
        nullptr);
    struct Read {
        float f = 0;
        Vector3 v;
        int32_t sender = 0;
        int count = 0;
        size_t values = 0;
    } got;
    // Values are read back in the order they were written: float, vector, bool, byte. The third is
    // skipped but still has to be taken, or the byte check would read the bool.
    b.client.SetStreamHandlers(id, nullptr, [&](StreamReader& r) {
        got.f = r.ReceiveNext().AsFloat();
        got.v = r.ReceiveNext().AsVector3();
        r.ReceiveNext();
        EXPECT_EQ(r.ReceiveNext().AsByte(), 4);
        EXPECT_FALSE(r.HasMore());
        // Reading past the end gives a null value and does not fail, so a reader may ask for more
        // than was written.
        EXPECT_TRUE(r.ReceiveNext().IsNull());
        got.sender = r.sender();
        got.values = r.count();
        ++got.count;
    });
    ASSERT_TRUE(Settle([&] { return got.count >= 3; }));
    EXPECT_EQ(got.sender, 1);
    EXPECT_EQ(got.values, 4u);
    EXPECT_EQ(got.v, Vector3(1, 2, 3));
    // The writer counts up from 1, so the third state read carries at least 3, and more if some
    // states were lost on the way.
    EXPECT_GE(got.f, 3.0f);
    // Nobody but the owner writes: the copies never call their writer.
    bool copyWrote = false;
    // The third client has a copy and does not own the object, so a writer set there must stay
    // unused.
    c.client.SetStreamHandlers(
        id, [&](StreamWriter&) { copyWrote = true; }, nullptr);
    Pump(
        server, all, [] { return false; }, 50);
    EXPECT_FALSE(copyWrote);
}

TEST_F(Room3, StreamsAreNewestWinsAndOnlyFromTheOwner) {
    RawPeer raw;
    all.pop_back();  // c stays idle; the raw peer is the fourth player
    ASSERT_TRUE(RawEnterRoom(server, raw, "r", false, all));
    const int32_t rawActor = raw.Last<Joined>()->actor;
    // The raw peer has to number its object itself, within the range of its own actor.
    const int32_t id = rawActor * kObjectsPerActor + 1;
    raw.Send(CreateObject{id, "Controller", {}, {}, 0, {}});
    ASSERT_TRUE(
        Pump(server, all, [&] { return b.client.FindObject(id) != nullptr; }, 3000, {&raw}));
    std::vector<int32_t> seen;
    b.client.SetStreamHandlers(id, nullptr,
                               [&](StreamReader& r) { seen.push_back(r.ReceiveNext().AsInt()); });
    // 5 is taken, 3 is older, the second 5 is a repeat and 6 is newer. That leaves 5 and 6 for the
    // reader and makes two stale drops.
    for (int32_t sequence : {5, 3, 5, 6}) {
        raw.Send(SendState{id, sequence, {Value(sequence)}}, kUnreliableChannel);
        // A short pump after each state gives the server a chance to handle it before the next is
        // sent, so the order of arrival is the order of this list.
        Pump(server, all, [] { return false; }, 30, {&raw});
    }
    ASSERT_TRUE(Pump(server, all, [&] { return seen.size() == 2; }, 1000, {&raw}));
    EXPECT_EQ(seen, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(server.stats().staleStatesDropped.load(), 2u);

    // A state for somebody else's object is refused and reaches nobody.
    const int32_t aObject = a.client.Instantiate("Controller", {}, {}, 0, {});
    ASSERT_TRUE(
        Pump(server, all, [&] { return b.client.FindObject(aObject) != nullptr; }, 3000, {&raw}));
    bool forged = false;
    b.client.SetStreamHandlers(aObject, nullptr, [&](StreamReader&) { forged = true; });
    const uint64_t rejected = server.stats().rejectedRequests.load();
    raw.Send(SendState{aObject, 100, {Value(int32_t{1})}}, kUnreliableChannel);
    // Scene objects stream from the master only.
    raw.Send(SendState{1, 0, {Value(int32_t{1})}}, kUnreliableChannel);
    // Both refused states are expected in the counter: the one for another player's object and the
    // one for the scene object.
    ASSERT_TRUE(Pump(server, all,
                     [&] { return server.stats().rejectedRequests.load() == rejected + 2; }, 1000,
                     {&raw}));
    // The refusals are already counted. These 50 ms give a state that was passed on regardless the
    // time to reach the reader.
    Pump(server, all, [] { return false; }, 50, {&raw});
    EXPECT_FALSE(forged);
}

TEST_F(Room3, SceneStreamsRestartWithANewMaster) {
    // Every client sets both handlers on a scene object; whoever is master writes.
    constexpr int32_t kScene = 5;
    struct Seen {
        int32_t sender = 0;
        int count = 0;
    } atC;
    for (TestClient* t : all) {
        Client& client = t->client;
        // The writer sends its own actor number, so the reader can check that the sender named
        // with a state is the one who really wrote it.
        client.SetStreamHandlers(
            kScene, [&client](StreamWriter& w) { w.SendNext(Value(client.LocalActorNumber())); },
            [t, &atC, this](StreamReader& r) {
                // All clients get the same handlers, but only what the third one reads is counted.
                if (t != &c) return;
                atC.sender = r.sender();
                EXPECT_EQ(r.ReceiveNext().AsInt(), r.sender());
                ++atC.count;
            });
    }
    // The first master streams fast for a while, so his sequence runs far ahead; the next one
    // streams at the game's rate.
    b.client.SetSerializationRate(10);
    ASSERT_TRUE(Settle([&] { return atC.count >= 300; }));
    EXPECT_EQ(atC.sender, 1);
    ASSERT_TRUE(a.client.LeaveRoom());
    // The second client must know that he is master before he writes, and the third must have a
    // master again before its counters are read.
    ASSERT_TRUE(Settle([&] { return b.client.IsMasterClient() && c.client.MasterClient(); }));
    const uint64_t staleBefore = c.client.stats().staleStatesDropped;
    // The new master's sequence starts from zero, and he is heard at once, not after his
    // sequence has caught up with the old one (half a minute at his rate).
    ASSERT_TRUE(Pump(
        server, all, [&] { return atC.sender == 2; }, 1000));
    // An unchanged count shows that none of the new master's states was thrown away as old on the
    // way to the first one heard.
    EXPECT_EQ(c.client.stats().staleStatesDropped, staleBefore);
    const int before = atC.count;
    // Three more states take about 0.3 seconds at this rate, which shows that the stream goes on
    // after its first state.
    ASSERT_TRUE(Pump(
        server, all, [&] { return atC.count >= before + 3; }, 1000));
    EXPECT_EQ(atC.sender, 2);
}

TEST_F(Room3, PositionsAreSmoothedOnTheCopies) {
    const int32_t id = a.client.Instantiate("Controller", {0, 0, 0}, {}, 0, {});
    ASSERT_TRUE(Settle([&] { return b.client.FindObject(id) != nullptr; }));
    a.client.SetObjectTransform(id, {10, 0, 0}, Quaternion::Euler(0, 90, 0));
    ASSERT_TRUE(Settle([&] {
        // Asking for a time ten seconds ahead lies past every update, so the answer is the newest
        // pose and not a point on the way to it.
        const auto p = b.client.ObjectTransformAt(id, Client::Now() + 10.0);
        return p && p->position == Vector3(10, 0, 0);
    }));
    const auto pose = b.client.ObjectTransformAt(id, Client::Now() + 10.0);
    EXPECT_EQ(pose->rotation, Quaternion::Euler(0, 90, 0));
    // The owner's own transform needs no pumping or smoothing: it is the value he set.
    EXPECT_EQ(a.client.ObjectTransform(id)->position, Vector3(10, 0, 0));
    // A late joiner creates the object where it is now, not where it was made.
    TestClient late(server.port());
    all.push_back(&late);
    ASSERT_TRUE(EnterRoom(server, late, "r", false));
    ASSERT_TRUE(Settle([&] { return late.client.FindObject(id) != nullptr; }));
    EXPECT_EQ(late.client.FindObject(id)->position, Vector3(10, 0, 0));
}

TEST(NetTransformBuffer, InterpolatesBetweenTheUpdatesAroundTheTime) {
    TransformBuffer buffer;
    buffer.Add(1.0, {{0, 0, 0}, Quaternion::identity()});
    buffer.Add(2.0, {{10, 0, 0}, Quaternion::Euler(0, 90, 0)});
    struct Case {
        double time;
        float x;
        float yaw;
    };
    // Before the first update and after the last the nearest pose is held, so 0.5 gives 0 and 9.0
    // gives 10. Between them the share of the interval counts: 1.25 is a quarter of the way,
    // giving x 2.5 and yaw 22.5.
    for (const Case& c : {Case{0.5, 0, 0}, Case{1.25, 2.5f, 22.5f}, Case{1.5, 5, 45},
                          Case{2.0, 10, 90}, Case{9.0, 10, 90}}) {
        // The second argument is a delay taken off the first. Adding 0.1 beforehand cancels it, so
        // the table can use the times of the updates themselves.
        const Pose p = buffer.Sample(c.time + 0.1, 0.1);
        EXPECT_NEAR(p.position.x, c.x, 1e-4) << c.time;
        EXPECT_NEAR(p.rotation.eulerAngles().y, c.yaw, 1e-2) << c.time;
    }
}

}  // namespace
}  // namespace kravix::net::test
