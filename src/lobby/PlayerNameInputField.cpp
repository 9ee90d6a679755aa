/*
 * Carries the player's name between the store, the text field and the relay network. The network
 * name is set at start even when there is no field to fill.
 */
#include "lobby/PlayerNameInputField.h"

#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Store.h"
#include "platform/engine/ui/InputField.h"
#include "platform/relay/RelayNetwork.h"

PlayerNameInputField::PlayerNameInputField() {
    RegisterOperation("SetPlayerName", &PlayerNameInputField::SetPlayerName);
}

void PlayerNameInputField::Start() {
    const std::string stored = sky::Store::GetString(StoreKeys::PlayerName.name);
    sky::InputField* field = gameObject().GetComponent<sky::InputField>();
    if (field != nullptr && sky::Store::HasKey(StoreKeys::PlayerName.name)) {
        field->SetTextWithoutNotify(stored);
    }
    sky::RelayNetwork::SetNickName(stored);
}

void PlayerNameInputField::SetPlayerName(const std::string& value) {
    // Only the network name gets the trailing space: "Fox" is sent as "Fox " but stored under both
    // keys as "Fox".
    sky::RelayNetwork::SetNickName(value + " ");
    sky::Store::SetString(StoreKeys::PlayerName.name, value);
    sky::Store::SetString(StoreKeys::meunome.name, value);
}
