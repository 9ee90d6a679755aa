/*
 * Shows the damage overlays for the zone number kept in the store, for the local player only.
 * Update polls that number each frame and starts Clear for a new value; Clear later writes 0, and
 * the next Update then hides the zone overlay.
 */
#include "player/GerenciaDanos.h"

#include "core/StoreKeys.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"

namespace {

void Show(const sky::Ref<sky::GameObject>& object, const bool shown) {
    if (sky::GameObject* go = object.get()) {
        go->SetActive(shown);
    }
}

}  // namespace

bool GerenciaDanos::IsLocal() const {
    const sky::RelayView* view = gameObject().GetComponentInParent<sky::RelayView>();
    // Without a view, or outside a room, the object counts as local.
    return view == nullptr || !sky::RelayNetwork::InRoom() || view->isMine();
}

void GerenciaDanos::Start() {
    if (IsLocal()) {
        StoreKeys::Write(StoreKeys::dano_direcao, 0);
    }
}

void GerenciaDanos::Update() {
    if (!IsLocal()) {
        return;
    }
    const int zone = StoreKeys::Read(StoreKeys::dano_direcao);
    for (int k = 1; k <= 6; ++k) {
        // Zones 1 to 6 map to slots 0 to 5.
        const bool shown = zone == k;
        Show(dano[static_cast<std::size_t>(k - 1)], shown);
        if (shown) {
            // Blood goes with zones 3 to 6 only.
            Show(sangue, k >= 3);
            // One clear per value seen: a new hit in the same zone while clearing starts none.
            if (m_clearing != zone) {
                m_clearing = zone;
                StartRoutine(Clear());
            }
        }
    }
}

sky::Routine GerenciaDanos::Clear() {
    co_await sky::Seconds(2.0f);
    // Reset so that a later hit in the same zone starts a new clear.
    m_clearing = 0;
    if (IsLocal()) {
        StoreKeys::Write(StoreKeys::dano_direcao, 0);
        // Update leaves the blood overlay alone at zone 0, so it is hidden here.
        Show(sangue, false);
    }
}
