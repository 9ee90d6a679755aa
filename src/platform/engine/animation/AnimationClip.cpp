#include "platform/engine/animation/AnimationClip.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <utility>

#include "platform/engine/GameObject.h"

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

}  // namespace

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : m_name(std::move(name)), m_length(std::max(0.0f, length)), m_wrapMode(wrapMode) {}

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name, float length, WrapMode wrapMode) {
    return std::make_shared<AnimationClip>(std::move(name), length, wrapMode);
}

void AnimationClip::AddEvent(AnimationEvent event) {
    event.time = std::clamp(event.time, 0.0f, m_length);
    const auto at = std::upper_bound(m_events.begin(), m_events.end(), event.time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    m_events.insert(at, std::move(event));
}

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
    if (handled) {
        target.SendMessage(event.functionName, ToAny(event.argument),
                           SendMessageOptions::DontRequireReceiver);
    }
    return handled;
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
        if (fromStart) {
            for (const auto& e : events) {
                crossed.push_back(&e);
            }
        }
        return {end, once};
    }

    // An occurrence at unwrapped time t fires when lo < t <= hi (lo inclusive on a fresh start).
    const double lo = time + (fromStart ? -kTimeSlack : kTimeSlack);
    const double hi = end + kTimeSlack;
    const auto inRange = [&](double t) { return fromStart ? (t >= lo && t <= hi) : (t > lo && t <= hi); };

    if (!events.empty()) {
        if (wrap == WrapMode::Loop || wrap == WrapMode::PingPong) {
            const double period = wrap == WrapMode::Loop ? length : 2.0 * length;
            const double first = std::floor(std::max(0.0, lo) / period);
            const double last = std::min(std::floor(hi / period), first + kMaxCyclesPerStep);
            std::vector<std::pair<double, const AnimationEvent*>> hits;
            for (double cycle = first; cycle <= last; cycle += 1.0) {
                for (const auto& e : events) {
                    const double forward = cycle * period + e.time;
                    if (inRange(forward)) {
                        hits.emplace_back(forward, &e);
                    }
                    if (wrap == WrapMode::PingPong) {
                        const double backward = cycle * period + period - e.time;
                        if (backward != forward && inRange(backward)) {
                            hits.emplace_back(backward, &e);
                        }
                    }
                }
            }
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
            return t < 0.0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            double t = std::fmod(time, 2.0 * length);
            if (t < 0.0) {
                t += 2.0 * length;
            }
            return t <= length ? t : 2.0 * length - t;
        }
        default:
            return std::clamp(time, 0.0, length);
    }
}

}  // namespace sky
