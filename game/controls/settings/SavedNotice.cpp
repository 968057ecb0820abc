/*
 * Shows the notice and fades it out in a coroutine, restarting the fade when it is played again.
 */
#include "game/controls/settings/SavedNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace kravix {

void SavedNotice::Play() {
    gameObject()->SetActive(true);
    if (!gameObject()->activeInHierarchy()) return;
    // Ends a fade still running, so that two do not drive the same alpha.
    StopCoroutine("fade");
    StartCoroutine(Fade(), "fade");
}

Routine SavedNotice::Fade() {
    playing_ = true;
    CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    for (float t = 0.0f; t < duration; t += Time::unscaledDeltaTime) {
        // Halfway, at 0.75 of 1.5 seconds, alpha is 0.5. A zero duration skips the loop, so
        // nothing divides by it.
        group->alpha = 1.0f - t / duration;
        co_await NextFrame{};
    }
    playing_ = false;
    gameObject()->SetActive(false);
}

}  // namespace kravix
