/*
 * Keeps every started routine as an entry in one list and resumes it when its wait is over. Start
 * runs a routine up to its first wait; each wait records its kind, frame and end in the promise,
 * and Tick checks these and resumes the innermost routine of each chain. Stopping only marks an
 * entry as finished, and Sweep removes it once no Start or Tick is on the stack, so indexes stay
 * valid while routines start and stop one another. Coroutine frames come from per-thread free
 * lists.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace kravix {
namespace {

struct Entry {
    Routine::Handle root;
    ObjectId owner;
    // Used only while `owner` still resolves, since the component may be destroyed before its
    // entry is.
    Component* ownerPtr = nullptr;
    const char* name = "";
    uint64_t id = 0;
    bool finished = false;
};

struct SchedulerState {
    std::vector<Entry> entries;
    uint64_t nextId = 1;
    // Id of the routine being resumed, 0 when there is none; Finish leaves that one's frame alone.
    uint64_t running = 0;
    // Depth of nested Start and Tick calls; entries may be removed only at 0.
    int ticking = 0;
};

SchedulerState& St() {
    static SchedulerState s = [] {
        SchedulerState fresh;
        // Room for the routines a busy scene runs at once, so starting one takes no memory.
        fresh.entries.reserve(256);
        return fresh;
    }();
    return s;
}

// Kept routine frames, one list per size class of kFrameStep bytes; larger frames go to the
// heap. A freed frame's first bytes link it to the next one of its class.
constexpr std::size_t kFrameStep = 64;
// Class c holds blocks of c * 64 bytes, so the largest kept frame is 31 * 64 = 1984 bytes.
constexpr std::size_t kFrameClasses = 32;

struct FramePool {
    std::array<void*, kFrameClasses> free{};
    ~FramePool() {
        for (void*& head : free)
            while (head) {
                void* next = *static_cast<void**>(head);
                std::free(head);
                head = next;
            }
    }
};

FramePool& Frames() {
    // One pool per thread needs no lock; a block joins the lists of the thread that frees it.
    thread_local FramePool pool;
    return pool;
}

std::size_t FrameClass(std::size_t n) {
    // Rounds up: 64 bytes give class 1, 65 give class 2.
    return (n + kFrameStep - 1) / kFrameStep;
}

// Waits built from frame times that add up to the wait end on that frame despite float sums.
constexpr double kTimeSlack = 1e-6;

bool Ready(const Routine::promise_type& p) {
    if (p.wait == Routine::WaitKind::None) return true;
    // A wait begun in frame 10 is first checked in frame 11, so even a wait of zero seconds takes
    // a frame.
    if (Time::frameCount <= p.frame) return false;
    switch (p.wait) {
        case Routine::WaitKind::Frame:
            return true;
        case Routine::WaitKind::GameTime:
            return Time::time + kTimeSlack >= p.until;
        case Routine::WaitKind::RealTime:
            return Time::realtimeSinceStartup + kTimeSlack >= p.until;
        case Routine::WaitKind::Until:
            return p.predicate();
        case Routine::WaitKind::None:
            return true;
    }
    return true;
}

Routine::promise_type* Leaf(Routine::Handle root) {
    Routine::promise_type* p = &root.promise();
    // A routine that awaits another is itself not waiting on time; the last child in the chain
    // holds the actual wait.
    while (p->child)
        p = p->child;
    return p;
}

}  // namespace

void Routine::promise_type::Suspend(WaitKind kind) {
    wait = kind;
    frame = Time::frameCount;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().Suspend(Routine::WaitKind::GameTime);
    h.promise().until = Time::time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().Suspend(Routine::WaitKind::RealTime);
    h.promise().until = Time::realtimeSinceStartup + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().Suspend(Routine::WaitKind::Frame);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    h.promise().Suspend(Routine::WaitKind::Until);
    h.promise().predicate = std::move(predicate);
}

void* Routine::promise_type::operator new(std::size_t n) {
    const std::size_t c = FrameClass(n);
    if (c >= kFrameClasses) return ::operator new(n);
    void*& head = Frames().free[c];
    if (void* p = head) {
        // The block's first bytes hold the link to the next free one, so it must be read before
        // the frame overwrites it.
        head = *static_cast<void**>(p);
        return p;
    }
    // Allocates the full class size rather than `n`, so that any frame of the class can reuse the
    // block.
    if (void* p = std::malloc(c * kFrameStep)) return p;
    throw std::bad_alloc();
}

void Routine::promise_type::operator delete(void* p, std::size_t n) noexcept {
    const std::size_t c = FrameClass(n);
    if (c >= kFrameClasses) {
        ::operator delete(p);
        return;
    }
    void*& head = Frames().free[c];
    *static_cast<void**>(p) = head;
    head = p;
}

void WaitWhile::await_suspend(Routine::Handle h) {
    h.promise().Suspend(Routine::WaitKind::Until);
    // Stored as the opposite condition, so the scheduler needs only one kind of conditional wait.
    h.promise().predicate = [p = std::move(predicate)] { return !p(); };
}

Coroutine RoutineScheduler::Start(Component* owner, Routine routine, const char* name) {
    SchedulerState& s = St();
    if (routine.done()) return {};
    Entry e;
    // The entry takes over the frame; otherwise `routine` would destroy it on return.
    e.root = routine.release();
    e.owner = owner ? owner->GetInstanceId() : ObjectId{};
    e.ownerPtr = owner;
    e.name = name ? name : "";
    e.id = s.nextId++;
    if (owner) ++owner->routineCount_;
    s.entries.push_back(std::move(e));
    const Coroutine c{s.entries.back().id};
    // The first step runs now, up to the first wait.
    ++s.ticking;
    const size_t index = s.entries.size() - 1;
    // A routine may start another from within its own step, so the outer id is put back
    // afterwards.
    const uint64_t previous = s.running;
    s.running = c.id;
    try {
        s.entries[index].root.resume();
    } catch (const std::exception& ex) {
        Log::Error("routine " + std::string(s.entries[index].name) + " failed: " + ex.what());
        Stop(c);
    }
    s.running = previous;
    // A routine that ends without waiting is finished here; the caller still gets its id, for
    // which IsRunning is false.
    if (!s.entries[index].finished && s.entries[index].root.done()) Stop(c);
    --s.ticking;
    if (s.ticking == 0) Sweep();
    return c;
}

void RoutineScheduler::Finish(size_t index) {
    SchedulerState& s = St();
    Entry& e = s.entries[index];
    if (e.finished) return;
    e.finished = true;
    if (e.ownerPtr && ObjectRegistry::Get(e.owner)) --e.ownerPtr->routineCount_;
    // A routine cannot destroy its own frame while it runs; the sweep does it later.
    if (e.id != s.running && e.root) {
        e.root.destroy();
        // Looked up again instead of through `e`: destroying a frame runs its locals' destructors,
        // which could start routines and move the entries.
        s.entries[index].root = {};
    }
}

void RoutineScheduler::Stop(Component* owner, std::string_view name) {
    SchedulerState& s = St();
    const ObjectId id = owner->GetInstanceId();
    for (size_t i = 0; i < s.entries.size(); ++i)
        if (!s.entries[i].finished && s.entries[i].owner == id &&
            std::string_view(s.entries[i].name) == name)
            Finish(i);
    if (s.ticking == 0) Sweep();
}

void RoutineScheduler::Stop(Coroutine c) {
    SchedulerState& s = St();
    // Ids start at 1, so an empty Coroutine matches nothing, and Finish ignores entries that are
    // already finished.
    for (size_t i = 0; i < s.entries.size(); ++i)
        if (s.entries[i].id == c.id) Finish(i);
    if (s.ticking == 0) Sweep();
}

void RoutineScheduler::StopAllFor(Component* owner) {
    SchedulerState& s = St();
    const ObjectId id = owner->GetInstanceId();
    for (size_t i = 0; i < s.entries.size(); ++i)
        if (!s.entries[i].finished && s.entries[i].owner == id) Finish(i);
    owner->routineCount_ = 0;
    if (s.ticking == 0) Sweep();
}

bool RoutineScheduler::IsRunning(Coroutine c) {
    for (const Entry& e : St().entries)
        if (e.id == c.id) return !e.finished;
    return false;
}

size_t RoutineScheduler::RunningCount() {
    size_t n = 0;
    for (const Entry& e : St().entries)
        n += e.finished ? 0 : 1;
    return n;
}

void RoutineScheduler::Tick() {
    SchedulerState& s = St();
    ++s.ticking;
    // The size is read anew each round because a resumed routine may start others; those began
    // their wait in this frame, so they are not ready yet.
    for (size_t i = 0; i < s.entries.size(); ++i) {
        if (s.entries[i].finished) continue;
        if (s.entries[i].ownerPtr && !ObjectRegistry::Get(s.entries[i].owner)) {
            // The owner is gone, so its count must not be touched.
            s.entries[i].ownerPtr = nullptr;
            Finish(i);
            continue;
        }
        Routine::promise_type* leaf = Leaf(s.entries[i].root);
        if (!Ready(*leaf)) continue;
        // Cleared before resuming, because the routine sets its next wait during the resume and
        // clearing later would wipe it.
        leaf->wait = Routine::WaitKind::None;
        leaf->predicate = nullptr;
        const uint64_t id = s.entries[i].id;
        const uint64_t previous = s.running;
        s.running = id;
        try {
            // Resumes the innermost routine; when it ends, its final awaiter passes control
            // straight to the parent within this same call.
            leaf->self().resume();
        } catch (const std::exception& ex) {
            Log::Error("routine " + std::string(s.entries[i].name) + " failed: " + ex.what());
            // An exception in an awaited routine also lands here rather than in its parent, and
            // ends the whole chain.
            Finish(i);
        }
        s.running = previous;
        if (!s.entries[i].finished && s.entries[i].root.done()) Finish(i);
    }
    --s.ticking;
    if (s.ticking == 0) Sweep();
}

void RoutineScheduler::Sweep() {
    SchedulerState& s = St();
    auto& v = s.entries;
    // Moves live entries down in their starting order: with A, B, C and B finished, C moves to
    // place 1 and the size becomes 2.
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (v[r].finished) {
            // Still set when the routine was finished during its own step.
            if (v[r].root) v[r].root.destroy();
            continue;
        }
        if (w != r) v[w] = std::move(v[r]);
        ++w;
    }
    v.resize(w);
}

void RoutineScheduler::Clear() {
    SchedulerState& s = St();
    for (Entry& e : s.entries)
        if (e.root) e.root.destroy();
    // `nextId` is kept, so ids handed out earlier never match a routine started later.
    s.entries.clear();
    s.running = 0;
    s.ticking = 0;
}

}  // namespace kravix
