/*
 * Forwards each static timing call to the clock of the App that is current at that moment. Nothing
 * is cached between calls, so if App::Current() starts to return another App, the next read or
 * write goes to that App's clock.
 */
#include "platform/engine/Time.h"

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"

namespace sky {

float Time::deltaTime() {
    return App::Current().clock().deltaTime();
}
float Time::unscaledDeltaTime() {
    return App::Current().clock().unscaledDeltaTime();
}
float Time::fixedDeltaTime() {
    return App::Current().clock().fixedDeltaTime();
}
// The step is passed on unchanged, so any range check is up to the clock; the same goes for the
// scale and frame rate setters.
void Time::setFixedDeltaTime(float step) {
    App::Current().clock().SetFixedDeltaTime(step);
}
float Time::time() {
    return App::Current().clock().time();
}
float Time::fixedTime() {
    return App::Current().clock().fixedTime();
}
float Time::unscaledTime() {
    return App::Current().clock().unscaledTime();
}
float Time::timeSinceLevelLoad() {
    return App::Current().clock().timeSinceLevelLoad();
}
float Time::realtimeSinceStartup() {
    return App::Current().clock().realtimeSinceStartup();
}
float Time::timeScale() {
    return App::Current().clock().timeScale();
}
void Time::setTimeScale(float scale) {
    App::Current().clock().SetTimeScale(scale);
}
std::int64_t Time::frameCount() {
    return App::Current().clock().frameCount();
}
int Time::targetFrameRate() {
    return App::Current().clock().targetFrameRate();
}
void Time::setTargetFrameRate(int fps) {
    App::Current().clock().SetTargetFrameRate(fps);
}

}  // namespace sky
