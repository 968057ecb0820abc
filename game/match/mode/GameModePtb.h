#pragma once
// Plant-the-bomb: rounds until a team has won the map's number of them. The attackers carry the
// bomb to one of the two sites and plant it; the defenders stop them or defuse it. The sides
// change after every third round.
#include "engine/core/Ref.h"
#include "game/match/room/MultiplayerGameMode.h"

namespace kravix {

class bomb;
class WayPoints;

class GameModePtb : public MultiplayerGameMode {
  public:
    Ref<bomb> bomba;
    // The attackers' marker on the bomb, its carrier's head or the planted bomb; the scene's.
    Ref<WayPoints> bombWaypoint;
    std::shared_ptr<GameEvent> bombaPickuped = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> localSetupBomb = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> localCanselSetupBomb = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> localEndSetupBomb = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> boom = std::make_shared<GameEvent>();
    bool imBombActivated = false;
    // The bomb sites; a plant must be within reach of one of them. None: anywhere.
    Ref<Transform> plant1;
    Ref<Transform> plant2;

    // The bomb's clock once it is planted; the reach of a site for planting, and the slack
    // allowed for the planter's shown position lagging behind his own.
    static constexpr int32_t kBombTime = 50;
    static constexpr float kSiteReach = 4.0f;
    static constexpr float kReachSlack = 3.0f;
    // Where the bomb sits in the planter's right hand.
    static constexpr Vector3 kHandPos{-0.194f, 0.033f, 0.084f};
    static constexpr Vector3 kHandEuler{-73.0f, 191.75f, -71.37f};
    // How far above the bomb and above the carrier's head the marker floats.
    static constexpr float kMarkerOverBomb = 0.45f;
    static constexpr float kMarkerOverHead = 0.6f;

    void Awake() override;

    void SetPlayerSpawnPosition() override;
    void KillKameraDeact() override;
    void ResTimeEnd(int32_t id) override;
    void KillPlayer(bool team2) override;
    void StartGame() override;
    void EndRound() override;
    void EndRoundInfo() override;
    void BombPickup(int32_t i) override;
    void BombDrop(const Vector3& p, const Vector3& a) override;
    void AddPrize() override;
    void RestartRound() override;
    void SetupBomb(int32_t id) override;
    void CanselSetupBomb(int32_t id, bool end, const Vector3& pos, const Vector3& ang) override;

    // The local player is on the attacking side.
    bool LocalAttacks() const;
    // A completed plant at `pos` is by a site.
    bool BySite(const Vector3& pos) const;
    // Who planted the bomb of this round; -1 before a plant.
    int32_t planter() const { return planter_; }

  protected:
    bool DamageAfterRound(int32_t killType) const override;

  private:
    void Win(bool team2);
    void BombToController();
    void Blast();
    // The marker on the loose or planted bomb, on the carrier `i`, or hidden.
    void MarkBomb();
    void MarkCarrier(int32_t i, StatesManager& st);
    void HideMarker();
    // The death panel's first child (the revive countdown) or its second (spectating).
    void ShowDeathView(int child);
    // Set once this round has a winner here, so a second wipe-out or the clock does not score
    // again before the master's result arrives.
    bool decided_ = false;
    bool blastOpen_ = false;
    int32_t planter_ = -1;
    // The local player's body went this round: he only watches until the next.
    bool bodyGone_ = false;
};

}  // namespace kravix
