#pragma once

#include <memory>

namespace sky {
class AudioClip;
}

// The match's sounds, made in code: the aircraft's engine (a loop), the wind of the free fall (a
// loop), the parachute opening and the countdown's beep (a one-second loop with one beep).
namespace content::sounds {

std::shared_ptr<sky::AudioClip> AircraftEngine();
std::shared_ptr<sky::AudioClip> Wind();
std::shared_ptr<sky::AudioClip> ParachuteOpen();
std::shared_ptr<sky::AudioClip> CountdownBeep();

}  // namespace content::sounds
