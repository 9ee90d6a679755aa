/*
 * Each frame the stored number is read, and a copy this client owns writes it to the text. A copy
 * owned elsewhere writes its text only when a stream message arrives. Both switch the two objects
 * in Update by the value they show.
 */
#include "store/controleIma.h"

#include "core/StoreKeys.h"
#include "platform/relay/RelayView.h"

bool controleIma::Owned() const {
    const sky::RelayView* view = relayView();
    return view == nullptr || view->isMine();
}

int controleIma::shownValue() const {
    return Owned() ? teste : teste2;
}

void controleIma::Write(const int value) {
    if (te1) {
        te1->SetText(std::to_string(value));
    }
}

void controleIma::Update() {
    teste = StoreKeys::Read(StoreKeys::teste5);
    if (Owned()) {
        Write(teste);
    }
    // On a copy owned elsewhere teste2 stays 0 until the first message, so the second object
    // shows.
    const bool first = shownValue() == kFirstValue;
    if (obj1) {
        obj1->SetActive(first);
    }
    if (obj2) {
        obj2->SetActive(!first);
    }
}

void controleIma::OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& /*info*/) {
    if (stream.isWriting()) {
        stream.Serialize(teste);
        return;
    }
    stream.Serialize(teste2);
    Write(teste2);
}
