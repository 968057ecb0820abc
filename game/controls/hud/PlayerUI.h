#pragma once
// The name plate over another player: name and class icon on the screen above the soldier, the
// dead-class icon and the revive countdown while it is down, and a marker on the player who
// killed the local one.
#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/character/state/SoldierParts.h"

namespace kravix {

class PlayerUI : public PlayerUIView {
  public:
    Ref<GameObject> killer;
    Ref<GameObject> child;
    Ref<Text> nik;
    Ref<Image> gameClass;
    Ref<Image> gameClassD;
    Ref<Text> timerD;
    Ref<Transform> target;
    Vector3 offestY{0.0f, 2.1f, 0.0f};
    Ref<Camera> cam;

    // t 0 hides the plate; n the name; c the class.
    void StartGame(int t, std::string_view n, int c);
    void Update() override;
    void Killer();
    void Deact(bool myTeam);
    void Act();
    void ChangeClass(int c);
    // Down: the dead-class icon and the seconds left for a revive.
    void ShowDeadTimer(int32_t seconds) override;
    void Hide() override;
};

class StatusBar : public StatusBarView {
  public:
    Ref<Text> nikname;
    Ref<Image> rank;
    Ref<Camera> cam;

    void SetStatusBar(const std::string& nik, int32_t r) override;
    // Every match player's board is hidden.
    void StartGame();
    // Turns to face the camera.
    void Update() override;
};

// Sets an image to the sprite at a resource path at its native size.
void SetIcon(Image* img, std::string_view path);

}  // namespace kravix
