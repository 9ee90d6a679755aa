/*
 * Turns what a character does into one-shot sounds, all played through Play on a single audio
 * source. Two routes lead there: Listen subscribes to events of the weapons, input, health and
 * grenade thrower, while Update compares the motor's state with the previous frame to catch
 * landings, jumps and rolls and adds up distance for footsteps. Start has to run first, since it
 * finds the motor and the source and then calls Listen.
 */
#include "charkit/CharacterSounds.h"

#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/GrenadeThrower.h"
#include "charkit/Gun.h"
#include "charkit/MeleeWeapon.h"
#include "charkit/SoundNames.h"
#include "charkit/ThirdPersonInput.h"
#include "charkit/WeaponHolder.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/Collider.h"

namespace sky {

namespace {

using namespace SoundNames;

}  // namespace

// Sand shares the dirt sounds, and any name not listed, the empty one included, gets concrete.
// `second` picks the other sample of the pair.
std::string_view CharacterSounds::Footstep(const std::string_view surface, const bool second) {
    if (surface == "grass") {
        return second ? kFootstepGrass2 : kFootstepGrass1;
    }
    if (surface == "dirt" || surface == "sand") {
        return second ? kFootstepDirt2 : kFootstepDirt1;
    }
    if (surface == "wood") {
        return second ? kFootstepWood2 : kFootstepWood1;
    }
    if (surface == "metal") {
        return second ? kFootstepMetal2 : kFootstepMetal1;
    }
    if (surface == "water") {
        return second ? kFootstepWater2 : kFootstepWater1;
    }
    return second ? kFootstepConcrete2 : kFootstepConcrete1;
}

std::string_view CharacterSounds::Shot(const int weaponClass) {
    // Indexed by weapon class, so the order matters: 0 is melee, 2 is sniper, 5 is automatic. The
    // bound tested below is kClassCount, so a new class needs an entry here too.
    static constexpr std::string_view kShots[] = {kShotMelee,   kShotPistol, kShotSniper,
                                                  kShotShotgun, kShotRifle,  kShotAutomatic};
    return weaponClass >= 0 && weaponClass < WeaponHolder::kClassCount ? kShots[weaponClass] : kShotRifle;
}

void CharacterSounds::Play(const std::string_view name, const float volume) {
    if (m_source == nullptr) {
        return;
    }
    // A name the bank has no clip for stays silent and leaves the play count and the last name as
    // they were.
    if (auto clip = app().Service<SoundBank>().Get(name)) {
        m_source->PlayOneShot(std::move(clip), volume * Volume);
        ++m_played;
        m_last = std::string(name);
    }
}

void CharacterSounds::Start() {
    m_motor = gameObject().GetComponent<CharacterMotor>();
    m_source = gameObject().GetComponent<AudioSource>();
    if (m_source == nullptr) {
        // Only a source created here gets these settings; one already on the object keeps its own.
        m_source = &gameObject().AddComponent<AudioSource>();
        m_source->SetSpatialBlend(1.0f);
        m_source->SetMinDistance(2.0f);
        m_source->SetMaxDistance(80.0f);
    }
    Listen();
}

// Binds to the weapons and components present when it runs. The handlers capture `this`, so they
// must not outlive this object; m_subscriptions holds them.
void CharacterSounds::Listen() {
    if (WeaponHolder* holder = gameObject().GetComponent<WeaponHolder>()) {
        for (int c = 0; c < holder->count(); ++c) {
            GameObject* weapon = holder->ClassObject(c);
            if (weapon == nullptr) {
                continue;
            }
            // Capturing the view by value is enough, because it points at a constant that lasts as
            // long as the program.
            const std::string_view shot = Shot(c);
            for (Gun* gun : weapon->GetComponentsInChildren<Gun>(true)) {
                m_subscriptions.Keep(gun->Fired.Subscribe([this, shot] { Play(shot); }));
                m_subscriptions.Keep(gun->FullyLoaded.Subscribe([this] { Play(kWeaponDraw, 0.6f); }));
            }
            for (MeleeWeapon* melee : weapon->GetComponentsInChildren<MeleeWeapon>(true)) {
                m_subscriptions.Keep(melee->Swung.Subscribe([this] { Play(kShotMelee); }));
            }
        }
        m_subscriptions.Keep(holder->Selected.Subscribe([this](int) { Play(kWeaponDraw, 0.7f); }));
    }
    if (ThirdPersonInput* input = gameObject().GetComponent<ThirdPersonInput>()) {
        // The class number comes with the event; one outside the known range plays the rifle shot.
        m_subscriptions.Keep(input->RemoteShot.Subscribe([this](int weapon) { Play(Shot(weapon)); }));
    }
    if (CharacterHealth* health = gameObject().GetComponent<CharacterHealth>()) {
        m_subscriptions.Keep(health->Hit.Subscribe([this](const HitInfo&) {
            Play(kBodyHit);
            Play(kHurt, 0.8f);
        }));
        m_subscriptions.Keep(health->Died.Subscribe([this] { Play(kDeath); }));
    }
    if (GrenadeThrower* grenades = gameObject().GetComponent<GrenadeThrower>()) {
        m_subscriptions.Keep(grenades->Thrown.Subscribe([this](GameObject&) { Play(kGrenadeThrow); }));
    }
}

// SurfaceOf, when set, decides the name in place of the collider's tag. Before the character has
// touched any ground the name is empty, which Footstep turns into concrete.
std::string CharacterSounds::Surface() const {
    const Collider* ground = m_motor != nullptr ? m_motor->groundCollider() : nullptr;
    if (ground == nullptr) {
        return {};
    }
    return SurfaceOf ? SurfaceOf(*ground) : ground->gameObject().tag();
}

void CharacterSounds::Update() {
    if (m_motor == nullptr || m_motor->isDead()) {
        return;
    }
    const bool grounded = m_motor->isGrounded();
    // Touching ground while still moving upwards isn't a landing.
    if (grounded && !m_wasGrounded && m_motor->verticalSpeed() <= 0.0f) {
        Play(kLand, 0.7f);
    }
    // The upward speed tells a jump from walking off a ledge, which stays silent; the motor's
    // default JumpSpeed of 5 is well above 0.5.
    if (!grounded && m_wasGrounded && m_motor->verticalSpeed() > 0.5f) {
        Play(kJump, 0.7f);
    }
    if (m_motor->isRolling() && !m_wasRolling) {
        Play(kRoll);
    }
    // Stored before the early return below. Otherwise a frame in the air or in a roll would not be
    // remembered, and the next landing or roll would be missed.
    m_wasGrounded = grounded;
    m_wasRolling = m_motor->isRolling();
    if (!grounded || m_motor->isRolling()) {
        return;
    }
    const float speed =
        Vec3::Magnitude(m_motor->localMovement()) * (m_motor->isRunning()     ? m_motor->RunSpeed
                                                     : m_motor->isCrouching() ? m_motor->CrouchSpeed
                                                                              : m_motor->WalkSpeed);
    // Distance comes from the movement input and the gait's speed, not from positions: crouching
    // at full movement adds 1.4 * 0.02 = 0.028 in a 0.02 second frame. Time in the air or in a
    // roll adds nothing, but the sum so far is kept.
    m_walked += speed * Time::deltaTime();
    if (m_walked >= StepLength) {
        // Starting again from zero drops any excess, so a long frame gives one footstep at most.
        m_walked = 0.0f;
        m_alternate = !m_alternate;
        Play(Footstep(Surface(), m_alternate), m_motor->isCrouching() ? 0.3f
                                               : m_motor->isRunning() ? 0.9f
                                                                      : 0.6f);
    }
}

}  // namespace sky
