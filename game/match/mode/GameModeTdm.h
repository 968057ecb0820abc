#pragma once
// Team deathmatch: one long round, won by the first team to 150 kills or by the higher total
// when the clock runs out; the dead come back at their spawn point when their countdown ends.
#include "game/match/room/MultiplayerGameMode.h"

namespace kravix {

class GameModeTdm : public MultiplayerGameMode {
  public:
    static constexpr int32_t kKillsToWin = 150;

    void ResTimeEnd(int32_t id) override;
    void KillPlayer(bool team2) override;
    void StartGame() override;
    void EndRound() override;
    void EndRoundInfo() override;
    void AddPrize() override;
    void RestartRound() override;
};

}  // namespace kravix
