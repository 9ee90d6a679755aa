/*
 * Shows the weapons a character carries but does not have in hand. For the local player, ShowOwn
 * copies the store into fields each LateUpdate and sets the models from them; those same fields
 * are what the owner streams. On a copy, ReadStream fills the received fields, and ShowReceived
 * works out the models from the owned classes and a memory, m_seen, of weapons that have been in
 * the owner's hand.
 */
#include "inventory/character/HolsteredWeaponModels.h"

#include <cstdint>

#include "core/StoreKeys.h"
#include "inventory/character/CharacterCombat.h"
#include "inventory/character/StreamInts.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Store.h"
#include "platform/relay/RelayView.h"

using weapon_classes::kClassCount;
using weapon_classes::kFirst;
using weapon_classes::kLast;

namespace {

std::size_t At(const int i) {
    return static_cast<std::size_t>(i);
}

}  // namespace

bool HolsteredWeaponModels::isOwner() const {
    const sky::RelayView* view = relayView();
    return view == nullptr || view->isMine();
}

bool HolsteredWeaponModels::isBot() const {
    const CharacterCombat* combat = gameObject().GetComponent<CharacterCombat>();
    return combat != nullptr && combat->tipobot == 1;
}

// ShowOwn leaves some models as they are, so everything has to start hidden.
void HolsteredWeaponModels::Start() {
    for (int id = 1; id <= weapon_classes::kWeaponCount; ++id) {
        Show(id, false);
    }
}

void HolsteredWeaponModels::Show(const int id, const bool on) {
    if (sky::GameObject* model = armaObj[At(id)].get(); model != nullptr && model->activeSelf() != on) {
        model->SetActive(on);
    }
}

void HolsteredWeaponModels::LateUpdate() {
    if (!isOwner()) {
        // An owned bot takes neither path: the store holds the local player's inventory, so
        // reading it here would hang the player's weapons on the bot.
        ShowReceived();
    } else if (!isBot()) {
        ShowOwn();
    }
}

void HolsteredWeaponModels::ShowOwn() {
    for (int n = 1; n <= 9; ++n) {
        slot[At(n)] = sky::Store::GetInt(StoreKeys::SlotKey(n), 0);
    }
    for (int id = 1; id <= weapon_classes::kWeaponCount; ++id) {
        arma_[At(id)] = sky::Store::GetInt(StoreKeys::WeaponKey(id), 0);
    }
    arma_use = StoreKeys::Read(StoreKeys::arma_use);
    colete_use = StoreKeys::Read(StoreKeys::colete_use);
    hat_use = StoreKeys::Read(StoreKeys::hat_use);
    for (int c = 0; c < kClassCount; ++c) {
        const bool owned = slot[At(c + 1)] == 1;
        arma[At(c)] = owned ? 1 : 0;
        for (int id = kFirst[At(c)]; id <= kLast[At(c)]; ++id) {
            if (!owned) {
                Show(id, false);
            } else if (arma_[At(id)] == 1) {
                // An owned weapon leaves the body while it is in hand and returns when arma_use
                // names another one.
                Show(id, id != arma_use);
            } else if (id == 1) {
                // With its flag at 0, identifier 1 is hidden outright; other models of an owned
                // class keep the state they had.
                Show(id, false);
            }
        }
    }
}

void HolsteredWeaponModels::ShowReceived() {
    // 0 means no weapon and must not be remembered. ReadStream has already limited the value to
    // 29, so the index stays inside m_seen.
    if (arma_use2 >= 1) {
        m_seen[At(arma_use2)] = true;
    }
    for (int c = 0; c < kClassCount; ++c) {
        const bool owned = slotRecebido[At(c + 1)] == 1;
        arma[At(c)] = owned ? 1 : 0;
        bool known = false;
        for (int id = kFirst[At(c)]; id <= kLast[At(c)]; ++id) {
            if (!owned) {
                // The class was dropped: what it left on the body goes with it.
                m_seen[At(id)] = false;
            }
            known = known || m_seen[At(id)];
        }
        const bool classInHand = weapon_classes::ClassOf(arma_use2) == c;
        for (int id = kFirst[At(c)]; id <= kLast[At(c)]; ++id) {
            // With rifles owned (13 to 21) and none seen yet, 13 stands in. Once 15 has been in
            // hand, only 15 counts as seen: it is hidden while held and appears on the back after
            // the owner changes weapon.
            const bool stands = known ? m_seen[At(id)] : (id == kFirst[At(c)] && !classInHand);
            Show(id, owned && stands && id != arma_use2);
        }
    }
}

void HolsteredWeaponModels::OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo&) {
    if (stream.isWriting()) {
        const auto send = [&stream](const int value) {
            stream.SendNext(sky::Value(static_cast<std::int32_t>(value)));
        };
        for (const int flag : arma) {
            send(flag);
        }
        send(arma_use);
        for (int n = 1; n <= 9; ++n) {
            send(slot[At(n)]);
        }
        send(colete_use);
        send(hat_use);
        return;
    }
    if (!ReadStream(stream)) {
        sky::Debug::LogWarning("A carried-weapons update that was short or out of range was refused on " +
                               gameObject().name());
    }
}

bool HolsteredWeaponModels::ReadStream(sky::RelayStream& stream) {
    std::array<std::int32_t, kStreamValues> values{};
    const bool good = ReceiveInts(stream, values);
    // The weapon is checked before it is stored because ShowReceived uses it as an index.
    if (!good || values[6] < 0 || values[6] > weapon_classes::kWeaponCount) {
        return false;
    }
    for (int c = 0; c < kClassCount; ++c) {
        armaRecebida[At(c)] = values[At(c)];
    }
    arma_use2 = values[6];
    for (int n = 1; n <= 9; ++n) {
        // The slots follow the six flags and the weapon, so slot 1 is values[7] and slot 9 is
        // values[15].
        slotRecebido[At(n)] = values[At(6 + n)];
    }
    colete_use2 = values[16];
    hat_use2 = values[17];
    return true;
}
