#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace sky {

enum class WaitKind : std::uint8_t {
    None,
    NextFrame,
    Seconds,
    RealSeconds,
    NextFixedStep,
    EndOfFrame,
    Until,
    Child
};

// A delayed routine: a C++20 coroutine started on a behaviour (Behaviour::StartRoutine) that waits
// with `co_await Seconds(t)`, `NextFrame()`, `NextFixedStep()`, `EndOfFrame()`, `RealSeconds(t)`,
// `Until(predicate)` or on another routine. Give each co_await its own statement.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;      // game or real time at which a timed wait ends
        std::int64_t frame = 0;  // frame in which the routine last suspended
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;  // owned: the routine this one waits on
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
        ~promise_type() {
            if (child) {
                child.destroy();
            }
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : m_handle(handle) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    Handle Release() { return std::exchange(m_handle, nullptr); }

    // Waiting on another routine runs it as a child until it finishes.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    void await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (m_handle) {
            m_handle.destroy();
            m_handle = nullptr;
        }
    }
    Handle m_handle;
};

// Identifies a started routine for StopRoutine; 0 is none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (follows the time scale).
WaitAwaiter Seconds(double seconds);
// Waits `seconds` of unscaled time.
WaitAwaiter RealSeconds(double seconds);
// Resumes in the next frame, after its Update.
WaitAwaiter NextFrame();
// Resumes after the next fixed step.
WaitAwaiter NextFixedStep();
// Resumes at the end of the current frame, after every LateUpdate.
WaitAwaiter EndOfFrame();
// Resumes, after an Update, in the first frame where `predicate` holds.
WaitAwaiter Until(std::function<bool()> predicate);

}  // namespace sky
