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

size_t GoalIndex(AvatarIKGoal goal) {
    return static_cast<size_t>(goal);
}

struct Limb {
    HumanBodyBones upper;
    HumanBodyBones lower;
    HumanBodyBones end;
};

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
    if (weight <= 0.0f || Vec3::Magnitude(direction) < Vec3::kNormalizeEpsilon) {
        return;
    }
    Quaternion delta = Quat::FromToRotation(bone.forward(), direction);
    const float angle = Quat::Angle(Quat::Identity(), delta);
    if (angle > maxDegrees && angle > 0.0f) {
        delta = Quat::Slerp(Quat::Identity(), delta, maxDegrees / angle);
    }
    bone.SetRotation(Quat::Normalize(Quat::Slerp(Quat::Identity(), delta, weight) * bone.rotation()));
}

}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    m_values.clear();
    m_state.clear();
    m_time = 0.0;
    m_fresh = true;
    if (!m_controller) {
        return;
    }
    for (const auto& p : m_controller->parameters()) {
        m_values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    m_state = m_controller->defaultState();
}

void Animator::Warn(std::string_view key, const std::string& text) const {
    if (m_warned.insert(std::string(key)).second) {
        Debug::LogWarning(text);
    }
}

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
    return const_cast<Value*>(static_cast<const Animator&>(*this).Param(name, type));
}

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
    if (dampTime <= 0.0f) {
        v->f = value;
        return;
    }
    // A critically damped approach without a stored velocity: the gap closes by the same share per
    // second whatever the frame rate.
    const float share = 1.0f - std::exp(-deltaTime * 4.0f / dampTime);
    v->f += (value - v->f) * share;
}

float Animator::GetFloat(std::string_view name) const {
    const Value* v = Param(name, Type::Float);
    return v != nullptr ? v->f : 0.0f;
}

bool Animator::HasParameter(std::string_view name) const {
    return m_controller && m_controller->FindParameter(name).has_value();
}

int Animator::parameterCount() const {
    return m_controller ? static_cast<int>(m_values.size()) : 0;
}

const AnimatorState* Animator::CurrentState() const {
    return m_controller ? m_controller->FindState(m_state) : nullptr;
}

double Animator::StateLength() const {
    const AnimatorState* s = CurrentState();
    return s != nullptr && s->clip ? s->clip->length() : 0.0;
}

float Animator::normalizedTime() const {
    const double length = StateLength();
    return length > 0.0 ? static_cast<float>(m_time / length) : (m_state.empty() ? 0.0f : 1.0f);
}

void Animator::Enter(const std::string& state, double time) {
    m_state = state;
    m_time = time;
    m_fresh = true;
}

void Animator::Play(std::string_view state, int /*layer*/, float normalizedTime) {
    if (!m_controller) {
        Warn("(no controller)",
             fmt::format("Animator on \"{}\" is not playing an AnimatorController", gameObject().name()));
        return;
    }
    const AnimatorState* s = m_controller->FindState(state);
    if (s == nullptr) {
        Warn(fmt::format("state:{}", state),
             fmt::format("Animator.Play: State '{}' could not be found", state));
        return;
    }
    if (normalizedTime == kKeepTime) {
        if (m_state != s->name) {
            Enter(s->name, 0.0);
        }
        return;
    }
    Enter(s->name, static_cast<double>(normalizedTime) * (s->clip ? s->clip->length() : 0.0f));
}

void Animator::CrossFade(std::string_view state, float /*normalizedDuration*/, int layer,
                         float normalizedTime) {
    Play(state, layer, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
    AnimatorStateInfo info;
    const AnimatorState* s = CurrentState();
    if (s == nullptr) {
        return info;
    }
    info.name = s->name;
    info.normalizedTime = normalizedTime();
    info.length = s->clip ? s->clip->length() : 0.0f;
    info.speed = s->speed;
    info.loop = s->clip && s->clip->isLooping();
    return info;
}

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
            return type == Type::Int ? static_cast<float>(v.i) > condition.threshold
                                     : v.f > condition.threshold;
        case AnimatorConditionMode::Less:
            return type == Type::Int ? static_cast<float>(v.i) < condition.threshold
                                     : v.f < condition.threshold;
        case AnimatorConditionMode::Equals:
            return v.i == static_cast<int>(std::lround(condition.threshold));
        case AnimatorConditionMode::NotEqual:
            return v.i != static_cast<int>(std::lround(condition.threshold));
    }
    return false;
}

bool Animator::TryTransitions() {
    const auto& transitions = m_controller->transitions();
    const float progress = normalizedTime();
    const auto fires = [&](const AnimatorStateTransition& t) {
        if (t.conditions.empty() && !t.hasExitTime) {
            return false;
        }
        if (t.hasExitTime && progress + 1e-5f < t.exitTime) {
            return false;
        }
        if (t.source.empty() && !t.canTransitionToSelf && t.destination == m_state) {
            return false;
        }
        return std::all_of(t.conditions.begin(), t.conditions.end(),
                           [&](const AnimatorCondition& c) { return Holds(c); });
    };
    // Transitions from any state are tried before those of the current state.
    for (const bool fromAny : {true, false}) {
        for (const auto& t : transitions) {
            if (t.source.empty() != fromAny || (!fromAny && t.source != m_state) || !fires(t)) {
                continue;
            }
            if (m_controller->FindState(t.destination) == nullptr) {
                continue;
            }
            for (const auto& c : t.conditions) {
                const auto index = m_controller->FindParameter(c.parameter);
                if (index && m_controller->parameters()[*index].type == Type::Trigger) {
                    m_values[*index].b = false;
                }
            }
            Enter(t.destination, 0.0);
            return true;
        }
    }
    return false;
}

void Animator::Step(float deltaSeconds) {
    if (!m_controller) {
        return;
    }
    if (m_state.empty() && !m_controller->defaultState().empty()) {
        Enter(m_controller->defaultState(), 0.0);
    }
    TryTransitions();

    std::vector<AnimationEvent> events;
    if (const AnimatorState* s = CurrentState()) {
        const double delta = static_cast<double>(deltaSeconds) * m_speed * s->speed;
        if (s->clip) {
            // A clip that does not loop holds its last pose while the state's time runs on.
            const WrapMode wrap = s->clip->isLooping() ? s->clip->wrapMode() : WrapMode::ClampForever;
            std::vector<const AnimationEvent*> crossed;
            m_time = Playhead::Advance(*s->clip, wrap, m_time, delta, m_fresh, crossed).time;
            for (const AnimationEvent* e : crossed) {
                events.push_back(*e);
            }
        } else {
            m_time += delta;
        }
        m_fresh = false;
    }

    const std::shared_ptr<Object> self = shared_from_this();
    GameObject& target = gameObject();
    for (const auto& e : events) {
        if (!AnimationClip::Dispatch(target, e)) {
            if (m_warned.insert("event:" + e.functionName).second) {
                Debug::LogError(fmt::format("AnimationEvent '{}' on \"{}\" has no receiver!", e.functionName,
                                            target.name()));
            }
        }
        if (destroyed() || !m_controller) {
            return;
        }
    }
    if (m_controller->ikPass() && isActiveAndEnabled()) {
        RunIKPass();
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
        if (!m_hasRest[slot]) {
            m_rest[slot] = found->localRotation();
            m_hasRest[slot] = true;
        }
    }
    return found;
}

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

void Animator::SetBoneLocalRotation(HumanBodyBones bone, const Quaternion& rotation) {
    if (!m_inIKPass) {
        if (Transform* t = GetBoneTransform(bone)) {
            t->SetLocalRotation(rotation);
        }
        return;
    }
    m_boneRotations.emplace_back(bone, rotation);
}

void Animator::ResetPose() {
    for (const HumanBodyBones bone : HumanoidRig::kBones) {
        if (Transform* t = GetBoneTransform(bone)) {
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
    if (Transform* chest = GetBoneTransform(HumanBodyBones::Chest)) {
        TurnTowards(*chest, m_lookAtPosition, m_lookAtWeight * m_lookAtBody, maxDegrees);
    }
    if (Transform* head = GetBoneTransform(HumanBodyBones::Head)) {
        TurnTowards(*head, m_lookAtPosition, m_lookAtWeight * m_lookAtHead, maxDegrees);
    }
}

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
        const Vector3 target = Vec3::Lerp(end->position(), g.position, g.positionWeight);
        const Vector3 ab = lower->position() - upper->position();
        const Vector3 bc = end->position() - lower->position();
        const float a = Vec3::Magnitude(ab);
        const float b = Vec3::Magnitude(bc);
        if (a > 1e-4f && b > 1e-4f) {
            // Bend the middle joint so the limb spans the distance to the target (law of cosines)...
            const float c =
                std::clamp(Vec3::Distance(upper->position(), target), std::abs(a - b) + 1e-4f, a + b - 1e-4f);
            Vector3 axis = Vec3::Cross(ab, bc);
            if (Vec3::Magnitude(axis) < 1e-6f) {
                axis = Vec3::Cross(ab, transform().up());
            }
            if (Vec3::Magnitude(axis) < 1e-6f) {
                axis = Vec3::Cross(ab, transform().forward());
            }
            axis = Vec3::Normalized(axis);
            const float current = std::acos(std::clamp(Vec3::Dot(-ab, bc) / (a * b), -1.0f, 1.0f));
            const float wanted = std::acos(std::clamp((a * a + b * b - c * c) / (2.0f * a * b), -1.0f, 1.0f));
            lower->SetRotation(Quat::Normalize(glm::angleAxis(current - wanted, axis) * lower->rotation()));
            // ...then swing the whole limb so its end lies on the target.
            const Quaternion swing =
                Quat::FromToRotation(end->position() - upper->position(), target - upper->position());
            upper->SetRotation(Quat::Normalize(swing * upper->rotation()));
        }
    }
    if (g.rotationWeight > 0.0f) {
        end->SetRotation(Quat::Slerp(end->rotation(), g.rotation, g.rotationWeight));
    }
}

void Animator::RunIKPass() {
    ResetPose();
    m_boneRotations.clear();
    m_inIKPass = true;
    const std::vector<std::shared_ptr<Component>> components = gameObject().components();
    for (const auto& c : components) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b == nullptr || b->destroyed() || !b->isActiveAndEnabled()) {
            continue;
        }
        try {
            b->OnAnimatorIK(0);
        } catch (...) {
            gameObject().world().ReportException(*b, "OnAnimatorIK", std::current_exception());
        }
        if (destroyed()) {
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

void Animator::WriteState(nlohmann::json& out) const {
    out["state"] = m_state;
    out["normalizedTime"] = normalizedTime();
    out["speed"] = m_speed;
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
                case Type::Trigger:
                    params[defs[i].name] = m_values[i].b;
                    break;
            }
        }
    }
    out["parameters"] = std::move(params);
}

}  // namespace sky
