#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/MathTypes.h"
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

// How a curve moves between its keys: holding each key, in straight lines, or along a smooth spline
// through the keys (Catmull-Rom, so it passes through every key without stopping at it).
enum class CurveInterpolation { Step, Linear, Smooth };

struct PositionKey {
    float time = 0.0f;
    Vector3 value{0.0f};
};

struct RotationKey {
    float time = 0.0f;
    Quaternion value{1.0f, 0.0f, 0.0f, 0.0f};
};

// The keyed local position and/or rotation of one transform below the animated object, named by the
// transform's object name (the empty name is the animated object itself). Keys are kept in time order.
struct TransformCurve {
    std::string path;
    std::vector<PositionKey> positions;
    std::vector<RotationKey> rotations;
    CurveInterpolation interpolation = CurveInterpolation::Smooth;

    bool hasPosition() const { return !positions.empty(); }
    bool hasRotation() const { return !rotations.empty(); }
    // The value at `time` seconds (clamped to the keys' range; `loopLength` > 0 makes the spline's
    // neighbours wrap around a looping clip of that length).
    Vector3 SamplePosition(float time, float loopLength = 0.0f) const;
    Quaternion SampleRotation(float time, float loopLength = 0.0f) const;
};

// A clip of the engine's animation: a name, a length in seconds, a default wrap mode, the events placed
// on its time line and the curves that move transforms below the animated object. A clip without
// curves samples no pose (the rig keeps its rest pose). Clips are shared between the components that
// play them and do not change once handed out.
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

    // --- curves ---
    // Adds a key to the curve of `path` (made on first use); a key at a time already keyed replaces it.
    void AddPositionKey(std::string_view path, float time, const Vector3& value);
    void AddRotationKey(std::string_view path, float time, const Quaternion& value);
    // A rotation key given as Euler angles in degrees.
    void AddEulerKey(std::string_view path, float time, const Vector3& degrees);
    void SetInterpolation(std::string_view path, CurveInterpolation interpolation);
    const std::vector<TransformCurve>& curves() const { return m_curves; }
    const TransformCurve* FindCurve(std::string_view path) const;
    bool hasCurves() const { return !m_curves.empty(); }
    // Samples at `time` seconds of clip time already wrapped into [0, length].
    Vector3 SamplePosition(const TransformCurve& curve, float time) const;
    Quaternion SampleRotation(const TransformCurve& curve, float time) const;

private:
    TransformCurve& CurveFor(std::string_view path);

    std::string m_name;
    float m_length;
    WrapMode m_wrapMode;
    std::vector<AnimationEvent> m_events;
    std::vector<TransformCurve> m_curves;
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
