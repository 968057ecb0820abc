#pragma once
// The referee of one match: it takes the room record when the scene starts, counts the teams as
// soldiers register, puts every player on his team's column of the scoreboard, starts the match
// and its rounds on the master's word, keeps the clock in step, and applies every call that
// changes a soldier's life (damage, heals, armour, revives, class changes, the end of a death)
// in the order the server relays them, once each call has passed its checks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/common/GameEvent.h"
#include "game/common/MatchController.h"
#include "game/match/mode/CallGuard.h"
#include "game/profile/CareerStats.h"
#include "services/ads/LeaveAd.h"
#include "services/net/client/ClientListener.h"

namespace kravix {

class NetworkSystem;
class Transform;
class KillBar;
class Sprite;
class StatesManager;
class mina;
class BeforeStartRound;
class roundsManager;
class EndGameUI;
struct PlayerContainer2;

// The scene's networked id of the match controller, the target of the match's remote calls.
inline constexpr int32_t kMatchObjectId = 1;

class MultiplayerGameMode : public MatchController, public net::ClientListener {
  public:
    // The scoreboard's columns of rows: team 1 (Vortane) and team 2 (Grimholde).
    Ref<Transform> team1Rows;
    Ref<Transform> team2Rows;
    // Where the other players' name plates go (a screen canvas); none, no plates.
    Ref<Transform> plates;
    Ref<KillBar> killBar;
    // The feed's icons of a revive line and of a death without a weapon.
    std::shared_ptr<Sprite> resIcon;
    std::shared_ptr<Sprite> suicideIcon;
    std::shared_ptr<GameEvent> restartRound = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> startRound = std::make_shared<GameEvent>();
    // The spawn groups of the two teams: child i is the spawn point of the side's slot i.
    Ref<Transform> spawnPos1;
    Ref<Transform> spawnPos2;
    std::shared_ptr<GameEvent> startMatch = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> endRound = std::make_shared<GameEvent>();
    // The local death panel: the revive countdown first, the spectating view second.
    Ref<GameObject> deathBar;
    // The live explosives' entries come from storage kept in the mode: a match lays and throws
    // them all the time, and a few hundred live at once take nothing from the heap.
    std::array<std::byte, 16384> explosiveBytes{};
    std::pmr::monotonic_buffer_resource explosiveBuffer{explosiveBytes.data(),
                                                        explosiveBytes.size()};
    std::pmr::unsynchronized_pool_resource explosiveEntries{&explosiveBuffer};
    // The live explosives by id (owner's actor number × 100 + 0..98).
    std::pmr::map<int32_t, Ref<mina>> minas{&explosiveEntries};
    std::pmr::map<int32_t, Ref<mina>> grenades{&explosiveEntries};
    // The room service this scene plays through; the shared one when none is set.
    NetworkSystem* network = nullptr;
    // The round announcer, the score display and the result screen; each may be absent.
    Ref<BeforeStartRound> textManager;
    Ref<roundsManager> roundsInfo;
    Ref<EndGameUI> endGameUI;
    std::shared_ptr<GameEvent> endGame = std::make_shared<GameEvent>();
    // The end-of-match advertisement on the way back to the menu.
    LeaveAd exitAd;
    // Team 2 attacks (plants) in plant-the-bomb.
    bool plantedIsGh = false;
    // The bomb marker points at the loose bomb.
    bool checkBomb = false;
    // Bombs the local player planted that exploded.
    int32_t bombExpCount = 0;
    Vector3 bombPos;
    // Seconds between the end of a round and the master's call for the next one; after it and
    // `endGrace` more, a client whose match has ended shows the results by itself.
    float roundPause = 5.0f;
    float endGrace = 5.0f;
    // The profile folder the match end pays into; empty: the process's own.
    std::filesystem::path profileDir;

    int32_t team1Win = 0;
    int32_t team2Win = 0;
    bool waitStart = false;
    bool winTeamIsGh = false;
    bool timerEnd = false;
    // Seconds of the pre-round countdown and of a round when the map names none.
    int32_t countdown = 5;
    int32_t roundTime = 300;
    // How fast this device's clock runs against true time; the match clock ticks on it, and the
    // master's synchronisations pull a clock that drifts back into step.
    float clockRate = 1.0f;
    // The most a synchronisation is taken to have been held up on the way (resent after a loss),
    // and the most a clock is taken to gain on the master's between two of them.
    static constexpr double kMaxSyncDelay = 3.0;
    static constexpr double kRateSlack = 0.4;
    // Synchronisations whose spacing tells how fast this clock runs against the master's.
    static constexpr int kSyncHistory = 3;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Puts the local soldier on his slot's spawn point, his capsule off while he is moved.
    void SetPlayerSpawnPosition() override;
    void InitPlayerUI(int32_t n, bool local) override;
    void CheckPlayerCount() override;
    void BroadcastStartMatch() override;
    void OnRemoteCall(const net::RemoteCall& call) override;
    void OnPlayerLeftRoom(const net::Player& p) override;
    void OnLeftRoom() override;
    void OnDisconnected(net::DisconnectCause cause) override;

    void SendDamage(float d, int32_t kID, uint8_t wType, int32_t killType, int32_t dID) override;
    void SendChangeGameClass(int32_t cl, int32_t netId) override;
    void SendRes(int32_t reserId, int32_t deatherId) override;
    void SendAddHp(int32_t hp, int32_t rId, int32_t netId) override;
    void SendAddBr(int32_t hp, int32_t rId, int32_t netId) override;
    void SendEnd(int32_t id) override;
    // The bomb's calls, sent by the local player's controls.
    void PickupBomb();
    void StartSetupBomb(int32_t id);
    void CallCanselSetupBomb(int32_t id, bool allend, const Vector3& p, const Vector3& a);
    void BombDropClick(const Vector3& p, const Vector3& a);

    // Explosives: the senders, and what every client does with the calls.
    void ExpMina(int32_t minaId, bool walk) override;
    void SetupMina(const Vector3& pos, const Vector3& ang, int32_t p, int32_t m) override;
    void Grenade(const Vector3& pos, const Vector3& s, int32_t p, int32_t g) override;
    void ExpGrenade(int32_t g, const Vector3& pos) override;
    void ExpGrenadeMini(int32_t p, const Vector3& pos) override;
    bool HasMina(int32_t id) const override { return minas.count(id) > 0; }
    bool HasGrenade(int32_t id) const override { return grenades.count(id) > 0; }
    bool GrenadePosition(int32_t id, Vector3& pos) const override;
    void RPC_SetupMina(const Vector3& pos, const Vector3& ang, int32_t netId, int32_t minaId);
    void RPC_Grenade(const Vector3& pos, const Vector3& strength, int32_t netId, int32_t gId);
    void RPC_MinaWalk(int32_t id);
    void RPC_MinaEnd(int32_t id);
    void RPC_GrenadeEnd(int32_t id, const Vector3& pos);
    void RPC_GrenadeEndMini(int32_t id, const Vector3& pos);
    // The local soldier's share of an explosion at `mPos`: "Damage" when the blast reaches him,
    // and an arrow from `m` (when given) on his screen.
    void AddExpDamage(bool isMina, int32_t pId, const Vector3& mPos, Transform* m);
    void ClearMinas();
    void ClearMina(int32_t pId) override;
    void KillKameraDeact() override;

    // The clock's events.
    void TimerChange();
    void SyncTimer();
    void TimerZero();
    // Master only: after the pause at the end of a round.
    void WaitForNewRound();
    void ResetCharacter(PlayerContainer2& pc);
    // An arrow on the local player's screen towards `t`, who hit the local soldier `p`.
    void CreateDamage(Transform* t, Transform* p);
    // A kill-feed line; without a weapon icon it shows the suicide icon. Nicknames come from the
    // wire and are shown as text only.
    void AddKill(std::string_view killer, std::string_view deather, int32_t kT, int32_t dT,
                 std::shared_ptr<Sprite> weap, bool head);
    // A revive line.
    void AddKill(std::string_view killer, std::string_view deather, int32_t kT, int32_t dT);

    // What the modes override.
    virtual void RestartRound();
    virtual void StartGame();
    virtual void EndRound();
    virtual void EndRoundInfo();
    virtual void KillPlayer(bool /*team2*/) {}
    virtual void ResTimeEnd(int32_t /*id*/) {}
    virtual void CheckTimerState();
    virtual void BombPickup(int32_t /*i*/) {}
    virtual void SetupBomb(int32_t /*id*/) {}
    virtual void AddPrize() {}

    // The match end: results, podium, statistics and prizes, once per match.
    void GameEnd();
    bool gameEnded() const { return gameEnded_; }
    // Pays a prize into the profile (experience through the rank checker) and saves it.
    bool PayPrize(int32_t xp, int32_t vb, int32_t kr, int32_t cr);
    void ExitClick();
    void HandleOnAdClosed();
    // The winners on the podium, from the fewest points to the most (after GameEnd).
    const std::vector<int32_t>& podium() const { return podium_; }

    const CallGuard& guard() const { return *guard_; }

  protected:
    bool IsLocal(int32_t id) const;
    // The local player's team won the round or the match.
    bool LocalWon() const;
    // Puts the local soldier on his slot's point of `group`, his capsule off while he is moved.
    void SpawnIn(Transform* group);
    // An explosion told after the round has ended still hurts (the bomb's blast ends it).
    virtual bool DamageAfterRound(int32_t /*killType*/) const { return false; }
    // Who took the bomb last; only he may drop it.
    int32_t carrier_ = -1;

  private:
    bool IsMaster() const;
    Routine RoundPause();
    void OnBombCall(const std::string& m, const net::ValueArray& a, int32_t from);
    void AddMatchToStats();
    // The local soldier's counters as the match ended, kept in case his soldier goes with the
    // room before the results are written.
    void KeepEndStats();
    void LeaveToMenu();
    // The arguments are copied into the client's own call buffer: nothing is allocated per call.
    void Send(const char* method, std::initializer_list<net::Value> args) {
        Send(method, std::span<const net::Value>(args.begin(), args.size()));
    }
    void Send(const char* method, std::span<const net::Value> args);
    void OnDamage(float d, int32_t kID, uint8_t wType, int32_t killType, int32_t dID);
    void OnHeal(int32_t hp, int32_t rId, int32_t netId, bool armour);
    void OnRes(int32_t reserId, int32_t deatherId);
    void OnEnd(int32_t id);
    void OnEndRound(const net::ValueArray& a);
    void Kill(StatesManager& victim, PlayerContainer2& vp, StatesManager& killer,
              const PlayerContainer2& kp, uint8_t wType, int32_t killType);
    int32_t FeedSide(const PlayerContainer2& p) const;
    bool TeamMate(const PlayerContainer2& p) const;

    // The explosive calls; anything else is ignored.
    void ExplosiveCall(const net::RemoteCall& call);
    Routine MinaInvoke(int32_t id);
    // The local player's own soldier, or null.
    StatesManager* LocalSoldier() const;
    // Takes the master's clock from a synchronisation, less what it is later than the last one.
    void TakeTime(int32_t value, int32_t from);

    bool listening_ = false;
    bool gameEnded_ = false;
    std::vector<int32_t> podium_;
    std::optional<MatchStats> endStats_;
    std::unique_ptr<CallGuard> guard_;
    // This device's clock (seconds since the scene started) and the last synchronisation taken.
    double ownTime_ = 0.0;
    int32_t syncValue_ = -1;
    double syncAt_ = 0.0;
    // How much longer than the master's time between them the last synchronisations took here,
    // oldest first.
    std::array<double, kSyncHistory> syncExtras_{};
    int syncCount_ = 0;
};

}  // namespace kravix
