/*
 * Synthesises the pickup sounds in code, so they need no audio files. Each builder shapes noise or
 * tones, mixes them into one buffer at set times, levels the result and turns it into a named
 * clip. Most of them share Clack for their short metallic hits. Registration hands the builders to
 * the bank under the names that the loot templates ask for.
 */
#include "content/templates/LootTemplates.h"

#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/audio/SoundSynth.h"

namespace content {

namespace {
namespace loot_sounds {

using sky::SoundSynth;
using Buffer = SoundSynth::Buffer;
using Wave = SoundSynth::Wave;

// Noise squeezed into a narrow band round ringHz sounds like a struck object: a higher band seems
// smaller and brighter, a longer decay heavier. With no attack the hit starts at full strength.
Buffer Clack(SoundSynth& s, float ringHz, float decay, float seconds = 0.08f) {
    Buffer b = s.Noise(seconds);
    s.BandPass(b, ringHz, 4.0f);
    s.Shape(b, {.attack = 0.0f, .decay = decay});
    return b;
}

// A metal rack: two clacks, the second brighter.
std::shared_ptr<sky::AudioClip> Weapon() {
    SoundSynth s(41);
    Buffer b = s.Silence(0.32f);
    s.Mix(b, Clack(s, 1400.0f, 0.03f), 0.0f, 0.9f);
    s.Mix(b, Clack(s, 2600.0f, 0.025f), 0.12f, 1.0f);
    // The ring starts with the second clack and ends at 0.12 + 0.2 = 0.32 seconds, exactly the
    // buffer's length.
    Buffer ring = s.Tone(0.2f, 820.0f, 780.0f, Wave::Triangle);
    s.Shape(ring, {.attack = 0.0f, .decay = 0.05f});
    s.Mix(b, ring, 0.12f, 0.25f);
    // Levelling comes last, because the mixed layers add up and their sum decides the peak.
    SoundSynth::Normalize(b, 0.8f);
    return s.ToClip("loot_weapon", b);
}

// Rounds rattling in their box.
std::shared_ptr<sky::AudioClip> Ammo() {
    SoundSynth s(42);
    Buffer b = s.Silence(0.35f);
    for (int i = 0; i < 5; ++i) {
        // Each hit is 0.04 seconds long and they start 0.05 apart, so they stay separate. The
        // pitch climbs from 3200 to 4400 Hz, and the last hit ends at 0.24.
        s.Mix(b, Clack(s, 3200.0f + 300.0f * static_cast<float>(i), 0.012f, 0.04f),
              0.05f * static_cast<float>(i), 0.7f);
    }
    SoundSynth::Normalize(b, 0.7f);
    return s.ToClip("loot_ammo", b);
}

// A soft zip and a rising chime.
std::shared_ptr<sky::AudioClip> Heal() {
    SoundSynth s(43);
    // The chime is itself the base buffer, so the zip is mixed into it and no silence is needed.
    // It rises by half its frequency, a musical fifth.
    Buffer b = s.Tone(0.35f, 660.0f, 990.0f, Wave::Sine);
    s.Shape(b, {.attack = 0.01f, .decay = 0.15f});
    Buffer zip = s.Noise(0.15f);
    s.BandPassSweep(zip, 1500.0f, 4000.0f, 2.0f);
    s.Shape(zip, {.attack = 0.01f, .decay = 0.06f});
    s.Mix(b, zip, 0.0f, 0.5f);
    SoundSynth::Normalize(b, 0.7f);
    return s.ToClip("loot_heal", b);
}

// A pin's jingle.
std::shared_ptr<sky::AudioClip> Grenade() {
    SoundSynth s(44);
    Buffer b = s.Silence(0.3f);
    s.Mix(b, Clack(s, 5000.0f, 0.02f), 0.0f, 0.8f);
    Buffer ring = s.Tone(0.25f, 3100.0f, 3000.0f, Wave::Sine);
    s.Shape(ring, {.attack = 0.0f, .decay = 0.06f});
    // Starts just after the clack, so the hit is heard first and the ring seems to come from it.
    s.Mix(b, ring, 0.01f, 0.35f);
    SoundSynth::Normalize(b, 0.7f);
    return s.ToClip("loot_grenade", b);
}

// Straps and fabric: a rustle and a buckle's click.
std::shared_ptr<sky::AudioClip> Gear() {
    SoundSynth s(45);
    Buffer b = s.Noise(0.4f);
    s.BandPassSweep(b, 600.0f, 2500.0f, 1.2f);
    s.Shape(b, {.attack = 0.03f, .decay = 0.12f});
    // The click comes late, at 0.28 seconds, and ends at 0.36, inside the rustle's 0.4.
    s.Mix(b, Clack(s, 1800.0f, 0.02f), 0.28f, 0.9f);
    SoundSynth::Normalize(b, 0.7f);
    return s.ToClip("loot_gear", b);
}

// Two bright notes: a supply kit taken.
std::shared_ptr<sky::AudioClip> Kit() {
    SoundSynth s(48);
    Buffer b = s.Silence(0.4f);
    for (int i = 0; i < 2; ++i) {
        // Notes 76 and 80. Each lasts 0.2 seconds and the second starts at 0.1, so they overlap
        // and the last ends at 0.3.
        Buffer note =
            s.Tone(0.2f, SoundSynth::NoteHz(76 + 4 * i), SoundSynth::NoteHz(76 + 4 * i), Wave::Triangle);
        s.Shape(note, {.attack = 0.005f, .decay = 0.08f});
        s.Mix(b, note, 0.1f * static_cast<float>(i), 0.7f);
    }
    SoundSynth::Normalize(b, 0.7f);
    return s.ToClip("kit_pick", b);
}

}  // namespace loot_sounds
}  // namespace

// The constants here and the text each builder passes to ToClip are the same names written twice,
// so change them together.
void RegisterLootSounds(sky::SoundBank& bank) {
    namespace N = loot_names;
    bank.Register(N::kSoundWeapon, loot_sounds::Weapon);
    bank.Register(N::kSoundAmmo, loot_sounds::Ammo);
    bank.Register(N::kSoundHeal, loot_sounds::Heal);
    bank.Register(N::kSoundGrenade, loot_sounds::Grenade);
    bank.Register(N::kSoundGear, loot_sounds::Gear);
    bank.Register(N::kSoundKit, loot_sounds::Kit);
}

}  // namespace content
