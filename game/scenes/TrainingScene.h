#pragma once
// The training ground: a yard with stone, wood and metal surfaces, target dummies in a row, a
// moving platform with a small dummy, the soldier of the profile's class and loadout driven by
// the input controller, the combat HUD with the touch controls, the settings and the exit.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "game/controls/hud/CombatHud.h"
#include "game/controls/touch/TouchControls.h"

namespace kravix {

class InputHandler;
class StatesManager;
class CameraHandler;
class PolygonManager;
class MovePlatform;
class Polygon;
class Settinhs;
class Movement;
class CamHandler;

struct TrainingGround {
    Ref<InputHandler> input;
    Ref<StatesManager> soldier;
    Ref<CameraHandler> camera;
    Ref<Settinhs> settings;
    Ref<Polygon> exit;
    Ref<MovePlatform> platform;
    std::vector<Ref<PolygonManager>> dummies;
    TouchControls controls;
    CombatHud hud;
};

// Where the soldier starts, facing the dummies (+z).
inline constexpr float kTrainingStartX = 560.0f;
inline constexpr float kTrainingStartZ = -6.0f;
// The row of dummies.
inline constexpr float kDummyRowZ = 8.0f;

TrainingGround BuildTrainingGround();

// A yard of its own on the mission camera's track, the soldier of the profile's class driven by
// Movement under the follow camera.
struct MissionGround {
    Ref<Movement> input;
    Ref<StatesManager> soldier;
    Ref<CamHandler> camera;
    TouchControls controls;
    CombatHud hud;
};

// Where the mission soldier starts, on the camera's track (z 2810 to 2825).
inline constexpr float kMissionStartX = 2208.0f;
inline constexpr float kMissionStartZ = 2818.0f;

MissionGround BuildMissionGround();

}  // namespace kravix
