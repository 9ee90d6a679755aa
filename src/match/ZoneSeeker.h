#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"

namespace sky {
class CharacterAI;
class CharacterHealth;
class ThirdPersonInput;
}  // namespace sky

// Keeps a character of the kit's bot mind out of the zone's harm: while it stands outside the safe
// circle, or outside the circle the zone is closing to when the shrink is near, it walks in along
// the navigation mesh (running) and its mind rests; once well inside, the mind has it back. It acts
// only on the client that owns the character.
class ZoneSeeker : public sky::Behaviour {
public:
    std::string TypeName() const override { return "ZoneSeeker"; }

    // Seconds before a shrink from which its target circle counts.
    float Foresight = 45.0f;
    // Go in until this share of the radius from the centre.
    float Depth = 0.55f;

    bool seeking() const { return m_seeking; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    bool Owned() const;
    void Seek(const sky::Vector3& centre, float radius);
    void Release();

    sky::CharacterAI* m_ai = nullptr;
    sky::ThirdPersonInput* m_input = nullptr;
    sky::CharacterHealth* m_health = nullptr;
    bool m_seeking = false;
    std::vector<sky::Vector3> m_path;
    std::size_t m_corner = 0;
    float m_repathIn = 0.0f;
};
