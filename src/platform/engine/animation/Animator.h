#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/animation/AnimationClip.h"
#include "platform/engine/animation/AnimatorController.h"
#include "platform/engine/animation/HumanoidRig.h"

namespace sky {

class Transform;

struct AnimatorStateInfo {
    std::string name;
    // Grows past 1 as the state plays on (its integer part counts a looping clip's cycles).
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;

    bool IsName(std::string_view stateName) const { return name == stateName; }
};

// Runs an AnimatorController on its object: named parameters (triggers, bools, ints, floats) that the
// game sets and tests read, layers of states whose transitions follow the parameters, the poses their
// clips' curves sample, clip events, and an inverse-kinematics pass over the simple humanoid rig found
// below the object (HumanoidRig).
//
// Each frame, after the updates, every layer moves at most one transition and advances its state (and
// the state it cross-fades to) by the scaled frame time × speed × the state's speed. Then the pose is
// built: the first layer samples its state (a clip, or a blend tree weighed by its parameters) over
// the rest pose, cross-fading by the transition's progress; each further layer samples over what the
// layers before posed and is mixed in by its weight within its mask. Curves move the transform named
// by their path (found by name below the object, the first time the controller plays); channels no
// clip of the controller keys are left alone. The events crossed fire next and, when the first layer
// has an IK pass, the rig's unanimated bones go back to their rest pose, OnAnimatorIK(0) runs on the
// object's behaviours, and the look-at and limb goals and bone rotations they set are applied. Goal
// weights last for one pass.
//
// A transition that starts while another cross-fade runs freezes the pose reached so far and fades
// from it. Setting or reading a parameter the controller does not declare logs a warning once and
// does nothing.
class Animator : public Behaviour {
public:
    Animator() = default;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* runtimeAnimatorController() const { return m_controller.get(); }

    float speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    // --- parameters ---
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    // Moves the float towards `value` as a critically damped spring over dampTime.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    int parameterCount() const;

    // --- states (layer -1: the first layer that has the state) ---
    // Enters `state` at once, ending any cross-fade. With no normalized time given, a state already
    // playing carries on.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    // Cross-fades to `state` over normalizedDuration × the current state's length.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTime = kKeepTime);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float normalizedTime = kKeepTime);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The state being faded to; empty outside a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    const std::string& currentStateName() const;
    float normalizedTime() const;
    bool IsInTransition(int layer) const;
    // How far the layer's cross-fade has come, 0 to 1 (0 outside a transition).
    float transitionProgress(int layer) const;
    // The weights of the layer's current blend tree's children (empty for a clip state).
    std::vector<float> GetBlendWeights(int layer = 0) const;

    // --- layers ---
    int layerCount() const;
    float GetLayerWeight(int layer) const;
    // The first layer's weight stays 1.
    void SetLayerWeight(int layer, float weight);
    int GetLayerIndex(std::string_view name) const;
    std::string GetLayerName(int layer) const;

    // --- inverse kinematics (set during OnAnimatorIK) ---
    void SetLookAtPosition(const Vector3& position);
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;

    // --- the humanoid rig ---
    bool isHuman() const;
    // Null when the object has no such bone.
    Transform* GetBoneTransform(HumanBodyBones bone);
    // The same bone without remembering it.
    const Transform* GetBoneTransform(HumanBodyBones bone) const;
    // During the IK pass: applied after the pass's solve. Otherwise at once.
    void SetBoneLocalRotation(HumanBodyBones bone, const Quaternion& rotation);

    // Advances the animator by `deltaSeconds` of game time (the engine calls it after the updates).
    void Step(float deltaSeconds);

    void LateUpdate() override;

    std::string TypeName() const override { return "Animator"; }
    void WriteState(nlohmann::json& out) const override;

    static constexpr float kKeepTime = -1e30f;

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Goal {
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };

    // One state playing on a layer.
    struct Playback {
        std::string state;
        // Seconds into the state's clip, or a blend tree's normalized time.
        double time = 0.0;
        bool fresh = true;
    };
    struct Channel {
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    using Pose = std::vector<Channel>;
    struct LayerRun {
        Playback current;
        bool fading = false;
        Playback next;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        // Set when a cross-fade was cut short: the pose it had reached, faded from instead of `current`.
        bool frozen = false;
        Pose frozenPose;
        // The layer's own pose of the last frame (before its weight and mask).
        Pose pose;
        float weight = 1.0f;
    };
    // A transform the controller's curves move.
    struct Binding {
        std::string path;
        Ref<Transform> transform;
        Channel rest;
        bool position = false;
        bool rotation = false;
    };

    Value* Param(std::string_view name, AnimatorControllerParameterType type);
    const Value* Param(std::string_view name, AnimatorControllerParameterType type) const;
    void Warn(std::string_view key, const std::string& text) const;
    bool Holds(const AnimatorCondition& condition) const;
    float FloatValue(const std::string& name) const;
    bool TryTransitions(int layer);
    void Enter(int layer, const std::string& state, double time);
    void StartFade(int layer, const std::string& state, double time, float seconds);
    int ResolveLayer(std::string_view state, int layer, const char* action) const;
    const AnimatorState* StateOf(int layer, const Playback& playback) const;
    double StateLength(int layer, const Playback& playback) const;
    double NormalizedTime(int layer, const Playback& playback) const;
    double TimeAt(int layer, const std::string& state, float normalizedTime) const;
    AnimatorStateInfo InfoOf(int layer, const Playback& playback) const;
    void Advance(int layer, Playback& playback, double delta, std::vector<AnimationEvent>& events);
    void Bind();
    void Resolve();
    const std::vector<int>& BindingsOf(const AnimationClip& clip);
    void SampleClip(const AnimationClip& clip, double clipTime, float weight, Pose& pose,
                    std::vector<float>& covered);
    void SampleState(int layer, const Playback& playback, Pose& pose);
    void EvaluatePose();
    void RunIKPass();
    void ResetPose();
    void SolveLookAt();
    void SolveLimb(AvatarIKGoal goal);

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<Value> m_values;
    float m_speed = 1.0f;
    std::vector<LayerRun> m_layers;
    bool m_bound = false;
    int m_evaluations = 0;
    std::vector<Binding> m_bindings;
    std::vector<std::pair<const AnimationClip*, std::vector<int>>> m_clipBindings;

    Vector3 m_lookAtPosition{0.0f};
    float m_lookAtWeight = 0.0f;
    float m_lookAtBody = 0.0f;
    float m_lookAtHead = 1.0f;
    float m_lookAtEyes = 0.0f;
    float m_lookAtClamp = 0.5f;
    std::array<Goal, 4> m_goals{};
    std::vector<std::pair<HumanBodyBones, Quaternion>> m_boneRotations;
    bool m_inIKPass = false;

    mutable std::array<Ref<Transform>, HumanoidRig::kBoneSlots> m_bones{};
    mutable std::array<bool, HumanoidRig::kBoneSlots> m_hasRest{};
    mutable std::array<Quaternion, HumanoidRig::kBoneSlots> m_rest{};
    mutable std::set<std::string, std::less<>> m_warned;
};

}  // namespace sky
