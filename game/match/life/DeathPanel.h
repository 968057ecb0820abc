#pragma once
// The local player's death panel, shown when the kill camera ends: the revive countdown first
// (its first child), the spectating view second, with the button that watches the next living
// team mate. The countdown runs from the death on, as the soldier's own revive window does.
#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace kravix {

class DeathPanel : public MonoBehaviour {
  public:
    // The panel the match controller shows (`deathBar`); this component sits on its parent so
    // that the countdown runs while the panel is hidden.
    Ref<GameObject> bar;
    Ref<Text> timerD;
    Ref<Button> next;

    // The local soldier died with `window` seconds to be revived.
    void Died(int32_t window);
    // He is back: the countdown stops.
    void Back();

  private:
    Routine Countdown(int32_t window);
};

// Builds the panel on `canvas`, hidden; `watchNext` runs on the spectating button.
DeathPanel* BuildDeathPanel(Transform* canvas, std::function<void()> watchNext);

}  // namespace kravix
