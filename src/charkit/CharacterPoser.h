#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

class CharacterModel;
class CharacterMotor;
class Transform;

// Poses a character's model from its motor while no animator controller drives it: legs and arms
// swing with the walk, the gun arm points along the aim, crouching bends the knees, a roll tumbles
// the body, a jump tucks the legs and a dead character lies down. With a controller on the model's
// Animator it stands aside and leaves the pose to the clips.
class CharacterPoser : public Behaviour {
public:
    std::string TypeName() const override { return "CharacterPoser"; }

    // Stride cycles per metre walked.
    float StrideRate = 0.7f;

    void Start() override;
    void LateUpdate() override;

private:
    bool Animated() const;
    void PoseLegs(float swing, bool crouch, bool airborne);
    void PoseArms(float swing, bool armed, float pitch);
    void PoseBody(float dt);
    void Set(int bone, const Vector3& euler);

    CharacterMotor* m_motor = nullptr;
    CharacterModel* m_model = nullptr;
    Ref<Transform> m_body;
    Vector3 m_hipsRest{0.0f};
    float m_phase = 0.0f;
    float m_rollTime = 0.0f;
    float m_deathTime = 0.0f;
};

}  // namespace sky
