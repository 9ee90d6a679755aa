#pragma once

#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/animation/AnimationClip.h"
#include "platform/engine/animation/HumanoidRig.h"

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
// A transition with neither a condition nor an exit time never fires. With a duration the two states
// cross-fade over that many seconds; without one the destination takes over at once.
struct AnimatorStateTransition {
    std::string source;  // empty: from any state
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // A transition from any state may restart the state it leads to.
    bool canTransitionToSelf = true;
    // Seconds of cross-fade.
    float duration = 0.0f;
    // Where in the destination (normalized time) it starts.
    float offset = 0.0f;

    AnimatorStateTransition& AddCondition(AnimatorConditionMode mode, float threshold, std::string parameter);
    AnimatorStateTransition& SetDuration(float seconds) {
        duration = seconds;
        return *this;
    }
    AnimatorStateTransition& SetExitTime(float normalizedTime) {
        hasExitTime = true;
        exitTime = normalizedTime;
        return *this;
    }
};

// Clips blended by one or two float parameters: by speed along a line (Simple1D, each clip at a
// threshold), or by a point in a plane such as sideways and forward speed (FreeformCartesian2D, each
// clip at a position, weighed by gradient bands). The clips play in step: they share the state's
// normalized time, so a walk and a run blended put their feet down together.
class BlendTree {
public:
    enum class Type { Simple1D, FreeformCartesian2D };

    struct Child {
        std::shared_ptr<const AnimationClip> clip;
        float threshold = 0.0f;
        Vector2 position{0.0f};
        float timeScale = 1.0f;
    };

    static BlendTree OneD(std::string parameter);
    static BlendTree TwoD(std::string parameterX, std::string parameterY);

    BlendTree& AddChild(std::shared_ptr<const AnimationClip> clip, float threshold, float timeScale = 1.0f);
    BlendTree& AddChild(std::shared_ptr<const AnimationClip> clip, const Vector2& position,
                        float timeScale = 1.0f);

    Type type() const { return m_type; }
    const std::string& parameterX() const { return m_parameterX; }
    const std::string& parameterY() const { return m_parameterY; }
    const std::vector<Child>& children() const { return m_children; }

    // Each child's weight at the parameters' values (x only for 1D); the weights sum to 1.
    std::vector<float> Weights(float x, float y = 0.0f) const;
    // The length of one cycle at these weights: the weighted mean of the children's lengths ÷ their
    // time scales.
    float Length(const std::vector<float>& weights) const;

private:
    Type m_type = Type::Simple1D;
    std::string m_parameterX;
    std::string m_parameterY;
    std::vector<Child> m_children;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: a state without motion of length 0
    float speed = 1.0f;
    // Set, the state plays the tree instead of a clip.
    std::shared_ptr<const BlendTree> blendTree;
};

// The transforms a layer may move, by object name (the rig's bone names). An empty mask moves all.
struct AvatarMask {
    std::set<std::string, std::less<>> transforms;

    bool Allows(std::string_view name) const { return transforms.empty() || transforms.count(name) > 0; }
    AvatarMask& Add(std::string name) {
        transforms.insert(std::move(name));
        return *this;
    }
    static AvatarMask Of(std::initializer_list<HumanBodyBones> bones);
    // Spine, chest, neck, head, arms and hands: what aims, fires and reloads over the legs.
    static AvatarMask UpperBody();
    // Hips, legs and feet.
    static AvatarMask LowerBody();
};

// One layer of a controller: a state machine of its own (the first state added is its default) with a
// weight and a mask. Layers are applied in order, each over what the ones before it posed, within its
// mask and by its weight; the first layer's weight is always 1.
class AnimatorControllerLayer {
public:
    explicit AnimatorControllerLayer(std::string name, float defaultWeight = 1.0f, AvatarMask mask = {});

    const std::string& name() const { return m_name; }
    float defaultWeight() const { return m_defaultWeight; }
    const AvatarMask& mask() const { return m_mask; }
    void SetMask(AvatarMask mask) { m_mask = std::move(mask); }

    AnimatorControllerLayer& AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr,
                                      float speed = 1.0f);
    AnimatorControllerLayer& AddBlendTreeState(std::string name, BlendTree tree, float speed = 1.0f);
    const std::vector<AnimatorState>& states() const { return m_states; }
    const AnimatorState* FindState(std::string_view name) const;
    const std::string& defaultState() const { return m_defaultState; }
    void SetDefaultState(std::string name) { m_defaultState = std::move(name); }

    // The reference stays valid until the next transition is added to this layer.
    AnimatorStateTransition& AddTransition(std::string source, std::string destination);
    AnimatorStateTransition& AddAnyStateTransition(std::string destination);
    const std::vector<AnimatorStateTransition>& transitions() const { return m_transitions; }

    bool ikPass() const { return m_ikPass; }
    void SetIKPass(bool on) { m_ikPass = on; }

private:
    std::string m_name;
    float m_defaultWeight;
    AvatarMask m_mask;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorStateTransition> m_transitions;
    std::string m_defaultState;
    bool m_ikPass = false;
};

// What an Animator runs: its parameters with their defaults and its layers. A controller starts with
// one layer, "Base Layer"; the state and transition calls on the controller itself build that layer.
// Built once and shared by every Animator that plays it.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller");

    const std::string& name() const { return m_name; }

    AnimatorController& AddParameter(std::string name, AnimatorControllerParameterType type);
    AnimatorController& AddFloat(std::string name, float defaultValue = 0.0f);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    const std::vector<AnimatorControllerParameter>& parameters() const { return m_parameters; }
    std::optional<size_t> FindParameter(std::string_view name) const;

    // --- layers (references stay valid as layers are added) ---
    AnimatorControllerLayer& AddLayer(std::string name, float defaultWeight = 1.0f, AvatarMask mask = {});
    int layerCount() const { return static_cast<int>(m_layers.size()); }
    AnimatorControllerLayer& layer(int index) { return m_layers.at(static_cast<size_t>(index)); }
    const AnimatorControllerLayer& layer(int index) const { return m_layers.at(static_cast<size_t>(index)); }
    // -1 when no layer has the name.
    int FindLayer(std::string_view name) const;

    // --- the base layer ---
    AnimatorController& AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr,
                                 float speed = 1.0f);
    AnimatorController& AddBlendTreeState(std::string name, BlendTree tree, float speed = 1.0f);
    const std::vector<AnimatorState>& states() const { return m_layers.front().states(); }
    const AnimatorState* FindState(std::string_view name) const { return m_layers.front().FindState(name); }
    const std::string& defaultState() const { return m_layers.front().defaultState(); }
    void SetDefaultState(std::string name) { m_layers.front().SetDefaultState(std::move(name)); }
    AnimatorStateTransition& AddTransition(std::string source, std::string destination);
    AnimatorStateTransition& AddAnyStateTransition(std::string destination);
    const std::vector<AnimatorStateTransition>& transitions() const { return m_layers.front().transitions(); }
    bool ikPass() const { return m_layers.front().ikPass(); }
    void SetIKPass(bool on) { m_layers.front().SetIKPass(on); }

private:
    std::string m_name;
    std::vector<AnimatorControllerParameter> m_parameters;
    std::deque<AnimatorControllerLayer> m_layers;
};

}  // namespace sky
