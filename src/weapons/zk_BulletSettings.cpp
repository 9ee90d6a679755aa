/*
 * Turns a local vector, forward 1 plus two independent random sideways parts, by the muzzle. With
 * maxSpread 2 and spread 0.5 each part stays within 1 either way.
 */
#include "weapons/zk_BulletSettings.h"

#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

sky::Vector3 SpreadDirection(const sky::Transform& muzzle, const float maxSpread, const float spread) {
    const float r1 = sky::Random::Range(-maxSpread, maxSpread);
    const float r2 = sky::Random::Range(-maxSpread, maxSpread);
    return muzzle.TransformDirection({r1 * spread, r2 * spread, 1.0f});
}
