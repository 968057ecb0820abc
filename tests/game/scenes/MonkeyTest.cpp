// Random presses on every control for two minutes of play, for each class: nothing crashes, the
// soldier stays on the ground of the yard and his numbers stay in range.
#include <cmath>
#include <random>

#include "engine/core/Log.h"
#include "game/character/weapons/RuntimeWeapon.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

// Plays each of the four classes with a seeded stream of random control actions and checks the
// soldier after each frame. The actions go straight to the control objects, not through touches.
// One pass resets the engine, builds a new ground, runs 6000 frames and then looks at the totals
// and the captured log. The soldier and weapon are fetched again after a frame has run, because
// the frame may have replaced them.
class MonkeyTest : public TrainingTest {};

TEST_F(MonkeyTest, RandomPressesKeepTheSoldierSound) {
    for (int32_t cls = 1; cls <= 4; ++cls) {
        SCOPED_TRACE(cls);
        Engine::Reset();
        Build(cls);
        Log::Capture log;
        // The seed is fixed per class (1235 for class 1), so a failing run can be repeated, and
        // the classes get different sequences.
        std::mt19937 rng(1234u + static_cast<unsigned>(cls));
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        TouchControls& c = g.controls;
        // The run must have done something: shots fired and ground covered.
        int shots = 0;
        float walked = 0.0f;
        Vector3 last = st()->transform()->position();
        for (int frame = 0; frame < 6000; ++frame) {
            // One number picks at most one action a frame, and the width of its band is the
            // chance. Fire is pressed in 2% of the frames, about 120 times in 6000; from 0.108 up
            // nothing new happens, which leaves about 89% of the frames for earlier input to play
            // out.
            const float r = u(rng);
            if (r < 0.02f)
                c.fire->Press();
            else if (r < 0.04f)
                c.fire->Release();
            else if (r < 0.045f)
                c.aim->Click();
            else if (r < 0.05f)
                c.reload->Click();
            else if (r < 0.06f)
                c.switches[static_cast<size_t>(rng() % 6)]->click = true;
            else if (r < 0.065f)
                c.sit->Click();
            else if (r < 0.07f)
                c.jump->Click();
            else if (r < 0.072f)
                c.pivot->Click();
            else if (r < 0.074f)
                c.switchView->Click();
            else if (r < 0.09f) {
                // Maps 0..1 to -1..1 on each axis, so a draw of 0.25 gives -0.5. The stick stays
                // held in that direction until a later draw changes it or lets it go.
                c.joysMove->act = true;
                c.joysMove->SetKeyInput({u(rng) * 2 - 1, u(rng) * 2 - 1});
            } else if (r < 0.1f) {
                c.joysMove->act = false;
                c.joysMove->SetKeyInput({0, 0});
            } else if (r < 0.105f) {
                c.joysMove->runAct = !c.joysMove->runAct;
            } else if (r < 0.108f) {
                c.joysMove->isSliding = !c.joysMove->isSliding;
            }
            // The rounds are copied out before the frame. The held pointer is not used after it,
            // since the frame may switch weapons.
            const RuntimeWeapon* held = weapon();
            const int32_t ammoBefore = held ? held->curAmmo : 0;
            Frames(1, kFrame);
            StatesManager* s = st();
            ASSERT_NE(s, nullptr) << frame;
            const Vector3 p = s->transform()->position();
            // An infinite height would pass the lower limit checked next, so finiteness is tested
            // first.
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << frame;
            // Below -1 the soldier has fallen through the ground; the metre above that is slack.
            ASSERT_GT(p.y, -1.0f) << frame;
            ASSERT_GE(s->health, 0.0f);
            ASSERT_LE(s->health, 125.0f);
            // Adds up the steps between frames, so walking in circles counts as well as walking
            // away.
            walked += (p - last).magnitude();
            last = p;
            const RuntimeWeapon* w = weapon();
            ASSERT_NE(w, nullptr) << frame;
            // A shot shows as fewer rounds after the frame than before it. A reload raises the
            // number and is not counted.
            if (w->w_actual && w->w_actual->weaponType < 6 && w->curAmmo < ammoBefore) ++shots;
            // Types below 6 are held to their magazine size, types 6 to 10 to a range of 0 to 100.
            // Types from 11 up have no ammunition check.
            if (w->w_actual && w->w_actual->weaponType < 6) {
                ASSERT_GE(w->curAmmo, 0) << frame;
                ASSERT_LE(w->curAmmo, w->w_actual->stats.magAmmo) << frame;
                ASSERT_GE(w->curCarrying, 0) << frame;
            } else if (w->w_actual && w->w_actual->weaponType < 11) {
                ASSERT_GE(w->curAmmo, 0) << frame;
                ASSERT_LE(w->curAmmo, 100) << frame;
            }
        }
        // Without these two limits a run whose input reached nothing would pass.
        EXPECT_GT(shots, 20);
        EXPECT_GT(walked, 20.0f);
        size_t errors = 0;
        for (const LogLine& l : log.lines())
            if (l.level == LogLevel::Error) {
                ++errors;
                ADD_FAILURE() << l.text;
                // Stops after the sixth error, so one repeated message does not flood the report.
                if (errors > 5) break;
            }
    }
}

}  // namespace
}  // namespace kravix
