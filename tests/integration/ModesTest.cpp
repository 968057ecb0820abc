// Whole matches on loopback: ten real clients play a team deathmatch to 150 kills (hits and
// grenade blasts told through the real calls), and four play plant-the-bomb through a side swap
// with a dropped bomb, a plant, a defuse, a win by elimination, one by time and an explosion. At
// the end every client agrees on the result and has paid it into its own profile folder.
#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiFactory.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/end/MatchPrize.h"
#include "game/match/end/ProfileScope.h"
#include "game/match/maps/Map.h"
#include "game/match/mode/BombMarker.h"
#include "game/match/mode/GameModePtb.h"
#include "game/match/mode/bomb.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/profile/CareerStats.h"
#include "game/profile/gameData.h"
#include "game/profile/xpChecker.h"
#include "tests/integration/RoomHarness.h"
#include "tests/integration/TdmFight.h"
#include "tests/integration/UdpProxy.h"

namespace kravix::test {
namespace {

namespace fs = std::filesystem;

class ModesTest : public RoomHarness {
  protected:
    void SetUp() override {
        RoomHarness::SetUp();
        root = fs::temp_directory_path() /
               ("kravix-modes-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override {
        RoomHarness::TearDown();
        fs::remove_all(root);
    }

    // `n` players fill a room on map `mapCode` and the match starts; each pays into its own
    // profile folder, with short pauses and death windows so the match runs quickly.
    void Start(int n, uint8_t mapCode, uint16_t port = 0) {
        for (int i = 0; i < n; ++i)
            ps.push_back(&AddPlayer("", port));
        ASSERT_TRUE(Connect(ps));
        const auto size = static_cast<uint8_t>(n);
        Choose("modes", true, size, mapCode);
        Enter(*ps[0]);
        if (entered) entered(*ps[0]);
        ASSERT_TRUE(RunUntil([&] { return ps[0]->client().InRoom(); }));
        Choose("modes", false, size, mapCode);
        for (int i = 1; i < n; ++i) {
            Enter(*ps[i]);
            if (entered) entered(*ps[i]);
        }
        // Every slot has its own spawn point, so the soldiers stand apart.
        for (int side = 0; side < 2; ++side) {
            spawn[side] = GameObject::Create("spawnPos")->transform();
            for (int i = 0; i < n / 2; ++i) {
                Transform* point = GameObject::Create("point", spawn[side])->transform();
                point->SetPosition({6.0f * static_cast<float>(i), 0.0f, 30.0f * side});
            }
        }
        for (size_t i = 0; i < ps.size(); ++i) {
            MultiplayerGameMode& g = Game(*ps[i]);
            g.spawnPos1 = spawn[0];
            g.spawnPos2 = spawn[1];
            g.profileDir = root / std::to_string(i);
            fs::create_directories(g.profileDir);
            // A fresh profile in each folder, as a first start leaves it.
            ProfileScope first(g.profileDir);
            ASSERT_TRUE(first.ok());
            g.roundPause = 1.0f;
            g.endGrace = 3.0f;
        }
        ASSERT_TRUE(RunUntil(
            [&] {
                for (Player* p : ps)
                    if (p->room().all_players.size() != ps.size() || Game(*p).inLobby) return false;
                return true;
            },
            40.0));
        // The actor numbers, which the room forgets once it has been left.
        for (Player* p : ps)
            ids[p] = p->client().LocalActorNumber();
        for (Player* p : ps)
            Game(*p).resTime = 0;
        // Ten clients share this process's one physics world, where the ten copies of each
        // soldier stand in one place; their bodies and ragdolls must not fight each other.
        for (int a = kControllerLayer; a <= kRemoteRagdollLayer; ++a)
            for (int b = kControllerLayer; b <= kRemoteRagdollLayer; ++b)
                Physics::IgnoreLayerCollision(a, b);
    }

    static MultiplayerGameMode& Game(Player& p) { return *p.entry.game; }
    static StatesManager* SoldierOf(Player& on, int32_t actor) {
        auto p = on.room().GetPlayer(actor);
        return p ? p->states.get() : nullptr;
    }
    static bool Team2(Player& on, int32_t actor) {
        auto p = on.room().GetPlayer(actor);
        return p && p->isGrimholde;
    }
    static bool Running(Player& p) { return TdmFight::Running(Game(p)); }
    bool Everywhere(const std::function<bool(Player&)>& f) {
        for (Player* p : ps)
            if (!f(*p)) return false;
        return true;
    }
    // The player's own soldier takes a blast from an enemy's grenade: the victim tells it.
    void Blast(Player& victim, int32_t thrower) {
        Game(victim).SendDamage(CallGuard::kMaxExplosionDamage, thrower, kSlotGrenade,
                                kKillExplosion, Id(victim));
    }

    // Every client's profile folder holds what its match paid and counted.
    void ExpectPaid(Player& p, const MatchPrize& prize, bool won) {
        MultiplayerGameMode& g = Game(p);
        StatesManager* own = SoldierOf(p, Id(p));
        ASSERT_TRUE(own);
        ProfileScope profile(g.profileDir);
        ASSERT_TRUE(profile.ok());
        EXPECT_EQ(gameData::xp, prize.xp);
        EXPECT_EQ(gameData::rank, xpChecker::RankOf(prize.xp));
        EXPECT_EQ(gameData::vb, 50000 + prize.vb);
        EXPECT_EQ(gameData::kr, 5000 + prize.kr);
        EXPECT_EQ(gameData::cr, 100 + prize.cr);
        const std::optional<CareerStats> s = LoadCareerStats();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->killsAll, own->kills);
        EXPECT_EQ(s->killsMina, own->killsMina);
        EXPECT_EQ(s->death, own->death);
        EXPECT_EQ(s->pvpWin, won ? 1 : 0);
        EXPECT_EQ(s->pvpLose, won ? 0 : 1);
        EXPECT_EQ(s->bombSetup, own->bombSetupCount);
        EXPECT_EQ(s->bombDeact, own->bombDeactCount);
        EXPECT_EQ(s->bombActivate, g.bombExpCount);
    }

    // The team deathmatch to its end.
    void FightToTheEnd() {
        TdmFight fight;
        std::vector<TdmFight::Fighter> fighters;
        for (Player* p : ps)
            fighters.push_back({&Game(*p), Id(*p)});
        const bool ended = RunFast(
            [&] {
                fight.Step(fighters);
                return Everywhere([](Player& q) { return Game(q).gameEnded(); });
            },
            100.0);
        ASSERT_TRUE(ended) << "the match did not end";
    }

    // Every client agrees on the end of the deathmatch and paid it.
    void ExpectTdmEndEverywhere() {
        MultiplayerGameMode& master = Game(*ps[0]);
        EXPECT_EQ(std::max(master.team1Win, master.team2Win), 150);
        EXPECT_EQ(master.winTeamIsGh, master.team2Win > master.team1Win);
        for (Player* p : ps) {
            SCOPED_TRACE(Id(*p));
            MultiplayerGameMode& g = Game(*p);
            EXPECT_EQ(g.team1Win, master.team1Win);
            EXPECT_EQ(g.team2Win, master.team2Win);
            EXPECT_EQ(g.winTeamIsGh, master.winTeamIsGh);
            EXPECT_EQ(g.podium(), master.podium());
            EXPECT_EQ(g.guard().refused(), 0u) << "honest play is never refused";
            for (Player* q : ps) {
                EXPECT_EQ(SoldierOf(*p, Id(*q))->kills, SoldierOf(*ps[0], Id(*q))->kills);
                EXPECT_EQ(SoldierOf(*p, Id(*q))->death, SoldierOf(*ps[0], Id(*q))->death);
            }
        }
        // The podium: winners only, at most five, from the fewest points to the most.
        const std::vector<int32_t>& podium = master.podium();
        // Up to five of the winners; a room whose slots were raced may not split five to five.
        const int32_t winners = master.winTeamIsGh ? master.team2Count : master.team1Count;
        EXPECT_EQ(podium.size(), static_cast<size_t>(std::min(winners, 5)));
        int64_t last = -1;
        for (int32_t id : podium) {
            EXPECT_EQ(Team2(*ps[0], id), master.winTeamIsGh);
            StatesManager* st = SoldierOf(*ps[0], id);
            const int64_t points =
                PodiumPoints({st->kills, st->killsForGame, st->death, st->killsInHead,
                              st->killsInSlide, st->killsMina, st->countRes, st->countAddHp,
                              st->countAddBr, st->bombSetupCount, st->bombDeactCount});
            EXPECT_GE(points, last);
            last = points;
        }
        for (Player* p : ps) {
            SCOPED_TRACE(Id(*p));
            const bool won = Team2(*p, Id(*p)) == master.winTeamIsGh;
            ExpectPaid(*p, TdmPrize(Game(*p).timer->timer_actual->value, won), won);
        }
    }

    // Frames of a twentieth of a second of game time, as fast as the machine goes: the matches
    // run several times faster than real time.
    bool RunFast(const std::function<bool()>& done, double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            Engine::Step(kFastStep);
            if (done()) return true;
            std::this_thread::yield();
        }
        return done();
    }
    static constexpr float kFastStep = 1.0f / 20.0f;

    fs::path root;
    std::vector<Player*> ps;
    // Runs on each player's room entry, before his soldier registers.
    std::function<void(Player&)> entered;
    Transform* spawn[2] = {nullptr, nullptr};
    std::map<const Player*, int32_t> ids;
    int32_t Id(const Player& p) const { return ids.at(&p); }
};

TEST_F(ModesTest, TenClientsPlayATeamDeathmatchTo150KillsAndAgreeOnItsEnd) {
    Start(10, 0);
    FightToTheEnd();
    ExpectTdmEndEverywhere();
}

TEST_F(ModesTest, TheSameDeathmatchThroughADelayingLossyLinkEndsConsistently) {
    UdpProxy proxy(server->port(), LinkSettings{0.15, 0.0, 0.05, 0.0});
    ASSERT_NE(proxy.port(), 0);
    Start(10, 0, proxy.port());
    FightToTheEnd();
    ExpectTdmEndEverywhere();
}

// The master leaves the room the moment the match has ended, so no call for the next round
// reaches the other client: both show their results and have what they earned on disk.
TEST_F(ModesTest, WhatWasEarnedIsSavedWhenTheRoomGoesRightAfterTheEnd) {
    Start(2, 0);
    Player* winner = Team2(*ps[0], Id(*ps[0])) ? ps[1] : ps[0];
    Player* loser = winner == ps[0] ? ps[1] : ps[0];
    ASSERT_NE(Team2(*ps[0], Id(*winner)), Team2(*ps[0], Id(*loser)));
    ASSERT_TRUE(RunFast([&] { return Everywhere([](Player& p) { return Running(p); }); }, 30.0));
    for (Player* p : ps)
        Game(*p).team1Win = Game(*p).team2Win = 149;
    Blast(*loser, Id(*winner));
    ASSERT_TRUE(
        RunFast([&] { return Everywhere([](Player& p) { return Game(p).gameEnd; }); }, 20.0));
    ASSERT_FALSE(Game(*ps[1]).gameEnded()) << "the results wait for the round pause";
    ps[0]->client().LeaveRoom();
    ASSERT_TRUE(
        RunFast([&] { return Everywhere([](Player& p) { return Game(p).gameEnded(); }); }, 20.0));
    for (Player* p : ps) {
        SCOPED_TRACE(Id(*p));
        EXPECT_EQ(Game(*p).winTeamIsGh, Team2(*ps[0], Id(*winner)));
        const bool won = p == winner;
        MultiplayerGameMode& g = Game(*p);
        ProfileScope profile(g.profileDir);
        ASSERT_TRUE(profile.ok());
        const MatchPrize prize = TdmPrize(g.timer->timer_actual->value, won);
        EXPECT_EQ(gameData::xp, prize.xp);
        EXPECT_EQ(gameData::vb, 50000 + prize.vb);
        EXPECT_EQ(gameData::cr, 100 + prize.cr);
        const std::optional<CareerStats> s = LoadCareerStats();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->pvpWin, won ? 1 : 0);
        EXPECT_EQ(s->killsAll, won ? 1 : 0);
        EXPECT_EQ(s->death, won ? 0 : 1);
    }
}

class PtbTest : public ModesTest {
  protected:
    GameModePtb& Ptb(Player& p) { return dynamic_cast<GameModePtb&>(Game(p)); }
    // The first player of the attacking or the defending side (on the master's view).
    Player* Side(bool attackers, size_t nth = 0) {
        for (Player* p : ps)
            if ((Team2(*ps[0], Id(*p)) == Ptb(*ps[0]).plantedIsGh) == attackers && nth-- == 0)
                return p;
        return nullptr;
    }
    void WaitRunning() {
        ASSERT_TRUE(
            RunUntil([&] { return Everywhere([&](Player& p) { return Running(p); }); }, 30.0));
    }
    void WaitRoundEnd(int32_t rounds) {
        ASSERT_TRUE(RunUntil(
            [&] {
                return Everywhere([&](Player& p) {
                    return Game(p).roundEnd && Game(p).team1Win + Game(p).team2Win == rounds;
                });
            },
            40.0));
    }
    bool AllSee(const std::function<bool(GameModePtb&)>& f) {
        return RunUntil([&] { return Everywhere([&](Player& p) { return f(Ptb(p)); }); }, 15.0);
    }
    Vector3 site{10.0f, 0.0f, 0.0f};

    // Every client gets the bomb marker on a screen of its own, all seen through one camera.
    void WithMarkers() {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        cam = eye->AddComponent<Camera>();
        entered = [this](Player& p) {
            Canvas* screen = UiFactory::CreateCanvas("markers");
            WayPoints* wp = BuildBombMarker(screen->transform());
            wp->cam = cam;
            Ptb(p).bombWaypoint = wp;
        };
    }
    static WayPoints* MarkerOf(GameModePtb& g) { return g.bombWaypoint.get(); }
    static bool Marked(GameModePtb& g) {
        return g.bombWaypoint && Shown(g.bombWaypoint->gameObject());
    }
    // Who sees the marker agrees with who attacks, on every client.
    void ExpectOnlyAttackersMarked() {
        for (Player* p : ps) {
            const bool attacks = Team2(*p, Id(*p)) == Ptb(*p).plantedIsGh;
            EXPECT_EQ(Marked(Ptb(*p)), attacks) << Id(*p);
        }
    }
    // The camera looks at `at` from a few metres away; the marker then sits where `at` shows.
    void LookAt(const Vector3& at) {
        const Vector3 from = at + Vector3(0.0f, 2.0f, -7.0f);
        cam->transform()->SetPositionAndRotation(from, Quaternion::LookRotation(at - from));
    }
    void ExpectMarkerAt(Player& p, const Vector3& world) {
        WayPoints* wp = MarkerOf(Ptb(p));
        ASSERT_TRUE(wp && Shown(wp->gameObject()));
        const Vector3 want = cam->WorldToScreenPoint(world);
        ASSERT_GT(want.z, 0.0f);
        EXPECT_NEAR(wp->transform()->position().x, want.x, 1.0f);
        EXPECT_NEAR(wp->transform()->position().y, want.y, 1.0f);
        EXPECT_FALSE(wp->onEdge());
    }
    Ref<Camera> cam;
};

TEST_F(PtbTest, APlantTheBombMatchThroughASideSwap) {
    WithMarkers();
    Start(4, 2);
    for (Player* p : ps) {
        // The two sites, and short rounds so the one won by time does not take long.
        GameModePtb& g = Ptb(*p);
        g.plant1 = GameObject::Create("plant1")->transform();
        g.plant1->SetPosition(site);
        g.plant2 = GameObject::Create("plant2")->transform();
        g.plant2->SetPosition(-site);
        g.roundTime = 15;
    }
    ps[0]->room().curMap->maxRounds = 3;

    // Round 1: team 1 attacks. Its carrier is killed and drops the bomb; his mate picks it up,
    // tries to plant far from the sites (refused), plants by a site; a defender defuses.
    WaitRunning();
    ASSERT_FALSE(Ptb(*ps[0]).plantedIsGh);
    Player* a1 = Side(true, 0);
    Player* a2 = Side(true, 1);
    Player* d1 = Side(false, 0);
    ASSERT_TRUE(a1 && a2 && d1);
    {
        SCOPED_TRACE("round 1");
        ExpectOnlyAttackersMarked();
    }
    Ptb(*a1).PickupBomb();
    ASSERT_TRUE(AllSee([&](GameModePtb& g) { return g.bombPlayerId == Id(*a1); }));
    EXPECT_FALSE(Ptb(*a1).bomba->shown()) << "carried";
    Blast(*a1, Id(*d1));
    ASSERT_TRUE(AllSee([&](GameModePtb& g) {
        return SoldierOf(*ps[0], Id(*a1)) && g.m_room->GetPlayer(Id(*a1))->states->states.isDead;
    }));
    // As the carrier's death does: the bomb falls where he died.
    const Vector3 fell = SoldierOf(*a1, Id(*a1))->transform()->position();
    Ptb(*a1).BombDropClick(fell, {-90, 0, 0});
    ASSERT_TRUE(AllSee([&](GameModePtb& g) { return g.bombPlayerId == -1 && g.bomba->shown(); }));
    Ptb(*a2).PickupBomb();
    ASSERT_TRUE(AllSee([&](GameModePtb& g) { return g.bombPlayerId == Id(*a2); }));
    Ptb(*a2).StartSetupBomb(Id(*a2));
    Ptb(*a2).CallCanselSetupBomb(Id(*a2), true, {60, 0, 0}, {-90, 0, 0});
    RunFor(0.5);
    for (Player* p : ps)
        EXPECT_FALSE(Ptb(*p).bombActivated) << "no plant away from the sites";
    Ptb(*a2).StartSetupBomb(Id(*a2));
    Ptb(*a2).CallCanselSetupBomb(Id(*a2), true, site + Vector3(1, 0, 0), {-90, 0, 0});
    ASSERT_TRUE(AllSee([&](GameModePtb& g) {
        return g.bombActivated && g.timer->timer_actual->value <= GameModePtb::kBombTime &&
               g.timer->timer_actual->value > GameModePtb::kBombTime - 5;
    }));
    EXPECT_TRUE(Ptb(*a2).imBombActivated);
    for (Player* p : ps) {
        // The attackers' marker is on the planted bomb; the defenders still have none.
        const bool attacker = p == a1 || p == a2;
        EXPECT_EQ(Marked(Ptb(*p)), attacker) << Id(*p);
        if (attacker) {
            EXPECT_EQ(MarkerOf(Ptb(*p))->target.get(), Ptb(*p).bomba->transform());
        }
    }
    Ptb(*d1).StartSetupBomb(Id(*d1));
    Ptb(*d1).CallCanselSetupBomb(Id(*d1), true, site, {-90, 0, 0});
    WaitRoundEnd(1);
    for (Player* p : ps) {
        EXPECT_FALSE(Marked(Ptb(*p))) << "the round is decided";
        EXPECT_EQ(Game(*p).team2Win, 1) << "the defenders defused";
        EXPECT_TRUE(Game(*p).winTeamIsGh);
        EXPECT_EQ(SoldierOf(*p, Id(*d1))->bombDeactCount, 1);
        EXPECT_EQ(SoldierOf(*p, Id(*a2))->bombSetupCount, 1);
    }

    // Round 2: the defenders are wiped out; no bomb is planted.
    WaitRunning();
    for (Player* p : ps)
        EXPECT_FALSE(Ptb(*p).bombActivated) << "the bomb is back at its start";
    Blast(*Side(false, 0), Id(*Side(true, 0)));
    Blast(*Side(false, 1), Id(*Side(true, 1)));
    WaitRoundEnd(2);
    for (Player* p : ps) {
        EXPECT_EQ(Game(*p).team1Win, 1) << "won by elimination";
        EXPECT_FALSE(Game(*p).winTeamIsGh);
    }

    // Round 3: nobody plants and the clock runs out: the defenders win.
    WaitRunning();
    WaitRoundEnd(3);
    for (Player* p : ps) {
        EXPECT_EQ(Game(*p).team2Win, 2) << "won by time";
        EXPECT_TRUE(Game(*p).timerEnd);
    }

    // Round 4: the sides have changed; team 2 plants and the bomb explodes.
    WaitRunning();
    for (Player* p : ps)
        EXPECT_TRUE(Ptb(*p).plantedIsGh) << "team 2 attacks after three rounds";
    {
        SCOPED_TRACE("round 4, sides changed");
        ExpectOnlyAttackersMarked();
    }
    Player* planter = Side(true, 0);
    ASSERT_TRUE(Team2(*ps[0], Id(*planter)));
    Ptb(*planter).PickupBomb();
    ASSERT_TRUE(AllSee([&](GameModePtb& g) { return g.bombPlayerId == Id(*planter); }));
    Ptb(*planter).StartSetupBomb(Id(*planter));
    Ptb(*planter).CallCanselSetupBomb(Id(*planter), true, -site, {-90, 0, 0});
    ASSERT_TRUE(AllSee([&](GameModePtb& g) { return g.bombActivated; }));
    ASSERT_TRUE(RunUntil(
        [&] { return Everywhere([](Player& p) { return Game(p).roundEnd && Game(p).timerEnd; }); },
        50.0));
    for (Player* p : ps)
        EXPECT_FALSE(Marked(Ptb(*p))) << "the bomb has gone off";
    ASSERT_TRUE(
        RunUntil([&] { return Everywhere([](Player& p) { return Game(p).gameEnded(); }); }, 50.0));
    for (Player* p : ps) {
        SCOPED_TRACE(Id(*p));
        EXPECT_EQ(Game(*p).team1Win, 1);
        EXPECT_EQ(Game(*p).team2Win, 3) << "the explosion wins the match";
        EXPECT_TRUE(Game(*p).winTeamIsGh);
        EXPECT_EQ(Game(*p).bombExpCount, p == planter ? 1 : 0);
        EXPECT_EQ(Game(*p).guard().refused(), 0u);
    }
    for (Player* p : ps) {
        SCOPED_TRACE(Id(*p));
        const bool team2 = Team2(*p, Id(*p));
        ExpectPaid(*p, PtbPrize(team2 ? 3 : 1, team2), team2);
    }
}

TEST_F(PtbTest, TheBombMarkerShowsAttackersTheBombThenFollowsItsCarrier) {
    WithMarkers();
    Start(4, 2);
    WaitRunning();
    Player* a1 = Side(true, 0);
    Player* a2 = Side(true, 1);
    Player* d1 = Side(false, 0);
    ASSERT_TRUE(a1 && a2 && d1);
    ExpectOnlyAttackersMarked();

    // On the ground: the attackers' marker sits over the bomb, where the bomb shows.
    const Vector3 bombAt = Ptb(*a2).bomba->transform()->position();
    LookAt(bombAt);
    RunFor(0.2);
    {
        SCOPED_TRACE("the bomb on the ground");
        ExpectMarkerAt(*a2, bombAt + Vector3(0.0f, GameModePtb::kMarkerOverBomb, 0.0f));
    }
    EXPECT_FALSE(Marked(Ptb(*d1)));

    // Picked up: it follows the carrier's head on his mates' screens; his own has none.
    Ptb(*a1).PickupBomb();
    ASSERT_TRUE(AllSee([&](GameModePtb& g) { return g.bombPlayerId == Id(*a1); }));
    StatesManager* carrier = SoldierOf(*a2, Id(*a1));
    ASSERT_TRUE(carrier && carrier->anim);
    Transform* head = carrier->anim->GetBoneTransform(HumanBodyBones::Head);
    ASSERT_TRUE(head);
    EXPECT_EQ(MarkerOf(Ptb(*a2))->target.get(), head);
    EXPECT_FALSE(Marked(Ptb(*a1))) << "the carrier";
    EXPECT_FALSE(Marked(Ptb(*d1)));
    // He walks off; the marker goes with him.
    carrier->transform()->SetPosition(carrier->transform()->position() + Vector3(3.0f, 0, 2.0f));
    LookAt(head->position());
    RunFor(0.2);
    {
        SCOPED_TRACE("on the carrier");
        ExpectMarkerAt(*a2, head->position() + Vector3(0.0f, GameModePtb::kMarkerOverHead, 0.0f));
    }

    // Behind the camera it is not lost: it keeps to a ring round the centre, pointing the way.
    const Vector3 away = head->position() + Vector3(0.0f, 1.7f, 10.0f);
    cam->transform()->SetPositionAndRotation(away, Quaternion::LookRotation(Vector3::forward()));
    RunFor(0.2);
    WayPoints* wp = MarkerOf(Ptb(*a2));
    ASSERT_TRUE(Shown(wp->gameObject()));
    EXPECT_TRUE(wp->onEdge());
    EXPECT_TRUE(Shown(wp->child.get()));
    EXPECT_TRUE(Shown(wp->edgeArrow->gameObject()));
    const Rect view = cam->pixelRect();
    const Vector3 at = wp->transform()->position();
    EXPECT_TRUE(view.Contains({at.x, at.y}));
    EXPECT_LT(at.y, view.center().y) << "behind: in the lower half";

    // Dropped: back on the bomb, for the one who dropped it too.
    const Vector3 fell = carrier->transform()->position();
    Ptb(*a1).BombDropClick(fell, {-90, 0, 0});
    ASSERT_TRUE(AllSee([&](GameModePtb& g) { return g.bombPlayerId == -1 && g.bomba->shown(); }));
    for (Player* p : {a1, a2}) {
        EXPECT_TRUE(Marked(Ptb(*p))) << Id(*p);
        EXPECT_EQ(MarkerOf(Ptb(*p))->target.get(), Ptb(*p).bomba->transform()) << Id(*p);
    }
    EXPECT_FALSE(Marked(Ptb(*d1)));
}

}  // namespace
}  // namespace kravix::test
