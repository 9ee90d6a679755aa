/*
 * Records on a suspending coroutine's promise what it is waiting for: the kind of wait, the
 * current frame, and the end time, predicate or child that goes with it. Nothing here resumes a
 * coroutine; the factory functions only fill in a WaitAwaiter, and the clock is read when co_await
 * suspends.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"

namespace sky {

namespace {

void Stamp(Routine::promise_type& promise, WaitKind kind) {
    promise.wait = kind;
    promise.frame = App::Current().clock().frameCount();
}

}  // namespace

void Routine::await_suspend(Handle parent) noexcept {
    Stamp(parent.promise(), WaitKind::Child);
    // Ownership passes to the parent's promise, which destroys the child with itself; this Routine
    // is left empty, so the frame is not destroyed twice.
    parent.promise().child = Release();
}

void WaitAwaiter::await_suspend(Routine::Handle handle) {
    auto& promise = handle.promise();
    Stamp(promise, kind);
    // The end time is absolute: Seconds(2) at game time 10 stores 12.
    const Clock& clock = App::Current().clock();
    if (kind == WaitKind::Seconds) {
        promise.until = clock.timeAsDouble() + seconds;
    } else if (kind == WaitKind::RealSeconds) {
        promise.until = clock.unscaledTimeAsDouble() + seconds;
    } else if (kind == WaitKind::NextFixedStep) {
        // Suspended inside a fixed step: resume after that step; otherwise after the next one.
        promise.until =
            clock.inFixedStep() ? clock.fixedTime() - 0.5 * clock.fixedDeltaTime() : clock.fixedTime();
    }
    promise.predicate = std::move(predicate);
}

WaitAwaiter Seconds(double seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
WaitAwaiter RealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0.0, {}};
}
WaitAwaiter NextFixedStep() {
    return {WaitKind::NextFixedStep, 0.0, {}};
}
WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0.0, {}};
}
WaitAwaiter Until(std::function<bool()> predicate) {
    return {WaitKind::Until, 0.0, std::move(predicate)};
}

}  // namespace sky
