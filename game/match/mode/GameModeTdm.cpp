/*
 * Scores a match as a race between two kill counters, in which the end of the round is also the
 * end of the match. KillPlayer raises a counter and, at the limit, names the winner and calls
 * EndRound, which sets gameEnd before the base class goes on. EndRoundInfo then shows the result,
 * and a RestartRound with gameEnd still set leaves through GameEnd.
 */
#include "game/match/mode/GameModeTdm.h"

#include "game/common/MultiplayerRoomState.h"
#include "game/match/end/MatchPrize.h"
#include "game/match/mode/BeforeStartRound.h"
#include "game/match/mode/roundsManager.h"

namespace kravix {

void GameModeTdm::ResTimeEnd(int32_t id) {
    std::shared_ptr<PlayerContainer2> p = m_room->GetPlayer(id);
    if (!p) return;
    ResetCharacter(*p);
    // Every client resets its copy of the soldier, but only the one whose local player has this id
    // goes on to the spawn position and the local events.
    if (!m_room->localPlayer || m_room->localPlayer->netID != id) return;
    SetPlayerSpawnPosition();
    if (PlayerReferences* refs = m_room->p_references.get(); refs && refs->localRespawn)
        refs->localRespawn->Raise();
    if (restartRound) restartRound->Raise();
}

void GameModeTdm::KillPlayer(bool team2) {
    // Kills relayed after the deciding one still count for the soldiers, not for the score.
    if (roundEnd || gameEnd) return;
    (team2 ? team2Win : team1Win) += 1;
    if (roundsManager* r = roundsInfo.get()) r->UpdateRounds(team1Win, team2Win);
    if (team1Win >= kKillsToWin) {
        winTeamIsGh = false;
        EndRound();
    } else if (team2Win >= kKillsToWin) {
        winTeamIsGh = true;
        EndRound();
    }
}

void GameModeTdm::StartGame() {
    MultiplayerGameMode::StartGame();
    if (BeforeStartRound* a = textManager.get()) a->StartTdm();
}

void GameModeTdm::EndRound() {
    gameEnd = true;
    MultiplayerGameMode::EndRound();
}

void GameModeTdm::EndRoundInfo() {
    BeforeStartRound* a = textManager.get();
    if (team1Count > 0 && team2Count > 0) {
        // Worked out again from the totals, since a round ended by the clock has not passed the
        // limit in KillPlayer: 120 to 131 gives true.
        winTeamIsGh = team1Win < team2Win;
        if (a) a->EndForTdm(team1Win, team2Win, LocalWon(), timerEnd);
    } else if (a) {
        a->EndForTdm();
    }
    MultiplayerGameMode::EndRoundInfo();
}

void GameModeTdm::AddPrize() {
    const MatchPrize p = TdmPrize(timer->timer_actual->value, LocalWon());
    PayPrize(p.xp, p.vb, p.kr, p.cr);
}

void GameModeTdm::RestartRound() {
    if (gameEnd) {
        GameEnd();
        return;
    }
    MultiplayerGameMode::RestartRound();
    if (restartRound) restartRound->Raise();
    if (BeforeStartRound* a = textManager.get()) a->SetForTdm();
}

}  // namespace kravix
