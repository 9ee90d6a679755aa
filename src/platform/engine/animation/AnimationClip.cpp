/*
 * Stores a clip's events and transform curves and does the time arithmetic for playing them.
 * Adding a key or event clamps its time to the clip and keeps the list sorted, which sampling and
 * event order rely on. Sampling finds the segment around a time, then holds, interpolates or runs
 * a spline through its keys. Advance moves a play time that grows past the length in looping modes
 * and reports the events crossed; Sample folds such a time back into the clip, so both must agree
 * on each wrap mode.
 */
#include "platform/engine/animation/AnimationClip.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"

namespace sky {

namespace {

// Frame times are floats accumulated frame by frame: fifty frames of 0.02 s sum to a hair under one
// second. Crossings are judged with this much slack so an event at the end of a clip is not missed.
constexpr double kTimeSlack = 1e-5;

// The most cycles of a looping clip whose events one step fires; a huge step (a stall, a seek) does
// not flood the behaviours with calls.
constexpr double kMaxCyclesPerStep = 64.0;

bool IsOnce(WrapMode wrap) {
    return wrap == WrapMode::Default || wrap == WrapMode::Once;
}

// The result holds the argument's exact type, which std::any_cast on the receiving side has to
// name. An event without an argument gives an empty any.
std::any ToAny(const AnimationEventArgument& argument) {
    return std::visit(
        [](const auto& value) -> std::any {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else {
                return value;
            }
        },
        argument);
}

// Where `time` falls among keys: the segment's first key and how far along it the time is.
template <class Key>
std::pair<size_t, float> Locate(const std::vector<Key>& keys, float time) {
    // Keys must be sorted and not empty; the samplers return early for an empty list. Both ends
    // give a fraction of 0, on which the samplers return that key alone and never read past the
    // last one.
    if (time <= keys.front().time) {
        return {0, 0.0f};
    }
    if (time >= keys.back().time) {
        return {keys.size() - 1, 0.0f};
    }
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    // The key before the first later one opens the segment: with keys at 0, 1 and 3, time 1.5
    // gives i = 1 and a fraction of 0.25.
    const size_t i = static_cast<size_t>(after - keys.begin()) - 1;
    const float span = keys[i + 1].time - keys[i].time;
    return {i, span > 0.0f ? (time - keys[i].time) / span : 0.0f};
}

// The spline's neighbours of segment i..i+1: clamped at the ends, or wrapped when the keys span a
// whole loop (the first key at 0, the last at the loop's length, the two being the same pose).
template <class Key>
std::pair<size_t, size_t> Neighbours(const std::vector<Key>& keys, size_t i, float loopLength) {
    const size_t n = keys.size();
    const bool wraps = loopLength > 0.0f && n >= 3 && keys.front().time <= 1e-4f &&
                       std::fabs(keys.back().time - loopLength) <= 1e-4f;
    // In a loop the last key repeats the first, so it is skipped: with five keys, segment 0 takes
    // key 3 before it and segment 3 takes key 1 after it. Without wrapping they take keys 0 and 4.
    const size_t before = i > 0 ? i - 1 : (wraps ? n - 2 : i);
    const size_t after = i + 2 < n ? i + 2 : (wraps ? 1 : n - 1);
    return {before, after};
}

// Passes through p1 at u = 0 and p2 at u = 1, leaving p1 with the slope (p2 - p0) / 2. Uneven key
// spacing is not taken into account.
template <class T>
T CatmullRom(const T& p0, const T& p1, const T& p2, const T& p3, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

template <class Key>
void InsertKey(std::vector<Key>& keys, Key key) {
    // Finds the first key not earlier than the new one, so inserting there keeps the order Locate
    // searches by. A key at the same time is replaced.
    const auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                                     [](const Key& k, float t) { return k.time < t; });
    if (at != keys.end() && std::fabs(at->time - key.time) < 1e-6f) {
        *at = key;
    } else {
        keys.insert(at, key);
    }
}

}  // namespace

Vector3 TransformCurve::SamplePosition(float time, float loopLength) const {
    if (positions.empty()) {
        return Vector3(0.0f);
    }
    const auto [i, u] = Locate(positions, time);
    // A fraction of 0 means a time on a key or outside the keys; Step holds the segment's first
    // key until the next is reached.
    if (u <= 0.0f || interpolation == CurveInterpolation::Step) {
        return positions[i].value;
    }
    const Vector3& a = positions[i].value;
    const Vector3& b = positions[i + 1].value;
    if (interpolation == CurveInterpolation::Linear) {
        return a + (b - a) * u;
    }
    const auto [before, after] = Neighbours(positions, i, loopLength);
    return CatmullRom(positions[before].value, a, b, positions[after].value, u);
}

Quaternion TransformCurve::SampleRotation(float time, float loopLength) const {
    if (rotations.empty()) {
        return Quat::Identity();
    }
    const auto [i, u] = Locate(rotations, time);
    if (u <= 0.0f || interpolation == CurveInterpolation::Step) {
        return rotations[i].value;
    }
    const Quaternion& a = rotations[i].value;
    const Quaternion& b = rotations[i + 1].value;
    if (interpolation == CurveInterpolation::Linear) {
        return Quat::Slerp(a, b, u);
    }
    // The spline runs on the quaternions' components, each neighbour on the same side as the
    // segment's first key, and is normalised after: close to a spherical spline for the small steps
    // between the keys of a clip.
    const auto aligned = [&a](const Quaternion& q) {
        // A quaternion and its negative are the same rotation, but mixed signs would send the
        // spline the long way round.
        const Quaternion same = Quat::Dot(a, q) < 0.0f ? -q : q;
        return Vector4(same.x, same.y, same.z, same.w);
    };
    const auto [before, after] = Neighbours(rotations, i, loopLength);
    const Vector4 v = CatmullRom(aligned(rotations[before].value), aligned(a), aligned(b),
                                 aligned(rotations[after].value), u);
    return Quat::Normalize(Quaternion(v.w, v.x, v.y, v.z));
}

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : m_name(std::move(name)), m_length(std::max(0.0f, length)), m_wrapMode(wrapMode) {}

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name, float length, WrapMode wrapMode) {
    return std::make_shared<AnimationClip>(std::move(name), length, wrapMode);
}

void AnimationClip::AddEvent(AnimationEvent event) {
    event.time = std::clamp(event.time, 0.0f, m_length);
    // Goes behind events of equal time, so those fire in the order they were added.
    const auto at = std::upper_bound(m_events.begin(), m_events.end(), event.time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    m_events.insert(at, std::move(event));
}

// An inactive target gets nothing and counts as unhandled, just like one with no behaviour for the
// function.
bool AnimationClip::Dispatch(GameObject& target, const AnimationEvent& event) {
    if (!target.activeInHierarchy()) {
        return false;
    }
    bool handled = false;
    for (const auto& component : target.components()) {
        const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
        if (behaviour != nullptr && !behaviour->destroyed() &&
            behaviour->HandlesMessage(event.functionName)) {
            handled = true;
            break;
        }
    }
    // Sent once, after the scan, so a receiver that adds or removes components cannot upset the
    // loop, and several handlers do not cause several sends.
    if (handled) {
        target.SendMessage(event.functionName, ToAny(event.argument),
                           SendMessageOptions::DontRequireReceiver);
    }
    return handled;
}

TransformCurve& AnimationClip::CurveFor(std::string_view path) {
    for (TransformCurve& curve : m_curves) {
        if (curve.path == path) {
            return curve;
        }
    }
    TransformCurve& curve = m_curves.emplace_back();
    curve.path = std::string(path);
    return curve;
}

void AnimationClip::AddPositionKey(std::string_view path, float time, const Vector3& value) {
    // A time past the end lands on the end: in a 2 s clip, a key at 2.5 s replaces one at 2 s.
    InsertKey(CurveFor(path).positions, PositionKey{std::clamp(time, 0.0f, m_length), value});
}

void AnimationClip::AddRotationKey(std::string_view path, float time, const Quaternion& value) {
    InsertKey(CurveFor(path).rotations,
              RotationKey{std::clamp(time, 0.0f, m_length), Quat::Normalize(value)});
}

void AnimationClip::AddEulerKey(std::string_view path, float time, const Vector3& degrees) {
    AddRotationKey(path, time, Quat::Euler(degrees));
}

void AnimationClip::SetInterpolation(std::string_view path, CurveInterpolation interpolation) {
    CurveFor(path).interpolation = interpolation;
}

const TransformCurve* AnimationClip::FindCurve(std::string_view path) const {
    for (const TransformCurve& curve : m_curves) {
        if (curve.path == path) {
            return &curve;
        }
    }
    return nullptr;
}

Vector3 AnimationClip::SamplePosition(const TransformCurve& curve, float time) const {
    // The clip's own looping decides whether the spline wraps, not the wrap mode of the state
    // playing it; 0 means no loop.
    return curve.SamplePosition(time, isLooping() ? m_length : 0.0f);
}

Quaternion AnimationClip::SampleRotation(const TransformCurve& curve, float time) const {
    return curve.SampleRotation(time, isLooping() ? m_length : 0.0f);
}

Playhead::Result Playhead::Advance(const AnimationClip& clip, WrapMode wrap, double time, double delta,
                                   bool fromStart, std::vector<const AnimationEvent*>& crossed) {
    const double length = clip.length();
    const double end = time + delta;
    const bool once = IsOnce(wrap);
    if (delta < 0.0) {
        // Played backwards: time runs down without events; a Once clip ends at its start.
        return {std::max(end, once ? 0.0 : end), once && end <= kTimeSlack};
    }
    const auto& events = clip.events();
    if (length <= 0.0) {
        // With no length to cross, all events fire together on the first advance after a start.
        if (fromStart) {
            for (const auto& e : events) {
                crossed.push_back(&e);
            }
        }
        return {end, once};
    }

    // An occurrence at unwrapped time t fires when lo < t <= hi (lo inclusive on a fresh start).
    const double lo = time + (fromStart ? -kTimeSlack : kTimeSlack);
    // The next step's exclusive lower bound equals this upper one, so nothing fires twice: an end
    // of 0.999995 already takes an event at 1.0, and the next step begins just past it.
    const double hi = end + kTimeSlack;
    const auto inRange = [&](double t) { return fromStart ? (t >= lo && t <= hi) : (t > lo && t <= hi); };

    if (!events.empty()) {
        if (wrap == WrapMode::Loop || wrap == WrapMode::PingPong) {
            const double period = wrap == WrapMode::Loop ? length : 2.0 * length;
            // A fresh start puts lo just below 0; without the max, counting would begin at cycle
            // -1.
            const double first = std::floor(std::max(0.0, lo) / period);
            // The cap limits only the events; the time returned still covers the whole step.
            const double last = std::min(std::floor(hi / period), first + kMaxCyclesPerStep);
            std::vector<std::pair<double, const AnimationEvent*>> hits;
            for (double cycle = first; cycle <= last; cycle += 1.0) {
                for (const auto& e : events) {
                    const double forward = cycle * period + e.time;
                    if (inRange(forward)) {
                        hits.emplace_back(forward, &e);
                    }
                    if (wrap == WrapMode::PingPong) {
                        // Each event is passed again on the way back: with length 1, one at 0.25
                        // is crossed at 0.25 and 1.75. One at the clip's end has both at the same
                        // moment and counts once.
                        const double backward = cycle * period + period - e.time;
                        if (backward != forward && inRange(backward)) {
                            hits.emplace_back(backward, &e);
                        }
                    }
                }
            }
            // Hits were gathered event by event, so they are put in the order of time.
            std::stable_sort(hits.begin(), hits.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& hit : hits) {
                crossed.push_back(hit.second);
            }
        } else {
            for (const auto& e : events) {
                if (inRange(e.time)) {
                    crossed.push_back(&e);
                }
            }
        }
    }

    // The slack ends a clip whose summed frame times fall a hair short, without waiting for
    // another frame.
    if (once && end + kTimeSlack >= length) {
        return {length, true};
    }
    return {end, false};
}

double Playhead::Sample(double length, WrapMode wrap, double time) {
    if (length <= 0.0) {
        return 0.0;
    }
    switch (wrap) {
        case WrapMode::Loop: {
            const double t = std::fmod(time, length);
            // fmod keeps the sign of the time: with length 2, -0.5 stays -0.5 and becomes 1.5
            // here.
            return t < 0.0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            double t = std::fmod(time, 2.0 * length);
            if (t < 0.0) {
                t += 2.0 * length;
            }
            // The second half runs back: with length 2, time 3 gives 1.
            return t <= length ? t : 2.0 * length - t;
        }
        default:
            return std::clamp(time, 0.0, length);
    }
}

}  // namespace sky
