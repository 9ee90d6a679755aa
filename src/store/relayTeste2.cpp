/*
 * Writes hat to an outgoing stream and reads an incoming one into hat2, keeping both apart.
 */
#include "store/relayTeste2.h"

#include "core/StoreKeys.h"

void relayTeste2::Start() {
    hat = StoreKeys::Read(StoreKeys::genero);
}

void relayTeste2::OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& /*info*/) {
    stream.Serialize(stream.isWriting() ? hat : hat2);
}
