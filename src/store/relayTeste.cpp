/*
 * Registers two operations by name, each of which overwrites the same stored teste5 value.
 */
#include "store/relayTeste.h"

#include "core/StoreKeys.h"

relayTeste::relayTeste() {
    RegisterOperation("muda1", &relayTeste::muda1);
    RegisterOperation("muda2", &relayTeste::muda2);
}

void relayTeste::muda1() {
    StoreKeys::Write(StoreKeys::teste5, 3);
}

void relayTeste::muda2() {
    StoreKeys::Write(StoreKeys::teste5, 5);
}
