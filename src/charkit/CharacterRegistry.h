#pragma once

#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class App;
class CharacterMotor;

// A shot someone fired, as the characters near it hear it.
struct ShotNoise {
    CharacterMotor* shooter = nullptr;
    Vector3 position{0.0f};
    // How far away it can be heard.
    float range = 40.0f;
};

// Every live character of one App, for perception (sight, hearing) and lookups by the game. Characters
// join while enabled and leave when disabled or destroyed, so the list never holds a dead pointer.
class CharacterRegistry {
public:
    static CharacterRegistry& Of(App& app);
    static CharacterRegistry& Current();

    void Add(CharacterMotor& character);
    void Remove(CharacterMotor& character);
    bool Contains(const CharacterMotor& character) const;
    const std::vector<CharacterMotor*>& characters() const { return m_characters; }

    // The nearest living character other than `except` within maxDistance; null when none.
    CharacterMotor* Nearest(const Vector3& position, const CharacterMotor* except, float maxDistance) const;
    // The character whose object is `object` or holds it; null when none.
    CharacterMotor* Owning(const class GameObject& object) const;

    // Weapons report their shots here; characters' senses listen.
    void ReportShot(const ShotNoise& noise) const { ShotFired.Invoke(noise); }
    Event<const ShotNoise&> ShotFired;

private:
    std::vector<CharacterMotor*> m_characters;
};

}  // namespace sky
