#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Subscriptions.h"

namespace sky {

class AudioSource;
class CharacterMotor;
class Collider;

// The sounds of a character, played where it stands from the App's sound bank: footsteps by the
// surface under it, jumps, landings and rolls, each weapon class's shot, reloads and draws, hits,
// pain and death, and its grenades. A surface is named by `SurfaceOf` (the ground's tag by default:
// "grass", "dirt", "wood", "metal", "water", anything else sounds like concrete).
class CharacterSounds : public Behaviour {
public:
    std::string TypeName() const override { return "CharacterSounds"; }

    // Metres walked between two footsteps.
    float StepLength = 0.8f;
    float Volume = 1.0f;
    std::function<std::string(const Collider& ground)> SurfaceOf;

    // Plays a named sound at the character.
    void Play(std::string_view name, float volume = 1.0f);
    int played() const { return m_played; }
    const std::string& lastPlayed() const { return m_last; }

    // The footstep sound of a surface, alternating its two variants.
    static std::string_view Footstep(std::string_view surface, bool second);
    // The shot of a weapon class (0 melee ... 5 automatic).
    static std::string_view Shot(int weaponClass);

    void Start() override;
    void Update() override;

private:
    void Listen();
    std::string Surface() const;

    CharacterMotor* m_motor = nullptr;
    AudioSource* m_source = nullptr;
    Subscriptions m_subscriptions;
    float m_walked = 0.0f;
    bool m_alternate = false;
    bool m_wasGrounded = true;
    bool m_wasRolling = false;
    int m_played = 0;
    std::string m_last;
};

}  // namespace sky
