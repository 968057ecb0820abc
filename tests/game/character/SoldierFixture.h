/*
 * Gives soldier tests a ready room and recorders in place of the network, sounds and rig. SetUp
 * builds a MultiplayerRoomState with the resource manager, player references, object pool, match
 * and floor, and Soldier() hands that one room to each soldier it makes. What a soldier sends or
 * plays lands in the fixture's calls and sounds_, which tests read after stepping frames. Soldiers
 * do not tick by themselves here: a test adds a driver, through Drive or a component of its own,
 * and then steps the engine.
 */
#pragma once
// A room with a floor, a recording match controller and soldiers built from the game data, on
// real physics and the real animator.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/profile/gameData.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {

// Every remote call the soldier sends, in order.
struct MatchLog {
    // Fields stand in the parameter order of SendDamage, because RecordingMatch fills them by
    // position. Reordering them would mix up the killer and victim ids without a compile error.
    struct Damage {
        float d;
        int32_t kID;
        uint8_t wType;
        int32_t killType;
        int32_t dID;
    };
    std::vector<Damage> damage;
    std::vector<std::pair<int32_t, int32_t>> changeClass, res;
    std::vector<std::array<int32_t, 3>> addHp, addBr;
    std::vector<int32_t> end;
    std::vector<std::pair<int32_t, bool>> mines;
    // Time of each "RPC_End", game seconds.
    std::vector<double> endTimes;
};

// Appends each call to a log it does not own. The log pointer is used without a check, so it has
// to be set before a soldier can send anything; SetUp does this right after adding the component.
class RecordingMatch : public MatchController {
  public:
    MatchLog* log = nullptr;
    void SendDamage(float d, int32_t kID, uint8_t wType, int32_t killType, int32_t dID) override {
        log->damage.push_back({d, kID, wType, killType, dID});
    }
    void SendChangeGameClass(int32_t cl, int32_t netId) override {
        log->changeClass.emplace_back(cl, netId);
    }
    void SendRes(int32_t a, int32_t b) override { log->res.emplace_back(a, b); }
    void SendAddHp(int32_t a, int32_t b, int32_t c) override { log->addHp.push_back({a, b, c}); }
    void SendAddBr(int32_t a, int32_t b, int32_t c) override { log->addBr.push_back({a, b, c}); }
    void SendEnd(int32_t id) override {
        log->end.push_back(id);
        // Pushed together with the id, so end[i] and endTimes[i] describe the same call.
        log->endTimes.push_back(Time::time);
    }
    void ExpMina(int32_t minaId, bool walk) override { log->mines.emplace_back(minaId, walk); }
};

// Counters of the sounds asked for. The fixture has one SoundLog for all its soldiers, so a test
// with two of them reads their sum.
struct SoundLog {
    int landing = 0, jump = 0, select = 0, selectGrenade = 0, death = 0, kill = 0;
    std::vector<int32_t> bomb;
};

// Counts requests and plays nothing. Init and Damage leave no trace, and the flag passed to Death
// is dropped, so tests cannot assert on those.
class RecordingSounds : public SoldierSounds {
  public:
    SoundLog* log = nullptr;
    void Init(AudioSource&) override {}
    void Landing() override { ++log->landing; }
    void Jump() override { ++log->jump; }
    void Select() override { ++log->select; }
    void SelectGrenade() override { ++log->selectGrenade; }
    void Bomb(int32_t c) override { log->bomb.push_back(c); }
    void Death(bool) override { ++log->death; }
    void Damage() override {}
    void Kill() override { ++log->kill; }
};

// A rig that remembers what it was asked to do.
class RecordingRig : public SoldierRig {
  public:
    StatesManager* st = nullptr;
    // Both pointers keep just the latest weapon passed in; an earlier one is overwritten.
    RuntimeWeapon* equipped = nullptr;
    RuntimeWeapon* displayed = nullptr;
    int ticks = 0, destroyed = 0, fastPos = 0;
    void Init(StatesManager& s) override { st = &s; }
    void Destroy() override { ++destroyed; }
    void EquipWeapon(RuntimeWeapon& rw) override { equipped = &rw; }
    void EquipWeaponMain(RuntimeWeapon& rw) override { displayed = &rw; }
    void SetFastPos() override { ++fastPos; }
    void Tick(float) override { ++ticks; }
};

// Calls the soldier's Tick from its Update, as the input controller does.
class TickDriver : public MonoBehaviour {
  public:
    StatesManager* st = nullptr;
    bool ticking = true;
    void Update() override {
        // A dead soldier is no longer ticked, and a test can pause a living one by clearing
        // ticking. st has to be set before the first Update, as Drive does.
        if (ticking && !st->states.isDead) st->Tick(Time::deltaTime);
    }
};

class SoldierTest : public CoreTest {
  protected:
    // Fifty frames a second: Settle's default of 10 frames is 0.2 s of game time.
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        // The base set-up comes first, since the lines below create game objects and load
        // resources. Physics settings and game data are then reset so values changed by an earlier
        // test do not carry over.
        CoreTest::SetUp();
        Physics::ResetSettings();
        gameData::ResetToInitial();
        room = std::make_shared<MultiplayerRoomState>();
        room->r_manager = std::make_shared<ResourcesManager>();
        room->p_references = PlayerReferences::CreateAssets();
        room->objPool = ObjectPooler::Load("pools/objectPool");
        // A fatal check, so a missing pool file ends SetUp here and Init is not called through a
        // null pointer.
        ASSERT_TRUE(room->objPool);
        room->objPool->Init(GameObject::Create("damage markers")->transform());
        auto* match = GameObject::Create("match")->AddComponent<RecordingMatch>();
        match->log = &calls;
        match->inLobby = false;
        room->mGame = match;
        // One metre thick and centred at -0.5, so its top face is at y = 0 and heights in tests
        // read as metres above the floor. It reaches 100 m each way from the origin.
        floor = Box("floor", {0, -0.5f, 0}, {200, 1, 200});
    }
    void TearDown() override {
        CoreTest::TearDown();
        Physics::ResetSettings();
    }

    // The unchecked cast holds because SetUp stores a RecordingMatch in mGame. A test that puts
    // another controller there must not call this.
    RecordingMatch* match() const { return static_cast<RecordingMatch*>(room->mGame.get()); }

    // The box is given by its centre: a wall 4 high that stands on the floor needs y = 2. The tag
    // is what tests set to tell surfaces such as stone and wood apart.
    static GameObject* Box(const std::string& name, const Vector3& center, const Vector3& size,
                           const std::string& tag = "Untagged") {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        go->transform()->SetPosition(center);
        go->AddComponent<BoxCollider>(size);
        return go;
    }

    // Defaults describe a local soldier of class 1 at the origin with weapon id 0 in both slots.
    // Tests name just the fields they change; a second soldier should get its own netId so its
    // calls can be told apart.
    struct Setup {
        bool local = true;
        bool grimholde = false;
        int32_t cls = 1;
        int32_t netId = 1;
        bool trainingGround = false;
        Vector3 at = Vector3::zero();
        int32_t mainId = 0;
        int32_t secondaryId = 0;
    };

    // A set-up soldier standing at `at`, with recording sounds on its body.
    StatesManager* Soldier(const Setup& s) {
        GameObject* root = CreateSoldier();
        root->transform()->SetPosition(s.at);
        auto* st = root->GetComponent<StatesManager>();
        // Room, ids, class and weapon choice are all filled in before Init, which sets the soldier
        // up from them.
        st->mState = room;
        st->isLocal = s.local;
        st->NetID = s.netId;
        st->nikname = "soldier " + std::to_string(s.netId);
        st->oldClass = s.cls;
        st->character->gCl = s.cls;
        st->character->isGrimholde = s.grimholde;
        auto ids = st->w_manager.ForClass(s.cls);
        ids.mainId = s.mainId;
        ids.secondaryId = s.secondaryId;
        st->Init(s.trainingGround);
        // The non-fatal form is needed because this function returns a value, and gtest's ASSERT
        // macros work only in void functions.
        EXPECT_TRUE(st->activeModel);
        // Goes on after Init because it sits on the body model, and then takes over as the
        // soldier's audioSource.
        auto* sounds = st->activeModel->AddComponent<RecordingSounds>();
        sounds->log = &sounds_;
        st->audioSource = sounds;
        return st;
    }

    // Puts a recording rig on the soldier's body, as the rig module's component would be.
    static RecordingRig* WithRig(StatesManager* st) {
        auto* rig = st->activeModel->AddComponent<RecordingRig>();
        st->a_hook = rig;
        // Called by hand, as the rig is attached after the soldier's own Init has run.
        rig->Init(*st);
        return rig;
    }

    TickDriver* Drive(StatesManager* st) {
        auto* d = st->gameObject()->AddComponent<TickDriver>();
        d->st = st;
        return d;
    }

    // Frames of one physics step each until the soldier stands on the ground.
    static void Settle(StatesManager* st, int frames = 10) {
        for (int i = 0; i < frames; ++i)
            Engine::Step(kFrame);
        // A failed ASSERT leaves just this helper, and the calling test runs on. A dead soldier is
        // accepted too, since it need not be standing.
        ASSERT_TRUE(st->states.onGround || st->states.isDead);
        st->states.endJump = false;
    }

    // Objects the pool has made for `key`: one per effect placed.
    size_t PoolSize(std::string_view key) const {
        // An unknown key also gives 0, so a misspelt name looks the same as an effect that was
        // never placed.
        for (const Pool& p : room->objPool->pool)
            if (p.prefab == key) return p.createdObjects.size();
        return 0;
    }

    std::shared_ptr<MultiplayerRoomState> room;
    MatchLog calls;
    SoundLog sounds_;
    GameObject* floor = nullptr;
};

}  // namespace kravix
