#pragma once
// Four players on a flat field in a started match: two teams of two, soldiers put where a test
// wants them, and the player's own view (controls, camera, death panel) on one client.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/input/InputHandler.h"
#include "game/match/maps/MatchSceneBuilder.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/profile/gameData.h"
#include "game/scenes/MatchLife.h"
#include "game/scenes/PlayerView.h"
#include "tests/integration/MatchRoom.h"

namespace kravix::test {

class FieldRoom : public MatchRoom {
  protected:
    // Every player of class `cls` (they share one profile here); on the map's own world when
    // `world` is set, else on a bare field.
    void StartField(int32_t cls = 1, uint8_t mapCode = 0, bool world = false) {
        gameData::gameClass = cls;
        if (world) {
            scene = BuildMatchScene(mapCode);
        } else {
            GameObject* ground = GameObject::Create("ground");
            ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
            ground->AddComponent<BoxCollider>(Vector3(400.0f, 1.0f, 400.0f));
        }
        for (int i = 0; i < 4; ++i)
            ps.push_back(&AddPlayer());
        FillAndStart("field", mapCode);
        for (Player* a : ps)
            for (Player* b : ps)
                if (a != b && Team(*a) == Team(*b) && !mates.first) mates = {a, b};
        for (Player* p : ps)
            if (Team(*p) != Team(*mates.first))
                (enemies.first ? enemies.second : enemies.first) = p;
        ASSERT_TRUE(mates.first && mates.second && enemies.first && enemies.second);
    }
    static bool Team(Player& p) { return p.room().localPlayer->isGrimholde; }
    static StatesManager* SoldierOf(Player& on, Player& owner) {
        auto p = on.room().GetPlayer(owner.actor());
        return p ? p->states.get() : nullptr;
    }
    static MultiplayerGameMode& Game(Player& p) { return *p.entry.game; }
    bool Everywhere(const std::function<bool(Player&)>& f) {
        for (Player* p : ps)
            if (!f(*p)) return false;
        return true;
    }
    // Puts `p`'s soldier at `at`, facing +z, and waits until every client shows him there.
    void Place(Player& p, const Vector3& at, const Quaternion& facing = Quaternion::identity()) {
        StatesManager* own = SoldierOf(p, p);
        own->transform()->SetPositionAndRotation(at, facing);
        ASSERT_TRUE(RunUntil([&] {
            return Everywhere([&](Player& o) {
                return Vector3::Distance(SoldierOf(o, p)->transform()->position(), at) < 0.05f;
            });
        }));
    }
    // `seconds` of game time in frames of `frame` seconds (RunFor counts real time, which the
    // frames outrun).
    static void Play(float seconds, float frame = 1.0f / 60.0f) {
        const int n = static_cast<int>(seconds / frame + 0.5f);
        for (int i = 0; i < n; ++i) {
            Engine::Step(frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The controls, camera and death panel of `p`, driving his soldier.
    PlayerView& ViewOf(Player& p) {
        view = BuildPlayerView(p.room());
        view.input->mGame = p.entry.game.get();
        WireMatchLife(p.entry, view);
        EXPECT_TRUE(RunUntil([&] { return view.input->isInit; }));
        return view;
    }

    MatchScene scene;
    std::pair<Player*, Player*> mates{nullptr, nullptr};
    std::pair<Player*, Player*> enemies{nullptr, nullptr};
    PlayerView view;
};

}  // namespace kravix::test
