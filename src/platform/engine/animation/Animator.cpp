/*
 * Plays an AnimatorController on a transform hierarchy. Each Step picks transitions per layer,
 * moves the playing states on, blends their sampled curves into one pose, then calls the crossed
 * animation events and, if the controller asks for it, runs the inverse kinematics pass. Parameter
 * values sit in m_values at the same index as the controller's parameters, and setters only store
 * them, so a change takes effect in the next Step. Curves from all clips share m_bindings, one
 * entry per transform path, and a Pose is indexed the same way. SetController rebuilds the runtime
 * state and makes the next Step bind again.
 */
#include "platform/engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/World.h"

namespace sky {

namespace {

using Type = AnimatorControllerParameterType;

const char* TypeLabel(Type type) {
    switch (type) {
        case Type::Float:
            return "Float";
        case Type::Int:
            return "Int";
        case Type::Bool:
            return "Bool";
        case Type::Trigger:
            return "Trigger";
    }
    return "?";
}

// The enumerator's value is the slot in m_goals, so the goals must stay numbered from zero without
// leaving the array's range.
size_t GoalIndex(AvatarIKGoal goal) {
    return static_cast<size_t>(goal);
}

struct Limb {
    HumanBodyBones upper;
    HumanBodyBones lower;
    HumanBodyBones end;
};

// Gives the joints from root to tip, the order SolveLimb needs to bend the middle one and swing
// the first. The return after the switch covers a value outside the listed goals.
Limb LimbOf(AvatarIKGoal goal) {
    switch (goal) {
        case AvatarIKGoal::LeftFoot:
            return {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot};
        case AvatarIKGoal::RightFoot:
            return {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot};
        case AvatarIKGoal::LeftHand:
            return {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand};
        case AvatarIKGoal::RightHand:
            return {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand};
    }
    return {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand};
}

// Turns `bone` by the part `weight` of the turn that points its forward at `target`, the turn limited
// to maxDegrees.
void TurnTowards(Transform& bone, const Vector3& target, float weight, float maxDegrees) {
    const Vector3 direction = target - bone.position();
    // A target sitting on the bone gives no direction to turn to, so the bone is left as it is.
    if (weight <= 0.0f || Vec3::Magnitude(direction) < Vec3::kNormalizeEpsilon) {
        return;
    }
    Quaternion delta = Quat::FromToRotation(bone.forward(), direction);
    const float angle = Quat::Angle(Quat::Identity(), delta);
    // The limit is applied before the weight. A turn of 120 degrees with a limit of 90 is cut by a
    // factor of 0.75 to 90 degrees, and a weight of 0.5 then turns the bone by 45.
    if (angle > maxDegrees && angle > 0.0f) {
        delta = Quat::Slerp(Quat::Identity(), delta, maxDegrees / angle);
    }
    // The turn was measured between world directions, so it is multiplied on the left of the
    // bone's world rotation.
    bone.SetRotation(Quat::Normalize(Quat::Slerp(Quat::Identity(), delta, weight) * bone.rotation()));
}

}  // namespace

// Drops everything derived from the old controller and starts each layer in its default state. A
// null controller leaves the animator without layers, and Step then does nothing. The cached
// bones, their rest rotations and the set of warnings already given are kept.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    m_values.clear();
    m_layers.clear();
    m_bound = false;
    m_evaluations = 0;
    m_bindings.clear();
    // This cache is keyed by clip address, so it must go together with the controller whose clips
    // it describes.
    m_clipBindings.clear();
    if (!m_controller) {
        return;
    }
    // One value is pushed for each parameter in the controller's order, which is what lets an
    // index from FindParameter address m_values directly.
    for (const auto& p : m_controller->parameters()) {
        m_values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    for (int i = 0; i < m_controller->layerCount(); ++i) {
        LayerRun run;
        run.current.state = m_controller->layer(i).defaultState();
        // The base layer ignores its configured weight, as there is nothing beneath it to blend
        // with but the rest pose.
        run.weight = i == 0 ? 1.0f : m_controller->layer(i).defaultWeight();
        m_layers.push_back(std::move(run));
    }
}

// Logs a text once per key: insert reports whether the key was new, and a repeat is dropped. This
// keeps a script that asks for a wrong name in each frame from flooding the log.
void Animator::Warn(std::string_view key, const std::string& text) const {
    if (m_warned.insert(std::string(key)).second) {
        Debug::LogWarning(text);
    }
}

// Finds the stored value of a parameter, or returns null after a warning when there is no
// controller, no such name or no matching type. Setters ignore a null and getters answer false or
// zero. The pointer leads into m_values and is good only until SetController refills it.
const Animator::Value* Animator::Param(std::string_view name, Type type) const {
    if (!m_controller) {
        Warn("(no controller)",
             fmt::format("Animator on \"{}\" is not playing an AnimatorController", gameObject().name()));
        return nullptr;
    }
    const auto index = m_controller->FindParameter(name);
    if (!index) {
        Warn(name, fmt::format("Parameter '{}' does not exist.", name));
        return nullptr;
    }
    const auto actual = m_controller->parameters()[*index].type;
    // A trigger is read and written as the bool it is; the other types must match.
    const bool compatible = actual == type || (type == Type::Bool && actual == Type::Trigger) ||
                            (type == Type::Trigger && actual == Type::Bool);
    if (!compatible) {
        Warn(name,
             fmt::format("Parameter '{}' is a {}, not a {}.", name, TypeLabel(actual), TypeLabel(type)));
        return nullptr;
    }
    return &m_values[*index];
}

Animator::Value* Animator::Param(std::string_view name, Type type) {
    // Casting the const away is allowed because this overload runs on a non-const animator, whose
    // m_values may be written.
    return const_cast<Value*>(static_cast<const Animator&>(*this).Param(name, type));
}

// The trigger stays set until TryTransitions takes a transition that has it as a condition, or
// until ResetTrigger clears it. Reading it does not use it up.
void Animator::SetTrigger(std::string_view name) {
    if (Value* v = Param(name, Type::Trigger)) {
        v->b = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = Param(name, Type::Trigger)) {
        v->b = false;
    }
}

bool Animator::GetTrigger(std::string_view name) const {
    const Value* v = Param(name, Type::Trigger);
    return v != nullptr && v->b;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = Param(name, Type::Bool)) {
        v->b = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    const Value* v = Param(name, Type::Bool);
    return v != nullptr && v->b;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = Param(name, Type::Int)) {
        v->i = value;
    }
}

int Animator::GetInteger(std::string_view name) const {
    const Value* v = Param(name, Type::Int);
    return v != nullptr ? v->i : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = Param(name, Type::Float)) {
        v->f = value;
    }
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    Value* v = Param(name, Type::Float);
    if (v == nullptr) {
        return;
    }
    // Without damping the value is set at once, which also keeps the division below from meeting a
    // zero.
    if (dampTime <= 0.0f) {
        v->f = value;
        return;
    }
    // A critically damped approach without a stored velocity: the gap closes by the same share per
    // second whatever the frame rate.
    const float share = 1.0f - std::exp(-deltaTime * 4.0f / dampTime);
    // With dampTime 0.4 and deltaTime 0.1 the share is 1 - e^-1, about 0.63, so a value at 0
    // heading for 10 reaches about 6.3. Two steps of 0.05 end at the same place.
    v->f += (value - v->f) * share;
}

float Animator::GetFloat(std::string_view name) const {
    const Value* v = Param(name, Type::Float);
    return v != nullptr ? v->f : 0.0f;
}

// Asks without a warning, so callers can probe for optional parameters.
bool Animator::HasParameter(std::string_view name) const {
    return m_controller && m_controller->FindParameter(name).has_value();
}

int Animator::parameterCount() const {
    return m_controller ? static_cast<int>(m_values.size()) : 0;
}

// --- states ---

const AnimatorState* Animator::StateOf(int layer, const Playback& playback) const {
    // A null result covers a missing controller, a layer out of range and a state the layer does
    // not have. The callers below take it as nothing to play, and a result that is not null tells
    // them a controller is set.
    if (!m_controller || layer < 0 || layer >= m_controller->layerCount()) {
        return nullptr;
    }
    return m_controller->layer(layer).FindState(playback.state);
}

// Reads a blend tree's input without a warning, a missing parameter counting as 0. It uses
// m_controller unchecked, so callers must first have a state from StateOf. Integer parameters are
// converted, so a tree can be driven by either number type.
float Animator::FloatValue(const std::string& name) const {
    const auto index = m_controller->FindParameter(name);
    if (!index) {
        return 0.0f;
    }
    const auto type = m_controller->parameters()[*index].type;
    return type == Type::Int ? static_cast<float>(m_values[*index].i) : m_values[*index].f;
}

// The length in seconds of one pass through the state. For a blend tree it follows the current
// weights, so it can change from frame to frame as the parameters move.
double Animator::StateLength(int layer, const Playback& playback) const {
    const AnimatorState* s = StateOf(layer, playback);
    if (s == nullptr) {
        return 0.0;
    }
    if (s->blendTree) {
        const BlendTree& tree = *s->blendTree;
        return tree.Length(tree.Weights(FloatValue(tree.parameterX()), FloatValue(tree.parameterY())));
    }
    return s->clip ? s->clip->length() : 0.0;
}

// Playback time has two units: seconds for a clip, whole passes for a blend tree. A tree's time is
// therefore returned as it is, while a 2 second clip at time 5 gives 2.5. The whole part counts
// the loops.
double Animator::NormalizedTime(int layer, const Playback& playback) const {
    const AnimatorState* s = StateOf(layer, playback);
    if (s != nullptr && s->blendTree) {
        return playback.time;
    }
    const double length = StateLength(layer, playback);
    // A named state without length counts as played through, so an exit time of up to 1 is met at
    // once; a layer with no state stays at 0.
    return length > 0.0 ? playback.time / length : (playback.state.empty() ? 0.0 : 1.0);
}

// The reverse of NormalizedTime, giving a start position in the unit the state's playback uses. A
// value of 0.25 becomes 0.5 seconds in a 2 second clip but stays 0.25 in a blend tree. The probe
// only names the state, as its length does not depend on the time.
double Animator::TimeAt(int layer, const std::string& state, float normalizedTime) const {
    const Playback probe{state, 0.0, true};
    const AnimatorState* s = StateOf(layer, probe);
    if (s != nullptr && s->blendTree) {
        return normalizedTime;
    }
    return static_cast<double>(normalizedTime) * StateLength(layer, probe);
}

const std::string& Animator::currentStateName() const {
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::string kNone;
    return m_layers.empty() ? kNone : m_layers.front().current.state;
}

float Animator::normalizedTime() const {
    return m_layers.empty() ? 0.0f : static_cast<float>(NormalizedTime(0, m_layers.front().current));
}

// Switches a layer to a state at once and drops any fade with its frozen pose. The playback starts
// fresh, so events placed exactly at the start time fire on the next Advance. The layer index must
// already be valid.
void Animator::Enter(int layer, const std::string& state, double time) {
    LayerRun& run = m_layers[static_cast<size_t>(layer)];
    run.current = {state, time, true};
    run.fading = false;
    run.frozen = false;
}

// Starts blending a layer from its current state to another over the given seconds. A duration of
// zero or less becomes a plain Enter, so a layer marked as fading has a duration above zero, on
// which the divisions by fadeDuration rely.
void Animator::StartFade(int layer, const std::string& state, double time, float seconds) {
    if (seconds <= 0.0f) {
        Enter(layer, state, time);
        return;
    }
    LayerRun& run = m_layers[static_cast<size_t>(layer)];
    if (run.fading) {
        // Cut short: fade on from the pose reached, with the state it was fading to as the current one.
        run.frozen = !run.pose.empty();
        run.frozenPose = run.pose;
        // This has to happen before next is overwritten below, or the state being faded to would
        // be lost.
        run.current = run.next;
    }
    run.fading = true;
    run.next = {state, time, true};
    run.fadeElapsed = 0.0f;
    run.fadeDuration = seconds;
}

// Turns a caller's layer argument into a layer that has the state, or -1 after a warning. A
// negative layer searches from the base layer up and takes the first match, so a name used in
// several layers resolves to the lowest.
int Animator::ResolveLayer(std::string_view state, int layer, const char* action) const {
    if (!m_controller) {
        Warn("(no controller)",
             fmt::format("Animator on \"{}\" is not playing an AnimatorController", gameObject().name()));
        return -1;
    }
    if (layer >= 0) {
        if (layer < m_controller->layerCount() && m_controller->layer(layer).FindState(state) != nullptr) {
            return layer;
        }
    } else {
        for (int i = 0; i < m_controller->layerCount(); ++i) {
            if (m_controller->layer(i).FindState(state) != nullptr) {
                return i;
            }
        }
    }
    // The prefix keeps a state's warning apart from one about a parameter of the same name.
    Warn(fmt::format("state:{}", state),
         fmt::format("Animator.{}: State '{}' could not be found", action, state));
    return -1;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    const int index = ResolveLayer(state, layer, "Play");
    if (index < 0) {
        return;
    }
    const std::string name(state);
    LayerRun& run = m_layers[static_cast<size_t>(index)];
    // Without an explicit time, a state that already plays alone runs on undisturbed, so calling
    // Play in each frame does not restart it. A running fade is cut off even when it leads away
    // from this same state, which then starts at 0.
    if (normalizedTime == kKeepTime) {
        if (run.current.state != name || run.fading) {
            Enter(index, name, 0.0);
        }
        return;
    }
    // With an explicit time the state is entered again, even if it is the one playing.
    Enter(index, name, TimeAt(index, name, normalizedTime));
}

// Measures the duration in lengths of the layer's current state and hands over seconds: 0.25 with
// a 2 second state makes a fade of 0.5 seconds. When the current state has no length, the number
// is taken as seconds directly.
void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTime) {
    const int index = ResolveLayer(state, layer, "CrossFade");
    if (index < 0) {
        return;
    }
    const double length = StateLength(index, m_layers[static_cast<size_t>(index)].current);
    const double seconds = length > 0.0 ? normalizedDuration * length : normalizedDuration;
    // Passing the resolved index rather than the caller's layer keeps the fade in the layer whose
    // length was measured.
    CrossFadeInFixedTime(state, static_cast<float>(seconds), index, normalizedTime);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float normalizedTime) {
    const int index = ResolveLayer(state, layer, "CrossFade");
    if (index < 0) {
        return;
    }
    const std::string name(state);
    const LayerRun& run = m_layers[static_cast<size_t>(index)];
    const bool keep = normalizedTime == kKeepTime;
    // Without an explicit time, a request for the state already being reached is ignored, so
    // repeated calls do not restart the fade. During a fade the target counts and not the state
    // being left, so fading back to the latter starts a new fade.
    if (keep && (run.fading ? run.next.state == name : run.current.state == name)) {
        return;
    }
    StartFade(index, name, keep ? 0.0 : TimeAt(index, name, normalizedTime), seconds);
}

// Builds a snapshot for callers, left at its defaults when the playback has no state. The speed is
// the state's own, without the animator's m_speed.
AnimatorStateInfo Animator::InfoOf(int layer, const Playback& playback) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateOf(layer, playback);
    if (s == nullptr) {
        return info;
    }
    info.name = s->name;
    info.normalizedTime = static_cast<float>(NormalizedTime(layer, playback));
    info.length = static_cast<float>(StateLength(layer, playback));
    info.speed = s->speed;
    if (s->blendTree) {
        // A tree counts as looping as soon as one of its children loops.
        info.loop = std::any_of(s->blendTree->children().begin(), s->blendTree->children().end(),
                                [](const BlendTree::Child& c) { return c.clip && c.clip->isLooping(); });
    } else {
        info.loop = s->clip && s->clip->isLooping();
    }
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= m_layers.size()) {
        return {};
    }
    return InfoOf(layer, m_layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    // This check also covers the layer's range, so the index below needs no test of its own.
    if (!IsInTransition(layer)) {
        return {};
    }
    return InfoOf(layer, m_layers[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < m_layers.size() &&
           m_layers[static_cast<size_t>(layer)].fading;
}

float Animator::transitionProgress(int layer) const {
    if (!IsInTransition(layer)) {
        return 0.0f;
    }
    const LayerRun& run = m_layers[static_cast<size_t>(layer)];
    // The elapsed time can pass the duration or, with a negative animator speed, fall below zero,
    // hence the clamp.
    return std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
}

// The weights are in the order of the tree's children and are worked out from the parameters as
// they stand now, not as they were at the last Step. A state without a tree gives an empty list.
std::vector<float> Animator::GetBlendWeights(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= m_layers.size()) {
        return {};
    }
    const AnimatorState* s = StateOf(layer, m_layers[static_cast<size_t>(layer)].current);
    if (s == nullptr || !s->blendTree) {
        return {};
    }
    return s->blendTree->Weights(FloatValue(s->blendTree->parameterX()),
                                 FloatValue(s->blendTree->parameterY()));
}

int Animator::layerCount() const {
    return static_cast<int>(m_layers.size());
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= m_layers.size()) {
        return 0.0f;
    }
    return m_layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // The base layer is refused along with indices out of range, because EvaluatePose applies it
    // at full weight.
    if (layer <= 0 || static_cast<size_t>(layer) >= m_layers.size()) {
        return;
    }
    m_layers[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

int Animator::GetLayerIndex(std::string_view name) const {
    return m_controller ? m_controller->FindLayer(name) : -1;
}

std::string Animator::GetLayerName(int layer) const {
    if (!m_controller || layer < 0 || layer >= m_controller->layerCount()) {
        return {};
    }
    return m_controller->layer(layer).name();
}

// Tests one condition against the stored value. It needs a controller, and a condition on an
// unknown parameter is false, which keeps its transition from firing.
bool Animator::Holds(const AnimatorCondition& condition) const {
    const auto index = m_controller->FindParameter(condition.parameter);
    if (!index) {
        return false;
    }
    const Value& v = m_values[*index];
    const Type type = m_controller->parameters()[*index].type;
    switch (condition.mode) {
        case AnimatorConditionMode::If:
            return v.b;
        case AnimatorConditionMode::IfNot:
            return !v.b;
        case AnimatorConditionMode::Greater:
            // Integers are compared as floats, so a threshold of 2.5 is passed by 3 and not by 2.
            return type == Type::Int ? static_cast<float>(v.i) > condition.threshold
                                     : v.f > condition.threshold;
        case AnimatorConditionMode::Less:
            return type == Type::Int ? static_cast<float>(v.i) < condition.threshold
                                     : v.f < condition.threshold;
        case AnimatorConditionMode::Equals:
            // The threshold is a float and is rounded to the nearest integer first, so 1.6 is
            // compared as 2.
            return v.i == static_cast<int>(std::lround(condition.threshold));
        case AnimatorConditionMode::NotEqual:
            return v.i != static_cast<int>(std::lround(condition.threshold));
    }
    return false;
}

// Starts the first transition that fires, in the order the layer lists them, and returns true. At
// most one is taken per call, so a chain of states needs a Step for each link.
bool Animator::TryTransitions(int layer) {
    const AnimatorControllerLayer& def = m_controller->layer(layer);
    LayerRun& run = m_layers[static_cast<size_t>(layer)];
    const std::string& current = run.current.state;
    const float progress = static_cast<float>(NormalizedTime(layer, run.current));
    const auto fires = [&](const AnimatorStateTransition& t) {
        // A transition with neither conditions nor an exit time would fire in each frame, so it is
        // treated as never firing.
        if (t.conditions.empty() && !t.hasExitTime) {
            return false;
        }
        // Progress is not wrapped, so an exit time of 0.9 is met from 0.9 on and stays met in
        // later loops. The small margin absorbs rounding when the time lands just short of it.
        if (t.hasExitTime && progress + 1e-5f < t.exitTime) {
            return false;
        }
        const std::string& playing = run.fading ? run.next.state : current;
        // Without this a transition from any state would restart its destination for as long as
        // its conditions hold. During a fade the state being faded to counts as the one playing.
        if (t.source.empty() && !t.canTransitionToSelf && t.destination == playing) {
            return false;
        }
        return std::all_of(t.conditions.begin(), t.conditions.end(),
                           [&](const AnimatorCondition& c) { return Holds(c); });
    };
    // Transitions from any state are tried before those of the current state; while a cross-fade
    // runs only they may cut in.
    for (const bool fromAny : {true, false}) {
        if (!fromAny && run.fading) {
            break;
        }
        for (const auto& t : def.transitions()) {
            if (t.source.empty() != fromAny || (!fromAny && t.source != current) || !fires(t)) {
                continue;
            }
            // An unknown destination is passed over before the triggers are cleared, so they
            // remain for a later transition.
            if (def.FindState(t.destination) == nullptr) {
                continue;
            }
            // Taking the transition uses up the triggers it names, so one SetTrigger does not fire
            // again in the next frame. Parameters are shared by the layers, so a lower layer,
            // which Step handles first, can use up a trigger before a higher one sees it.
            for (const auto& c : t.conditions) {
                const auto index = m_controller->FindParameter(c.parameter);
                if (index && m_controller->parameters()[*index].type == Type::Trigger) {
                    m_values[*index].b = false;
                }
            }
            // The offset is in lengths of the destination while the duration is in seconds, so
            // only the offset is converted. StartFade may rewrite the state name that `current`
            // refers to, so the search has to end here.
            StartFade(layer, t.destination, TimeAt(layer, t.destination, t.offset), t.duration);
            return true;
        }
    }
    return false;
}

// Moves one playback on and appends the events it crossed. It neither poses anything nor calls an
// event, so Step can advance all layers before any script runs.
void Animator::Advance(int layer, Playback& playback, double delta, std::vector<AnimationEvent>& events) {
    const AnimatorState* s = StateOf(layer, playback);
    if (s == nullptr) {
        return;
    }
    // Animator and state speeds multiply, so either at 0 pauses the state and a negative product
    // plays it backwards.
    const double d = delta * m_speed * s->speed;
    std::vector<const AnimationEvent*> crossed;
    if (s->clip) {
        // A clip that does not loop holds its last pose while the state's time runs on.
        const WrapMode wrap = s->clip->isLooping() ? s->clip->wrapMode() : WrapMode::ClampForever;
        playback.time = Playhead::Advance(*s->clip, wrap, playback.time, d, playback.fresh, crossed).time;
    } else if (s->blendTree) {
        const BlendTree& tree = *s->blendTree;
        const std::vector<float> weights =
            tree.Weights(FloatValue(tree.parameterX()), FloatValue(tree.parameterY()));
        const double length = tree.Length(weights);
        // Tree time counts passes, so seconds are divided by the blended length. A delta of 0.2
        // with a length of 0.8 moves the tree by 0.25, and all children move by the same share,
        // which keeps clips of different lengths in step.
        const double step = length > 0.0 ? d / length : 0.0;
        // The events of the clip that weighs most.
        const auto top = std::max_element(weights.begin(), weights.end());
        // The end iterator means the tree gave no weights. Of equal weights max_element takes the
        // first, so the earlier child supplies the events.
        if (top != weights.end()) {
            const BlendTree::Child& child = tree.children()[static_cast<size_t>(top - weights.begin())];
            if (child.clip) {
                const double cl = child.clip->length();
                const WrapMode wrap =
                    child.clip->isLooping() ? child.clip->wrapMode() : WrapMode::ClampForever;
                // The shared position is scaled to this child's seconds to find its events: a step
                // of 0.25 in a 1.2 second clip covers 0.3 seconds. The returned time is not used,
                // as the tree keeps its own below.
                Playhead::Advance(*child.clip, wrap, playback.time * cl, step * cl, playback.fresh, crossed);
            }
        }
        playback.time += step;
    } else {
        // A state with neither clip nor tree still counts its time, in seconds.
        playback.time += d;
    }
    for (const AnimationEvent* e : crossed) {
        // Events are copied because the pointers lead into the clips, and a script called later
        // may replace the controller that holds those clips.
        events.push_back(*e);
    }
    // From now on an event exactly at the playback's time has had its turn and must not fire
    // again.
    playback.fresh = false;
}

// Advances the animator by one frame. The order matters: the layers move first, the pose is
// written next, then the events are called, and the inverse kinematics pass comes last so that it
// works on the finished pose.
void Animator::Step(float deltaSeconds) {
    if (!m_controller) {
        return;
    }
    std::vector<AnimationEvent> events;
    for (int i = 0; i < static_cast<int>(m_layers.size()); ++i) {
        LayerRun& run = m_layers[static_cast<size_t>(i)];
        const std::string& fallback = m_controller->layer(i).defaultState();
        if (run.current.state.empty() && !fallback.empty()) {
            Enter(i, fallback, 0.0);
        }
        // Transitions are tried before time moves, so a state entered here already advances by
        // this frame's delta. Exit times are therefore tested against the progress reached in the
        // previous Step.
        TryTransitions(i);
        // The state being left keeps running and firing events during a fade, even when a frozen
        // pose is shown in its place.
        Advance(i, run.current, deltaSeconds, events);
        if (run.fading) {
            Advance(i, run.next, deltaSeconds, events);
            // The fade follows the animator's speed but not the states' speeds, so a paused
            // animator holds its fade where it is.
            run.fadeElapsed += deltaSeconds * m_speed;
            if (run.fadeElapsed + 1e-6f >= run.fadeDuration) {
                // The next playback is moved over with its time, so the state carries on from
                // where the fade brought it instead of restarting.
                run.current = run.next;
                run.fading = false;
                run.frozen = false;
            }
        }
    }
    // The pose is written before any event is called, so receivers find the bones where this frame
    // puts them.
    EvaluatePose();

    // A receiver may destroy this animator, so the extra reference keeps it alive until the
    // function returns.
    const std::shared_ptr<Object> self = shared_from_this();
    GameObject& target = gameObject();
    for (const auto& e : events) {
        if (!AnimationClip::Dispatch(target, e)) {
            // A missing receiver is reported once per function name, under a key that parameter
            // and state names do not share by accident.
            if (m_warned.insert("event:" + e.functionName).second) {
                Debug::LogError(fmt::format("AnimationEvent '{}' on \"{}\" has no receiver!", e.functionName,
                                            target.name()));
            }
        }
        // Each receiver may destroy the animator or take its controller away, so both are checked
        // after each event and the rest are dropped.
        if (destroyed() || !m_controller) {
            return;
        }
    }
    // An event may also have disabled the animator, which is why its state is asked again here.
    if (m_controller->ikPass() && isActiveAndEnabled()) {
        RunIKPass();
    }
}

// --- poses ---

namespace {

// Looks at all direct children before going deeper, so a near match wins over one further down in
// an earlier branch. Below that the branches are searched one after another. The node itself is
// not tested.
Transform* FindNamedBelow(Transform& node, std::string_view name) {
    for (Transform* child : node.children()) {
        if (child->gameObject().name() == name) {
            return child;
        }
    }
    for (Transform* child : node.children()) {
        if (Transform* found = FindNamedBelow(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Rotations are summed weight by weight on the same side of the sphere and normalised at the end.
Quaternion Aligned(const Quaternion& q, const Quaternion& reference) {
    // A quaternion and its negative are the same rotation, yet adding them gives zero. Flipping
    // one when the dot product is negative lets the sum stay between the two rotations.
    return Quat::Dot(q, reference) < 0.0f ? -q : q;
}

}  // namespace

// Collects the transforms that any clip of the controller can move, with one binding per path. It
// runs in the first evaluation after SetController, and the size and order of m_bindings then stay
// fixed, as poses and the clip cache index into it.
void Animator::Bind() {
    m_bound = true;
    // The rig's rest pose is taken before the first pose moves it.
    for (const HumanBodyBones bone : HumanoidRig::kBones) {
        GetBoneTransform(bone);
    }
    const auto add = [this](const AnimationClip* clip) {
        if (clip == nullptr) {
            return;
        }
        for (const TransformCurve& curve : clip->curves()) {
            auto it = std::find_if(m_bindings.begin(), m_bindings.end(),
                                   [&](const Binding& b) { return b.path == curve.path; });
            if (it == m_bindings.end()) {
                Binding binding;
                binding.path = curve.path;
                m_bindings.push_back(std::move(binding));
                // Adding an entry may move the vector's storage, so the iterator is taken anew.
                it = m_bindings.end() - 1;
            }
            // The flags gather over all clips: if one clip keys the position and another the
            // rotation of a path, both are written for it.
            it->position = it->position || curve.hasPosition();
            it->rotation = it->rotation || curve.hasRotation();
        }
    };
    for (int i = 0; i < m_controller->layerCount(); ++i) {
        for (const AnimatorState& s : m_controller->layer(i).states()) {
            add(s.clip.get());
            if (s.blendTree) {
                for (const BlendTree::Child& c : s.blendTree->children()) {
                    add(c.clip.get());
                }
            }
        }
    }
}

// Maps each curve of a clip to its index in m_bindings, or -1 when its path has none. The result
// is kept per clip address, so the paths are compared only the first time a clip is sampled.
const std::vector<int>& Animator::BindingsOf(const AnimationClip& clip) {
    for (const auto& [known, indices] : m_clipBindings) {
        if (known == &clip) {
            return indices;
        }
    }
    std::vector<int> indices;
    for (const TransformCurve& curve : clip.curves()) {
        int found = -1;
        for (size_t b = 0; b < m_bindings.size(); ++b) {
            if (m_bindings[b].path == curve.path) {
                found = static_cast<int>(b);
            }
        }
        indices.push_back(found);
    }
    m_clipBindings.emplace_back(&clip, std::move(indices));
    return m_clipBindings.back().second;
}

// Adds one clip's samples to a pose, scaled by its weight, and notes in `covered` how much weight
// each binding has received. Two clips at 0.3 and 0.7 with x at 10 and 20 give 3, then 3 + 14 =
// 17. Rotations are left unnormalised, which SampleState puts right.
void Animator::SampleClip(const AnimationClip& clip, double clipTime, float weight, Pose& pose,
                          std::vector<float>& covered) {
    const std::vector<int>& indices = BindingsOf(clip);
    const auto t = static_cast<float>(clipTime);
    for (size_t c = 0; c < clip.curves().size(); ++c) {
        const int b = indices[c];
        if (b < 0) {
            continue;
        }
        const TransformCurve& curve = clip.curves()[c];
        Channel& channel = pose[static_cast<size_t>(b)];
        float& done = covered[static_cast<size_t>(b)];
        // The first sample lands as it is; later ones are added by their weight, so a channel keyed by
        // only some of a tree's clips keeps the underlying value for the rest (filled in by the caller).
        if (curve.hasPosition()) {
            const Vector3 value = clip.SamplePosition(curve, t);
            channel.position = done > 0.0f ? channel.position + value * weight : value * weight;
        }
        if (curve.hasRotation()) {
            const Quaternion value = clip.SampleRotation(curve, t);
            channel.rotation =
                done > 0.0f ? channel.rotation + Aligned(value, channel.rotation) * weight : value * weight;
        }
        // Raised only after both channels, so that position and rotation of the same curve are
        // both treated as a first sample.
        done += weight;
    }
}

// Samples a playback over the pose passed in, which holds what lies beneath the layer. Bindings
// the state does not key keep that value, and with no state the pose is unchanged.
void Animator::SampleState(int layer, const Playback& playback, Pose& pose) {
    const AnimatorState* s = StateOf(layer, playback);
    if (s == nullptr) {
        return;
    }
    // The first sample of a binding overwrites the pose, so the values beneath are copied while
    // they are still there.
    const Pose below = pose;
    std::vector<float> covered(pose.size(), 0.0f);
    // Chooses the wrap mode by the same rule as Advance, so the sampled pose and the fired events
    // refer to the same place in the clip.
    const auto clipTime = [](const AnimationClip& clip, double seconds) {
        return Playhead::Sample(clip.length(), clip.isLooping() ? clip.wrapMode() : WrapMode::ClampForever,
                                seconds);
    };
    if (s->clip) {
        SampleClip(*s->clip, clipTime(*s->clip, playback.time), 1.0f, pose, covered);
    } else if (s->blendTree) {
        const BlendTree& tree = *s->blendTree;
        const std::vector<float> weights =
            tree.Weights(FloatValue(tree.parameterX()), FloatValue(tree.parameterY()));
        for (size_t i = 0; i < weights.size(); ++i) {
            const BlendTree::Child& child = tree.children()[i];
            // Children with a negligible weight are skipped to save their sampling; the small
            // share they leave open is within the tolerance used below.
            if (weights[i] > 1e-4f && child.clip) {
                SampleClip(*child.clip, clipTime(*child.clip, playback.time * child.clip->length()),
                           weights[i], pose, covered);
            }
        }
    }
    for (size_t b = 0; b < pose.size(); ++b) {
        const float done = covered[b];
        // No clip touched this binding, so it still holds the pose beneath.
        if (done <= 0.0f) {
            continue;
        }
        // What the clips did not cover of the channel's weight keeps the pose below.
        if (done < 1.0f - 1e-4f) {
            pose[b].position += below[b].position * (1.0f - done);
            pose[b].rotation += Aligned(below[b].rotation, pose[b].rotation) * (1.0f - done);
        }
        // A weighted sum of unit quaternions is in general shorter than 1 and has to be normalised
        // before it can serve as a rotation.
        pose[b].rotation = Quat::Normalize(pose[b].rotation);
    }
}

void Animator::Resolve() {
    // A transform may come after the animator (a model built later) or be replaced: it is looked
    // for again while missing, and a path still missing a frame after the start is reported once.
    ++m_evaluations;
    for (Binding& binding : m_bindings) {
        if (binding.transform.get() != nullptr) {
            continue;
        }
        // The empty path stands for the animator's own transform, which the search below it would
        // not find.
        Transform* t = binding.path.empty() ? &transform() : FindNamedBelow(transform(), binding.path);
        if (t == nullptr) {
            // The count starts again with each controller, so the first evaluation stays silent
            // and gives the hierarchy time to be completed.
            if (m_evaluations >= 2) {
                Warn("path:" + binding.path,
                     fmt::format("Animator on \"{}\": no transform named '{}' to animate",
                                 gameObject().name(), binding.path));
            }
            continue;
        }
        binding.transform = t;
        // The rest pose is taken when the transform is found, before a clip has moved it through
        // this binding. A replacement gets its own rest pose in the same way.
        binding.rest = {t->localPosition(), t->localRotation()};
    }
}

// Blends the layers from the base up into one pose and writes it to the transforms. Nothing is
// written until all layers are blended, so no layer reads back a transform another has already
// moved.
void Animator::EvaluatePose() {
    if (!m_bound) {
        Bind();
    }
    // Without curves there is nothing to write, and the rig stays as it is.
    if (m_bindings.empty()) {
        return;
    }
    Resolve();
    Pose total(m_bindings.size());
    for (size_t b = 0; b < m_bindings.size(); ++b) {
        // Each frame starts again from the rest pose, so a channel the playing states do not key
        // returns to rest instead of keeping the last state's value.
        total[b] = m_bindings[b].rest;
    }
    for (int i = 0; i < static_cast<int>(m_layers.size()); ++i) {
        LayerRun& run = m_layers[static_cast<size_t>(i)];
        // A frozen layer shows the stored blend and does not sample its current state, which
        // avoids a jump when one fade interrupts another.
        Pose layerPose = run.frozen ? run.frozenPose : total;
        if (!run.frozen) {
            SampleState(i, run.current, layerPose);
        }
        if (run.fading) {
            // The next state is sampled over the same lower layers as the current one, so a
            // channel neither keys is equal on both sides and does not move during the fade.
            Pose next = total;
            SampleState(i, run.next, next);
            // With 0.1 of 0.4 seconds gone the next state has a share of 0.25.
            const float w = std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
            for (size_t b = 0; b < layerPose.size(); ++b) {
                layerPose[b].position = Vec3::LerpUnclamped(layerPose[b].position, next[b].position, w);
                layerPose[b].rotation = Quat::Slerp(layerPose[b].rotation, next[b].rotation, w);
            }
        }
        // Stored before weight and mask are applied, because StartFade may freeze it and the
        // frozen pose passes through both again. It is also stored for a layer of weight 0, which
        // skips the rest of the loop.
        run.pose = layerPose;
        const float weight = i == 0 ? 1.0f : run.weight;
        if (weight <= 0.0f) {
            continue;
        }
        const AvatarMask& mask = m_controller->layer(i).mask();
        for (size_t b = 0; b < total.size(); ++b) {
            if (!mask.Allows(m_bindings[b].path)) {
                continue;
            }
            // An upper layer replaces what is beneath it by its weight and does not add to it: at
            // 0.5 the result lies halfway between the two. Paths its mask excludes pass through
            // unchanged.
            total[b].position = Vec3::LerpUnclamped(total[b].position, layerPose[b].position, weight);
            total[b].rotation = Quat::Slerp(total[b].rotation, layerPose[b].rotation, weight);
        }
    }
    for (size_t b = 0; b < m_bindings.size(); ++b) {
        Transform* t = m_bindings[b].transform.get();
        if (t == nullptr) {
            continue;
        }
        // Only channels that some clip keys are written, so a script may still move the position
        // of a transform whose clips key its rotation alone.
        if (m_bindings[b].position) {
            t->SetLocalPosition(total[b].position);
        }
        if (m_bindings[b].rotation) {
            t->SetLocalRotation(total[b].rotation);
        }
    }
}

void Animator::LateUpdate() {
    Step(Time::deltaTime());
}

// --- inverse kinematics ---

void Animator::SetLookAtPosition(const Vector3& position) {
    m_lookAtPosition = position;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    // Clamped to 0 to 1. RunIKPass clears this overall weight after use, while the shares for the
    // single parts stay as last set.
    m_lookAtWeight = Mathf::Clamp01(weight);
    m_lookAtBody = Mathf::Clamp01(bodyWeight);
    m_lookAtHead = Mathf::Clamp01(headWeight);
    m_lookAtEyes = Mathf::Clamp01(eyesWeight);
    m_lookAtClamp = Mathf::Clamp01(clampWeight);
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    m_goals[GoalIndex(goal)].position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    m_goals[GoalIndex(goal)].rotation = rotation;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    // A weight of 0 leaves the limb to the clips and 1 puts its end on the goal if it can reach.
    // The weight lasts for one pass, the goal's position until it is set again.
    m_goals[GoalIndex(goal)].positionWeight = Mathf::Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    m_goals[GoalIndex(goal)].rotationWeight = Mathf::Clamp01(weight);
}

Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return m_goals[GoalIndex(goal)].position;
}

Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    return m_goals[GoalIndex(goal)].rotation;
}

float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return m_goals[GoalIndex(goal)].positionWeight;
}

float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return m_goals[GoalIndex(goal)].rotationWeight;
}

// Finds a bone and remembers it, or returns null when the rig has no name or no transform for it.
// A cached transform that has gone is searched for again. The first find also records the rest
// rotation, so a first call after the bone has been moved would record the moved rotation.
Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
    const auto slot = static_cast<size_t>(bone);
    if (slot >= m_bones.size() || HumanoidRig::BoneName(bone).empty()) {
        return nullptr;
    }
    if (Transform* cached = m_bones[slot].get()) {
        return cached;
    }
    Transform* found = HumanoidRig::Find(transform(), bone);
    if (found != nullptr) {
        m_bones[slot] = found;
        // Rest is recorded once per slot, so a bone found again later does not overwrite it with a
        // posed rotation.
        if (!m_hasRest[slot]) {
            m_rest[slot] = found->localRotation();
            m_hasRest[slot] = true;
        }
    }
    return found;
}

// The const form uses the cache but does not fill it or record a rest rotation, so for an uncached
// bone each call searches the hierarchy.
const Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    const auto slot = static_cast<size_t>(bone);
    if (slot >= m_bones.size() || HumanoidRig::BoneName(bone).empty()) {
        return nullptr;
    }
    if (const Transform* cached = m_bones[slot].get()) {
        return cached;
    }
    return HumanoidRig::Find(transform(), bone);
}

bool Animator::isHuman() const {
    return GetBoneTransform(HumanBodyBones::Hips) != nullptr;
}

// Applies at once outside the inverse kinematics pass. During the pass the rotation is queued,
// because the solvers that follow would otherwise turn the bone away from it.
void Animator::SetBoneLocalRotation(HumanBodyBones bone, const Quaternion& rotation) {
    if (!m_inIKPass) {
        if (Transform* t = GetBoneTransform(bone)) {
            t->SetLocalRotation(rotation);
        }
        return;
    }
    m_boneRotations.emplace_back(bone, rotation);
}

// Puts the bones that no clip rotates back to rest before a pass. The solvers turn bones from
// where they stand, so without this a look at half weight would creep further towards its target
// in each frame.
void Animator::ResetPose() {
    for (const HumanBodyBones bone : HumanoidRig::kBones) {
        Transform* t = GetBoneTransform(bone);
        if (t == nullptr) {
            continue;
        }
        // A bone the clips posed this frame starts the pass from that pose.
        const bool posed = std::any_of(m_bindings.begin(), m_bindings.end(), [t](const Binding& b) {
            return b.rotation && b.transform.get() == t;
        });
        if (!posed) {
            t->SetLocalRotation(m_rest[static_cast<size_t>(bone)]);
        }
    }
}

void Animator::SolveLookAt() {
    if (m_lookAtWeight <= 0.0f) {
        return;
    }
    // The clamp weight narrows how far a bone may turn: 0 leaves it free, 1 holds it still.
    const float maxDegrees = 180.0f * (1.0f - m_lookAtClamp);
    // The chest is turned before the head, whose own turn is then measured from wherever the chest
    // has left it.
    if (Transform* chest = GetBoneTransform(HumanBodyBones::Chest)) {
        TurnTowards(*chest, m_lookAtPosition, m_lookAtWeight * m_lookAtBody, maxDegrees);
    }
    if (Transform* head = GetBoneTransform(HumanBodyBones::Head)) {
        TurnTowards(*head, m_lookAtPosition, m_lookAtWeight * m_lookAtHead, maxDegrees);
    }
}

// Moves a limb of two bones towards its goal: the middle joint sets the reach, the upper joint
// sets the direction, and the end's rotation comes last. A limb with a missing joint is left as it
// is.
void Animator::SolveLimb(AvatarIKGoal goal) {
    const Goal& g = m_goals[GoalIndex(goal)];
    const Limb limb = LimbOf(goal);
    Transform* upper = GetBoneTransform(limb.upper);
    Transform* lower = GetBoneTransform(limb.lower);
    Transform* end = GetBoneTransform(limb.end);
    if (upper == nullptr || lower == nullptr || end == nullptr) {
        return;
    }
    if (g.positionWeight > 0.0f) {
        // Taken before any joint moves, so the weight blends between the posed end position and
        // the goal.
        const Vector3 target = Vec3::Lerp(end->position(), g.position, g.positionWeight);
        const Vector3 ab = lower->position() - upper->position();
        const Vector3 bc = end->position() - lower->position();
        const float a = Vec3::Magnitude(ab);
        const float b = Vec3::Magnitude(bc);
        // A bone without length has no direction and would make the angle formulas divide by zero.
        if (a > 1e-4f && b > 1e-4f) {
            // Bend the middle joint so the limb spans the distance to the target (law of cosines)...
            const float c =
                std::clamp(Vec3::Distance(upper->position(), target), std::abs(a - b) + 1e-4f, a + b - 1e-4f);
            // The normal of the plane the limb is already bent in keeps a knee or elbow bending
            // the way the clip has it. Bones of 3 and 4 reach from just over 1 to just under 7,
            // the range the distance was clamped to.
            Vector3 axis = Vec3::Cross(ab, bc);
            // A straight limb has no such plane, so the animator's up direction supplies one, and
            // its forward direction when the limb runs along up.
            if (Vec3::Magnitude(axis) < 1e-6f) {
                axis = Vec3::Cross(ab, transform().up());
            }
            if (Vec3::Magnitude(axis) < 1e-6f) {
                axis = Vec3::Cross(ab, transform().forward());
            }
            axis = Vec3::Normalized(axis);
            // The inner angle at the middle joint, where a straight limb has 180 degrees. The
            // clamp keeps rounding from pushing the value outside the range acos accepts.
            const float current = std::acos(std::clamp(Vec3::Dot(-ab, bc) / (a * b), -1.0f, 1.0f));
            // Bones of 3 and 4 with a target at distance 5 give (9 + 16 - 25) / 24 = 0, so an
            // inner angle of 90 degrees.
            const float wanted = std::acos(std::clamp((a * a + b * b - c * c) / (2.0f * a * b), -1.0f, 1.0f));
            // A positive turn about this axis closes the joint, so going from 180 to 90 degrees
            // turns the lower bone by 90. The angles are in radians, as glm expects.
            lower->SetRotation(Quat::Normalize(glm::angleAxis(current - wanted, axis) * lower->rotation()));
            // ...then swing the whole limb so its end lies on the target.
            const Quaternion swing =
                Quat::FromToRotation(end->position() - upper->position(), target - upper->position());
            // The swing was measured from the end position after the bend, so the two steps cannot
            // change places.
            upper->SetRotation(Quat::Normalize(swing * upper->rotation()));
        }
    }
    // Done last, since turning the joints above carries the end along and would spoil a rotation
    // set earlier.
    if (g.rotationWeight > 0.0f) {
        end->SetRotation(Quat::Slerp(end->rotation(), g.rotation, g.rotationWeight));
    }
}

// Lets the behaviours set goals through OnAnimatorIK, then solves the look first and the limbs
// after it, so that the arms reach from where the turned chest has put them. Rotations queued by
// SetBoneLocalRotation come last and override the solvers.
void Animator::RunIKPass() {
    ResetPose();
    m_boneRotations.clear();
    m_inIKPass = true;
    // The list is copied with shared ownership, so a callback may add or remove components without
    // disturbing the loop.
    const std::vector<std::shared_ptr<Component>> components = gameObject().components();
    for (const auto& c : components) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b == nullptr || b->destroyed() || !b->isActiveAndEnabled()) {
            continue;
        }
        // An exception is reported for the behaviour that threw it, and the others still get their
        // call.
        try {
            b->OnAnimatorIK(0);
        } catch (...) {
            gameObject().world().ReportException(*b, "OnAnimatorIK", std::current_exception());
        }
        if (destroyed()) {
            // The flag is cleared on this way out too, or later bone rotations would be queued and
            // not applied.
            m_inIKPass = false;
            return;
        }
    }
    m_inIKPass = false;
    SolveLookAt();
    for (const AvatarIKGoal goal :
         {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
        SolveLimb(goal);
    }
    // Applied in the order they were queued, so the last rotation given for a bone is the one that
    // stays.
    for (const auto& [bone, rotation] : m_boneRotations) {
        if (Transform* t = GetBoneTransform(bone)) {
            t->SetLocalRotation(rotation);
        }
    }
    m_boneRotations.clear();
    // Goals hold for one pass; the behaviours set them again in the next.
    m_lookAtWeight = 0.0f;
    for (auto& g : m_goals) {
        g.positionWeight = 0.0f;
        g.rotationWeight = 0.0f;
    }
}

// Writes a snapshot of the playing states and parameters as JSON. The top fields describe the base
// layer, and an animator without a controller gives an empty state name and no parameters.
void Animator::WriteState(nlohmann::json& out) const {
    out["state"] = currentStateName();
    out["normalizedTime"] = normalizedTime();
    out["speed"] = m_speed;
    // The list of layers is left out when a single layer plays without a fade, as the top fields
    // then already name its state.
    if (m_layers.size() > 1 || IsInTransition(0)) {
        nlohmann::json layers = nlohmann::json::array();
        for (int i = 0; i < layerCount(); ++i) {
            nlohmann::json layer;
            layer["name"] = GetLayerName(i);
            layer["state"] = m_layers[static_cast<size_t>(i)].current.state;
            layer["weight"] = GetLayerWeight(i);
            if (IsInTransition(i)) {
                layer["next"] = m_layers[static_cast<size_t>(i)].next.state;
                layer["transition"] = transitionProgress(i);
            }
            layers.push_back(std::move(layer));
        }
        out["layers"] = std::move(layers);
    }
    // Made an object from the start, so that it is written as {} and not as null when there are no
    // parameters.
    nlohmann::json params = nlohmann::json::object();
    if (m_controller) {
        const auto& defs = m_controller->parameters();
        for (size_t i = 0; i < defs.size(); ++i) {
            switch (defs[i].type) {
                case Type::Float:
                    params[defs[i].name] = m_values[i].f;
                    break;
                case Type::Int:
                    params[defs[i].name] = m_values[i].i;
                    break;
                case Type::Bool:
                // Triggers share the bool field, so a pending one appears as true.
                case Type::Trigger:
                    params[defs[i].name] = m_values[i].b;
                    break;
            }
        }
    }
    out["parameters"] = std::move(params);
}

}  // namespace sky
