/*
 * Keeps two kinds of player label in view: a plate placed where its target projects onto the
 * screen, and a world-space board turned with the camera. StartGame readies either one, and Act
 * and ShowDeadTimer switch the plate between its living and dead icons. Both look the main camera
 * up again when they hold none.
 */
#include "game/controls/hud/PlayerUI.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/ControlSprites.h"

namespace kravix {

void SetIcon(Image* img, std::string_view path) {
    if (!img) return;
    img->sprite = ControlSprites::Load(path);
    // A path without a picture still clears the old one, but the size stays, as there is nothing
    // to take it from.
    if (img->sprite) img->SetNativeSize();
}

void PlayerUI::StartGame(int t, std::string_view n, int c) {
    if (nik) nik->SetText(n);
    ChangeClass(c);
    // Hidden only after the name and icons are set, so the plate is already filled in when Act or
    // Killer shows it.
    if (t == 0) gameObject()->SetActive(false);
    cam = Camera::main();
}

void PlayerUI::ChangeClass(int c) {
    SetIcon(gameClass.get(), "teamIcon/" + std::to_string(c));
    SetIcon(gameClassD.get(), "teamIcon/" + std::to_string(c) + "kill");
}

void PlayerUI::Update() {
    const Transform* t = target.get();
    if (!t) return;
    if (!cam) cam = Camera::main();
    const Camera* c = cam.get();
    if (!c) return;
    const Vector3 screen = c->WorldToScreenPoint(t->position() + offestY);
    transform()->SetPosition({screen.x, screen.y, 0.0f});
    // Behind the camera the projection mirrors the point onto the screen: show nothing there.
    Show(child.get(), screen.z > 0.0f);
}

void PlayerUI::Killer() {
    gameObject()->SetActive(true);
    Show(killer.get(), true);
}

void PlayerUI::Deact(bool myTeam) {
    Show(killer.get(), false);
    // A team mate's plate stays active, so the countdown can be seen on it; ShowDeadTimer does not
    // activate the plate itself.
    if (!myTeam) gameObject()->SetActive(false);
}

void PlayerUI::Act() {
    gameObject()->SetActive(true);
    if (timerD) timerD->SetText("");
    if (gameClassD) Show(gameClassD->gameObject(), false);
    if (gameClass) Show(gameClass->gameObject(), true);
}

void PlayerUI::ShowDeadTimer(int32_t seconds) {
    if (gameClass) Show(gameClass->gameObject(), false);
    if (gameClassD) Show(gameClassD->gameObject(), true);
    if (timerD) timerD->SetText(seconds > 0 ? std::to_string(seconds) : std::string());
}

void PlayerUI::Hide() {
    gameObject()->SetActive(false);
}

void StatusBar::SetStatusBar(const std::string& nik, int32_t r) {
    if (nikname) nikname->SetText(nik);
    SetIcon(rank.get(), "rank/Rank" + std::to_string(r));
}

void StatusBar::StartGame() {
    cam = Camera::main();
    gameObject()->SetActive(false);
}

void StatusBar::Update() {
    if (!cam) cam = Camera::main();
    const Camera* c = cam.get();
    if (!c) return;
    const Quaternion r = c->transform()->rotation();
    // Looking along the camera's forward, not at the camera, keeps the board parallel to the
    // screen wherever it stands, and the camera's up makes it roll along.
    transform()->LookAt(transform()->position() + r * Vector3::forward(), r * Vector3::up());
}

}  // namespace kravix
