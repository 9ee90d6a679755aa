/*
 * Keeps a plain list of pointers to characters it doesn't own, one list per App, and answers each
 * query by walking it. Characters must be removed before they are destroyed, because the queries
 * dereference every entry they reach.
 */
#include "charkit/CharacterRegistry.h"

#include <algorithm>

#include "charkit/CharacterMotor.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"

namespace sky {

CharacterRegistry& CharacterRegistry::Of(App& app) {
    return app.Slot<CharacterRegistry>();
}

CharacterRegistry& CharacterRegistry::Current() {
    return Of(App::Current());
}

// Adding a character twice leaves one entry, so code that walks the list doesn't meet it twice.
void CharacterRegistry::Add(CharacterMotor& character) {
    if (!Contains(character)) {
        m_characters.push_back(&character);
    }
}

void CharacterRegistry::Remove(CharacterMotor& character) {
    std::erase(m_characters, &character);
}

bool CharacterRegistry::Contains(const CharacterMotor& character) const {
    return std::find(m_characters.begin(), m_characters.end(), &character) != m_characters.end();
}

CharacterMotor* CharacterRegistry::Nearest(const Vector3& position, const CharacterMotor* except,
                                           const float maxDistance) const {
    CharacterMotor* best = nullptr;
    // The limit shrinks to the best distance so far. A character exactly at maxDistance still
    // counts, and of two equally near the one added later wins.
    float bestDistance = maxDistance;
    for (CharacterMotor* character : m_characters) {
        if (character == except || character->isDead()) {
            continue;
        }
        const float distance = Vec3::Distance(position, character->transform().position());
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = character;
        }
    }
    return best;
}

// Works from any depth, such as a collider on a child bone, but finds only characters registered
// at the moment.
CharacterMotor* CharacterRegistry::Owning(const GameObject& object) const {
    for (CharacterMotor* character : m_characters) {
        if (&character->gameObject() == &object || object.IsDescendantOf(character->gameObject())) {
            return character;
        }
    }
    return nullptr;
}

}  // namespace sky
