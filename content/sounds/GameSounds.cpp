/*
 * Makes the game's sound effects and two pieces of music from code instead of recordings. A table
 * ties each sound name to a seed, a peak level and a maker function, and RegisterGameSounds gives
 * the bank one callback per row that runs the maker on a freshly seeded synth, sets the peak and
 * turns the buffer into a clip. Makers work alike: start a buffer, filter and shape it in place,
 * then mix further layers in at a time and a gain. The final peak is set last, so gains inside a
 * maker matter as proportions, and as input level wherever Drive follows.
 */
#include "content/sounds/GameSounds.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "charkit/SoundNames.h"
#include "platform/engine/App.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/audio/SoundSynth.h"

namespace content {

namespace {
// Named inside, so the helpers stay apart from other sources compiled in the same batch.
namespace game_sounds {

using sky::SoundSynth;
using Buffer = SoundSynth::Buffer;
using Wave = SoundSynth::Wave;
using Env = SoundSynth::Envelope;
namespace N = sky::SoundNames;

// --- small instruments and textures shared by the sounds below ---

// Noise band-limited to [lowHz, highHz], shaped by `env`.
Buffer Hiss(SoundSynth& s, float seconds, float lowHz, float highHz, const Env& env) {
    // The low-pass runs twice to cut more steeply above highHz than one pass would. The envelope
    // goes on last, so that the filters work on steady noise and do not smear the attack.
    Buffer b = s.Noise(seconds);
    s.HighPass(b, lowHz);
    s.LowPass(b, highHz);
    s.LowPass(b, highHz);
    s.Shape(b, env);
    return b;
}

// A low body thump: a sine falling from `hzFrom` to `hzTo`.
Buffer Thump(SoundSynth& s, float seconds, float hzFrom, float hzTo, float decay) {
    // The fall in pitch is what makes it a thump and not a hum; the 1 ms attack keeps the start
    // from popping.
    Buffer b = s.Tone(seconds, hzFrom, hzTo);
    s.Shape(b, {.attack = 0.001f, .decay = decay});
    return b;
}

// A hard little click (latches, triggers, plastic).
Buffer Click(SoundSynth& s, float ringHz, float decay) {
    // Noise around ringHz gives the snap, and a quieter tone a little over half as high gives the
    // object a body. With ringHz at 3200 that tone falls from 1920 to 1760 Hz, and it rings twice
    // as long as the noise.
    Buffer b = s.Noise(0.05f);
    s.BandPass(b, ringHz, 3.0f);
    s.Shape(b, {.attack = 0.0f, .decay = decay});
    Buffer ring = s.Tone(0.05f, ringHz * 0.6f, ringHz * 0.55f);
    s.Shape(ring, {.attack = 0.0f, .decay = decay * 2.0f});
    s.Mix(b, ring, 0.0f, 0.4f);
    return b;
}

// Struck metal: inharmonic partials over `baseHz`, each dying at its own pace.
Buffer Metal(SoundSynth& s, float seconds, float baseHz, float decay) {
    // None of the ratios above the first is a whole number, so the partials do not fuse into one
    // musical note and are heard as struck metal.
    static constexpr float kPartials[] = {1.0f, 2.32f, 4.25f, 6.63f, 9.38f};
    Buffer b = s.Silence(seconds);
    float level = 1.0f;
    for (const float p : kPartials) {
        // Each partial starts up to one percent off and glides to its exact pitch, so strikes made
        // with different seeds do not ring quite alike.
        Buffer partial = s.Tone(seconds, baseHz * p * s.Random(0.99f, 1.01f), baseHz * p);
        // Higher partials die sooner: with a decay of 0.07 the lowest gets about 0.082 s and the
        // highest about 0.024 s, so the ring grows duller as it fades.
        s.Shape(partial, {.attack = 0.0005f, .decay = decay / (0.6f + p * 0.25f)});
        s.Mix(b, partial, 0.0f, level);
        level *= 0.62f;
    }
    Buffer strike = Hiss(s, 0.02f, 2000.0f, 9000.0f, {.attack = 0.0f, .decay = 0.003f});
    s.Mix(b, strike, 0.0f, 0.6f);
    return b;
}

// A bell or chime note.
Buffer Bell(SoundSynth& s, float hz, float seconds, float decay) {
    Buffer b = s.Tone(seconds, hz, hz);
    s.Shape(b, {.attack = 0.002f, .decay = decay});
    // The octave fades faster than the note itself and the shimmer faster still, which leaves a
    // purer tone towards the end.
    Buffer overtone = s.Tone(seconds, hz * 2.0f, hz * 2.0f);
    s.Shape(overtone, {.attack = 0.002f, .decay = decay * 0.4f});
    s.Mix(b, overtone, 0.0f, 0.35f);
    // Slightly off the third harmonic, so it beats against the note instead of melting into it.
    Buffer shimmer = s.Tone(seconds, hz * 3.01f, hz * 3.01f);
    s.Shape(shimmer, {.attack = 0.001f, .decay = decay * 0.2f});
    s.Mix(b, shimmer, 0.0f, 0.15f);
    return b;
}

// A brassy note: a saw whose brightness opens with the attack.
Buffer Brass(SoundSynth& s, float hz, float seconds) {
    Buffer b = s.Vibrato(seconds, hz, 5.5f, 0.004f, Wave::Saw);
    // A second saw 0.4 percent sharp with its own vibrato: at 392 Hz the two drift apart by about
    // 1.6 Hz, which sounds like more than one player.
    Buffer detuned = s.Vibrato(seconds, hz * 1.004f, 5.0f, 0.004f, Wave::Saw);
    s.Mix(b, detuned, 0.0f, 0.7f);
    s.LowPassSweep(b, 700.0f, 2600.0f);
    s.LowPass(b, 3500.0f);
    // Hold and decay follow the note's length, while attack and release are fixed. A note of 0.16
    // s holds for 0.08 s and decays over 0.08 s.
    s.Shape(b, {.attack = 0.03f, .hold = seconds * 0.5f, .decay = seconds * 0.5f, .release = 0.04f});
    return b;
}

// A soft plucked note (arpeggios).
Buffer Pluck(SoundSynth& s, float hz, float seconds) {
    Buffer b = s.Tone(seconds, hz, hz, Wave::Triangle);
    Buffer octave = s.Tone(seconds, hz * 2.0f, hz * 2.0f);
    s.Mix(b, octave, 0.0f, 0.3f);
    s.LowPass(b, 2500.0f);
    // The decay is about a third of the length, so the note has mostly faded before its buffer
    // ends.
    s.Shape(b, {.attack = 0.004f, .decay = seconds * 0.35f, .release = 0.02f});
    return b;
}

// A warm sustained chord tone.
Buffer Pad(SoundSynth& s, float hz, float seconds) {
    Buffer b = s.Vibrato(seconds, hz, 0.4f, 0.003f, Wave::Saw);
    // Two passes take most of the saw's buzz away, leaving a soft tone that can lie under a
    // melody.
    s.LowPass(b, 900.0f);
    s.LowPass(b, 900.0f);
    // A quarter of the length is spent fading in: a pad of 2.2 s takes 0.55 s to reach full level,
    // so chords swell instead of striking.
    s.Shape(b, {.attack = seconds * 0.25f, .hold = seconds * 0.4f, .decay = seconds * 0.3f, .release = 0.1f});
    return b;
}

Buffer Kick(SoundSynth& s) {
    Buffer b = Thump(s, 0.35f, 140.0f, 42.0f, 0.09f);
    // A burst with a 2 ms decay marks the moment of the hit, which the low sweep alone would leave
    // vague.
    Buffer beater = Hiss(s, 0.01f, 1500.0f, 5000.0f, {.attack = 0.0f, .decay = 0.002f});
    s.Mix(b, beater, 0.0f, 0.3f);
    return b;
}

Buffer Snare(SoundSynth& s) {
    // The noise stands for the wires and carries most of the level; the short falling tone mixed
    // in below gives the drum its pitch.
    Buffer b = Hiss(s, 0.25f, 900.0f, 7000.0f, {.attack = 0.0005f, .decay = 0.05f});
    Buffer body = Thump(s, 0.1f, 240.0f, 170.0f, 0.03f);
    s.Mix(b, body, 0.0f, 0.6f);
    return b;
}

// A voiced sound through two vowel formants (a grunt, a cry): the pitch glides from hzFrom to hzTo.
Buffer Voice(SoundSynth& s, float seconds, float hzFrom, float hzTo, float formant1, float formant2) {
    // A saw is rich in harmonics, so the formant filters have something to pick out; a sine would
    // leave them nearly nothing. No envelope is applied here, so the caller has to shape the
    // result.
    Buffer source = s.Tone(seconds, hzFrom, hzTo, Wave::Saw);
    Buffer breath = s.Noise(seconds);
    s.Mix(source, breath, 0.0f, 0.15f);
    // The filters work in place, so each band starts from its own copy of the source. Filtering
    // one after another would leave hardly anything of the second formant.
    Buffer low = source;
    s.BandPass(low, formant1, 4.0f);
    Buffer high = source;
    s.BandPass(high, formant2, 5.0f);
    Buffer out = low;
    s.Mix(out, high, 0.0f, 0.6f);
    Buffer chest = source;
    s.LowPass(chest, 400.0f);
    s.Mix(out, chest, 0.0f, 0.3f);
    return out;
}

// The four layers of a gunshot: the supersonic crack, the muzzle blast, the low boom and the room tail.
struct ShotRecipe {
    // Length in seconds, shared by all four layers. The shots fill this struct by position, so
    // moving a field silently changes what their numbers mean.
    float seconds;
    float crackDecay;
    // Upper limit of the blast's noise in Hz; the lower one is fixed at 120. A lower limit here
    // makes a duller, heavier shot.
    float blastCutoff;
    float blastDecay;
    // The boom glides from this pitch down to boomTo, both in Hz.
    float boomFrom;
    float boomTo;
    float boomDecay;
    float tailDecay;
    float echoDelay;
    // How hard the summed layers are pushed into Drive.
    float drive;
};

// Lays the layers over one another from time zero. They differ mainly in band and decay, so the
// ear passes from the crack through blast and boom to the tail.
Buffer Gunshot(SoundSynth& s, const ShotRecipe& recipe) {
    Buffer out = Hiss(s, recipe.seconds, 1800.0f, 12000.0f, {.attack = 0.0f, .decay = recipe.crackDecay});
    Buffer blast =
        Hiss(s, recipe.seconds, 120.0f, recipe.blastCutoff, {.attack = 0.0005f, .decay = recipe.blastDecay});
    s.Mix(out, blast, 0.0f, 1.2f);
    Buffer boom = Thump(s, recipe.seconds, recipe.boomFrom, recipe.boomTo, recipe.boomDecay);
    s.Mix(out, boom, 0.0f, 0.9f);
    Buffer tail = Hiss(s, recipe.seconds, 80.0f, 900.0f, {.attack = 0.01f, .decay = recipe.tailDecay});
    s.Mix(out, tail, 0.0f, 0.35f);
    // Driven after the mix, so that the layers distort together as one sound, and before the echo,
    // so that the repeats are copies of the finished shot and do not add to the distortion.
    SoundSynth::Drive(out, recipe.drive);
    s.Echo(out, recipe.echoDelay, 0.35f, 0.25f);
    // The echo may still be sounding at the end of the buffer; the short release fades it out so
    // that it does not end in a click.
    s.Shape(out, {.attack = 0.0f, .release = 0.03f});
    return out;
}

// --- footsteps ---

Buffer StepGrass(SoundSynth& s) {
    // The 12 ms attack makes the blades brush instead of strike; concrete, with no attack at all,
    // is the hard opposite.
    Buffer out = Hiss(s, 0.25f, 1200.0f, 6000.0f, {.attack = 0.012f, .decay = 0.05f});
    Buffer crunch = s.Crackle(0.25f, 600.0f, 4200.0f);
    s.Shape(crunch, {.attack = 0.01f, .decay = 0.06f});
    s.Mix(out, crunch, 0.0f, 0.6f);
    Buffer heel = Thump(s, 0.1f, 110.0f, 70.0f, 0.02f);
    s.Mix(out, heel, 0.0f, 0.35f);
    return out;
}

Buffer StepDirt(SoundSynth& s) {
    // The same build as grass, but in a lower band and with a stronger heel, which makes the
    // ground sound dense.
    Buffer out = Hiss(s, 0.22f, 200.0f, 2000.0f, {.attack = 0.006f, .decay = 0.045f});
    Buffer grit = s.Crackle(0.22f, 350.0f, 2600.0f);
    s.Shape(grit, {.attack = 0.005f, .decay = 0.05f});
    s.Mix(out, grit, 0.0f, 0.5f);
    Buffer heel = Thump(s, 0.12f, 95.0f, 60.0f, 0.03f);
    s.Mix(out, heel, 0.0f, 0.6f);
    return out;
}

Buffer StepWood(SoundSynth& s) {
    // One short knock excites two narrow resonances, near 190 and 430 Hz, as a board would answer
    // a heel. Each is tuned within five percent at random, so the lower one falls between 180.5
    // and 199.5 Hz.
    Buffer knock = Hiss(s, 0.3f, 100.0f, 3000.0f, {.attack = 0.0f, .decay = 0.004f});
    Buffer out = knock;
    s.BandPass(out, 190.0f * s.Random(0.95f, 1.05f), 9.0f);
    Buffer board = knock;
    s.BandPass(board, 430.0f * s.Random(0.95f, 1.05f), 10.0f);
    s.Mix(out, board, 0.0f, 0.7f);
    // Narrow filters leave little of the knock's level. Bringing it back to full scale here keeps
    // the knock and heel gains below in proportion.
    SoundSynth::Normalize(out, 1.0f);
    s.Shape(out, {.attack = 0.001f, .decay = 0.06f});
    s.Mix(out, knock, 0.0f, 0.25f);
    Buffer heel = Thump(s, 0.12f, 150.0f, 110.0f, 0.03f);
    s.Mix(out, heel, 0.0f, 0.5f);
    return out;
}

Buffer StepConcrete(SoundSynth& s) {
    Buffer out = Hiss(s, 0.22f, 900.0f, 6000.0f, {.attack = 0.0f, .decay = 0.018f});
    Buffer heel = Thump(s, 0.1f, 130.0f, 90.0f, 0.018f);
    s.Mix(out, heel, 0.0f, 0.6f);
    Buffer scuff = Hiss(s, 0.12f, 1500.0f, 5000.0f, {.attack = 0.02f, .decay = 0.025f});
    // The scuff comes 60 ms after the heel, as the sole follows it down.
    s.Mix(out, scuff, 0.06f, 0.3f);
    return out;
}

Buffer StepMetal(SoundSynth& s) {
    // The pitch is drawn between 399 and 441 Hz, so the two metal steps in the table differ in
    // note as well as in noise.
    Buffer out = Metal(s, 0.35f, 420.0f * s.Random(0.95f, 1.05f), 0.07f);
    s.HighPass(out, 200.0f);
    Buffer heel = Thump(s, 0.1f, 160.0f, 110.0f, 0.02f);
    s.Mix(out, heel, 0.0f, 0.5f);
    return out;
}

// Scatters short tones that rise to 2.2 times their starting pitch, as a bubble does. Starts fall
// within the first 60 percent: in 0.35 s the last can begin at 0.21 s and, lasting 0.05 s, still
// ends inside. A count of zero gives silence.
Buffer Bubbles(SoundSynth& s, float seconds, int count, float lowHz, float highHz) {
    Buffer out = s.Silence(seconds);
    for (int i = 0; i < count; ++i) {
        const float hz = s.Random(lowHz, highHz);
        Buffer bubble = s.Tone(0.05f, hz, hz * 2.2f);
        s.Shape(bubble, {.attack = 0.001f, .decay = 0.012f});
        s.Mix(out, bubble, s.Random(0.0f, seconds * 0.6f), s.Random(0.3f, 0.7f));
    }
    return out;
}

Buffer StepWater(SoundSynth& s) {
    Buffer out = s.Noise(0.35f);
    // The band sweeps upwards as the foot goes in, and the drops that follow 20 ms later sit on
    // top of it.
    s.BandPassSweep(out, 500.0f, 2600.0f, 1.2f);
    s.Shape(out, {.attack = 0.015f, .decay = 0.08f});
    Buffer drops = Bubbles(s, 0.35f, 5, 500.0f, 1400.0f);
    s.Mix(out, drops, 0.02f, 0.5f);
    return out;
}

Buffer Jump(SoundSynth& s) {
    Buffer out = Hiss(s, 0.3f, 300.0f, 1500.0f, {.attack = 0.02f, .decay = 0.06f});
    // The push off the ground is a dirt step, whatever the surface; changing StepDirt changes this
    // sound too.
    Buffer push = StepDirt(s);
    s.Mix(out, push, 0.0f, 0.7f);
    return out;
}

Buffer Land(SoundSynth& s) {
    // Lower and longer than the heel of a step, so a landing carries more weight. Death uses this
    // sound as well, for the body's fall.
    Buffer out = Thump(s, 0.4f, 90.0f, 40.0f, 0.08f);
    Buffer dust = Hiss(s, 0.35f, 150.0f, 1600.0f, {.attack = 0.002f, .decay = 0.07f});
    s.Mix(out, dust, 0.0f, 0.8f);
    Buffer gear = s.Crackle(0.3f, 120.0f, 2200.0f);
    s.Shape(gear, {.attack = 0.005f, .decay = 0.08f});
    s.Mix(out, gear, 0.01f, 0.25f);
    return out;
}

Buffer Roll(SoundSynth& s) {
    Buffer out = Hiss(s, 0.6f, 250.0f, 2500.0f, {.attack = 0.05f, .hold = 0.25f, .decay = 0.1f});
    // Nine swells a second break the steady hiss into the rustle of cloth turning over.
    s.Tremolo(out, 9.0f, 0.7f);
    Buffer thud = Thump(s, 0.2f, 90.0f, 55.0f, 0.05f);
    s.Mix(out, thud, 0.0f, 0.7f);
    // The same thud again, softer, as the body comes round 0.32 s later.
    s.Mix(out, thud, 0.32f, 0.5f);
    return out;
}

// --- weapons ---

Buffer MeleeSwing(SoundSynth& s) {
    Buffer out = s.Noise(0.4f);
    s.BandPassSweep(out, 350.0f, 2200.0f, 2.5f);
    // The slow attack puts the loudest point 0.14 s in, so the swing is heard approaching and then
    // passing.
    s.Shape(out, {.attack = 0.14f, .decay = 0.07f, .release = 0.05f});
    return out;
}

Buffer MeleeHit(SoundSynth& s) {
    Buffer out = Thump(s, 0.3f, 120.0f, 60.0f, 0.05f);
    Buffer smack = Hiss(s, 0.3f, 300.0f, 2500.0f, {.attack = 0.0f, .decay = 0.025f});
    s.Mix(out, smack, 0.0f, 0.9f);
    Buffer slap = Hiss(s, 0.05f, 2500.0f, 9000.0f, {.attack = 0.0f, .decay = 0.006f});
    s.Mix(out, slap, 0.0f, 0.5f);
    // Driving the finished mix squashes thump, smack and slap into a single blow.
    SoundSynth::Drive(out, 2.0f);
    return out;
}

Buffer Bolt(SoundSynth& s) {
    // A timeline of handle up, slide back, stop, slide forward and lock, between 0 and 0.36 s. The
    // one slide buffer serves both directions.
    Buffer out = s.Silence(0.55f);
    s.Mix(out, Click(s, 2600.0f, 0.006f), 0.0f, 0.8f);
    Buffer slide = Hiss(s, 0.1f, 1500.0f, 5000.0f, {.attack = 0.02f, .decay = 0.03f});
    s.Mix(out, slide, 0.03f, 0.35f);
    s.Mix(out, Click(s, 1900.0f, 0.01f), 0.16f, 1.0f);
    s.Mix(out, slide, 0.24f, 0.35f);
    s.Mix(out, Click(s, 2300.0f, 0.008f), 0.36f, 1.0f);
    s.Mix(out, Thump(s, 0.08f, 300.0f, 200.0f, 0.015f), 0.36f, 0.4f);
    return out;
}

Buffer Reload(SoundSynth& s) {
    Buffer out = s.Silence(1.3f);
    // Release catch, magazine out, sliding it off.
    s.Mix(out, Click(s, 2200.0f, 0.008f), 0.05f, 0.8f);
    Buffer scrape = s.Noise(0.14f);
    // Falls in pitch as the magazine leaves; the pull on the handle further down rises instead,
    // which tells the two scrapes apart.
    s.BandPassSweep(scrape, 1800.0f, 900.0f, 2.0f);
    s.Shape(scrape, {.attack = 0.01f, .decay = 0.05f});
    s.Mix(out, scrape, 0.1f, 0.5f);
    // The new magazine seated.
    s.Mix(out, Thump(s, 0.1f, 260.0f, 170.0f, 0.02f), 0.62f, 0.8f);
    s.Mix(out, Click(s, 1700.0f, 0.012f), 0.62f, 1.0f);
    // The charging handle pulled and let go.
    Buffer pull = s.Noise(0.12f);
    s.BandPassSweep(pull, 1200.0f, 2600.0f, 2.0f);
    s.Shape(pull, {.attack = 0.02f, .decay = 0.04f});
    s.Mix(out, pull, 0.92f, 0.5f);
    s.Mix(out, Click(s, 2400.0f, 0.01f), 1.06f, 1.0f);
    s.Mix(out, Thump(s, 0.08f, 320.0f, 220.0f, 0.015f), 1.06f, 0.5f);
    return out;
}

// One shell alone: a push, then the click and thump of it seating 50 ms later.
Buffer ReloadShell(SoundSynth& s) {
    Buffer out = s.Silence(0.25f);
    Buffer push = Hiss(s, 0.06f, 800.0f, 4000.0f, {.attack = 0.01f, .decay = 0.015f});
    s.Mix(out, push, 0.0f, 0.4f);
    s.Mix(out, Click(s, 1500.0f, 0.012f), 0.05f, 1.0f);
    s.Mix(out, Thump(s, 0.08f, 220.0f, 160.0f, 0.02f), 0.05f, 0.6f);
    return out;
}

Buffer DryFire(SoundSynth& s) {
    Buffer out = s.Silence(0.12f);
    s.Mix(out, Click(s, 3200.0f, 0.004f), 0.0f, 1.0f);
    // A quieter second click 12 ms on is too close to be heard apart, and gives the trigger a
    // mechanical double edge.
    s.Mix(out, Click(s, 1800.0f, 0.006f), 0.012f, 0.4f);
    return out;
}

Buffer WeaponDraw(SoundSynth& s) {
    Buffer out = Hiss(s, 0.3f, 400.0f, 3000.0f, {.attack = 0.04f, .decay = 0.06f});
    s.Tremolo(out, 16.0f, 0.5f);
    // The rustle leads and the latch closes at 0.24 s, so the sound ends on the weapon being
    // ready.
    s.Mix(out, Click(s, 2000.0f, 0.012f), 0.24f, 1.0f);
    s.Mix(out, Metal(s, 0.2f, 1200.0f, 0.05f), 0.24f, 0.25f);
    return out;
}

// --- impacts ---

Buffer ImpactConcrete(SoundSynth& s) {
    Buffer out = Hiss(s, 0.45f, 1500.0f, 9000.0f, {.attack = 0.0f, .decay = 0.012f});
    Buffer debris = s.Crackle(0.45f, 300.0f, 3500.0f);
    s.Shape(debris, {.attack = 0.003f, .decay = 0.07f});
    s.Mix(out, debris, 0.0f, 0.5f);
    // A falling whistle for the ricochet, mixed in at 0.18 so that it colours the hit without
    // covering the debris.
    Buffer ricochet = s.Tone(0.3f, 3400.0f, 1900.0f);
    s.Shape(ricochet, {.attack = 0.005f, .decay = 0.07f});
    s.Mix(out, ricochet, 0.01f, 0.18f);
    s.Mix(out, Thump(s, 0.1f, 200.0f, 120.0f, 0.015f), 0.0f, 0.4f);
    return out;
}

Buffer ImpactMetal(SoundSynth& s) {
    // The decay of 0.2 is nearly three times that of a metal footstep, and the pitch about three
    // times as high: a small hard plate that rings on.
    Buffer out = Metal(s, 0.6f, 1350.0f * s.Random(0.97f, 1.03f), 0.2f);
    Buffer spark = Hiss(s, 0.05f, 3000.0f, 12000.0f, {.attack = 0.0f, .decay = 0.006f});
    s.Mix(out, spark, 0.0f, 0.6f);
    return out;
}

Buffer ImpactWood(SoundSynth& s) {
    Buffer out = Hiss(s, 0.3f, 300.0f, 2500.0f, {.attack = 0.0f, .decay = 0.02f});
    s.BandPass(out, 650.0f, 2.0f);
    // The band-pass has taken much of the level away; without this the thump would drown the
    // knock.
    SoundSynth::Normalize(out, 1.0f);
    s.Mix(out, Thump(s, 0.15f, 280.0f, 200.0f, 0.035f), 0.0f, 0.6f);
    Buffer splinters = s.Crackle(0.3f, 400.0f, 3000.0f);
    s.Shape(splinters, {.attack = 0.002f, .decay = 0.04f});
    s.Mix(out, splinters, 0.0f, 0.35f);
    return out;
}

Buffer ImpactWater(SoundSynth& s) {
    // The plunge rises from 280 to 1000 Hz while the splash over it falls from 2500 to 900, so the
    // two cross.
    Buffer out = s.Tone(0.35f, 280.0f, 1000.0f);
    s.Shape(out, {.attack = 0.001f, .decay = 0.03f});
    Buffer splash = s.Noise(0.35f);
    s.BandPassSweep(splash, 2500.0f, 900.0f, 1.0f);
    s.Shape(splash, {.attack = 0.003f, .decay = 0.08f});
    s.Mix(out, splash, 0.01f, 0.8f);
    s.Mix(out, Bubbles(s, 0.35f, 4, 700.0f, 1800.0f), 0.05f, 0.3f);
    return out;
}

Buffer ImpactDirt(SoundSynth& s) {
    Buffer out = Hiss(s, 0.35f, 120.0f, 1800.0f, {.attack = 0.0f, .decay = 0.045f});
    // Soft ground gives back no ring, so the weight comes from this low thump and the grit that
    // follows it.
    s.Mix(out, Thump(s, 0.12f, 120.0f, 70.0f, 0.03f), 0.0f, 0.7f);
    Buffer grit = s.Crackle(0.35f, 250.0f, 2500.0f);
    s.Shape(grit, {.attack = 0.01f, .decay = 0.08f});
    s.Mix(out, grit, 0.02f, 0.4f);
    return out;
}

// --- bodies ---

Buffer BodyHit(SoundSynth& s) {
    Buffer out = Thump(s, 0.3f, 130.0f, 70.0f, 0.045f);
    Buffer slap = Hiss(s, 0.3f, 200.0f, 2400.0f, {.attack = 0.0f, .decay = 0.02f});
    s.Mix(out, slap, 0.0f, 0.9f);
    Buffer squelch = s.Noise(0.25f);
    // A narrow band sliding down to 300 Hz makes the noise sound wet, where a plain burst would
    // sound dry.
    s.BandPassSweep(squelch, 900.0f, 300.0f, 3.0f);
    s.Shape(squelch, {.attack = 0.005f, .decay = 0.05f});
    s.Mix(out, squelch, 0.01f, 0.7f);
    return out;
}

Buffer Hurt(SoundSynth& s) {
    // Falls from 190 to 125 Hz in under half a second, a short grunt; Death glides further, from
    // 210 to 85, and takes a full second.
    Buffer out = Voice(s, 0.42f, 190.0f, 125.0f, 650.0f, 1100.0f);
    s.Shape(out, {.attack = 0.025f, .hold = 0.08f, .decay = 0.1f, .release = 0.04f});
    return out;
}

Buffer Death(SoundSynth& s) {
    Buffer cry = Voice(s, 1.0f, 210.0f, 85.0f, 780.0f, 1150.0f);
    s.Shape(cry, {.attack = 0.04f, .hold = 0.25f, .decay = 0.25f, .release = 0.1f});
    Buffer out = cry;
    // The body lands at 0.85 s, while the last of the cry is still sounding, so the two run into
    // each other.
    s.Mix(out, Land(s), 0.85f, 0.9f);
    return out;
}

Buffer Heal(SoundSynth& s) {
    Buffer out = Hiss(s, 0.55f, 3000.0f, 9000.0f, {.attack = 0.03f, .hold = 0.25f, .decay = 0.1f});
    s.Tremolo(out, 11.0f, 0.5f);
    // Turned down before the notes go in, so that the spray stays a background to the chime.
    SoundSynth::Gain(out, 0.35f);
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    float at = 0.1f;
    for (const int note : notes) {
        // Notes start 0.09 s apart, at 0.1, 0.19, 0.28 and 0.37 s. Each rings for up to 0.7 s, so
        // they pile up into a chord.
        s.Mix(out, Bell(s, SoundSynth::NoteHz(note), 0.7f, 0.18f), at, 0.5f);
        at += 0.09f;
    }
    return out;
}

// --- grenade ---

Buffer GrenadeThrow(SoundSynth& s) {
    Buffer out = s.Silence(0.6f);
    s.Mix(out, Click(s, 2800.0f, 0.006f), 0.0f, 0.6f);
    s.Mix(out, Metal(s, 0.2f, 2100.0f, 0.04f), 0.0f, 0.2f);
    Buffer whoosh = s.Noise(0.45f);
    s.BandPassSweep(whoosh, 250.0f, 1300.0f, 2.0f);
    s.Shape(whoosh, {.attack = 0.15f, .decay = 0.08f, .release = 0.05f});
    // The pin comes first and the arm's whoosh starts 0.12 s later, ending at 0.57 s, just inside
    // the buffer.
    s.Mix(out, whoosh, 0.12f, 1.0f);
    return out;
}

Buffer GrenadeBounce(SoundSynth& s) {
    Buffer out = Thump(s, 0.3f, 170.0f, 120.0f, 0.03f);
    s.Mix(out, Metal(s, 0.3f, 780.0f, 0.06f), 0.0f, 0.5f);
    s.Mix(out, Hiss(s, 0.1f, 300.0f, 3000.0f, {.attack = 0.0f, .decay = 0.01f}), 0.0f, 0.4f);
    return out;
}

Buffer GrenadeBeep(SoundSynth& s) {
    Buffer out = s.Tone(0.09f, 2200.0f, 2200.0f, Wave::Square);
    // The square's first overtone lies at 6600 Hz, so this softens the buzz but leaves the note
    // itself.
    s.LowPass(out, 5000.0f);
    s.Shape(out, {.attack = 0.002f, .hold = 0.05f, .decay = 0.02f});
    return out;
}

Buffer Explosion(SoundSynth& s) {
    // Every layer starts together and they die at different rates: the crack within hundredths of
    // a second, the blast next, and the low thump and rumble last.
    Buffer out = Thump(s, 2.6f, 95.0f, 28.0f, 0.45f);
    Buffer rumble = s.Rumble(2.6f);
    s.LowPass(rumble, 500.0f);
    s.Shape(rumble, {.attack = 0.005f, .decay = 0.6f});
    s.Mix(out, rumble, 0.0f, 1.0f);
    Buffer blast = Hiss(s, 2.6f, 100.0f, 3500.0f, {.attack = 0.0f, .decay = 0.09f});
    s.Mix(out, blast, 0.0f, 1.0f);
    Buffer crack = Hiss(s, 0.1f, 2000.0f, 12000.0f, {.attack = 0.0f, .decay = 0.012f});
    s.Mix(out, crack, 0.0f, 0.6f);
    Buffer debris = s.Crackle(2.4f, 90.0f, 2800.0f);
    s.Shape(debris, {.attack = 0.1f, .decay = 0.5f});
    s.Mix(out, debris, 0.15f, 0.12f);
    // The same order as in Gunshot: drive the mix, then echo, then fade the end.
    SoundSynth::Drive(out, 2.5f);
    s.Echo(out, 0.23f, 0.3f, 0.18f);
    s.Shape(out, {.attack = 0.0f, .release = 0.2f});
    return out;
}

// --- the descent ---

Buffer AircraftEngine(SoundSynth& s) {
    // Two seconds whose tones all complete whole cycles, so the loop's seam is only in the noise.
    Buffer out = s.Tone(2.2f, 55.0f, 55.0f, Wave::Saw);
    // Taking the 0.2 s given to MakeLoop off the 2.2 s leaves 2 s, which holds 110 cycles of the
    // first tone, 221 of this one and 36 of the tremolo. A new pitch or rate must also come out
    // whole over 2 s, or the loop will jump.
    Buffer second = s.Tone(2.2f, 110.5f, 110.5f, Wave::Saw);
    s.Mix(out, second, 0.0f, 0.5f);
    s.LowPass(out, 650.0f);
    s.Tremolo(out, 18.0f, 0.45f);
    Buffer rumble = s.Rumble(2.2f);
    s.LowPass(rumble, 300.0f);
    s.Mix(out, rumble, 0.0f, 0.6f);
    // No attack, decay or release: a fade at either end would be heard as a dip each time the loop
    // comes round.
    Buffer air = Hiss(s, 2.2f, 400.0f, 2500.0f, {.attack = 0.0f, .release = 0.0f});
    s.Mix(out, air, 0.0f, 0.12f);
    s.MakeLoop(out, 0.2f);
    return out;
}

Buffer WindFall(SoundSynth& s) {
    Buffer out = s.Rumble(3.3f);
    s.BandPass(out, 500.0f, 0.8f);
    SoundSynth::Normalize(out, 1.0f);
    Buffer gust = s.Noise(3.3f);
    s.BandPass(gust, 1100.0f, 1.2f);
    // The loop keeps 3 s of the 3.3, so one third of a cycle per second gives one gust per round,
    // and the whistle's two thirds gives two. Other rates would break off at the seam.
    s.Tremolo(gust, 1.0f / 3.0f, 0.8f);
    s.Mix(out, gust, 0.0f, 0.9f);
    Buffer whistle = s.Noise(3.3f);
    s.BandPass(whistle, 2600.0f, 8.0f);
    s.Tremolo(whistle, 2.0f / 3.0f, 0.9f);
    s.Mix(out, whistle, 0.0f, 1.2f);
    s.MakeLoop(out, 0.3f);
    return out;
}

Buffer ParachuteOpen(SoundSynth& s) {
    Buffer out = s.Noise(1.1f);
    s.BandPassSweep(out, 250.0f, 1400.0f, 1.0f);
    s.Shape(out, {.attack = 0.18f, .decay = 0.12f});
    Buffer snap = Thump(s, 0.8f, 110.0f, 45.0f, 0.15f);
    // The canopy fills with a jerk 0.28 s in, after the rush has passed its peak; this thump and
    // the low noise below must keep the same start to sound like one event.
    s.Mix(out, snap, 0.28f, 1.2f);
    Buffer canopy = Hiss(s, 0.8f, 80.0f, 900.0f, {.attack = 0.0f, .decay = 0.2f});
    s.Mix(out, canopy, 0.28f, 0.8f);
    Buffer lines = Hiss(s, 0.3f, 1500.0f, 5000.0f, {.attack = 0.02f, .decay = 0.05f});
    s.Tremolo(lines, 30.0f, 0.8f);
    s.Mix(out, lines, 0.05f, 0.3f);
    return out;
}

Buffer ParachuteFlap(SoundSynth& s) {
    Buffer out = Hiss(s, 2.2f, 120.0f, 1500.0f, {.attack = 0.0f, .release = 0.0f});
    // Two rates that do not divide each other keep the flapping uneven, yet both fit the 2 s loop,
    // with 13 and 22 whole cycles.
    s.Tremolo(out, 6.5f, 0.85f);
    s.Tremolo(out, 11.0f, 0.5f);
    Buffer flutter = s.Crackle(2.2f, 14.0f, 300.0f);
    s.Mix(out, flutter, 0.0f, 0.4f);
    Buffer wind = s.Rumble(2.2f);
    s.LowPass(wind, 400.0f);
    s.Mix(out, wind, 0.0f, 0.3f);
    s.MakeLoop(out, 0.2f);
    return out;
}

// --- loot and air drops ---

Buffer Pickup(SoundSynth& s) {
    Buffer out = Hiss(s, 0.3f, 500.0f, 3500.0f, {.attack = 0.02f, .decay = 0.04f});
    SoundSynth::Gain(out, 0.4f);
    // Two notes a fifth apart, 76 and then 83, the second starting 0.07 s after the first: the
    // rise marks a gain.
    Buffer first = s.Tone(0.2f, SoundSynth::NoteHz(76), SoundSynth::NoteHz(76), Wave::Triangle);
    s.Shape(first, {.attack = 0.003f, .decay = 0.05f});
    s.Mix(out, first, 0.02f, 0.8f);
    Buffer second = s.Tone(0.25f, SoundSynth::NoteHz(83), SoundSynth::NoteHz(83), Wave::Triangle);
    s.Shape(second, {.attack = 0.003f, .decay = 0.08f});
    s.Mix(out, second, 0.09f, 0.8f);
    return out;
}

Buffer DropItem(SoundSynth& s) {
    Buffer out = Hiss(s, 0.3f, 300.0f, 2500.0f, {.attack = 0.02f, .decay = 0.05f});
    s.Tremolo(out, 14.0f, 0.5f);
    s.Mix(out, Thump(s, 0.2f, 140.0f, 80.0f, 0.04f), 0.12f, 0.9f);
    // Slides a fifth down, from 71 to 64, the reverse of the pickup's rise.
    Buffer down = s.Tone(0.2f, SoundSynth::NoteHz(71), SoundSynth::NoteHz(64), Wave::Triangle);
    s.Shape(down, {.attack = 0.003f, .decay = 0.06f});
    s.Mix(out, down, 0.0f, 0.35f);
    return out;
}

Buffer AirdropLaunch(SoundSynth& s) {
    // A propeller plane passing over: louder and brighter in the middle, its pitch falling past.
    Buffer out = s.Tone(3.5f, 82.0f, 64.0f, Wave::Saw);
    // An octave above the first tone all the way down, since both of its ends are doubled;
    // otherwise the two would drift out of tune as the pitch falls.
    Buffer second = s.Tone(3.5f, 164.0f, 128.0f, Wave::Saw);
    s.Mix(out, second, 0.0f, 0.4f);
    s.LowPass(out, 800.0f);
    s.Tremolo(out, 20.0f, 0.4f);
    Buffer air = s.Rumble(3.5f);
    s.LowPass(air, 350.0f);
    s.Mix(out, air, 0.0f, 0.5f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(out.size());
        // A bell curve over the buffer's length with its top at 45 percent, about 1.6 s in. The
        // gain there is 1, against about 0.16 at the start and 0.15 at the end, so the plane is
        // never quite silent before the fades.
        const float pass = std::exp(-std::pow((x - 0.45f) / 0.22f, 2.0f));
        out[i] *= 0.15f + 0.85f * pass;
    }
    s.Shape(out, {.attack = 0.2f, .release = 0.3f});
    return out;
}

Buffer AirdropImpact(SoundSynth& s) {
    Buffer out = Thump(s, 1.4f, 70.0f, 30.0f, 0.25f);
    Buffer body = Hiss(s, 1.4f, 60.0f, 700.0f, {.attack = 0.0f, .decay = 0.2f});
    s.Mix(out, body, 0.0f, 1.0f);
    Buffer crate = Hiss(s, 0.3f, 600.0f, 2500.0f, {.attack = 0.0f, .decay = 0.04f});
    // Filtered to a narrow band so that it sounds like boards giving way, then raised to full
    // scale before being mixed in at half.
    s.BandPass(crate, 1100.0f, 2.0f);
    SoundSynth::Normalize(crate, 1.0f);
    s.Mix(out, crate, 0.0f, 0.5f);
    Buffer debris = s.Crackle(1.2f, 120.0f, 2200.0f);
    s.Shape(debris, {.attack = 0.02f, .decay = 0.3f});
    s.Mix(out, debris, 0.05f, 0.3f);
    SoundSynth::Drive(out, 1.8f);
    return out;
}

Buffer Flare(SoundSynth& s) {
    Buffer out = Thump(s, 1.4f, 300.0f, 120.0f, 0.02f);
    // A small pop starts the burn; the hiss holds for half a second and then dies away, unlike the
    // beacon, which has to go on without end.
    Buffer hiss = Hiss(s, 1.4f, 1800.0f, 9000.0f, {.attack = 0.03f, .hold = 0.5f, .decay = 0.4f});
    s.Mix(out, hiss, 0.02f, 0.8f);
    Buffer sputter = s.Crackle(1.4f, 60.0f, 2500.0f);
    s.Shape(sputter, {.attack = 0.05f, .hold = 0.4f, .decay = 0.4f});
    s.Mix(out, sputter, 0.0f, 0.5f);
    return out;
}

Buffer AirdropBeacon(SoundSynth& s) {
    Buffer out = Hiss(s, 2.1f, 1800.0f, 8000.0f, {.attack = 0.0f, .release = 0.0f});
    SoundSynth::Gain(out, 0.3f);
    Buffer sputter = s.Crackle(2.1f, 40.0f, 2500.0f);
    s.Mix(out, sputter, 0.0f, 0.25f);
    // The beeps are one second apart and the loop keeps 2 s of the 2.1, so the gap from the second
    // beep round to the first is one second too.
    for (const float at : {0.2f, 1.2f}) {
        Buffer beep = s.Tone(0.14f, 1500.0f, 1500.0f);
        s.Shape(beep, {.attack = 0.004f, .hold = 0.09f, .decay = 0.02f});
        s.Mix(out, beep, at, 0.9f);
    }
    s.MakeLoop(out, 0.1f);
    return out;
}

// --- match, interface and music ---

Buffer UiClick(SoundSynth& s) {
    Buffer out = s.Tone(0.06f, 1900.0f, 1500.0f);
    // With a 10 ms decay it is over before it can be heard as a note.
    s.Shape(out, {.attack = 0.0005f, .decay = 0.01f});
    s.Mix(out, Hiss(s, 0.02f, 3000.0f, 10000.0f, {.attack = 0.0f, .decay = 0.002f}), 0.0f, 0.5f);
    return out;
}

Buffer ChatMessage(SoundSynth& s) {
    Buffer out = s.Silence(0.5f);
    s.Mix(out, Bell(s, SoundSynth::NoteHz(79), 0.35f, 0.08f), 0.0f, 0.8f);
    // A fifth above the first bell and 0.09 s after it, while the first still rings.
    s.Mix(out, Bell(s, SoundSynth::NoteHz(86), 0.4f, 0.12f), 0.09f, 0.8f);
    return out;
}

Buffer Beep(SoundSynth& s, float hz, float seconds) {
    Buffer out = s.Tone(seconds, hz, hz, Wave::Square);
    // Twice the pitch, so an octave above the main tone, which brightens the beep without making a
    // chord.
    Buffer fifth = s.Tone(seconds, hz * 2.0f, hz * 2.0f);
    s.Mix(out, fifth, 0.0f, 0.3f);
    s.LowPass(out, 3500.0f);
    s.Shape(out, {.attack = 0.003f, .hold = seconds * 0.6f, .decay = seconds * 0.15f, .release = 0.02f});
    return out;
}

Buffer CountdownBeep(SoundSynth& s) {
    // The count is 880 Hz and short; the go signal is an octave higher and about three times as
    // long, so it stands out from the beeps before it.
    return Beep(s, 880.0f, 0.16f);
}

Buffer CountdownGo(SoundSynth& s) {
    return Beep(s, 1760.0f, 0.5f);
}

Buffer ZoneWarning(SoundSynth& s) {
    // Starts empty, with no length set, so this relies on Mix to lengthen its target as each tone
    // goes in.
    Buffer out;
    for (int i = 0; i < 4; ++i) {
        Buffer tone =
            s.Tone(0.26f, i % 2 == 0 ? 660.0f : 880.0f, i % 2 == 0 ? 660.0f : 880.0f, Wave::Triangle);
        Buffer edge =
            s.Tone(0.26f, i % 2 == 0 ? 1320.0f : 1760.0f, i % 2 == 0 ? 1320.0f : 1760.0f, Wave::Square);
        s.LowPass(edge, 3000.0f);
        s.Mix(tone, edge, 0.0f, 0.25f);
        s.Shape(tone, {.attack = 0.01f, .release = 0.02f});
        // Tones of 0.26 s placed every 0.28 s leave a gap of 0.02 s between them. The pitches go
        // 660, 880, 660, 880, and the whole lasts 1.1 s.
        s.Mix(out, tone, 0.28f * static_cast<float>(i));
    }
    s.Tremolo(out, 12.0f, 0.2f);
    return out;
}

Buffer VictoryMusic(SoundSynth& s) {
    // A fanfare in C: a rising call, an answer, and a held major chord over drums.
    constexpr float kBeat = 0.16f;
    struct Note {
        int midi;
        // Start of the note, counted in beats from the beginning.
        float beat;
        // Length of the note in beats, which may run on under later ones.
        float beats;
    };
    static constexpr Note kMelody[] = {
        {67, 0, 1}, {67, 1, 1},  {67, 2, 1},  {72, 3, 3},  {67, 6, 1},   {72, 7, 1},
        {76, 8, 3}, {74, 11, 1}, {76, 12, 1}, {79, 13, 1}, {84, 14, 10},
    };
    // 26 beats come to 4.16 s. The last melody note ends at beat 24 and the held chord at 26, so a
    // longer ending needs more room here.
    Buffer out = s.Silence(kBeat * 26.0f);
    for (const Note& n : kMelody) {
        s.Mix(out, Brass(s, SoundSynth::NoteHz(n.midi), kBeat * n.beats), kBeat * n.beat, 0.5f);
    }
    // The final chord, C with E and G over a low C, enters at beat 14 together with the melody's
    // top note.
    for (const int midi : {48, 60, 64, 67}) {
        s.Mix(out, Pad(s, SoundSynth::NoteHz(midi), kBeat * 12.0f), kBeat * 14.0f, 0.25f);
    }
    // The earlier harmony: this F lies under beats 6 to 13 and the G on the next line under 0 to
    // 7, overlapping by one beat as they change.
    s.Mix(out, Pad(s, SoundSynth::NoteHz(53), kBeat * 7.0f), kBeat * 6.0f, 0.2f);
    s.Mix(out, Pad(s, SoundSynth::NoteHz(55), kBeat * 7.0f), kBeat * 0.0f, 0.2f);
    // Kicks and snares fall on beats where a melody note starts, so the drums stress the tune;
    // moving a note means moving its drum.
    for (const float beat : {0.0f, 3.0f, 6.0f, 8.0f, 11.0f, 14.0f}) {
        s.Mix(out, Kick(s), kBeat * beat, 0.6f);
    }
    for (const float beat : {2.0f, 7.0f, 12.0f, 13.0f}) {
        s.Mix(out, Snare(s), kBeat * beat, 0.35f);
    }
    // One and a half beats, 0.24 s, so the repeats fall between the beats and in time with them.
    s.Echo(out, kBeat * 1.5f, 0.25f, 0.2f);
    s.Shape(out, {.attack = 0.0f, .release = 0.4f});
    return out;
}

Buffer MenuMusic(SoundSynth& s) {
    // Four bars of a calm arpeggio, Am F C G, that repeat.
    constexpr float kStep = 0.25f;
    static constexpr int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    // Indexes into the bar's three chord notes, so the values must stay within 0 to 2.
    static constexpr int kPattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    // Four bars of 2 s, plus the half second handed to MakeLoop at the end. Without the extra, the
    // join would eat into the last bar and upset the beat.
    Buffer out = s.Silence(8.0f + 0.5f);
    for (int bar = 0; bar < 4; ++bar) {
        const float start = static_cast<float>(bar) * 2.0f;
        for (int step = 0; step < 8; ++step) {
            // An octave above the pads, which use the chord as written: the first step of the
            // first bar takes 57 and plays 69.
            const int midi = kChords[bar][kPattern[step]] + 12;
            s.Mix(out, Pluck(s, SoundSynth::NoteHz(midi), 0.5f), start + kStep * static_cast<float>(step),
                  0.35f);
        }
        for (const int midi : kChords[bar]) {
            // 2.2 s in a bar of 2 s, so each chord is still fading as the next swells. The last
            // one ends at 8.2 s, inside the spare half second.
            s.Mix(out, Pad(s, SoundSynth::NoteHz(midi), 2.2f), start, 0.12f);
        }
        s.Mix(out, Kick(s), start, 0.35f);
        // Halfway through the bar and softer than the first, so the downbeat stays clear.
        s.Mix(out, Kick(s), start + 1.0f, 0.25f);
    }
    s.MakeLoop(out, 0.5f);
    return out;
}

// One row of the sound table: what to call the sound, how to make it and how loud it comes out.
struct SoundRecipe {
    std::string_view name;
    // Start of the synth's random numbers. The same seed and maker give the same sound again, and
    // another seed gives a variant.
    std::uint32_t seed;
    // Level the finished buffer is normalised to, with 1 as full scale; this sets how loud sounds
    // are against each other.
    float peak;
    Buffer (*make)(SoundSynth&);
};

// The brightest blast of the five, up to 3200 Hz, over the highest boom, which makes it sound
// small and sharp.
Buffer PistolShot(SoundSynth& s) {
    return Gunshot(s, {0.55f, 0.01f, 3200.0f, 0.035f, 190.0f, 70.0f, 0.04f, 0.12f, 0.07f, 2.0f});
}
// The longest shot, with the lowest boom and the latest echo, at 0.24 s: a big report rolling over
// open ground.
Buffer SniperShot(SoundSynth& s) {
    return Gunshot(s, {1.9f, 0.02f, 2200.0f, 0.08f, 95.0f, 32.0f, 0.18f, 0.5f, 0.24f, 3.0f});
}
// The dullest blast, cut at 1500 Hz, with the slowest decay and the hardest drive, so it comes as
// a broad push.
Buffer ShotgunShot(SoundSynth& s) {
    return Gunshot(s, {1.2f, 0.015f, 1500.0f, 0.1f, 110.0f, 38.0f, 0.15f, 0.3f, 0.16f, 3.5f});
}
Buffer RifleShot(SoundSynth& s) {
    return Gunshot(s, {0.9f, 0.014f, 2600.0f, 0.06f, 130.0f, 45.0f, 0.09f, 0.22f, 0.12f, 2.5f});
}
// The shortest, at 0.4 s with a quick tail, so that rapid shots blur less into one another.
Buffer AutomaticShot(SoundSynth& s) {
    return Gunshot(s, {0.4f, 0.01f, 2800.0f, 0.035f, 150.0f, 60.0f, 0.05f, 0.08f, 0.06f, 2.2f});
}

// Paired names such as the two grass steps share a maker and differ by seed alone, which is enough
// to stop a walk from sounding mechanical. Peaks run from 0.5 for steps and clicks up to 0.98 for
// the explosion.
const SoundRecipe kSounds[] = {
    {N::kFootstepGrass1, 11, 0.5f, StepGrass},
    {N::kFootstepGrass2, 12, 0.5f, StepGrass},
    {N::kFootstepDirt1, 13, 0.55f, StepDirt},
    {N::kFootstepDirt2, 14, 0.55f, StepDirt},
    {N::kFootstepWood1, 15, 0.6f, StepWood},
    {N::kFootstepWood2, 16, 0.6f, StepWood},
    {N::kFootstepConcrete1, 17, 0.5f, StepConcrete},
    {N::kFootstepConcrete2, 18, 0.5f, StepConcrete},
    {N::kFootstepMetal1, 19, 0.5f, StepMetal},
    {N::kFootstepMetal2, 20, 0.5f, StepMetal},
    {N::kFootstepWater1, 21, 0.55f, StepWater},
    {N::kFootstepWater2, 22, 0.55f, StepWater},
    {N::kJump, 23, 0.5f, Jump},
    {N::kLand, 24, 0.7f, Land},
    {N::kRoll, 25, 0.6f, Roll},
    {N::kShotMelee, 30, 0.7f, MeleeSwing},
    {N::kShotPistol, 31, 0.9f, PistolShot},
    {N::kShotSniper, 32, 0.95f, SniperShot},
    {N::kShotShotgun, 33, 0.95f, ShotgunShot},
    {N::kShotRifle, 34, 0.92f, RifleShot},
    {N::kShotAutomatic, 35, 0.88f, AutomaticShot},
    {N::kMeleeHit, 36, 0.85f, MeleeHit},
    {N::kBolt, 37, 0.7f, Bolt},
    {N::kReload, 38, 0.7f, Reload},
    {N::kReloadShell, 39, 0.7f, ReloadShell},
    {N::kDryFire, 40, 0.6f, DryFire},
    {N::kWeaponDraw, 41, 0.6f, WeaponDraw},
    {N::kImpactConcrete, 50, 0.7f, ImpactConcrete},
    {N::kImpactMetal, 51, 0.65f, ImpactMetal},
    {N::kImpactWood, 52, 0.7f, ImpactWood},
    {N::kImpactWater, 53, 0.65f, ImpactWater},
    {N::kImpactDirt, 54, 0.7f, ImpactDirt},
    {N::kBodyHit, 60, 0.85f, BodyHit},
    {N::kHurt, 61, 0.8f, Hurt},
    {N::kDeath, 62, 0.85f, Death},
    {N::kHeal, 63, 0.6f, Heal},
    {N::kGrenadeThrow, 70, 0.6f, GrenadeThrow},
    {N::kGrenadeBounce, 71, 0.6f, GrenadeBounce},
    {N::kGrenadeBeep, 72, 0.5f, GrenadeBeep},
    {N::kExplosion, 73, 0.98f, Explosion},
    {N::kAircraftEngine, 80, 0.7f, AircraftEngine},
    {N::kWindFall, 81, 0.6f, WindFall},
    {N::kParachuteOpen, 82, 0.85f, ParachuteOpen},
    {N::kParachuteFlap, 83, 0.5f, ParachuteFlap},
    {N::kPickup, 90, 0.6f, Pickup},
    {N::kDropItem, 91, 0.6f, DropItem},
    {N::kAirdropLaunch, 92, 0.7f, AirdropLaunch},
    {N::kAirdropImpact, 93, 0.95f, AirdropImpact},
    {N::kAirdropBeacon, 94, 0.5f, AirdropBeacon},
    {N::kFlare, 95, 0.7f, Flare},
    {N::kUiClick, 100, 0.5f, UiClick},
    {N::kChatMessage, 101, 0.5f, ChatMessage},
    {N::kCountdownBeep, 102, 0.55f, CountdownBeep},
    {N::kCountdownGo, 103, 0.6f, CountdownGo},
    {N::kZoneWarning, 104, 0.6f, ZoneWarning},
    {N::kVictoryMusic, 105, 0.75f, VictoryMusic},
    {N::kMenuMusic, 106, 0.5f, MenuMusic},
};

}  // namespace game_sounds
}  // namespace

// Hands the bank a callback for each row rather than a finished clip; the synthesis itself happens
// inside the callback.
void RegisterGameSounds(sky::SoundBank& bank) {
    for (const game_sounds::SoundRecipe& recipe : game_sounds::kSounds) {
        // The recipe is captured by value, so the callback holds its own copy and does not depend
        // on the loop variable once the loop has moved on.
        bank.Register(std::string(recipe.name), [recipe] {
            // A new synth for each sound, so no sound's randomness depends on which others were
            // made before it.
            sky::SoundSynth synth(recipe.seed);
            sky::SoundSynth::Buffer buffer = recipe.make(synth);
            // Runs after the maker, whose layers may add up to well over or under full scale, so
            // that the table alone decides the final peak.
            sky::SoundSynth::Normalize(buffer, recipe.peak);
            return synth.ToClip(std::string(recipe.name), buffer);
        });
    }
}

void RegisterGameSounds(sky::App& app) {
    RegisterGameSounds(app.Service<sky::SoundBank>());
}

}  // namespace content
