#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/animation/AnimationClip.h"

namespace sky {

// Numbered as the engine the game was designed for numbers them.
enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

// One test on a parameter: If/IfNot for bools and triggers, Greater/Less for floats and ints,
// Equals/NotEqual for ints.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

// A move from one state to another when every condition holds (and, with an exit time, once the source
// state's normalized time has reached it). Triggers among the conditions are consumed by the move.
// A transition with neither a condition nor an exit time never fires.
struct AnimatorStateTransition {
    std::string source;  // empty: from any state
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // A transition from any state may restart the state it leads to.
    bool canTransitionToSelf = true;

    AnimatorStateTransition& AddCondition(AnimatorConditionMode mode, float threshold, std::string parameter);
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: a state without motion of length 0
    float speed = 1.0f;
};

// The state machine an Animator runs: its parameters with their defaults, its states (the first added
// is the default), its transitions, and whether its layer has an inverse-kinematics pass. Built once
// and shared by every Animator that plays it.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller") : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }

    AnimatorController& AddParameter(std::string name, AnimatorControllerParameterType type);
    AnimatorController& AddFloat(std::string name, float defaultValue = 0.0f);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    const std::vector<AnimatorControllerParameter>& parameters() const { return m_parameters; }
    std::optional<size_t> FindParameter(std::string_view name) const;

    AnimatorController& AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr,
                                 float speed = 1.0f);
    const std::vector<AnimatorState>& states() const { return m_states; }
    const AnimatorState* FindState(std::string_view name) const;
    const std::string& defaultState() const { return m_defaultState; }
    void SetDefaultState(std::string name) { m_defaultState = std::move(name); }

    // The reference stays valid until the next transition is added.
    AnimatorStateTransition& AddTransition(std::string source, std::string destination);
    AnimatorStateTransition& AddAnyStateTransition(std::string destination);
    const std::vector<AnimatorStateTransition>& transitions() const { return m_transitions; }

    bool ikPass() const { return m_ikPass; }
    void SetIKPass(bool on) { m_ikPass = on; }

private:
    std::string m_name;
    std::vector<AnimatorControllerParameter> m_parameters;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorStateTransition> m_transitions;
    std::string m_defaultState;
    bool m_ikPass = false;
};

}  // namespace sky
