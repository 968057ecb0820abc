#pragma once
// The result screen: the two teams' columns of result lines, the podium in the world where the
// best of the winners stand, the camera's move onto it, and the panel with the prizes and the
// exit, shown after a short wait.
#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/match/end/MatchPrize.h"

namespace kravix {

class EndGameUI : public MonoBehaviour {
  public:
    // The result columns of team 1 and team 2; their parent is the result panel.
    Ref<RectTransform> vtP;
    Ref<RectTransform> ghP;
    // The podium: children 0 to 4 are the five places, 4 the highest.
    Ref<Transform> winPos;
    Ref<Button> exit;
    // Seconds before the panel shows, and then before the exit does.
    float panelDelay = 5.0f;
    float exitDelay = 5.0f;

    void Update() override;
    // Team 2 won: its column goes to the left.
    void SwapColumns();
    // The columns as the winner wants them, and the camera onto the podium.
    void StartAnim(bool vt);
    void PrintPrize(int32_t p1, int32_t p2, int32_t p3, int32_t p4);
    Routine WaitForPanel();
    // A result line inside `row` (a scoreboard row now in a result column).
    void AddResultLine(Transform* row, const ResultCounters& c);

    GameObject* panel() const;
    // The fourth child of the panel: the exit control first, the prize texts at 6 to 9.
    Transform* bottom() const;

  private:
    Routine CamAnim();
};

// The result screen on `canvas`, hidden; the podium in the world at `podiumAt` facing `facing`
// (a unit vector along the ground).
EndGameUI* BuildEndGameUI(Transform* canvas, const Vector3& podiumAt, const Vector3& facing);

}  // namespace kravix
