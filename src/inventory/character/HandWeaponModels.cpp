/*
 * Keeps the weapon model in a character's hand in step with the weapon in use. LateUpdate takes it
 * from one of three sources: the store for the local player, the view id for a bot, or the last
 * received update for a copy. ShowOwn records the active class objects in arma, and ShowModels
 * leaves at most one identifier visible inside a class. OnRelaySerializeView sends the owner's
 * values, and ReadStream takes them in the same order into the separate fields that ShowReceived
 * draws from.
 */
#include "inventory/character/HandWeaponModels.h"

#include <cstdint>

#include "charkit/WeaponHolder.h"
#include "core/StoreKeys.h"
#include "inventory/character/CharacterCombat.h"
#include "inventory/character/StreamInts.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/relay/RelayView.h"

using weapon_classes::kClassCount;
using weapon_classes::kFirst;
using weapon_classes::kLast;

bool HandWeaponModels::isOwner() const {
    const sky::RelayView* view = relayView();
    return view == nullptr || view->isMine();
}

bool HandWeaponModels::isBot() const {
    const CharacterCombat* combat = gameObject().GetComponent<CharacterCombat>();
    return combat != nullptr && combat->tipobot == 1;
}

void HandWeaponModels::Start() {
    m_holder = gameObject().GetComponent<sky::WeaponHolder>();
}

sky::GameObject* HandWeaponModels::ClassObject(const int c) const {
    return m_holder != nullptr ? m_holder->ClassObject(c) : nullptr;
}

void HandWeaponModels::LateUpdate() {
    if (!isOwner()) {
        ShowReceived();
        return;
    }
    if (isBot()) {
        // -1 makes ShowOwn ask BotWeapon for an identifier per class, since the store describes
        // the local player and not a bot.
        ShowOwn(-1);
        return;
    }
    arma_use = StoreKeys::Read(StoreKeys::arma_use);
    mochila_use = StoreKeys::Read(StoreKeys::mochila_use);
    ShowOwn(arma_use);
}

int HandWeaponModels::BotWeapon(const int c) const {
    // A bot carries one weapon of each class it may hold, picked by its side so that bots differ.
    const sky::RelayView* view = relayView();
    // View id 7 and class 1 (identifiers 6 to 9) give a count of 4, and 7 % 4 = 3 picks 9. The id
    // alone decides, so a bot keeps its weapon from frame to frame.
    const int side = view != nullptr ? view->viewID() : 0;
    const int count = kLast[static_cast<std::size_t>(c)] - kFirst[static_cast<std::size_t>(c)] + 1;
    return kFirst[static_cast<std::size_t>(c)] + side % count;
}

void HandWeaponModels::ShowOwn(const int inHand) {
    for (int c = 0; c < kClassCount; ++c) {
        const sky::GameObject* object = ClassObject(c);
        const bool active = object != nullptr && object->activeSelf();
        arma[static_cast<std::size_t>(c)] = active ? 1 : 0;
        if (!active) {
            // Unequipped: the class's models stay as they were.
            continue;
        }
        const int shown = inHand < 0 ? BotWeapon(c) : inHand;
        // The stream sends arma_use, so a bot's derived weapon must be recorded here for copies to
        // show it. With several classes active, the last one wins.
        if (inHand < 0) {
            arma_use = shown;
        }
        ShowModels(c, shown);
    }
}

void HandWeaponModels::ShowReceived() {
    for (int c = 0; c < kClassCount; ++c) {
        sky::GameObject* object = ClassObject(c);
        const bool active = armaRecebida[static_cast<std::size_t>(c)] == 1;
        if (object != nullptr && object->activeSelf() != active) {
            object->SetActive(active);
        }
        if (active) {
            ShowModels(c, arma_use2);
        }
    }
}

// An identifier from another class, such as 15 asked of class 1, matches nothing in the loop, so
// that class ends up with no model visible.
void HandWeaponModels::ShowModels(const int c, const int inHand) {
    for (int id = kFirst[static_cast<std::size_t>(c)]; id <= kLast[static_cast<std::size_t>(c)]; ++id) {
        if (sky::GameObject* model = armaObj[static_cast<std::size_t>(id)].get()) {
            const bool on = id == inHand;
            if (model->activeSelf() != on) {
                model->SetActive(on);
            }
        }
    }
}

void HandWeaponModels::OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo&) {
    if (stream.isWriting()) {
        for (const int flag : arma) {
            stream.SendNext(sky::Value(static_cast<std::int32_t>(flag)));
        }
        stream.SendNext(sky::Value(static_cast<std::int32_t>(arma_use)));
        stream.SendNext(sky::Value(static_cast<std::int32_t>(mochila_use)));
        return;
    }
    if (!ReadStream(stream)) {
        sky::Debug::LogWarning("A weapon-in-hand update that was short or out of range was refused on " +
                               gameObject().name());
    }
}

// Fields change only after the whole update has passed the checks, so a refused one leaves the
// last good state on display.
bool HandWeaponModels::ReadStream(sky::RelayStream& stream) {
    std::array<std::int32_t, kStreamValues> values{};
    const bool good = ReceiveInts(stream, values);
    if (!good || values[6] < 0 || values[6] > weapon_classes::kWeaponCount) {
        return false;
    }
    for (int c = 0; c < kClassCount; ++c) {
        armaRecebida[static_cast<std::size_t>(c)] = values[static_cast<std::size_t>(c)];
    }
    arma_use2 = values[6];
    mochila_use2 = values[7];
    return true;
}
