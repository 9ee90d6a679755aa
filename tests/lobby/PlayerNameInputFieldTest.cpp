/*
 * Checks how PlayerNameInputField ties together the text field on its own object, the Store and
 * the relay network's nickname. The stored name is set before the component is added, and one
 * frame runs before the field is read.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "lobby/PlayerNameInputField.h"
#include "platform/engine/Store.h"
#include "platform/engine/ui/InputField.h"
#include "platform/relay/RelayNetwork.h"

namespace {

class PlayerNameInputFieldTest : public EngineTest {};

TEST_F(PlayerNameInputFieldTest, FillsTheFieldFromTheStoreAndKeepsANewName) {
    sky::Store::SetString("PlayerName", "Rita");
    sky::GameObject& object = sky::GameObject::Create("NameField");
    sky::InputField& field = object.AddComponent<sky::InputField>();
    PlayerNameInputField& names = object.AddComponent<PlayerNameInputField>();
    Frames(1);
    EXPECT_EQ(field.text(), "Rita");
    EXPECT_EQ(sky::RelayNetwork::NickName(), "Rita");

    names.SetPlayerName("Sol");
    // The nickname gets a trailing space, while both Store keys keep the bare name.
    EXPECT_EQ(sky::RelayNetwork::NickName(), "Sol ");
    EXPECT_EQ(sky::Store::GetString("PlayerName"), "Sol");
    EXPECT_EQ(sky::Store::GetString("meunome"), "Sol");
}

TEST_F(PlayerNameInputFieldTest, WithoutAStoredNameTheNetworkNameIsEmpty) {
    // Set beforehand so that the empty nickname below must come from clearing it.
    sky::RelayNetwork::SetNickName("Before");
    sky::GameObject& object = sky::GameObject::Create("NameField");
    sky::InputField& field = object.AddComponent<sky::InputField>();
    field.SetText("typed");
    object.AddComponent<PlayerNameInputField>();
    Frames(1);
    EXPECT_EQ(field.text(), "typed");
    EXPECT_EQ(sky::RelayNetwork::NickName(), "");
}

}  // namespace
