/*
 * Times a projectile's life and turns its trigger hit into a stored direction number. Start runs
 * the timed path and OnTriggerEnter the hit path; either may destroy the bullet first.
 */
#include "player/modificador.h"

#include "core/StoreKeys.h"
#include "platform/engine/physics/Collider.h"

int modificador::ZoneOf(const std::string_view tag) {
    constexpr std::string_view kPrefix = "damage";
    // The length test makes the last character the only one after the prefix: "damage3" gives 3,
    // while "damage12" and "damage7" give 0.
    if (tag.size() != kPrefix.size() + 1 || tag.substr(0, kPrefix.size()) != kPrefix) {
        return 0;
    }
    const char digit = tag.back();
    return digit >= '1' && digit <= '6' ? digit - '0' : 0;
}

void modificador::Start() {
    StartRoutine(Arm());
}

sky::Routine modificador::Arm() {
    co_await sky::Seconds(0.1f);
    if (sky::GameObject* bullet = bala.get()) {
        bullet->SetTag("bala");
    }
    co_await sky::Seconds(2.0f);
    // Looked up again after the wait, because a trigger hit may have removed the bullet meanwhile.
    if (sky::GameObject* bullet = bala.get()) {
        sky::Object::Destroy(*bullet);
    }
}

void modificador::OnTriggerEnter(sky::Collider& other) {
    if (other.gameObject().CompareTag("vazio")) {
        return;
    }
    if (sky::GameObject* bullet = bala.get()) {
        sky::Object::Destroy(*bullet);
    }
    if (const int zone = ZoneOf(other.gameObject().tag()); zone != 0) {
        StoreKeys::Write(StoreKeys::dano_direcao, zone);
    }
}
