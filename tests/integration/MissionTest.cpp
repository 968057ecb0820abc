// The mission view on its own scene: Movement drives the soldier under the follow camera, he
// turns towards the point dragged over the scene, walks in the camera's axes, and the world
// crosshair marks where he aims.
#include "engine/render/Camera.h"
#include "game/character/camera/CamHandler.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/Crosshair.h"
#include "game/controls/input/Movement.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

class MissionTest : public TrainingTest {
  protected:
    void BuildMission() {
        gameData::gameClass = 1;
        m = BuildMissionGround();
        Run(0.6f);
        ASSERT_TRUE(m.input && m.input->isInit);
        ASSERT_TRUE(m.camera);
    }
    StatesManager& soldier() { return *m.soldier; }
    MissionGround m;
};

TEST_F(MissionTest, TheSoldierTurnsToTheDraggedPointAndTheCrosshairMarksHisAim) {
    BuildMission();
    EXPECT_TRUE(m.input->room()->isMission) << "moves and animates in world axes";
    EXPECT_EQ(m.camera->target.get(), soldier().transform());
    Run(1.5f);
    Vector3 toAim = Movement::kStartAim - soldier().transform()->position();
    toAim.y = 0.0f;
    EXPECT_LT(Vector3::Angle(soldier().transform()->forward(), toAim), 10.0f);
    // A point picked to the right: he turns there.
    m.camera->rotatePos = soldier().transform()->position() + Vector3(10.0f, 1.0f, 0.0f);
    Run(1.5f);
    EXPECT_LT(Vector3::Angle(soldier().transform()->forward(), Vector3::right()), 10.0f);
    const Camera* cam = m.camera->cam.get();
    ASSERT_NE(cam, nullptr);
    const Vector3 aim = cam->WorldToScreenPoint(soldier().inp.aimPosition);
    const Vector3 cross = m.hud.crosshair->transform()->position();
    EXPECT_NEAR(cross.x, aim.x, 1.0f);
    EXPECT_NEAR(cross.y, aim.y, 1.0f);
}

TEST_F(MissionTest, TheJoystickMovesTheSoldierInTheCamerasAxesWhereverHeFaces) {
    BuildMission();
    // He faces the right-hand wall while the stick pushes forward, away from the camera.
    m.camera->rotatePos = soldier().transform()->position() + Vector3(10.0f, 1.0f, 0.0f);
    Run(1.0f);
    const Vector3 from = soldier().transform()->position();
    m.controls.joysMove->SetKeyInput({0.0f, 1.0f});
    Run(1.0f);
    m.controls.joysMove->SetKeyInput({0.0f, 0.0f});
    const Vector3 moved = soldier().transform()->position() - from;
    Vector3 ahead = m.camera->camPos->forward();
    ahead.y = 0.0f;
    EXPECT_GT(moved.magnitude(), 1.0f);
    EXPECT_LT(Vector3::Angle(Vector3(moved.x, 0.0f, moved.z), ahead), 20.0f);
}

}  // namespace
}  // namespace kravix
