/*
 * Turns loot tags into item numbers, keeps the list of enabled items for the current App, and sets
 * items down on the ground. An item joins the list when enabled and leaves it when disabled.
 * Settling happens at Start and again whenever SettleFrom gives a new origin afterwards.
 */
#include "inventory/LootItem.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/relay/RelayView.h"

namespace {

constexpr std::string_view kPrefix = "arma";

struct LiveItems {
    std::vector<LootItem*> items;
};

LiveItems& Items(sky::App& app) {
    return app.Slot<LiveItems>();
}

}  // namespace

// Accepts the prefix followed by one or two digits without a leading zero, in the ranges 1 to 47
// and 51 to 55. So "arma7" gives 7, while "arma07", "arma48" and "arma123" give 0, the value for
// no item.
int LootItem::ItemNumber(const std::string_view tag) {
    if (tag.size() <= kPrefix.size() || tag.substr(0, kPrefix.size()) != kPrefix) {
        return 0;
    }
    const std::string_view digits = tag.substr(kPrefix.size());
    if (digits.front() == '0' || digits.size() > 2) {
        return 0;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return 0;
    }
    const bool item = (number >= 1 && number <= 47) || (number >= 51 && number <= 55);
    return item ? number : 0;
}

std::string LootItem::ItemTag(const int number) {
    return std::string(kPrefix) + std::to_string(number);
}

// The reference is to the live list itself, so enabling or disabling an item while looping over it
// can invalidate the iterators.
const std::vector<LootItem*>& LootItem::Live() {
    return Items(sky::App::Current()).items;
}

void LootItem::OnEnable() {
    Items(app()).items.push_back(this);
}

void LootItem::OnDisable() {
    auto& items = Items(app()).items;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

void LootItem::Start() {
    m_started = true;
    Settle();
}

void LootItem::SettleFrom(const sky::Vector3& from) {
    settleFrom = from;
    // Before Start the origin is just stored, and Start then settles from it.
    if (m_started) {
        Settle();
    }
}

void LootItem::Settle() {
    if (!settleOnGround) {
        return;
    }
    sky::Vector3 from = transform().position() + sky::Vector3(0.0f, 0.5f, 0.0f);
    if (const sky::RelayView* view = gameObject().GetComponent<sky::RelayView>();
        view != nullptr && !settleFrom && !view->instantiationData().empty()) {
        // The first instantiation value is a height, capped at half a unit above the item. For an
        // item at 10, a value of 12 becomes 10.5 and a value of 3 stays 3.
        const float height = view->instantiationData().front().AsFloat(from.y);
        settleFrom = sky::Vector3(from.x, std::min(height, from.y), from.z);
    }
    if (settleFrom) {
        from = *settleFrom;
    }
    sky::Vector3 ground;
    // The extra 0.5 makes up for the raised start of the ray. With no ground in reach the item
    // stays where it is.
    if (GroundBelow(from, settleDepth + 0.5f, ground)) {
        transform().SetPosition(ground + sky::Vector3(0.0f, hover, 0.0f));
    }
}

bool LootItem::GroundBelow(const sky::Vector3& from, const float depth, sky::Vector3& point) {
    const std::vector<sky::RaycastHit> hits =
        sky::Physics::RaycastAll(from, {0.0f, -1.0f, 0.0f}, depth, sky::Physics::DefaultRaycastLayers,
                                 sky::QueryTriggerInteraction::Ignore);
    const sky::RaycastHit* ground = nullptr;
    for (const sky::RaycastHit& hit : hits) {
        // Characters are passing by, not a floor: loot falls beside them, never onto their heads.
        if (hit.collider == nullptr || hit.collider->gameObject().GetComponent<sky::CharacterController>()) {
            continue;
        }
        // Keeps the nearest remaining hit, so the result does not depend on the order of the hits.
        if (ground == nullptr || hit.distance < ground->distance) {
            ground = &hit;
        }
    }
    if (ground == nullptr) {
        return false;
    }
    point = ground->point;
    return true;
}

void LootItem::WriteState(nlohmann::json& out) const {
    out["displayName"] = displayName;
    out["pickupSound"] = pickupSound;
    out["settleOnGround"] = settleOnGround;
}
