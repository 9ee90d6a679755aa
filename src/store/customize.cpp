#include "store/customize.h"

#include "core/StoreKeys.h"

// The hat the player chose in the store is left as it is: this component only tells the others.
void customize::OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& /*info*/) {
    if (stream.isWriting()) {
        hat = StoreKeys::Read(StoreKeys::hat);
        stream.Serialize(hat);
    } else {
        stream.Serialize(hatx2);
    }
}
