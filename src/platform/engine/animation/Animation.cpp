/*
 * Plays clip states frame by frame: the play, fade, blend and queue calls set flags, weights and
 * fade rates on the states, and Step does the rest. Step advances times, collects crossed events,
 * moves the fades, drops finished queued copies, starts queued ones that are ready, poses the
 * transforms and sends the events last. All states share one list, the component's own first, then
 * queued copies in queue order, told apart by a non-empty m_source. A copy waits with m_pending
 * set, and the checks for playing states pass over it until it starts.
 */
#include "platform/engine/animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace sky {

namespace {

constexpr const char* kQueuedSuffix = " - Queued Clone";

bool Ends(const AnimationState& state) {
    return state.wrapMode() == WrapMode::Default || state.wrapMode() == WrapMode::Once;
}

}  // namespace

// The warned names and the cached transforms are not copied, since those transforms were found
// below the original's object.
Animation::Animation(const Animation& other)
    : Behaviour(other),
      m_defaultClip(other.m_defaultClip),
      m_wrapMode(other.m_wrapMode),
      m_playAutomatically(other.m_playAutomatically) {
    // A copy starts with the clips and their settings; queued copies stay with the original.
    for (const auto& s : other.m_states) {
        if (s->m_source.empty()) {
            m_states.push_back(std::make_unique<AnimationState>(*s));
        }
    }
}

AnimationState& Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    // Replacing swaps only the clip: the state keeps its time, weight and wrap mode, and pointers
    // to it stay valid. Queued copies made earlier go on with their old clip.
    if (AnimationState* existing = Find(name)) {
        existing->m_clip = std::move(clip);
        return *existing;
    }
    // A clip with a wrap mode of its own keeps it; others take the component's.
    const WrapMode wrap = clip->wrapMode() != WrapMode::Default ? clip->wrapMode() : m_wrapMode;
    auto state = std::make_unique<AnimationState>(std::move(name), std::move(clip), wrap);
    // Own states precede queued copies, so lookups and the state list keep that order.
    const auto firstCopy =
        std::find_if(m_states.begin(), m_states.end(), [](const auto& s) { return !s->m_source.empty(); });
    return **m_states.insert(firstCopy, std::move(state));
}

AnimationState& Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
    std::string name = clip->name();
    return AddClip(std::move(clip), std::move(name));
}

AnimationState& Animation::AddClip(std::string name, float length) {
    auto clip = AnimationClip::Create(name, length);
    return AddClip(std::move(clip), std::move(name));
}

void Animation::RemoveClip(std::string_view name) {
    // Queued copies go with the clip, even while they play, and pointers to these states die here.
    // m_defaultClip keeps its name, so clip() gives null if that was the one removed.
    std::erase_if(m_states, [&](const auto& s) { return s->m_name == name || s->m_source == name; });
}

int Animation::GetClipCount() const {
    return static_cast<int>(
        std::count_if(m_states.begin(), m_states.end(), [](const auto& s) { return s->m_source.empty(); }));
}

const AnimationClip* Animation::clip() const {
    const AnimationState* s = Find(m_defaultClip);
    return s != nullptr ? &s->clip() : nullptr;
}

void Animation::SetClip(std::string_view name) {
    m_defaultClip = name;
}

void Animation::SetWrapMode(WrapMode mode) {
    m_wrapMode = mode;
    for (auto& s : m_states) {
        s->m_wrapMode = mode;
    }
}

AnimationState* Animation::Find(std::string_view name) const {
    for (const auto& s : m_states) {
        if (s->m_source.empty() && s->m_name == name) {
            return s.get();
        }
    }
    return nullptr;
}

AnimationState* Animation::Resolve(std::string_view name, const char* action) {
    AnimationState* s = Find(name);
    if (s == nullptr && m_warned.insert(std::string(name)).second) {
        Debug::LogWarning(fmt::format("The animation state {} could not be {} because it couldn't be found!",
                                      name, action));
    }
    return s;
}

AnimationState* Animation::state(std::string_view name) {
    return Find(name);
}

const AnimationState* Animation::state(std::string_view name) const {
    return Find(name);
}

AnimationState& Animation::operator[](std::string_view name) {
    AnimationState* s = Find(name);
    if (s == nullptr) {
        throw std::out_of_range(
            fmt::format("no animation state \"{}\" on \"{}\"", name, gameObject().name()));
    }
    return *s;
}

std::vector<AnimationState*> Animation::states() const {
    std::vector<AnimationState*> out;
    out.reserve(m_states.size());
    for (const auto& s : m_states) {
        out.push_back(s.get());
    }
    return out;
}

// Puts the state back at time 0 with no weight, fresh so that events at 0 fire on the next start.
// A copy is only marked as finished, because the callers are looping over m_states; Step erases it
// after its own loop.
void Animation::StopState(AnimationState& state) {
    state.m_enabled = false;
    state.m_time = 0.0;
    state.m_weight = 0.0f;
    state.m_fadeRate = 0.0f;
    state.m_fresh = true;
    if (!state.m_source.empty() && !state.m_pending) {
        state.m_finishedCopy = true;
    }
}

void Animation::StartPlay(AnimationState& target, PlayMode mode) {
    for (auto& s : m_states) {
        if (s.get() != &target && s->m_enabled && !s->m_pending &&
            (mode == PlayMode::StopAll || s->m_layer == target.m_layer)) {
            StopState(*s);
        }
    }
    // A state already playing goes on from its current time; marking it fresh could fire an event
    // there a second time.
    if (!target.m_enabled) {
        target.m_fresh = true;
    }
    target.m_enabled = true;
    target.m_pending = false;
    target.m_weight = 1.0f;
    target.m_fadeRate = 0.0f;
}

void Animation::StartCrossFade(AnimationState& target, float fadeLength, PlayMode mode) {
    if (fadeLength <= 0.0f) {
        StartPlay(target, mode);
        return;
    }
    for (auto& s : m_states) {
        if (s.get() != &target && s->m_enabled && !s->m_pending &&
            (mode == PlayMode::StopAll || s->m_layer == target.m_layer)) {
            s->m_fadeTarget = 0.0f;
            // The rate follows from the current weight, so the state reaches 0 in just fadeLength:
            // 0.6 over 0.3 s falls by 2 per second. The floor keeps the rate above 0 at weight 0,
            // since Step ends a fade only while a rate is set.
            s->m_fadeRate = std::max(s->m_weight, 1e-6f) / fadeLength;
        }
    }
    if (!target.m_enabled) {
        target.m_fresh = true;
        target.m_weight = 0.0f;
    }
    target.m_enabled = true;
    target.m_pending = false;
    target.m_fadeTarget = 1.0f;
    // This is the rate of a full fade from 0 to 1, so a target already at weight 0.5 arrives in
    // half of fadeLength.
    target.m_fadeRate = 1.0f / fadeLength;
}

bool Animation::Play(PlayMode mode) {
    if (m_defaultClip.empty()) {
        return false;
    }
    return Play(m_defaultClip, mode);
}

bool Animation::Play(std::string_view name, PlayMode mode) {
    AnimationState* s = Resolve(name, "played");
    if (s == nullptr) {
        return false;
    }
    StartPlay(*s, mode);
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength, PlayMode mode) {
    if (AnimationState* s = Resolve(name, "faded")) {
        StartCrossFade(*s, fadeLength, mode);
    }
}

void Animation::Blend(std::string_view name, float targetWeight, float fadeLength) {
    AnimationState* s = Resolve(name, "blended");
    if (s == nullptr) {
        return;
    }
    if (!s->m_enabled) {
        s->m_enabled = true;
        s->m_fresh = true;
        s->m_weight = 0.0f;
    }
    if (fadeLength <= 0.0f) {
        s->m_weight = targetWeight;
        s->m_fadeRate = 0.0f;
        return;
    }
    s->m_fadeTarget = targetWeight;
    // Here the way from the current weight takes the whole fadeLength: 0.25 to 1 over 0.3 s gives
    // 2.5 per second. Arriving at 0 stops the state.
    s->m_fadeRate = std::max(std::abs(targetWeight - s->m_weight), 1e-6f) / fadeLength;
}

// The copy is a state of its own, so a clip can be queued while it plays, and more than once. It
// takes the original's layer and speed as they are now; its play fields are reset.
AnimationState* Animation::Enqueue(std::string_view name, AnimationState::Queue how, float fadeLength,
                                   QueueMode queue, PlayMode mode) {
    AnimationState* original = Resolve(name, "queued");
    if (original == nullptr) {
        return nullptr;
    }
    auto copy = std::make_unique<AnimationState>(*original);
    copy->m_name = original->m_name + kQueuedSuffix;
    copy->m_source = original->m_name;
    copy->m_enabled = false;
    copy->m_time = 0.0;
    copy->m_weight = 0.0f;
    copy->m_fadeRate = 0.0f;
    copy->m_fresh = true;
    copy->m_queue = how;
    copy->m_queueFade = fadeLength;
    copy->m_queueStopAll = mode == PlayMode::StopAll;
    copy->m_pending = true;
    // Adding at the end keeps the queue in order. The state is on the heap, so the reference
    // survives growth of the vector.
    AnimationState& added = *m_states.emplace_back(std::move(copy));
    if (queue == QueueMode::PlayNow) {
        if (how == AnimationState::Queue::CrossFade) {
            StartCrossFade(added, fadeLength, mode);
        } else {
            StartPlay(added, mode);
        }
    }
    return &added;
}

AnimationState* Animation::PlayQueued(std::string_view name, QueueMode queue, PlayMode mode) {
    return Enqueue(name, AnimationState::Queue::Play, 0.0f, queue, mode);
}

AnimationState* Animation::CrossFadeQueued(std::string_view name, float fadeLength, QueueMode queue,
                                           PlayMode mode) {
    return Enqueue(name, AnimationState::Queue::CrossFade, fadeLength, queue, mode);
}

void Animation::Stop() {
    std::erase_if(m_states, [](const auto& s) { return !s->m_source.empty(); });
    for (auto& s : m_states) {
        StopState(*s);
    }
}

void Animation::Stop(std::string_view name) {
    for (auto& s : m_states) {
        // Pending copies are skipped, so a clip stopped by name can still start later from the
        // queue.
        if (!s->m_pending && (s->m_name == name || s->m_source == name)) {
            StopState(*s);
        }
    }
}

void Animation::Rewind() {
    for (auto& s : m_states) {
        s->m_time = 0.0;
        s->m_fresh = true;
    }
}

void Animation::Rewind(std::string_view name) {
    for (auto& s : m_states) {
        if (s->m_name == name || s->m_source == name) {
            s->m_time = 0.0;
            s->m_fresh = true;
        }
    }
}

bool Animation::IsPlaying(std::string_view name) const {
    return std::any_of(m_states.begin(), m_states.end(), [&](const auto& s) {
        return s->m_enabled && !s->m_pending && (s->m_name == name || s->m_source == name);
    });
}

bool Animation::isPlaying() const {
    return std::any_of(m_states.begin(), m_states.end(),
                       [](const auto& s) { return s->m_enabled && !s->m_pending; });
}

// Judged against the playing states of all layers, whatever the queued play mode. With nothing
// playing the copy may start; a queued Play waits for just that.
bool Animation::ReadyForQueued(const AnimationState& next) const {
    for (const auto& s : m_states) {
        if (!s->m_enabled || s->m_pending || s.get() == &next) {
            continue;
        }
        // A cross-fade is timed against the end of what plays, so a state that loops, stands still
        // or runs backwards holds it back.
        if (next.m_queue != AnimationState::Queue::CrossFade || !Ends(*s) || s->m_speed <= 0.0f) {
            return false;
        }
        // A queued cross-fade begins when every playing clip is within the fade of its end.
        const double remaining = (s->length() - s->m_time) / s->m_speed;
        // The time left is in game seconds: a 2 s clip at 1.5 s with speed 2 has 0.25 s to go, so
        // a 0.3 s fade may begin. The slack absorbs rounding.
        if (remaining > next.m_queueFade + 1e-5) {
            return false;
        }
    }
    return true;
}

void Animation::StartQueued() {
    for (auto& s : m_states) {
        if (!s->m_pending) {
            continue;
        }
        // Queued copies start in the order they were queued, each once the ones before it play.
        if (!ReadyForQueued(*s)) {
            // A copy started in this loop counts as playing for the next check, so two clips
            // queued by PlayQueued run one after the other.
            return;
        }
        const PlayMode mode = s->m_queueStopAll ? PlayMode::StopAll : PlayMode::StopSameLayer;
        if (s->m_queue == AnimationState::Queue::CrossFade) {
            StartCrossFade(*s, s->m_queueFade, mode);
        } else {
            StartPlay(*s, mode);
        }
    }
}

void Animation::Step(float deltaSeconds) {
    std::vector<const AnimationEvent*> crossed;
    for (auto& s : m_states) {
        if (!s->m_enabled || s->m_pending) {
            continue;
        }
        // Speed scales the clip's time but not the fades: at speed 2 a 0.02 s frame moves the clip
        // 0.04 s and a fade 0.02 s.
        const auto result =
            Playhead::Advance(*s->m_clip, s->m_wrapMode, s->m_time,
                              static_cast<double>(deltaSeconds) * s->m_speed, s->m_fresh, crossed);
        // Fresh makes an event right at the start time count as crossed; left set, it could fire
        // that event again next Step.
        s->m_fresh = false;
        s->m_time = result.time;
        if (s->m_fadeRate > 0.0f) {
            const float step = s->m_fadeRate * deltaSeconds;
            if (s->m_weight < s->m_fadeTarget) {
                s->m_weight = std::min(s->m_fadeTarget, s->m_weight + step);
            } else {
                s->m_weight = std::max(s->m_fadeTarget, s->m_weight - step);
            }
            // The min and max above land exactly on the target, so equality marks the end of a
            // fade. Only a fade to 0 stops the state.
            if (s->m_weight == s->m_fadeTarget) {
                s->m_fadeRate = 0.0f;
                if (s->m_fadeTarget <= 0.0f) {
                    StopState(*s);
                    continue;
                }
            }
        }
        if (result.finished) {
            StopState(*s);
        }
    }
    std::erase_if(m_states, [](const auto& s) { return s->m_finishedCopy; });
    // Runs after finished states have stopped, so a waiting clip follows within the same Step, and
    // before the pose, so a queued Play already shows its start.
    StartQueued();
    ApplyPose();

    // Events go out last: their operations may play, stop or queue clips of this very component.
    if (crossed.empty()) {
        return;
    }
    // Copied by value, since a receiver may replace or remove the clip that owns the events still
    // to be sent.
    const std::vector<AnimationEvent> events = [&] {
        std::vector<AnimationEvent> copies;
        for (const AnimationEvent* e : crossed) {
            copies.push_back(*e);
        }
        return copies;
    }();
    GameObject& target = gameObject();
    // Keeps the component alive if a receiver destroys it mid-loop; the destroyed() check then
    // ends the loop before the next event.
    const std::shared_ptr<Object> self = shared_from_this();
    for (const auto& e : events) {
        if (!AnimationClip::Dispatch(target, e) && m_warned.insert("event:" + e.functionName).second) {
            Debug::LogError(
                fmt::format("AnimationEvent '{}' on \"{}\" has no receiver!", e.functionName, target.name()));
        }
        if (destroyed()) {
            return;
        }
    }
}

namespace {

// Tests the direct children first, then searches each child's subtree in turn, so a deep match
// under the first child beats a shallower one under the second. The start node itself is not
// tested.
Transform* FindTarget(Transform& node, std::string_view name) {
    for (Transform* child : node.children()) {
        if (child->gameObject().name() == name) {
            return child;
        }
    }
    for (Transform* child : node.children()) {
        if (Transform* found = FindTarget(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// One transform's mix: what the states gave and how much of the weight they used.
struct Mix {
    Transform* target = nullptr;
    Vector3 position{0.0f};
    // All zero instead of the identity, because weighted quaternions are summed into it.
    Quaternion rotation{0.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
};

}  // namespace

// The path is compared whole with object names, not split into parts, and an empty one means the
// object itself. A miss is stored too, so a name that is not there is searched for once, not every
// frame.
Transform* Animation::Target(const std::string& path) {
    for (auto& [name, ref] : m_targets) {
        if (name == path) {
            return ref.get();
        }
    }
    Transform* found = path.empty() ? &transform() : FindTarget(transform(), path);
    m_targets.emplace_back(path, Ref<Transform>(found));
    return found;
}

// Builds one weighted sum per transform, from the top layer down, and writes each transform once
// at the end. Weight that no state used goes to the transform's current pose.
void Animation::ApplyPose() {
    std::vector<AnimationState*> playing;
    for (const auto& s : m_states) {
        if (s->m_enabled && !s->m_pending && s->m_weight > 0.0f && s->m_clip->hasCurves()) {
            playing.push_back(s.get());
        }
    }
    if (playing.empty()) {
        return;
    }
    // Higher layers first: each layer shares what weight the layers above it left.
    std::stable_sort(playing.begin(), playing.end(), [](const AnimationState* a, const AnimationState* b) {
        return a->m_layer > b->m_layer;
    });
    std::vector<Mix> mixes;
    // The reference holds only until the next call, as push_back may move the mixes; the loop
    // below finishes with one before asking again.
    const auto mixOf = [&](Transform* t) -> Mix& {
        for (Mix& m : mixes) {
            if (m.target == t) {
                return m;
            }
        }
        mixes.push_back({t});
        return mixes.back();
    };
    size_t begin = 0;
    while (begin < playing.size()) {
        size_t end = begin;
        float layerWeight = 0.0f;
        while (end < playing.size() && playing[end]->m_layer == playing[begin]->m_layer) {
            layerWeight += playing[end]->m_weight;
            ++end;
        }
        // A snapshot, so states of one layer share what the layers above left instead of taking
        // from each other's part.
        const std::vector<Mix> before = mixes;
        const auto leftBefore = [&](Transform* t, bool rotation) {
            for (const Mix& m : before) {
                if (m.target == t) {
                    return 1.0f - (rotation ? m.rotationWeight : m.positionWeight);
                }
            }
            return 1.0f;
        };
        for (size_t i = begin; i < end; ++i) {
            const AnimationState& s = *playing[i];
            const AnimationClip& clip = *s.m_clip;
            const auto time = static_cast<float>(s.sampledTime());
            for (const TransformCurve& curve : clip.curves()) {
                Transform* t = Target(curve.path);
                if (t == nullptr) {
                    continue;
                }
                Mix& m = mixOf(t);
                // Sums above 1 are scaled down, smaller ones are kept: two states at weight 1 get
                // 0.5 each, a lone one at 0.3 stays at 0.3.
                const float share = s.m_weight / std::max(1.0f, layerWeight);
                if (curve.hasPosition()) {
                    // If a higher layer took 0.6, a state alone below it at weight 1 gets 0.4. The
                    // max covers sums rounded past 1.
                    const float w = share * std::max(0.0f, leftBefore(t, false));
                    m.position += clip.SamplePosition(curve, time) * w;
                    m.positionWeight += w;
                }
                if (curve.hasRotation()) {
                    const float w = share * std::max(0.0f, leftBefore(t, true));
                    Quaternion q = clip.SampleRotation(curve, time);
                    // q and -q are the same rotation, but with opposite signs they would cancel in
                    // the sum, so q is flipped to match it.
                    if (m.rotationWeight > 0.0f && Quat::Dot(q, m.rotation) < 0.0f) {
                        q = -q;
                    }
                    m.rotation += q * w;
                    m.rotationWeight += w;
                }
            }
        }
        begin = end;
    }
    for (const Mix& m : mixes) {
        if (m.positionWeight > 0.0f) {
            const float rest = std::max(0.0f, 1.0f - m.positionWeight);
            m.target->SetLocalPosition(m.position + m.target->localPosition() * rest);
        }
        if (m.rotationWeight > 0.0f) {
            const float rest = std::max(0.0f, 1.0f - m.rotationWeight);
            Quaternion current = m.target->localRotation();
            if (Quat::Dot(current, m.rotation) < 0.0f) {
                current = -current;
            }
            // A weighted sum of unit quaternions is generally not of unit length, so it is
            // normalised to be a rotation again.
            m.target->SetLocalRotation(Quat::Normalize(m.rotation + current * rest));
        }
    }
}

void Animation::OnEnable() {
    if (m_playAutomatically && !m_defaultClip.empty() && !isPlaying()) {
        Play();
    }
}

void Animation::LateUpdate() {
    Step(Time::deltaTime());
}

// Lists what plays now; queued copies appear under their suffixed name once they have started.
void Animation::WriteState(nlohmann::json& out) const {
    nlohmann::json playing = nlohmann::json::array();
    for (const auto& s : m_states) {
        if (s->m_enabled && !s->m_pending) {
            playing.push_back({{"name", s->m_name}, {"time", s->time()}, {"weight", s->m_weight}});
        }
    }
    out["playing"] = std::move(playing);
}

}  // namespace sky
