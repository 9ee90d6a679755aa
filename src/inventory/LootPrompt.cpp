/*
 * Chooses one line of text per frame and sends it to the UI when it changed. Update first asks
 * whose character this is, then compares the pickup's running count with the last one seen to
 * start the notice timer, then asks Nearest for an item. An item in reach wins over the notice,
 * whose time runs down only while no item is near. Each path ends in Show, which alone writes
 * m_shown, the text and the panel.
 */
#include "inventory/LootPrompt.h"

#include <nlohmann/json.hpp>

#include "charkit/CharacterHealth.h"

#include "inventory/LootItem.h"
#include "inventory/controleview.h"
#include "inventory/zk_MedicalKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Text.h"

namespace {

std::string NameOf(const LootItem& item) {
    return item.displayName.empty() ? item.gameObject().tag() : item.displayName;
}

}  // namespace

const LootItem* LootPrompt::Nearest() const {
    const sky::Vector3 here = transform().position();
    const LootItem* nearest = nullptr;
    // Distances are compared squared: with reach 3 an item must lie under 9. `best` then shrinks
    // to each closer item, and a tie keeps the earlier one.
    float best = reach * reach;
    // Every item of the map is asked each frame: the distance first, the hierarchy walk only for those in
    // reach.
    for (const LootItem* item : LootItem::Live()) {
        if (item->taken) {
            continue;
        }
        const sky::Vector3 there = item->transform().position();
        const float dx = there.x - here.x;
        const float dz = there.z - here.z;
        const float dy = there.y - here.y;
        const float flat = dx * dx + dz * dz;
        // Height has its own window, so an item 3 units overhead is not named even at flat
        // distance 0.
        if (flat < best && dy > -2.5f && dy < 2.5f && item->gameObject().activeInHierarchy()) {
            best = flat;
            nearest = item;
        }
    }
    return nearest;
}

void LootPrompt::Update() {
    const controleview* pickup = gameObject().GetComponent<controleview>();
    const bool own = pickup == nullptr || pickup->IsLocalPlayerCharacter();
    if (!own) {
        Show({});
        return;
    }
    if (pickup != nullptr && pickup->takenCount() != m_seenTaken) {
        m_seenTaken = pickup->takenCount();
        m_takenLeft = takenSeconds;
        m_lastTaken = pickup->lastName();
    }
    const LootItem* item = Nearest();
    if (item == nullptr) {
        if (m_takenLeft > 0.0f) {
            m_takenLeft -= sky::Time::deltaTime();
            Show("Picked up " + m_lastTaken);
        } else {
            Show({});
        }
        return;
    }
    std::string line = NameOf(*item);
    const sky::CharacterHealth* health = gameObject().GetComponent<sky::CharacterHealth>();
    if (item->gameObject().GetComponent<zk_MedicalKit>() != nullptr && health != nullptr &&
        health->Health >= health->MaxHealth) {
        Show(line + "  -  HEALTH FULL");
        return;
    }
    // The match is by tag, not by object, so another item with the same tag shows the same
    // outcome.
    const bool lastWasThis = pickup != nullptr && pickup->lastTag() == item->gameObject().tag();
    if (lastWasThis && pickup->lastOutcome() == controleview::Outcome::Full) {
        line += "  -  BACKPACK FULL";
    } else if (lastWasThis && pickup->lastOutcome() == controleview::Outcome::Refused) {
        line += "  -  NO FREE SLOT";
    } else {
        line += "  -  walk over it to pick up";
    }
    Show(std::move(line));
}

void LootPrompt::Show(std::string line) {
    // The panel's real state is compared too: m_shown starts empty, so on the text alone an empty
    // first line would leave a panel that begins active on screen.
    if (line == m_shown && (panel ? panel->activeSelf() == !line.empty() : true)) {
        return;
    }
    m_shown = std::move(line);
    if (text) {
        text->SetText(m_shown);
    }
    if (panel) {
        panel->SetActive(!m_shown.empty());
    }
}

void LootPrompt::WriteState(nlohmann::json& out) const {
    out["shown"] = m_shown;
}
