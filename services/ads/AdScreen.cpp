/*
 * Draws the panel that covers the game while an advertisement runs. Open builds the canvas,
 * attaches the component to its root and wires the button; the caller then passes the time left to
 * Show again and again. Show decides when closing is allowed by switching the button on or off. A
 * click only reports through onClose, and the panel stays up until Close is called.
 */
#include "services/ads/AdScreen.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiFactory.h"

namespace kravix {
namespace {

// Rounds up, so 4.2 reads as 5 and 0.2 still as 1; zero appears only when no time is left.
// Negative input counts as zero.
std::string Seconds(float remaining) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, remaining)))) + " с";
}

// With anchor and pivot on the same point, the position is the gap between that point of the
// parent and the same point of the element. For {1, 1} and {-40, -40} the close button stays 40
// units inside the top right corner at any screen size.
void Pin(RectTransform* rt, Vector2 anchor, Vector2 position) {
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->SetAnchoredPosition(position);
}

}  // namespace

AdScreen* AdScreen::Open(AdFormat format, std::string_view adUnitId,
                         std::function<void()> onClose) {
    Canvas* canvas = UiFactory::CreateCanvas("TestAd", kSortingOrder);
    GameObject* root = canvas->gameObject();
    // Without this a scene load would take the panel down, and AdsSystem treats a vanished panel
    // as a closed advertisement.
    SceneManager::DontDestroyOnLoad(root);
    Transform* t = root->transform();

    Image* back =
        UiFactory::CreateImage("Background", t, {}, {}, nullptr, Color(0.05f, 0.05f, 0.08f, 0.96f));
    // The background fills the canvas and, unlike the labels and the creative, keeps its raycast
    // setting, so it catches the pointer before the game does.
    back->rectTransform()->Stretch();

    Text* mark = UiFactory::CreateText("Mark", t, {}, {900, 90}, "Тестовая реклама", 64);
    mark->color = Color(1.0f, 68.0f / 255.0f, 0.0f, 1.0f);
    mark->raycastTarget = false;
    Pin(mark->rectTransform(), {0.5f, 1.0f}, {0, -60});

    const bool rewarded = format == AdFormat::Rewarded;
    Text* kind =
        UiFactory::CreateText("Kind", t, {0, 200}, {1200, 60},
                              rewarded ? "Реклама с вознаграждением" : "Полноэкранная реклама", 40);
    kind->color = Color::white();
    kind->raycastTarget = false;

    Image* creative = UiFactory::CreateImage("Creative", t, {0, 0}, {900, 300}, nullptr,
                                             Color(0.16f, 0.18f, 0.24f, 1.0f));
    creative->raycastTarget = false;
    Text* unit = UiFactory::CreateText("Unit", creative->transform(), {}, {}, adUnitId, 28);
    unit->rectTransform()->Stretch();
    unit->color = Color(0.7f, 0.7f, 0.7f, 1.0f);
    unit->raycastTarget = false;

    Text* countdown = UiFactory::CreateText("Countdown", t, {0, -260}, {1200, 60}, "", 40);
    countdown->color = Color::white();
    countdown->raycastTarget = false;

    Button* close = UiFactory::CreateButton("TestAdClose", t, {}, {260, 90}, "Закрыть");
    Pin(close->gameObject()->GetComponent<RectTransform>(), {1.0f, 1.0f}, {-40, -40});

    auto* screen = root->AddComponent<AdScreen>();
    screen->format = format;
    screen->countdownText = countdown;
    screen->closeButton = close;
    screen->closeLabel = close->gameObject()->GetComponentInChildren<Text>();
    // The Ref is tested because the panel may be gone, and the button state is checked again so
    // that a click during the countdown is never reported.
    close->onClick.AddListener([ref = Ref<AdScreen>(screen), onClose = std::move(onClose)] {
        if (ref && ref->closeButton && ref->closeButton->IsInteractable()) onClose();
    });
    return screen;
}

void AdScreen::Show(float remaining, bool rewardEarned) {
    // Only the full-screen format goes by the time itself; the rewarded one follows the
    // rewardEarned flag, which the caller keeps.
    const bool timeUp = remaining <= 0.0f;
    if (format == AdFormat::Rewarded) {
        if (countdownText)
            countdownText->SetText(rewardEarned ? "Награда получена"
                                                : "Награда через " + Seconds(remaining));
        if (closeLabel) closeLabel->SetText(rewardEarned ? "Закрыть" : "Пропустить");
        if (closeButton) closeButton->SetInteractable(true);
    } else {
        if (countdownText)
            countdownText->SetText(timeUp ? "" : "Закрыть можно через " + Seconds(remaining));
        if (closeButton) closeButton->SetInteractable(timeUp);
    }
}

void AdScreen::Close() {
    Object::Destroy(gameObject());
}

}  // namespace kravix
