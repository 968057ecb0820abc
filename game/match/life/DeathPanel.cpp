/*
 * Builds the death panel and runs its revive countdown. The builder makes two views under one bar,
 * the revive view and the spectating view, and hands the timer label and the button to the
 * component. Died and Back then start and stop a named coroutine that writes into that label.
 */
#include "game/match/life/DeathPanel.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/match/lobby/LobbySprites.h"
#include "game/match/lobby/LobbyTexts.h"

namespace kravix {
namespace {

// The countdown's red, and the accent of the primary action.
const Color kCountdown(239.0f / 255.0f, 41.0f / 255.0f, 38.0f / 255.0f, 1.0f);
const Color kAccent(1.0f, 68.0f / 255.0f, 0.0f, 1.0f);

}  // namespace

// A countdown still running is stopped first, otherwise two of them would write different numbers
// into the same label. The name must be the same in all three places where it is used.
void DeathPanel::Died(int32_t window) {
    StopCoroutine("Countdown");
    StartCoroutine(Countdown(window), "Countdown");
}

// Stops the counting but leaves the last number in the label and does not touch the panel's
// visibility.
void DeathPanel::Back() {
    StopCoroutine("Countdown");
}

Routine DeathPanel::Countdown(int32_t window) {
    // As the revive window: R for the first two seconds, then down to 0.
    if (Text* t = timerD.get()) t->SetText(std::to_string(window));
    // The first tick writes `window` again, so that number stays for two seconds. For a window of
    // 3 the label reads 3, 3, 2, 1, 0 at seconds 0 to 4.
    int32_t i = window;
    while (i >= 0) {
        co_await WaitForSeconds{1.0f};
        // Looked up again after each wait, because the label may have gone in the meantime.
        if (Text* t = timerD.get()) t->SetText(std::to_string(i));
        i -= 1;
    }
}

DeathPanel* BuildDeathPanel(Transform* canvas, std::function<void()> watchNext) {
    RectTransform* holder = UiFactory::CreateRect("deathPanel", canvas, {0, 0}, {1920, 1080});
    holder->Stretch();
    auto* panel = holder->gameObject()->AddComponent<DeathPanel>();
    // Above the crosshair and below the scores, clear of the health bar, the ammunition and the
    // kill feed.
    Image* bar =
        UiFactory::CreateImage("deathBar", holder->transform(), {0, 120}, {660, 190}, LobbyPanel());
    panel->bar = bar->gameObject();

    // Created before the spectating view, which makes it child 0 of the bar; swapping the two
    // blocks would swap the views.
    RectTransform* wait = UiFactory::CreateRect("respawn", bar->transform(), {0, 0}, {660, 190});
    UiFactory::CreateText("title", wait->transform(), {0, 52}, {620, 56},
                          Lang("Вы погибли", "You were killed"), 40);
    UiFactory::CreateText("hint", wait->transform(), {-70, -34}, {460, 50},
                          Lang("Медик может вас поднять", "A medic can revive you"), 28);
    Text* timer = UiFactory::CreateText("timerD", wait->transform(), {235, -34}, {120, 70}, "", 52);
    timer->color = kCountdown;
    panel->timerD = timer;

    RectTransform* watch = UiFactory::CreateRect("spectate", bar->transform(), {0, 0}, {660, 190});
    UiFactory::CreateText("title", watch->transform(), {0, 52}, {620, 56},
                          Lang("Наблюдение за союзником", "Watching a team mate"), 36);
    Button* next = UiFactory::CreateButton("next", watch->transform(), {0, -38}, {300, 74},
                                           Lang("Следующий", "Next"));
    if (auto* img = next->gameObject()->GetComponent<Image>()) img->color = kAccent;
    if (Transform* label = next->transform()->Find("Text"))
        if (auto* text = label->gameObject()->GetComponent<Text>()) text->color = Color::white();
    // watchNext is moved into the listener and must not be used after this line.
    next->onClick.AddListener(std::move(watchNext));
    panel->next = next;
    watch->gameObject()->SetActive(false);

    // Hides the bar alone. The holder with the component stays active, and the revive view is the
    // one that appears when the bar is switched on.
    bar->gameObject()->SetActive(false);
    return panel;
}

}  // namespace kravix
