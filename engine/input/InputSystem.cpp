/*
 * Turns SDL events into Input's injected events and drives the frame step. OnFrameBegin brings
 * SDL's text input in line with what Input asks for, drains SDL's queue through Translate, and
 * then calls Input::BeginFrame so that the events just polled can show in the same frame. SDL's
 * finger ids are mapped to small reusable slots held in fingers_, which must be reset together
 * with Input.
 */
#include "engine/input/InputSystem.h"

#include <SDL2/SDL.h>

#include "engine/input/Input.h"
#include "engine/input/KeyMap.h"
#include "engine/input/Screen.h"

namespace kravix {
namespace {

// SDL gives window coordinates from the top-left; screen points are pixels from the bottom-left.
Vector2 ScreenPointFromWindow(uint32_t windowId, float x, float y) {
    // With no such window the size stays that of the screen and the scale is 1. For a 960 x 540
    // window on a 1920 x 1080 screen the scale is 2, so (100, 40) becomes (200, 1000).
    int w = Screen::width, h = Screen::height;
    if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
    const float sx = w > 0 ? static_cast<float>(Screen::width) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(Screen::height) / static_cast<float>(h) : 1.0f;
    return {x * sx, static_cast<float>(Screen::height) - y * sy};
}

// Finger positions run from 0 to 1 with y down: (0.25, 0.25) on 1920 x 1080 becomes (480, 810).
Vector2 ScreenPointFromNormalised(float x, float y) {
    return {x * static_cast<float>(Screen::width), (1.0f - y) * static_cast<float>(Screen::height)};
}

int MouseButtonFromSdl(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // Input rejects -1 as a button, so extra mouse buttons have no effect.
            return -1;
    }
}

}  // namespace

InputSystem& InputSystem::Install() {
    static InputSystem system;
    Engine::AddSystem(&system);
    return system;
}

void InputSystem::ConfigureSdlHints() {
    // Fingers are touches and the mouse is the mouse; neither should pretend to be the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Android's back button then arrives as a key event, which KeyFromSdl maps to Escape.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

// A known finger keeps its slot; a new one takes the lowest free slot or a fresh one at the end.
// If fingers 70 and 71 hold 0 and 1 and 70 lifts, the next finger gets 0. Without create, an
// unknown finger gives -1 and its motion or lift is ignored.
int InputSystem::SmallFingerId(long long sdlFinger, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == sdlFinger) return static_cast<int>(i);
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = sdlFinger;
            return static_cast<int>(i);
        }
    fingers_.push_back(sdlFinger);
    return static_cast<int>(fingers_.size() - 1);
}

void InputSystem::ReleaseFinger(long long sdlFinger) {
    for (long long& f : fingers_)
        if (f == sdlFinger) f = -1;
}

bool InputSystem::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
            Input::InjectTouchDown(SmallFingerId(e.tfinger.fingerId, true),
                                   ScreenPointFromNormalised(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            if (const int id = SmallFingerId(e.tfinger.fingerId, false); id >= 0)
                Input::InjectTouchMove(id, ScreenPointFromNormalised(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            if (const int id = SmallFingerId(e.tfinger.fingerId, false); id >= 0)
                Input::InjectTouchUp(id, ScreenPointFromNormalised(e.tfinger.x, e.tfinger.y));
            // Freed only after the lookup above, which needs the slot. The id may be reused at
            // once: a new down queues behind this up, and Input holds it back until the ended
            // touch has had its frame.
            ReleaseFinger(e.tfinger.fingerId);
            return true;
        case SDL_MOUSEMOTION:
            // Skips mouse events that SDL makes up from touches, which already arrive as finger
            // events.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::InjectMouseMove(ScreenPointFromWindow(e.motion.windowID,
                                                             static_cast<float>(e.motion.x),
                                                             static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) {
                // The position is queued ahead of the button, so the click lands where it happened
                // even without a motion event before it.
                Input::InjectMouseMove(ScreenPointFromWindow(e.button.windowID,
                                                             static_cast<float>(e.button.x),
                                                             static_cast<float>(e.button.y)));
                Input::InjectMouseButton(MouseButtonFromSdl(e.button.button),
                                         e.type == SDL_MOUSEBUTTONDOWN);
            }
            return true;
        case SDL_MOUSEWHEEL:
            Input::InjectScroll({e.wheel.preciseX, e.wheel.preciseY});
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped; a repeated press could otherwise conflict with typed text
            // and delay the queue.
            if (e.key.repeat == 0)
                Input::InjectKey(KeyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            return true;
        case SDL_TEXTINPUT:
            Input::InjectText(e.text.text);
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            Input::InjectApplicationPause(true);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            Input::InjectApplicationPause(false);
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Input::InjectApplicationPause(true);
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Input::InjectApplicationPause(false);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

void InputSystem::OnFrameBegin() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // The first pass always calls SDL, whatever the request is; later ones call it only when
        // the request changes.
        if (!textInputApplied_ || Input::textInputActive() != textInputOn_) {
            textInputApplied_ = true;
            textInputOn_ = Input::textInputActive();
            textInputOn_ ? SDL_StartTextInput() : SDL_StopTextInput();
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Translate returns false for SDL_QUIT, which is how it reaches this check.
            if (!Translate(e) && e.type == SDL_QUIT) Engine::Quit();
        }
    }
    Input::BeginFrame();
}

void InputSystem::OnReset() {
    Input::Reset();
    // A finger still down after a reset is unknown, so its moves are ignored until it touches
    // again. The text-input flags stay, since they mirror SDL's state; the next frame compares
    // them with the cleared request.
    fingers_.clear();
}

}  // namespace kravix
