/*
 * Chooses at the start whether to request an advertisement, then routes the exit through the ad
 * object, which receives the scene change as a callback.
 */
#include "game/match/training/Polygon.h"

#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "game/match/scenes/SessionManager.h"

namespace kravix {

void Polygon::Start() {
    if (Random::Range(0.0f, 10.0f) >= 3.0f) ad.Request();
}

void Polygon::Click() {
    ad.Leave([this] { Leave(); });
}

void Polygon::HandleOnAdClosed() {
    ad.Closed();
}

void Polygon::Leave() {
    if (SessionManager* s = SessionManager::singleton())
        s->LoadSceneAsyncSingle(exitScene);
    else
        SceneManager::LoadSceneAsync(exitScene);
}

}  // namespace kravix
