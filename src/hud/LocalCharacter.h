#pragma once

namespace sky {
class GameObject;
}

// The local player's character on the map: the object tagged "Player", else the object named after
// the local nickname (characters are named after their owner); none before it exists.
sky::GameObject* LocalCharacter();
