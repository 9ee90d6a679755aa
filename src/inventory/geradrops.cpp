/*
 * Turns a list of template names into up to five items around one spot, once, then schedules the
 * spawner's removal. Start picks a routine by `tipo`; the routine waits, hands its tier's bound to
 * SpawnFive and sets how long the object lingers. SpawnFive draws separately for each place, so an
 * index can come up more than once.
 */
#include "inventory/geradrops.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"

namespace {

constexpr float kTier0Min = 2.0f;
constexpr float kTier0Max = 15.0f;
constexpr float kTier1Wait = 0.1f;
constexpr float kTier0Linger = 1.0f;
constexpr float kTier1Linger = 20.0f;

}  // namespace

void geradrops::Start() {
    drops = sky::Random::Range(1, kTier1Entries);
    // Rolled before the routine starts, because Tier0 waits on this field.
    temporizador = sky::Random::Range(kTier0Min, kTier0Max);
    if (tipo == 0) {
        StartRoutine(Tier0());
    } else if (tipo == 1) {
        StartRoutine(Tier1());
    }
}

sky::Routine geradrops::Tier0() {
    co_await sky::Seconds(temporizador);
    SpawnFive(kTier0Entries);
    sky::Object::Destroy(gameObject(), kTier0Linger);
}

sky::Routine geradrops::Tier1() {
    co_await sky::Seconds(kTier1Wait);
    SpawnFive(kTier1Entries);
    sky::Object::Destroy(gameObject(), kTier1Linger);
}

sky::Vector3 geradrops::Spot() const {
    // The spawner's place in the world, wherever it hangs in the hierarchy.
    return transform().position() + sky::Vector3(distance1, 0.0f, distance2);
}

int geradrops::Draw(const int entries) const {
    const int drawable = std::min(entries, static_cast<int>(items.size()));
    // Index 0 is excluded, so at least two entries are needed; a list of 10 with bound 160 gives
    // 10 here and a draw from 1 to 9.
    if (drawable < 2) {
        return 0;
    }
    return sky::Random::Range(1, drawable);
}

void geradrops::SpawnFive(const int entries) {
    const sky::Vector3 spot = Spot();
    const sky::Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < kItemsPerDrop; ++i) {
        const int index = Draw(entries);
        if (index == 0) {
            continue;
        }
        drops = index;
        const std::string& name = items[static_cast<std::size_t>(index)];
        if (name.empty()) {
            continue;
        }
        sky::Vector3 at = spot;
        if (spread > 0.0f) {
            // The angle follows the place `i`, not the number made, so a skipped draw leaves a
            // gap; with spread 2, place 1 sits at 72 degrees, about 0.62 on x and 1.90 on z.
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(kItemsPerDrop);
            at += sky::Vector3(spread * std::cos(angle), 0.0f, spread * std::sin(angle));
        }
        if (sky::Templates::Instantiate(name, at, identity) != nullptr) {
            ++m_spawned;
        }
    }
}

void geradrops::WriteState(nlohmann::json& out) const {
    out["drops"] = drops;
    out["tipo"] = tipo;
    out["temporizador"] = temporizador;
    out["spawned"] = m_spawned;
}
