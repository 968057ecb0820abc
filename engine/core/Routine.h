#pragma once
// Timed routines on C++20 coroutines. A routine is a function returning Routine that co_awaits
// waits: WaitForSeconds (game time), WaitForSecondsRealtime, NextFrame, WaitUntil/WaitWhile,
// or another Routine (runs it to its end first). Routines are started by a MonoBehaviour and run
// after the frame's Update; every wait lasts at least until the next frame.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace kravix {

class Component;

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, GameTime, RealTime, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        uint64_t frame = 0;  // frame in which the wait began
        double until = 0.0;
        std::function<bool()> predicate;
        std::coroutine_handle<> parent;
        promise_type* child = nullptr;
        Handle self() { return Handle::from_promise(*this); }

        Routine get_return_object() { return Routine(self()); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto p = h.promise().parent;
                return p ? p : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
        void Suspend(WaitKind kind);
        // Frames come from kept blocks of a few sizes: routines started during play (a shot's
        // pump stroke, a marker's fade, a death's timers) take no new memory once warmed.
        static void* operator new(std::size_t n);
        static void operator delete(void* p, std::size_t n) noexcept;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    bool done() const { return !handle_ || handle_.done(); }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine runs it to its end before the awaiting one goes on.
    struct Awaiter {
        Handle child;
        bool await_ready() const { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) {
            child.promise().parent = parent;
            parent.promise().child = &child.promise();
            return child;
        }
        void await_resume() {
            if (child && child.promise().parent)
                Handle::from_address(child.promise().parent.address()).promise().child = nullptr;
        }
    };
    Awaiter operator co_await() & { return {handle_}; }
    Awaiter operator co_await() && { return {handle_}; }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};

// Names a started routine instance, for stopping just that one.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Runs every started routine. Engine-internal; MonoBehaviour is the way to start and stop them.
class RoutineScheduler {
  public:
    // `name` is a string literal (kept as given, never copied); empty for an unnamed routine.
    static Coroutine Start(Component* owner, Routine routine, const char* name);
    static void Stop(Component* owner, std::string_view name);
    static void Stop(Coroutine c);
    static void StopAllFor(Component* owner);
    static bool IsRunning(Coroutine c);
    static size_t RunningCount();
    // Resumes the routines whose waits are over.
    static void Tick();
    static void Clear();

  private:
    static void Finish(size_t index);
    static void Sweep();
};

}  // namespace kravix
