// The match end on the match controller: the result screen, the podium, the career statistics
// and the prizes, paid and saved before anything of it shows; then the exit to the main menu.
#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/character/rig/AnimatorHook.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/match/end/EndGameUI.h"
#include "game/match/end/MatchPrize.h"
#include "game/match/end/ProfileScope.h"
#include "game/match/mode/BeforeStartRound.h"
#include "game/match/room/MultiplayerControllerHook.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/NetworkSystem.h"
#include "game/match/scenes/SessionManager.h"
#include "game/profile/CareerStats.h"
#include "game/profile/DataSaver.h"
#include "game/profile/gameData.h"
#include "game/profile/xpChecker.h"

namespace kravix {
namespace {

constexpr std::string_view kMainScene = "main";
// Limits both the placing loop and podium_, so the numbers kept there match the soldiers who got
// EndGame(true).
constexpr size_t kPodiumPlaces = 5;

// Filled by position, so this list must follow the field order of ResultCounters. Two counters
// swapped here would still compile and would quietly change both the result lines and the podium
// points.
ResultCounters Counters(const StatesManager& st) {
    return {st.kills,        st.killsForGame,   st.death,         st.killsInHead,
            st.killsInSlide, st.killsMina,      st.countRes,      st.countAddHp,
            st.countAddBr,   st.bombSetupCount, st.bombDeactCount};
}

// Adds without passing the int32 range: a profile never wraps into the negative.
int32_t Add(int32_t a, int32_t b) {
    // The sum is taken in 64 bits and then clamped: INT32_MAX plus 5 stays INT32_MAX, where a
    // 32-bit sum would overflow, which is undefined for signed integers.
    const int64_t s = int64_t{a} + b;
    return static_cast<int32_t>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
}

}  // namespace

// Does nothing until gameEnd is set. It stores the local counters early, so that a later
// KeepEndStats that no longer finds the local soldier still leaves this copy to be booked.
void MultiplayerGameMode::EndRoundInfo() {
    if (!gameEnd) return;
    KeepEndStats();
    exitAd.Request();
}

// Runs once: gameEnded_ turns a repeated call into a no-op, so the prize is not paid twice. It
// sorts the players into losers and winners, ranks the winners, leaves the room, places the
// soldiers, starts the screen, and last of all opens the profile and pays.
void MultiplayerGameMode::GameEnd() {
    if (gameEnded_) return;
    gameEnded_ = true;
    gameEnd = true;
    timer->isStopped = true;
    EndGameUI* ui = endGameUI.get();
    // Strictly fewer wins for team 1. With equal scores the columns stay, which agrees with
    // StartAnim below getting true for team1Win >= team2Win.
    if (ui && team1Win < team2Win) ui->SwapColumns();
    std::vector<PlayerContainer2*> winners;
    std::vector<int64_t> points;
    for (const auto& p : m_room->all_players) {
        StatesManager* st = p ? p->states.get() : nullptr;
        if (!st) continue;
        if (auto* rig = dynamic_cast<AnimatorHook*>(st->a_hook.get())) rig->Deact();
        if (playerInfoTab* row = p->infoTab.get()) {
            row->ResetPLayer();
            if (row->killsText) row->killsText->gameObject()->SetActive(false);
            if (ui && ui->vtP && ui->ghP) {
                Transform* column = (p->isGrimholde ? ui->ghP : ui->vtP)->transform();
                // The row is moved before AddResultLine, which expects a row that is already in a
                // result column. The scale is set again because the row now has another parent.
                row->transform()->SetParent(column, false);
                row->transform()->SetLocalScale(Vector3::one());
                ui->AddResultLine(row->transform(), Counters(*st));
            }
        }
        // The losers finish at once. The winners are collected first, since their EndGame call
        // depends on their place in the ranking.
        if (p->isGrimholde != winTeamIsGh) {
            st->EndGame(false);
        } else {
            winners.push_back(p.get());
        }
        // The soldiers stay as scenery: nothing drives them from the room any more.
        if (auto* hook = st->gameObject()->GetComponent<MultiplayerControllerHook>())
            Object::Destroy(hook);
    }
    // Equal points keep the order of the players' numbers, which every client shares: the
    // room's list is in each client's order of arrival.
    std::sort(
        winners.begin(), winners.end(),
        [](const PlayerContainer2* a, const PlayerContainer2* b) { return a->netID < b->netID; });
    // Filled after the sort, so points[i] belongs to winners[i]. The indices from PodiumOrder are
    // used on winners and rely on this pairing. The states were checked for null before a player
    // entered the list.
    for (const PlayerContainer2* w : winners)
        points.push_back(PodiumPoints(Counters(*w->states)));
    if (network) {
        // The objects are released before the room is left, and both come before the soldiers are
        // moved to the podium.
        network->ReleaseObjects();
        if (network->client().InRoom()) network->client().LeaveRoom(true);
    }
    const std::vector<size_t> order = PodiumOrder(points);
    Transform* podium = ui ? ui->winPos.get() : nullptr;
    for (size_t k = 0; k < order.size(); ++k) {
        StatesManager* st = winners[order[k]]->states.get();
        if (k >= kPodiumPlaces) {
            st->EndGame(false);
            continue;
        }
        // With no podium, or one with too few children, the soldier stays where he is but still
        // gets EndGame(true).
        if (podium && static_cast<int>(k) < podium->childCount()) {
            const Transform* place = podium->GetChild(static_cast<int>(k));
            st->transform()->SetPositionAndRotation(place->position(), place->rotation());
        }
        st->EndGame(true);
        if (st->statusBar) st->statusBar->gameObject()->SetActive(true);
    }
    // The entries are netIDs in the order of the places, so index k here is child k of the podium.
    podium_.clear();
    for (size_t k = 0; k < order.size() && k < kPodiumPlaces; ++k)
        podium_.push_back(winners[order[k]]->netID);
    if (endGame) endGame->Raise();
    if (BeforeStartRound* a = textManager.get()) a->EndGame(team1Win, team2Win, winTeamIsGh);
    if (ui) {
        ui->StartAnim(team1Win >= team2Win);
        ui->StartCoroutine(ui->WaitForPanel(), "WaitForPanel");
    }
    // Paid and saved now, before the panel shows: nothing that happens to the room later can
    // take it away.
    ProfileScope profile(profileDir);
    // An empty profileDir leaves ok() true and pays into the process's own profile. When the given
    // folder can't be read, neither prize nor statistics are booked. Both calls must stay inside
    // the life of `profile`, whose destructor puts the former profile back.
    if (!profile.ok()) return;
    AddPrize();
    AddMatchToStats();
}

// Changes the profile in memory, saves it and then prints the amounts. The result tells whether
// the save succeeded; the amounts are printed either way.
bool MultiplayerGameMode::PayPrize(int32_t xp, int32_t vb, int32_t kr, int32_t cr) {
    xpChecker::checkXP(xp);
    gameData::vb = Add(gameData::vb, vb);
    gameData::kr = Add(gameData::kr, kr);
    gameData::cr = Add(gameData::cr, cr);
    const bool saved = DataSaver::Save();
    if (EndGameUI* ui = endGameUI.get()) ui->PrintPrize(xp, vb, kr, cr);
    return saved;
}

// Without a local player or his states it returns early and leaves endStats_ as it was, so
// counters kept earlier survive. It sets neither bombExpCount nor won.
void MultiplayerGameMode::KeepEndStats() {
    const PlayerContainer2* local = m_room->localPlayer.get();
    const StatesManager* st = local ? local->states.get() : nullptr;
    if (!st) return;
    MatchStats m;
    m.kills = st->kills;
    m.killsInHead = st->killsInHead;
    m.killsInSlide = st->killsInSlide;
    m.killsMina = st->killsMina;
    m.death = st->death;
    m.countRes = st->countRes;
    m.countAddHp = st->countAddHp;
    m.countAddBr = st->countAddBr;
    m.bombSetupCount = st->bombSetupCount;
    m.bombDeactCount = st->bombDeactCount;
    endStats_ = m;
}

// Refreshes the counters if the local soldier is still there, otherwise uses those kept before;
// with neither, nothing is booked. The two remaining values go into a copy, so endStats_ stays as
// it was kept.
void MultiplayerGameMode::AddMatchToStats() {
    KeepEndStats();
    if (!endStats_) return;
    MatchStats m = *endStats_;
    m.bombExpCount = bombExpCount;
    m.won = LocalWon();
    // The qualifier is needed: inside this method the plain name finds the member, which takes no
    // arguments and hides the free function.
    kravix::AddMatchToStats(m);
}

// The callback captures `this`, so the controller has to be alive whenever exitAd runs it.
void MultiplayerGameMode::ExitClick() {
    exitAd.Leave([this] { LeaveToMenu(); });
}

void MultiplayerGameMode::HandleOnAdClosed() {
    exitAd.Closed();
}

// Goes through the session manager when there is one, and otherwise loads the scene directly.
void MultiplayerGameMode::LeaveToMenu() {
    if (SessionManager* s = SessionManager::singleton())
        s->LoadSceneAsyncSingle(kMainScene);
    else
        SceneManager::LoadSceneAsync(kMainScene);
}

}  // namespace kravix
