/*
 * Hands out a reference into the App's slot, so callers' writes persist there.
 */
#include "lobby/LobbyStatics.h"

#include "platform/engine/App.h"

LobbyStatics& Lobby() {
    return sky::App::Current().Slot<LobbyStatics>();
}
