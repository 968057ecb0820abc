// One client's frame in a match, counted under callgrind: the local soldier walking, nine remote
// soldiers moved, turned and firing from their state streams (read at the serialization rate,
// shots replayed as effects), their plates and boards, the combat HUD, drawing on the null
// backend. And a match on loopback through our UDP relay: the bytes each client sends and
// receives per second in a full room of ten whose soldiers all run, turn and fire; and how far a
// remote copy stands from its owner's soldier at running speed under 150 ms of delay (30 ms
// jitter) and 5 % loss, against the owner's pose one display lag earlier (the lag that fits best
// is printed).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "bench/common/Callgrind.h"
#include "bench/common/Figures.h"
#include "bench/common/HeadlessGame.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/CombatHud.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerControllerHook.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/match/room/NetworkSystem.h"
#include "game/profile/gameData.h"
#include "game/scenes/RoomEntryScene.h"
#include "services/net/client/Stream.h"
#include "services/net/server/EmbeddedServer.h"
#include "tests/integration/UdpProxy.h"

namespace kravix {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRunSpeed = 5.0f;

double Seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Frames at 60 per second of real time, so the service's ticks and the relay's delays are real.
template <class Each>
bool Run(const std::function<bool()>& done, double seconds, Each each) {
    const auto t0 = Clock::now();
    auto next = t0;
    while (Seconds(t0) < seconds) {
        each();
        Engine::Step(kFrame);
        if (done()) return true;
        // The deadline advances from the previous deadline and not from now, so a slow frame is
        // made up for: after one of 20 ms the next sleep lasts about 13 ms, and an overdue
        // deadline does not sleep at all.
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    // Asked once more after the time is up, so a condition met at the very end, or a limit of zero
    // seconds, still gets a true answer.
    return done();
}
bool Run(const std::function<bool()>& done, double seconds) {
    return Run(done, seconds, [] {});
}

// Members are destroyed in reverse order: the room entries and clients go before the relay they
// talk through, and the relay before the server behind it. Keep the declaration order.
struct Match {
    std::unique_ptr<net::EmbeddedServer> server;
    std::unique_ptr<test::UdpProxy> proxy;
    std::vector<std::unique_ptr<NetworkSystem>> nets;
    std::vector<RoomEntry> entries;

    // The soldier client `i` owns, or null until that client's room state has its local player.
    // The pointer is borrowed from the room state, so callers must test it.
    StatesManager* Own(size_t i) {
        auto& local = nets[i]->roomState()->localPlayer;
        return local ? local->states.get() : nullptr;
    }
};

// `n` players through the relay in a full room with the match started; false when it did not.
bool StartMatch(Match& m, size_t n, const test::LinkSettings& link) {
    bench::StartHeadlessGame();
    m.server = std::make_unique<net::EmbeddedServer>(net::EmbeddedServerConfig("kravix"));
    m.proxy = std::make_unique<test::UdpProxy>(m.server->port(), link);
    // The clients are given the relay's port, not the server's, so their datagrams pass where they
    // are counted and where the link's delay and loss apply.
    m.nets = bench::ConnectClients(m.proxy->port(), n);
    if (!Run(
            [&] {
                return std::all_of(m.nets.begin(), m.nets.end(),
                                   [](auto& x) { return x->client().IsConnectedAndReady(); });
            },
            20.0))
        return false;
    MultiplayerRoomData::roomName = "bench";
    MultiplayerRoomData::createRoom = true;
    // The limit equals the number of clients, so the last one to enter fills the room, and the
    // wait at the end expects the match to have started.
    MultiplayerRoomData::maxPlayers = static_cast<uint8_t>(n);
    MultiplayerRoomData::mapCode = 0;
    m.entries.push_back(BuildRoomEntry(m.nets[0].get()));
    // The room data is static and shared by all clients in this process. The first client must be
    // in the room before `createRoom` is cleared and the others are built to join.
    if (!Run([&] { return m.nets[0]->client().InRoom(); }, 20.0)) return false;
    MultiplayerRoomData::createRoom = false;
    for (size_t i = 1; i < n; ++i)
        m.entries.push_back(BuildRoomEntry(m.nets[i].get()));
    // Ready means that every client by its own state lists all `n` players, has left the lobby
    // phase and has its own soldier. One client lagging behind keeps the wait going, up to 40
    // seconds.
    return Run(
        [&] {
            for (size_t i = 0; i < n; ++i)
                if (m.nets[i]->roomState()->all_players.size() != n || m.entries[i].game->inLobby ||
                    !m.Own(i))
                    return false;
            return true;
        },
        40.0);
}

// Soldier i runs round a circle of its own, aiming ahead, firing every third frame.
void Drive(Match& m, size_t i, double t) {
    StatesManager* st = m.Own(i);
    if (!st) return;
    const float r = 6.0f;
    // Speed over radius gives the angle, so the arc speed is kRunSpeed: after 1.2 s the angle has
    // grown by 5 * 1.2 / 6 = 1 radian, which is 6 m of path. Adding `i` gives each soldier a
    // different phase.
    const float a = static_cast<float>(t) * kRunSpeed / r + static_cast<float>(i);
    // Centres stand 20 m apart and circles have a radius of 6 m, which leaves 8 m between
    // neighbouring circles.
    const Vector3 centre(static_cast<float>(i) * 20.0f, 0.0f, 0.0f);
    const Vector3 at = centre + Vector3(std::cos(a), 0.0f, std::sin(a)) * r;
    st->transform()->SetPosition(at);
    // The factor turns radians into degrees. A yaw of -a faces him along the tangent (-sin a, cos
    // a), the same direction the aim point below is laid out in.
    st->transform()->SetRotation(Quaternion::Euler(0.0f, -a * 57.29578f, 0.0f));
    st->states.isRunning = true;
    st->inp.vertical = 1.0f;
    st->inp.aimPosition = at + Vector3(-std::sin(a), 0.1f, std::cos(a)) * 10.0f;
    st->inp.lookPosition = st->inp.aimPosition;
    // One counter serves all soldiers and counts calls, not frames. With ten driven per frame, ten
    // leaves a remainder of one when divided by three, so each soldier's turn comes every third
    // frame, staggered against his neighbours. A number of soldiers divisible by three would pick
    // the same ones each time.
    static int frame = 0;
    if (++frame % 3 == 0 && st->w_manager.m_weapon && st->w_manager.m_weapon->w_actual) {
        // Refilled before the shot, so that a long run does not empty the weapon and stop the
        // firing.
        st->w_manager.m_weapon->curAmmo = 30;
        st->ShootWeapon(*st->w_manager.m_weapon);
    }
}

// At one stream update every six frames, 120 frames hold 20 updates for each remote copy, and it
// fires in 10 of them.
constexpr int kFrames = 120;
constexpr int kRemotes = 9;

// The frame's scene: a yard, the local soldier walking, nine remote copies driven by streams
// their owners (soldiers of their own, off to the side) write at ten updates a second.
struct FrameScene {
    std::shared_ptr<MultiplayerRoomState> room;
    StatesManager* local = nullptr;
    // owners[i] writes the stream that copies[i] reads; the two lists are filled together and must
    // stay the same length and order.
    std::vector<StatesManager*> owners;
    std::vector<StatesManager*> copies;
    // Advanced at the end of FeedStreams, so WalkLocal, called after it, already sees the next
    // number.
    int frame = 0;
};

// Puts a soldier into the scene's shared room state. The fields are filled before Init and should
// stay so. The side follows the parity of `netId`: an owner's id is its copy's plus 100, so both
// land on the same side.
StatesManager* MakeSoldier(FrameScene& s, bool local, int32_t cls, int32_t netId,
                           const Vector3& at) {
    GameObject* root = CreateSoldier();
    root->transform()->SetPosition(at);
    auto* st = root->GetComponent<StatesManager>();
    st->mState = s.room;
    st->isLocal = local;
    st->NetID = netId;
    st->nikname = "soldier " + std::to_string(netId);
    st->character->gCl = cls;
    st->character->isGrimholde = netId % 2 == 0;
    st->Init(false);
    return st;
}

void BuildFrameScene(FrameScene& s) {
    bench::StartHeadlessGame();
    s.room = std::make_shared<MultiplayerRoomState>();
    s.room->r_manager = std::make_shared<ResourcesManager>();
    s.room->p_references = PlayerReferences::CreateAssets();
    s.room->objPool = ObjectPooler::Load("pools/objectPool");
    Canvas* canvas = UiFactory::CreateCanvas("hud", 1);
    BuildCombatHud(canvas->transform(), *s.room->p_references);
    Transform* plates =
        UiFactory::CreateRect("plates", canvas->transform(), {}, {1920, 1080})->transform();
    s.room->objPool->Init(GameObject::Create("damage markers")->transform());
    auto* match = GameObject::Create("match")->AddComponent<MatchController>();
    match->inLobby = false;
    s.room->mGame = match;
    GameObject* floor = GameObject::Create("floor");
    // The box is 1 m thick and centred at -0.5, which puts its top at height 0, where the soldiers
    // stand.
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(Vector3(200, 1, 200));
    GameObject* wall = GameObject::Create("wall");
    wall->tag = "stone";
    // The near face is at z = 29.5. The remotes circle within 8 m of the origin and aim 20 m
    // further along z, at 28 at most, so their line of fire runs on into the wall.
    wall->transform()->SetPosition({0, 2, 30});
    wall->AddComponent<BoxCollider>(Vector3(80, 4, 1));
    GameObject* eye = GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    eye->transform()->SetPosition({0, 1.6f, -6});
    s.local = MakeSoldier(s, true, 1, 1, {0, 0, 0});
    for (int i = 0; i < kRemotes; ++i) {
        const int32_t id = 2 + i;
        // The owner is local, as on its own client, and its copy is not. Both get the same class,
        // so the state written by one fits the soldier reading it.
        StatesManager* owner = MakeSoldier(s, true, 1 + i % 4, 100 + id, {60.0f + 3.0f * i, 0, 0});
        StatesManager* copy = MakeSoldier(s, false, 1 + i % 4, id, {0, 0, 0});
        copy->gameObject()->AddComponent<MultiplayerControllerHook>()->Init(copy);
        StatusBar* bar = BuildStatusBar(copy->transform());
        bar->SetStatusBar(copy->nikname, 3);
        copy->statusBar = bar;
        PlayerUI* plate = BuildNamePlate(plates);
        plate->target = copy->transform();
        plate->StartGame(1, copy->nikname, 1 + i % 4);
        copy->pUI = plate;
        s.owners.push_back(owner);
        s.copies.push_back(copy);
    }
    for (int i = 0; i < 30; ++i)
        Engine::Step(kFrame);
    // The owners only write streams: they live on other clients, so they cost this frame nothing.
    for (StatesManager* owner : s.owners)
        owner->gameObject()->SetActive(false);
}

// Every sixth frame (ten updates a second at 60 frames) each owner runs on, turns, and fires
// every other update; its update is read by its copy, whose pose follows.
void FeedStreams(FrameScene& s) {
    // The copy's pose is set on every frame, but the rest of this function's work is done only on
    // update frames.
    const bool update = s.frame % 6 == 0;
    const float t = static_cast<float>(s.frame) * kFrame;
    for (size_t i = 0; i < s.copies.size(); ++i) {
        StatesManager* owner = s.owners[i];
        StatesManager* copy = s.copies[i];
        // The phase differs by one radian from soldier to soldier, which spreads them round the 8
        // m circle. At 0.8 radians a second they move at 6.4 m/s.
        const float a = t * 0.8f + static_cast<float>(i);
        const Vector3 at(8.0f * std::sin(a), 0.0f, 8.0f * std::cos(a));
        copy->transform()->SetPositionAndRotation(at,
                                                  Quaternion::Euler(0, a * 57.29578f + 90.0f, 0));
        if (!update) continue;
        owner->transform()->SetPosition(at);
        owner->inp.vertical = 1.0f;
        owner->states.isRunning = true;
        owner->states.onGround = true;
        owner->inp.aimPosition = owner->inp.lookPosition = at + Vector3(0, 1.2f, 20);
        // Adding `i` staggers the fire: soldier 0 shoots at frames 0, 12 and 24, soldier 1 at 6,
        // 18 and 30. An update thus carries four or five shooters and not nine or none.
        if ((s.frame / 6 + static_cast<int>(i)) % 2 == 0 && owner->w_manager.m_weapon->w_actual) {
            owner->w_manager.m_weapon->curAmmo = 30;
            owner->ShootWeapon(*owner->w_manager.m_weapon);
        }
        // The shot comes before the write, so that this update can carry it. The values go
        // straight from writer to reader with no network between, and the reader is given the
        // copy's id, not the owner's.
        net::StreamWriter out;
        owner->WriteState(out);
        net::StreamReader in(out.values(), copy->NetID);
        copy->ReadState(in);
    }
    ++s.frame;
}

// Steers the local soldier through his input and ticks him by hand. The heading turns by half a
// radian a second, so he walks a curve, turning 1 radian over the 120 counted frames.
void WalkLocal(FrameScene& s) {
    const float a = static_cast<float>(s.frame) * kFrame * 0.5f;
    const Vector3 facing(std::sin(a), 0.0f, std::cos(a));
    StatesManager* st = s.local;
    st->inp.vertical = 1.0f;
    st->inp.rotateDirection = facing;
    // Taken from his position before the tick, so the aim point keeps 20 m ahead of him as he
    // moves.
    st->inp.aimPosition = st->inp.lookPosition =
        st->transform()->position() + facing * 20.0f + Vector3(0, 1.4f, 0);
    st->Tick(kFrame);
    st->states.endJump = false;
}

int RunMeasured() {
    FrameScene s;
    BuildFrameScene(s);
    // The impact pools fill before the count.
    for (int i = 0; i < 60; ++i) {
        FeedStreams(s);
        WalkLocal(s);
        Engine::Step(kFrame);
    }
    // Feeding the streams and ticking the local soldier are inside the counted part along with the
    // engine's step. The frame number carries on from the warm-up at 60, a multiple of six, so
    // counting begins on an update frame.
    bench::MeasurePart("match_client_frame_instr", kFrames, [&] {
        FeedStreams(s);
        WalkLocal(s);
        Engine::Step(kFrame);
    });
    Engine::Reset();
    return 0;
}

void BytesFigure() {
    Match m;
    if (!StartMatch(m, 10, {})) {
        std::fprintf(stderr, "match bytes: the room did not start\n");
        return;
    }
    // One start time serves both runs below, so the soldiers carry on round their circles without
    // a jump between warm-up and measurement.
    const auto t0 = Clock::now();
    auto each = [&] {
        for (size_t i = 0; i < m.nets.size(); ++i)
            Drive(m, i, Seconds(t0));
    };
    // Two seconds of running and firing pass before the first reading, which keeps the joining and
    // the start of movement out of the figure. The condition is always false, so the run lasts its
    // full time.
    Run([] { return false; }, 2.0, each);
    const auto before = m.proxy->traffic();
    const auto t1 = Clock::now();
    Run([] { return false; }, 10.0, each);
    const double span = Seconds(t1);
    const auto after = m.proxy->traffic();
    double up = 0.0, down = 0.0, worstDown = 0.0;
    for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
        // The relay's counters are running totals, so the rate is the difference of two readings
        // over the measured span, not over the nominal ten seconds.
        const double u = static_cast<double>(after[i].up - before[i].up) / span;
        const double d = static_cast<double>(after[i].down - before[i].down) / span;
        up += u;
        down += d;
        worstDown = std::max(worstDown, d);
    }
    const double n = static_cast<double>(after.size());
    std::printf(
        "match bytes: %zu clients over %.1f s: sent %.0f B/s, received %.0f B/s on average, "
        "worst received %.0f B/s (UDP payload)\n",
        after.size(), span, up / n, down / n, worstDown);
    // The figure adds both directions for an average client; the worst receiver appears only in
    // the printed line.
    bench::PrintFigure("match_bytes_per_player_s", (up + down) / n, "B/s");
    Engine::Reset();
}

void PoseFigure() {
    Match m;
    if (!StartMatch(m, 2, {0.15, 0.03, 0.05, 0.0})) {
        std::fprintf(stderr, "match pose: the room did not start\n");
        return;
    }
    StatesManager* owner = m.Own(0);
    // The first client's soldier as the second client holds it, looked up by the first one's actor
    // number. `copyOf` stays in scope to hold the player entry while the raw pointer is in use.
    auto copyOf = m.nets[1]->roomState()->GetPlayer(m.nets[0]->client().LocalActorNumber());
    StatesManager* copy = copyOf ? copyOf->states.get() : nullptr;
    if (!owner || !copy) return;
    struct Sample {
        double t;
        Vector3 p;
    };
    std::deque<Sample> history;
    std::vector<std::pair<double, Vector3>> shown;
    const auto t0 = Clock::now();
    // Sampling happens before the engine's step: the owner's position is the one Drive has just
    // set, while the copy's is left from the step before. That frame becomes part of the lag found
    // below.
    Run([] { return false; }, 12.0,
        [&] {
            const double t = Seconds(t0);
            Drive(m, 0, t);
            history.push_back({t, owner->transform()->position()});
            // After the first two seconds, once the copy follows.
            if (t > 2.0) shown.emplace_back(t, copy->transform()->position());
        });
    // The owner's position at time `t`, interpolated between the samples around it: with samples
    // at 1.000 and 1.016 s, 1.004 s lies a quarter of the way. Times outside the history get its
    // first or last sample. The history must be in time order and not empty.
    auto ownerAt = [&](double t) {
        auto it = std::lower_bound(history.begin(), history.end(), t,
                                   [](const Sample& s, double v) { return s.t < v; });
        if (it == history.begin()) return it->p;
        if (it == history.end()) return history.back().p;
        const Sample& b = *it;
        const Sample& a = *(it - 1);
        return Vector3::Lerp(a.p, b.p, static_cast<float>((t - a.t) / (b.t - a.t)));
    };
    // Compares each shown position with the owner's `lag` seconds earlier, in centimetres. Of 600
    // samples the sorted one at index 570 is taken; with none the result is 0. Shown samples start
    // after 2 s and the lag stays near 0.8 s at most, so the lookup does not reach back before the
    // history.
    auto p95At = [&](double lag) {
        std::vector<double> d;
        for (const auto& [t, p] : shown)
            d.push_back(Vector3::Distance(p, ownerAt(t - lag)) * 100.0);
        std::sort(d.begin(), d.end());
        return d.empty() ? 0.0 : d[d.size() * 95 / 100];
    };
    double bestLag = 0.0, best = p95At(0.0);
    // Tries lags in steps of 10 ms, in which a soldier at 5 m/s covers 5 cm. The comparison is
    // strict, so of equal errors the shortest lag is kept.
    for (double lag = 0.01; lag <= 0.8; lag += 0.01)
        if (const double e = p95At(lag); e < best) {
            best = e;
            bestLag = lag;
        }
    std::printf(
        "match pose: %zu frames; 95th percentile %.1f cm behind a lag of %.0f ms "
        "(%.1f cm with no lag allowed)\n",
        shown.size(), best, bestLag * 1000.0, p95At(0.0));
    bench::PrintFigure("match_pose_error_cm", best, "cm");
    Engine::Reset();
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    // The run under callgrind builds only the frame scene and leaves here. The two network figures
    // depend on real time, so they are taken in the ordinary run.
    if (bench::IsCallgrindChild(argc, argv)) return RunMeasured();
    bench::PrintInstructionFigures(bench::RunPartsUnderCallgrind(), {"match_client_frame_instr"});
    BytesFigure();
    PoseFigure();
    return 0;
}
