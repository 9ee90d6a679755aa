#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/animation/AnimationClip.h"
#include "platform/engine/animation/AnimationState.h"

namespace sky {

class Transform;

// Which states a Play or CrossFade stops: those of the played state's layer, or every state.
enum class PlayMode { StopSameLayer = 0, StopAll = 4 };
// When a queued clip starts: once every other state has finished, or at once.
enum class QueueMode { CompleteOthers = 0, PlayNow = 2 };

// The legacy clip player: named clips with lengths, each with its own play state. Time advances after
// the frame's updates by the scaled frame time × the state's speed; clip events fire as it crosses
// them; a Once clip stops and rewinds at its end; fades move weights linearly over their length.
// Clips with curves pose the transforms they name (found by name below the object): the playing
// states mix by their weights, higher layers taking theirs first, and what weight is left keeps the
// transform's pose of the frame before.
class Animation : public Behaviour {
public:
    Animation() = default;
    Animation(const Animation& other);

    // Adds (or replaces) the state `name` playing `clip`.
    AnimationState& AddClip(std::shared_ptr<const AnimationClip> clip, std::string name);
    AnimationState& AddClip(std::shared_ptr<const AnimationClip> clip);
    // Adds a clip of `length` seconds with no events under `name`.
    AnimationState& AddClip(std::string name, float length);
    void RemoveClip(std::string_view name);
    int GetClipCount() const;

    // The default clip, played by Play() and automatically when enabled.
    const AnimationClip* clip() const;
    void SetClip(std::string_view name);
    bool playAutomatically() const { return m_playAutomatically; }
    void SetPlayAutomatically(bool on) { m_playAutomatically = on; }
    // Setting the component's wrap mode sets every state's, and clips added later whose own mode is
    // Default take it.
    WrapMode wrapMode() const { return m_wrapMode; }
    void SetWrapMode(WrapMode mode);

    // Plays abruptly. A state already playing is not rewound. False when there is no such clip.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    // Fades `name` in and the other states of its layer (or all, for StopAll) out over fadeLength.
    void CrossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    // Fades `name` towards targetWeight without touching the other states.
    void Blend(std::string_view name, float targetWeight = 1.0f, float fadeLength = 0.3f);
    // A copy of the state that starts when the others have finished (or now). Null for an unknown clip.
    AnimationState* PlayQueued(std::string_view name, QueueMode queue = QueueMode::CompleteOthers,
                               PlayMode mode = PlayMode::StopSameLayer);
    AnimationState* CrossFadeQueued(std::string_view name, float fadeLength = 0.3f,
                                    QueueMode queue = QueueMode::CompleteOthers,
                                    PlayMode mode = PlayMode::StopSameLayer);

    // Stopping rewinds. Stop() also drops whatever was queued.
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);

    // True while the state, or a queued copy of it, plays.
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;

    // The state of a clip; operator[] throws std::out_of_range for an unknown name.
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    AnimationState& operator[](std::string_view name);
    // Every state, queued copies last.
    std::vector<AnimationState*> states() const;

    // Advances every playing state by `deltaSeconds` of game time (the engine calls it after the
    // frame's updates).
    void Step(float deltaSeconds);

    void OnEnable() override;
    void LateUpdate() override;

    std::string TypeName() const override { return "Animation"; }
    void WriteState(nlohmann::json& out) const override;

private:
    AnimationState* Find(std::string_view name) const;
    AnimationState* Resolve(std::string_view name, const char* action);
    void StartPlay(AnimationState& target, PlayMode mode);
    void StartCrossFade(AnimationState& target, float fadeLength, PlayMode mode);
    AnimationState* Enqueue(std::string_view name, AnimationState::Queue how, float fadeLength,
                            QueueMode queue, PlayMode mode);
    void StartQueued();
    static void StopState(AnimationState& state);
    bool ReadyForQueued(const AnimationState& next) const;
    void ApplyPose();
    Transform* Target(const std::string& path);

    std::vector<std::unique_ptr<AnimationState>> m_states;
    std::string m_defaultClip;
    WrapMode m_wrapMode = WrapMode::Default;
    bool m_playAutomatically = true;
    // Names already warned about, so a bad name in a per-frame call logs once.
    std::set<std::string, std::less<>> m_warned;
    // The transforms the curves name, found on first use.
    std::vector<std::pair<std::string, Ref<Transform>>> m_targets;
};

}  // namespace sky
