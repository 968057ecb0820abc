#include "game/match/scenes/load.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/match/scenes/SessionManager.h"
#include "game/profile/DataSaver.h"
#include "services/ads/MobileAds.h"

namespace kravix {

void load::Start() {
    DataSaver saver;
    saver.applySettings = applySettings;
    if (!saver.Load()) {
        failed_ = true;
        if (transform()->childCount() > 2) transform()->GetChild(2)->gameObject()->SetActive(true);
        return;
    }
    MobileAds::Initialize();
    StartCoroutine(Loading(), "Loading");
}

Routine load::Loading() {
    SessionManager* session = SessionManager::singleton();
    std::shared_ptr<AsyncOperation> op = session ? session->LoadSceneAsyncSingle(nextScene)
                                                 : SceneManager::LoadSceneAsync(nextScene);
    while (op && !op->isDone) {
        if (Image* bar = loadBar.get()) {
            Canvas* canvas = bar->gameObject()->GetComponentInParent<Canvas>();
            const float scale =
                canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
            // The bar spans the screen, whatever the canvas scale.
            bar->rectTransform()->sizeDelta = {
                op->progress * static_cast<float>(Screen::width) / scale, kBarHeight};
        }
        co_await NextFrame{};
    }
}

}  // namespace kravix
