#pragma once

#include <memory>
#include <string>

#include "platform/engine/animation/AnimationClip.h"
#include "platform/engine/animation/WrapMode.h"

namespace sky {

// The play state of one clip inside a legacy Animation component: speed, time, wrap mode, weight,
// layer and whether it plays. Obtained from the component (`animation["name"]`); a queued copy made by
// PlayQueued lives until it has finished playing.
class AnimationState {
public:
    AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip, WrapMode wrapMode);

    const std::string& name() const { return m_name; }
    const AnimationClip& clip() const { return *m_clip; }
    float length() const { return m_clip->length(); }

    float speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    // Clip time in seconds; keeps growing past the length while a looping clip plays.
    float time() const { return static_cast<float>(m_time); }
    void SetTime(float seconds);
    float normalizedTime() const;
    void SetNormalizedTime(float normalized);
    WrapMode wrapMode() const { return m_wrapMode; }
    void SetWrapMode(WrapMode mode) { m_wrapMode = mode; }
    float weight() const { return m_weight; }
    void SetWeight(float weight);
    // An enabled state plays.
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    // The state's time inside the clip under its wrap mode, as a pose would be sampled.
    float sampledTime() const;

private:
    friend class Animation;

    enum class Queue { None, Play, CrossFade };

    std::string m_name;
    std::shared_ptr<const AnimationClip> m_clip;
    WrapMode m_wrapMode;
    double m_time = 0.0;
    float m_speed = 1.0f;
    float m_weight = 0.0f;
    int m_layer = 0;
    bool m_enabled = false;
    // Events placed exactly at the current time still fire: the state has just been started.
    bool m_fresh = true;
    // Weight fade in progress: moves towards m_fadeTarget by m_fadeRate per second.
    float m_fadeTarget = 0.0f;
    float m_fadeRate = 0.0f;
    // Queued copies: the clip's own state name, how it starts and the fade it starts with.
    std::string m_source;
    Queue m_queue = Queue::None;
    float m_queueFade = 0.0f;
    bool m_queueStopAll = false;
    bool m_pending = false;
    bool m_finishedCopy = false;
};

}  // namespace sky
