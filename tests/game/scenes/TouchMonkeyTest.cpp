// Random touches and keys all over the screen of the training ground, the settings and the layout
// editor included, for each class: nothing crashes and nothing logs an error.
#include <random>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/UiSystem.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

// Feeds random touches, keys and mouse buttons to the input layer, so they pass through the UI as
// a player's would. Each class gets a reset engine, the UI system, cleared input and then a new
// ground, in that order. After 3000 frames the captured log must hold no error, and the soldier
// must have moved away from where he started.
class TouchMonkeyTest : public TrainingTest {};

TEST_F(TouchMonkeyTest, RandomTouchesAndKeysLogNoErrors) {
    for (int32_t cls = 1; cls <= 4; ++cls) {
        SCOPED_TRACE(cls);
        Engine::Reset();
        UiSystem::Install();
        Input::Reset();
        Build(cls);
        Log::Capture log;
        const Vector3 start = st()->transform()->position();
        // Fixed seeds, 100 to 103 for the four classes, make a failing run repeatable.
        std::mt19937 rng(99u + static_cast<unsigned>(cls));
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        // Remembers which fingers are on the screen, so a finger is put down only when lifted, and
        // moved or lifted only when down.
        bool down[3] = {false, false, false};
        const KeyCode keys[] = {
            KeyCode::W,      KeyCode::A,      KeyCode::S,      KeyCode::D,      KeyCode::LeftShift,
            KeyCode::R,      KeyCode::C,      KeyCode::Space,  KeyCode::Alpha1, KeyCode::Alpha2,
            KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5, KeyCode::Alpha6, KeyCode::V,
            KeyCode::Q,      KeyCode::Tab,    KeyCode::Escape};
        for (int frame = 0; frame < 3000; ++frame) {
            const int finger = static_cast<int>(rng() % 3);
            // Any point of the screen can be hit, so the touches also reach buttons that open
            // other panels, and whatever lies in those.
            const Vector2 at(u(rng) * static_cast<float>(Screen::width),
                             u(rng) * static_cast<float>(Screen::height));
            const float r = u(rng);
            // What a draw does depends on the finger. At 0.1 a finger that is down moves; a lifted
            // one fails the three touch conditions and falls through to the key branch. Keys are
            // therefore more frequent than the band from 0.2 to 0.22 suggests.
            if (r < 0.05f && !down[finger]) {
                Input::InjectTouchDown(finger, at);
                down[finger] = true;
            } else if (r < 0.15f && down[finger]) {
                Input::InjectTouchMove(finger, at);
            } else if (r < 0.2f && down[finger]) {
                Input::InjectTouchUp(finger, at);
                down[finger] = false;
            } else if (r < 0.22f) {
                // Press or release is a coin toss, so a key can stay held for many frames, be
                // pressed twice or be released without a press.
                Input::InjectKey(keys[rng() % std::size(keys)], u(rng) < 0.5f);
            } else if (r < 0.225f) {
                Input::InjectMouseButton(static_cast<int>(rng() % 2), u(rng) < 0.5f);
            }
            Frames(1, kFrame);
        }
        for (const LogLine& l : log.lines())
            if (l.level == LogLevel::Error) ADD_FAILURE() << l.text;
        // The touches and keys reached the soldier.
        EXPECT_GT((st()->transform()->position() - start).magnitude(), 5.0f);
        // Touches and keys may still be held when the loop ends; they must not carry over to
        // whatever runs next.
        Input::Reset();
    }
}

}  // namespace
}  // namespace kravix
