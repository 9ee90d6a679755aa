#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/animation/WrapMode.h"

namespace sky {

class GameObject;

// The one argument an animation event hands to the operation it calls.
using AnimationEventArgument = std::variant<std::monostate, int, float, std::string>;

// A named operation called on the animated object's behaviours when playback crosses `time`.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    AnimationEventArgument argument;
};

// A clip of the engine's animation: a name, a length in seconds, a default wrap mode and the events
// placed on its time line. Clips carry no curves; the poses they would sample are the rig's rest pose.
// Clips are shared between the components that play them and do not change once handed out.
class AnimationClip {
public:
    AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Default);

    static std::shared_ptr<AnimationClip> Create(std::string name, float length,
                                                 WrapMode wrapMode = WrapMode::Default);

    const std::string& name() const { return m_name; }
    float length() const { return m_length; }
    WrapMode wrapMode() const { return m_wrapMode; }
    void SetWrapMode(WrapMode mode) { m_wrapMode = mode; }
    bool isLooping() const { return m_wrapMode == WrapMode::Loop || m_wrapMode == WrapMode::PingPong; }

    // Events are kept in time order; events at the same time keep the order they were added in.
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& events() const { return m_events; }

    // Calls the event's operation on every behaviour of `target` that registered it. False when none did.
    static bool Dispatch(GameObject& target, const AnimationEvent& event);

private:
    std::string m_name;
    float m_length;
    WrapMode m_wrapMode;
    std::vector<AnimationEvent> m_events;
};

// The playhead of one playing clip. Time runs on without wrapping (a looping clip's time keeps
// growing, so its integer cycles can be counted); the sampled position is derived from it.
class Playhead {
public:
    struct Result {
        double time = 0.0;
        // A Once (or Default) clip reached its end, or its start when played backwards.
        bool finished = false;
    };

    // Moves from `time` by `delta` seconds of clip time. Events crossed on the way, in the order they
    // are passed, are appended to `crossed`. An event fires when the playhead moves from before its
    // time to at or past it; `fromStart` also fires events placed exactly at `time` (a fresh start).
    static Result Advance(const AnimationClip& clip, WrapMode wrap, double time, double delta, bool fromStart,
                          std::vector<const AnimationEvent*>& crossed);

    // The position inside the clip that `time` samples under `wrap`.
    static double Sample(double length, WrapMode wrap, double time);
};

}  // namespace sky
