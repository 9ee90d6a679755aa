/*
 * Searches afresh at each call, by tag first; the nickname is tried only in a room and only if not
 * empty.
 */
#include "hud/LocalCharacter.h"

#include "platform/engine/GameObject.h"
#include "platform/relay/RelayNetwork.h"

sky::GameObject* LocalCharacter() {
    if (sky::GameObject* tagged = sky::GameObject::FindWithTag("Player")) {
        return tagged;
    }
    if (!sky::RelayNetwork::InRoom()) {
        return nullptr;
    }
    const std::string name = sky::RelayNetwork::NickName();
    return name.empty() ? nullptr : sky::GameObject::Find(name);
}
