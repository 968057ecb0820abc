/*
 * Takes the game from reading the profile to its next scene. Start wires the two panel buttons and
 * makes the first attempt; TryLoad then either starts the Loading coroutine or fills the error
 * panel through ShowError. failed_ is up while the panel is shown, and both button handlers do
 * nothing without it. It stays up after a complete reset too, so going on runs Retry and the files
 * are read again before the scene loads.
 */
#include "game/match/scenes/load.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/match/scenes/SessionManager.h"
#include "game/match/scenes/loadTexts.h"
#include "game/profile/DataSaver.h"
#include "services/ads/MobileAds.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

// The profile may be the damaged file, so the language comes from it only once it was read.
const loadTexts& Texts() {
    // Minus one means no language is set yet, so the device decides; after that, 1 picks English
    // and any other value Russian.
    const int32_t local = gameData::local == -1 ? DataSaver::LocalFromDevice() : gameData::local;
    return loadTexts::For(local == 1);
}

void SetLabel(Button* button, std::string_view label) {
    if (!button) return;
    if (Text* text = button->gameObject()->GetComponentInChildren<Text>(true)) text->SetText(label);
}

// A separator goes in only once there is text before it: "a" and "b" give "a, b", and an empty
// list gives an empty string.
std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

}  // namespace

void load::Start() {
    if (Button* retry = retryBut.get()) retry->onClick.AddListener([this] { Retry(); });
    if (Button* reset = resetBut.get()) reset->onClick.AddListener([this] { ResetDamaged(); });
    TryLoad();
}

void load::TryLoad() {
    DataSaver saver;
    saver.applySettings = applySettings;
    if (!saver.Load()) {
        damaged_ = saver.damaged;
        const loadTexts& t = Texts();
        std::string text;
        for (const DamagedFile& file : damaged_)
            text += file.name + " — " + std::string(t.Reason(file.damage)) + "\n";
        ShowError(text + "\n" + std::string(t.hint), true);
        return;
    }
    failed_ = false;
    damaged_.clear();
    // A failed attempt hid the first child and showed the third, so a retry that succeeds has to
    // undo both.
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
    if (transform()->childCount() > 2) transform()->GetChild(2)->gameObject()->SetActive(false);
    MobileAds::Initialize();
    StartCoroutine(Loading(), "Loading");
}

void load::ShowError(const std::string& text, bool canReset) {
    failed_ = true;
    const loadTexts& t = Texts();
    // Nothing is loading while the panel waits for the player.
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
    // Without canReset the same panel serves as the report of a finished reset, and the retry
    // button reads as the way on.
    if (Text* title = errorTitle.get()) title->SetText(canReset ? t.title : t.resetTitle);
    if (Text* details = errorText.get()) details->SetText(text);
    SetLabel(retryBut.get(), canReset ? t.retry : t.resume);
    SetLabel(resetBut.get(), t.reset);
    if (Button* reset = resetBut.get()) reset->gameObject()->SetActive(canReset);
    // Alone, the way on sits in the middle.
    if (Button* retry = retryBut.get()) {
        auto* rt = retry->gameObject()->GetComponent<RectTransform>();
        rt->SetAnchoredPosition({canReset ? retryX : 0.0f, rt->anchoredPosition().y});
    }
    if (transform()->childCount() > 2) transform()->GetChild(2)->gameObject()->SetActive(true);
}

void load::Retry() {
    if (!failed_) return;
    TryLoad();
}

void load::ResetDamaged() {
    if (!failed_ || damaged_.empty()) return;
    std::string error;
    // The result has to match the front of damaged_, because that many entries are erased from
    // there: with three damaged files and two reset, the third stays for another try.
    const auto reset = DataSaver::ResetDamaged(damaged_, &error);
    const loadTexts& t = Texts();
    std::vector<std::string> names, copies;
    for (const auto& file : reset) {
        names.push_back(file.name);
        if (file.copy) copies.push_back(file.copy->filename().string());
    }
    std::string text;
    if (!names.empty()) text += std::string(t.resetDone) + Joined(names) + ".\n";
    // The nothing-kept line appears only when there are neither copies nor an error; otherwise the
    // failure line at the end speaks for itself.
    if (!copies.empty()) {
        text += std::string(t.copiesIn) + "\n" + PersistentDataPath().string() + ":\n";
        for (const auto& copy : copies)
            text += "  " + copy + "\n";
    } else if (error.empty())
        text += std::string(t.nothingKept) + "\n";
    if (!error.empty()) {
        Log::Error("reset failed: " + error);
        text += std::string(t.resetFailed) + error + "\n";
    }
    // What is left for another try is what was not reset.
    damaged_.erase(damaged_.begin(), damaged_.begin() + static_cast<std::ptrdiff_t>(reset.size()));
    ShowError(text, !error.empty());
}

Routine load::Loading() {
    SessionManager* session = SessionManager::singleton();
    std::shared_ptr<AsyncOperation> op = session ? session->LoadSceneAsyncSingle(nextScene)
                                                 : SceneManager::LoadSceneAsync(nextScene);
    // A null operation ends the coroutine at once.
    while (op && !op->isDone) {
        if (Image* bar = loadBar.get()) {
            Canvas* canvas = bar->gameObject()->GetComponentInParent<Canvas>();
            // Turns pixels into canvas units: at progress 0.5 on a 1920-pixel screen with scale 2
            // the bar is 480 units, which is 960 pixels. No canvas, or a factor of zero, counts as
            // 1, so the division below never meets a zero.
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
