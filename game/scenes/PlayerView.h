#pragma once
// What the local player sees and touches, in the training ground and in a match: the camera rig,
// the combat HUD with the touch controls, the sniper scope, the settings screen and the input
// controller that drives the soldier through them.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/controls/hud/CombatHud.h"
#include "game/controls/touch/TouchControls.h"

namespace kravix {

class InputHandler;
class CameraHandler;
class Settinhs;
struct MultiplayerRoomState;

struct PlayerView {
    Ref<InputHandler> input;
    Ref<CameraHandler> camera;
    Ref<Settinhs> settings;
    // The screen canvas the HUD is on, for the scene's own buttons.
    Ref<Transform> canvas;
    TouchControls controls;
    CombatHud hud;
};

// The input controller is given no soldier: the scene gives it one, or in a match it waits for
// the room to register the local one. The mission view drives it with Movement and a follow
// camera instead (no shoulder camera: `camera` stays empty).
PlayerView BuildPlayerView(const MultiplayerRoomState& room, bool mission = false);

}  // namespace kravix
