/*
 * Keeps one process-wide snapshot of input and moves it forward once per frame. Most Inject calls
 * only append to a queue; BeginFrame clears what belonged to the previous frame, then applies
 * queued events in order until one would hide a change already made in this frame. That event and
 * those behind it stay queued for a later frame, so order is kept. The getters read the snapshot
 * and never the queue, while the text-input, cursor-lock and pause settings bypass the queue.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace kravix {
namespace {

enum class EventKind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseMove,
    MouseButton,
    Scroll,
    Key,
    Text
};

// Which fields count depends on the kind: position is a screen point for touches and mouse moves,
// but the scroll amount for Scroll.
struct QueuedEvent {
    EventKind kind;
    int code = 0;  // finger id, mouse button or key
    bool down = false;
    Vector2 position;
    std::string text;
};

constexpr int kMouseButtons = 3;
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct InputState {
    std::vector<Touch> touches;
    std::vector<QueuedEvent> queue;
    Vector2 mouse;
    Vector2 scroll;
    bool mouseSeen = false;
    // held lasts from press to release; pressed and released mark the change itself and live for
    // one frame. The key bitsets below follow the same split.
    std::array<bool, kMouseButtons> held{}, pressed{}, released{};
    std::bitset<kKeys> keys, keysDown, keysUp;
    std::string text;
    bool cursorLocked = false;
    bool textActive = false;
    bool paused = false;
    // Latest injected value, copied into paused by BeginFrame so that the visible state changes
    // only at a frame's start.
    bool pausePending = false;
    bool pauseChanged = false;
};

InputState& S() {
    static InputState s;
    return s;
}

bool ValidButton(int b) {
    return b >= 0 && b < kMouseButtons;
}
// Excluding Count keeps an accepted key below the size of the bitsets, whose operator[] does not
// check bounds.
bool ValidKey(KeyCode k) {
    return k > KeyCode::None && k < KeyCode::Count;
}

// The pointer goes stale once touches grows or is erased from, so use it at once and do not keep
// it.
Touch* FindTouch(int fingerId) {
    for (Touch& t : S().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Ended(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

// Whether the event would make this frame see a second change of something that already changed
// in it (a tap within one frame, typing around an editing key). Such events wait a frame.
bool Conflicts(const QueuedEvent& e) {
    InputState& s = S();
    switch (e.kind) {
        case EventKind::TouchDown: {
            const Touch* t = FindTouch(e.code);
            // The finger id was reused while its ended touch is still listed. Waiting lets
            // BeginFrame remove the old touch first, so the new one starts as Began.
            return t && Ended(*t);
        }
        case EventKind::TouchUp:
        case EventKind::TouchCancel: {
            const Touch* t = FindTouch(e.code);
            // For a tap queued whole, the down shows as Began in one frame and the up waits to
            // show as Ended in the next.
            return t && (t->phase == TouchPhase::Began || Ended(*t));
        }
        case EventKind::MouseButton:
            // An invalid button never conflicts, so it cannot hold up the queue; Apply then drops
            // it.
            return ValidButton(e.code) && (s.pressed[e.code] || s.released[e.code]);
        case EventKind::Key: {
            const size_t k = static_cast<size_t>(e.code);
            // A key press waits behind text already taken this frame, and text waits behind a key
            // press. Queued as A down, "a", B down, "b", the four events take four frames, so a
            // reader of both never has to guess their order.
            return s.keysDown[k] || s.keysUp[k] || (e.down && !s.text.empty());
        }
        case EventKind::Text:
            return s.keysDown.any();
        default:
            return false;
    }
}

void Apply(QueuedEvent& e) {
    InputState& s = S();
    switch (e.kind) {
        case EventKind::TouchDown:
            if (Touch* t = FindTouch(e.code)) {
                // A second down for a finger that is still touching acts as a move and keeps its
                // phase.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
            } else {
                Touch nt;
                nt.fingerId = e.code;
                nt.position = nt.rawPosition = e.position;
                nt.phase = TouchPhase::Began;
                s.touches.push_back(nt);
            }
            break;
        case EventKind::TouchMove:
            if (Touch* t = FindTouch(e.code); t && !Ended(*t)) {
                // Deltas add up over the frame: moving from x 10 to 15 and then 18 gives a delta
                // of 8.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                // Began outlasts moves in the same frame; otherwise the start of the touch would
                // never be seen.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            break;
        case EventKind::TouchUp:
            if (Touch* t = FindTouch(e.code)) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
            }
            break;
        case EventKind::TouchCancel:
            if (Touch* t = FindTouch(e.code)) t->phase = TouchPhase::Canceled;
            break;
        case EventKind::MouseMove:
            s.mouse = e.position;
            s.mouseSeen = true;
            break;
        case EventKind::MouseButton:
            // Repeating the current state is no change, so it sets no pressed or released mark.
            if (!ValidButton(e.code) || s.held[e.code] == e.down) break;
            s.held[e.code] = e.down;
            (e.down ? s.pressed : s.released)[e.code] = true;
            break;
        case EventKind::Scroll:
            s.scroll += e.position;
            break;
        case EventKind::Key: {
            const size_t k = static_cast<size_t>(e.code);
            if (s.keys[k] == e.down) break;
            s.keys[k] = e.down;
            (e.down ? s.keysDown : s.keysUp)[k] = true;
            break;
        }
        case EventKind::Text:
            s.text += e.text;
            break;
    }
}

void Queue(QueuedEvent e) {
    S().queue.push_back(std::move(e));
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

const Touch& Input::GetTouch(int index) {
    // Static, so the returned reference stays valid. Its phase is Began, so check the index
    // against touchCount rather than the phase.
    static const Touch none{};
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : none;
}

std::span<const Touch> Input::touches() {
    return S().touches;
}
Vector2 Input::PointerPosition(int index) {
    return index >= 0 && index < touchCount() ? GetTouch(index).position : S().mouse;
}

Vector2 Input::mousePosition() {
    return S().mouse;
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}
bool Input::mousePresent() {
    return S().mouseSeen;
}
bool Input::GetMouseButton(int b) {
    return ValidButton(b) && S().held[b];
}
bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && S().pressed[b];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && S().released[b];
}
bool Input::GetKey(KeyCode k) {
    return ValidKey(k) && S().keys[static_cast<size_t>(k)];
}
bool Input::GetKeyDown(KeyCode k) {
    return ValidKey(k) && S().keysDown[static_cast<size_t>(k)];
}
bool Input::GetKeyUp(KeyCode k) {
    return ValidKey(k) && S().keysUp[static_cast<size_t>(k)];
}
bool Input::anyKeyDown() {
    // Mouse buttons count as keys here. The indices must cover kMouseButtons.
    const InputState& s = S();
    return s.keysDown.any() || s.pressed[0] || s.pressed[1] || s.pressed[2];
}
const std::string& Input::inputString() {
    return S().text;
}
void Input::SetTextInputActive(bool active) {
    S().textActive = active;
}
bool Input::textInputActive() {
    return S().textActive;
}
void Input::SetCursorLocked(bool locked) {
    S().cursorLocked = locked;
}
bool Input::cursorLocked() {
    return S().cursorLocked;
}

void Input::InjectTouchDown(int id, Vector2 p) {
    Queue({EventKind::TouchDown, id, true, p, {}});
}
void Input::InjectTouchMove(int id, Vector2 p) {
    Queue({EventKind::TouchMove, id, true, p, {}});
}
void Input::InjectTouchUp(int id, Vector2 p) {
    Queue({EventKind::TouchUp, id, false, p, {}});
}
void Input::InjectTouchCancel(int id) {
    Queue({EventKind::TouchCancel, id, false, {}, {}});
}
void Input::InjectMouseMove(Vector2 p) {
    Queue({EventKind::MouseMove, 0, false, p, {}});
}
void Input::InjectMouseButton(int button, bool down) {
    Queue({EventKind::MouseButton, button, down, {}, {}});
}
void Input::InjectScroll(Vector2 d) {
    Queue({EventKind::Scroll, 0, false, d, {}});
}
void Input::InjectKey(KeyCode key, bool down) {
    // Bad keys must stop here, because Conflicts and Apply index the bitsets unchecked.
    if (ValidKey(key)) Queue({EventKind::Key, static_cast<int>(key), down, {}, {}});
}
void Input::InjectText(std::string_view utf8) {
    if (!utf8.empty()) Queue({EventKind::Text, 0, false, {}, std::string(utf8)});
}

// Only the last value before a frame counts: a pause and resume between two frames shows no
// change.
void Input::InjectApplicationPause(bool paused) {
    S().pausePending = paused;
}
bool Input::applicationPaused() {
    return S().paused;
}
bool Input::applicationPauseChanged() {
    return S().pauseChanged;
}

void Input::BeginFrame() {
    InputState& s = S();
    s.pauseChanged = s.paused != s.pausePending;
    s.paused = s.pausePending;
    // Must come before the loop below, which would turn ended touches into Stationary ones and
    // keep them listed.
    std::erase_if(s.touches, Ended);
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero();
    }
    s.pressed.fill(false);
    s.released.fill(false);
    s.keysDown.reset();
    s.keysUp.reset();
    s.scroll = Vector2::zero();
    s.text.clear();

    size_t taken = 0;
    // Conflicts is asked again after each Apply, since every applied event can make the next one
    // conflict.
    while (taken < s.queue.size() && !Conflicts(s.queue[taken]))
        Apply(s.queue[taken++]);
    s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(taken));
}

void Input::Reset() {
    // Also drops the cursor lock, the text-input request and the pause state.
    S() = InputState{};
}

}  // namespace kravix
