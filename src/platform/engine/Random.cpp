/*
 * Each call looks up the current App's generator afresh and draws from it, so callers under one
 * App share a single sequence and reordering their calls changes the results.
 */
#include "platform/engine/Random.h"

#include "platform/engine/App.h"
#include "platform/engine/RandomGen.h"

namespace sky {

namespace {

// Returned by reference so that draws advance the App's own state; a copy would repeat values.
RandomGen& Generator() {
    return App::Current().random();
}

}  // namespace

void Random::InitState(const std::uint32_t seed) {
    Generator().InitState(seed);
}
// Reversed bounds still exclude max: Range(3, 0) gives 3, 2 or 1.
int Random::Range(const int min, const int max) {
    return Generator().Range(min, max);
}
float Random::Range(const float min, const float max) {
    return Generator().Range(min, max);
}
float Random::value() {
    return Generator().value();
}
Vector2 Random::insideUnitCircle() {
    return Generator().insideUnitCircle();
}
Vector3 Random::insideUnitSphere() {
    return Generator().insideUnitSphere();
}
// Consumes a varying number of draws, since rejected points are drawn again.
Vector3 Random::onUnitSphere() {
    return Generator().onUnitSphere();
}
Quaternion Random::rotation() {
    return Generator().rotation();
}

}  // namespace sky
