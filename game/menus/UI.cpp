/*
 * Fills the top bar from the profile in gameData and moves the player between menu scenes.
 * LoadScene is the guarded way in: it drops needless requests and resets the shop's state, then
 * passes on to the static loading(), which other screens call directly without those checks. The
 * "updText" message redraws the currencies alone.
 */
#include "game/menus/UI.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Sprite.h"
#include "game/common/ShopState.h"
#include "game/match/scenes/SessionManager.h"
#include "game/common/MenuSprites.h"
#include "game/profile/gameData.h"

namespace kravix {
namespace {

void Show(const Ref<Text>& text, int32_t value) {
    if (Text* t = text.get()) t->SetText(std::to_string(value));
}

}  // namespace

void UI::Start() {
    OnMessage("updText", [this] { updText(); });
    // The reference is static and outlives a scene, so the previous scene's animation is dropped
    // before the search. Only direct children of "empty" are looked at.
    loadAnim.reset();
    if (GameObject* empty = GameObject::Find("empty")) {
        for (Transform* child : empty->transform()->children())
            if (child->gameObject()->name == "loading") loadAnim = child->gameObject();
    }
    if (Text* nik = bottom[0].get()) nik->SetText(gameData::nikname);
    updText();
    if (Image* icon = rankIcon.get()) {
        icon->sprite = RankSprite(gameData::rank);
        if (icon->sprite) icon->SetNativeSize();
    }
}

void UI::Update() {
    // Back quits only from the main menu; other scenes handle the key themselves.
    if (Input::backKeyDown() && SceneManager::GetActiveScene().name == "main") Exit();
}

void UI::updText() {
    Show(bottom[1], gameData::vb);
    Show(bottom[2], gameData::kr);
    Show(bottom[3], gameData::cr);
}

void UI::LoadScene(std::string_view sceneName) {
    if (SceneManager::GetActiveScene().name == sceneName) return;
    // A second tap while a scene is on its way queues nothing.
    if (SceneManager::isLoading()) return;
    if (sceneName != "kravix") {
        ShopState::actS = 0;
        ShopState::posY = 0.0f;
    }
    loading(sceneName);
}

void UI::loading(std::string_view scene) {
    if (GameObject* anim = loadAnim.get()) anim->SetActive(true);
    // A live SessionManager does the loading; without one the scene manager is asked directly.
    if (SessionManager* s = SessionManager::singleton())
        s->LoadSceneAsyncSingle(scene);
    else
        SceneManager::LoadSceneAsync(scene);
}

void UI::PlayAudio() {
    if (AudioSource* a = audioS.get()) a->Play();
}

void UI::Exit() {
    Engine::Quit();
}

}  // namespace kravix
