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
// game sets and tests read, one layer of states whose transitions follow the parameters, clip events,
// and an inverse-kinematics pass over the simple humanoid rig found below the object (HumanoidRig).
//
// Each frame, after the updates, the animator moves at most one transition, advances its state by the
// scaled frame time × speed × the state's speed, fires the events crossed and, when the controller has
// an IK pass, puts the rig back in its rest pose (the pose of the engine's curve-less clips), calls
// OnAnimatorIK(0) on the object's behaviours, then solves the look-at and limb goals they set and
// applies the bone rotations they set. Goal weights last for one pass.
//
// Setting or reading a parameter the controller does not declare logs a warning once and does nothing.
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

    // --- states ---
    // Enters `state`. With no normalized time given, a state already playing carries on.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    // Enters `state` at once: the engine's clips have no poses to blend.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTime = kKeepTime);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    const std::string& currentStateName() const { return m_state; }
    float normalizedTime() const;
    bool IsInTransition(int /*layer*/) const { return false; }
    int layerCount() const { return m_controller ? 1 : 0; }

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

    Value* Param(std::string_view name, AnimatorControllerParameterType type);
    const Value* Param(std::string_view name, AnimatorControllerParameterType type) const;
    void Warn(std::string_view key, const std::string& text) const;
    bool Holds(const AnimatorCondition& condition) const;
    bool TryTransitions();
    void Enter(const std::string& state, double time);
    const AnimatorState* CurrentState() const;
    double StateLength() const;
    void RunIKPass();
    void ResetPose();
    void SolveLookAt();
    void SolveLimb(AvatarIKGoal goal);

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<Value> m_values;
    float m_speed = 1.0f;
    std::string m_state;
    double m_time = 0.0;
    bool m_fresh = true;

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
