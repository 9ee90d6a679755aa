#include "platform/engine/animation/AnimatorController.h"

#include <utility>

namespace sky {

AnimatorStateTransition& AnimatorStateTransition::AddCondition(AnimatorConditionMode mode, float threshold,
                                                               std::string parameter) {
    conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = type;
    if (const auto existing = FindParameter(p.name)) {
        m_parameters[*existing] = std::move(p);
    } else {
        m_parameters.push_back(std::move(p));
    }
    return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
    AddParameter(name, AnimatorControllerParameterType::Float);
    m_parameters[*FindParameter(name)].defaultFloat = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
    AddParameter(name, AnimatorControllerParameterType::Int);
    m_parameters[*FindParameter(name)].defaultInt = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    AddParameter(name, AnimatorControllerParameterType::Bool);
    m_parameters[*FindParameter(name)].defaultBool = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    return AddParameter(std::move(name), AnimatorControllerParameterType::Trigger);
}

std::optional<size_t> AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

AnimatorController& AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
    if (m_states.empty() && m_defaultState.empty()) {
        m_defaultState = name;
    }
    m_states.push_back({std::move(name), std::move(clip), speed});
    return *this;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const auto& s : m_states) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

AnimatorStateTransition& AnimatorController::AddTransition(std::string source, std::string destination) {
    AnimatorStateTransition t;
    t.source = std::move(source);
    t.destination = std::move(destination);
    m_transitions.push_back(std::move(t));
    return m_transitions.back();
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(std::string destination) {
    return AddTransition({}, std::move(destination));
}

}  // namespace sky
