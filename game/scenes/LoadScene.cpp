/*
 * Builds the start scene: the session object, a loading bar, and an error panel with buttons to
 * retry or reset. The load component on the background receives all of these, together with the
 * name of the next scene and a callback that applies the saved settings. That name is kept in one
 * string shared by SetSceneAfterLoad and SceneAfterLoad, and is copied into the component during
 * the build, so it must be set before then.
 */
#include "game/scenes/LoadScene.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/controls/settings/EngineSettings.h"
#include "game/match/scenes/SessionManager.h"
#include "game/match/scenes/load.h"
#include "game/match/scenes/loading.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/MainScene.h"

namespace kravix {

namespace {

// A static inside the function is created on first use, so the name can be set at any point of
// start-up without depending on the order of global initialisation.
std::string& AfterLoad() {
    static std::string scene;
    return scene;
}

}  // namespace

void SetSceneAfterLoad(std::string_view scene) {
    AfterLoad() = std::string(scene);
}

std::string SceneAfterLoad() {
    return AfterLoad().empty() ? std::string(kMainScene) : AfterLoad();
}

load* BuildLoadScene() {
    GameObject::Create("SessionManager")->AddComponent<SessionManager>();
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    Transform* root = canvas->transform();
    Image* back = UiFactory::CreateImage("background", root, Vector2::zero(), {1920, 1080}, nullptr,
                                         Color(0.08f, 0.09f, 0.11f, 1.0f));
    back->rectTransform()->Stretch();
    auto* starter = back->gameObject()->AddComponent<load>();
    starter->nextScene = SceneAfterLoad();
    // The result of AudioMixer::Load is a temporary that lasts until the end of this statement, so
    // the raw pointer is valid during the call and must not be kept from it on the strength of
    // this handle.
    starter->applySettings = [](const DataFile& file) {
        ApplyStartupSettings(file, AudioMixer::Load("sounds/mixer").get());
    };

    // Children in this order: the spinner, the bar, the load-error panel.
    BuildLoading(back->transform(), Vector2::zero());
    Image* bar = UiFactory::CreateImage("loadBar", back->transform(), Vector2::zero(), {0, 10},
                                        nullptr, Color(0.9f, 0.6f, 0.15f, 1.0f));
    RectTransform* br = bar->rectTransform();
    // The bar is fixed to the lower left corner by both anchor and pivot, and starts with width 0.
    // Raising its width therefore makes it grow to the right along the bottom edge.
    br->anchorMin = br->anchorMax = {0.0f, 0.0f};
    br->pivot = {0.0f, 0.0f};
    br->SetAnchoredPosition(Vector2::zero());
    starter->loadBar = bar;

    // The load-error panel: its first child is the title the game has always shown.
    Image* panel = UiFactory::CreateImage("errorPanel", back->transform(), Vector2::zero(),
                                          {1400, 760}, nullptr, Color(0.0f, 0.0f, 0.0f, 0.7f));
    Text* title = UiFactory::CreateText("Text", panel->transform(), {0, 300}, {1300, 90},
                                        "Ошибка загрузки данных", 48);
    title->color = Color(1.0f, 0.27f, 0.0f, 1.0f);
    starter->errorTitle = title;
    UiFactory::CreateImage("rule", panel->transform(), {0, 245}, {1300, 4}, nullptr,
                           Color(1.0f, 0.27f, 0.0f, 0.8f));
    // Aligned to the upper left and 410 high, so that a list of several errors reads from the top
    // down.
    starter->errorText = UiFactory::CreateText("details", panel->transform(), {0, -5}, {1300, 410},
                                               "", 30, TextAnchor::UpperLeft);
    Button* retry =
        UiFactory::CreateButton("retry", panel->transform(), {-330, -290}, {600, 110}, "Повторить");
    retry->gameObject()->GetComponent<Image>()->color = Color(1.0f, 0.27f, 0.0f, 1.0f);
    Button* reset = UiFactory::CreateButton("reset", panel->transform(), {330, -290}, {600, 110},
                                            "Сбросить повреждённые");
    reset->gameObject()->GetComponent<Image>()->color = Color(0.22f, 0.23f, 0.26f, 1.0f);
    starter->retryBut = retry;
    starter->resetBut = reset;
    // The labels are looked up as children of the buttons, and the two buttons get the same text
    // style here while their colours are set apart above.
    for (Button* b : {retry, reset}) {
        Text* label = b->gameObject()->GetComponentInChildren<Text>();
        label->color = Color::white();
        label->fontSize = 36;
    }
    // Hidden last; the fields in the load component still refer to its parts, so they can be
    // filled before the panel is shown.
    panel->gameObject()->SetActive(false);
    return starter;
}

}  // namespace kravix
