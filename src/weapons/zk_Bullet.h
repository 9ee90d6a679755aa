#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/render/TrailRenderer.h"
#include "weapons/zk_BulletSettings.h"

// A bullet in flight: each frame it moves by its velocity plus its random deviation and casts a ray
// along the segment it covered, so a fast bullet in a long frame still hits the first thing on its
// way, however thin. The first hit ends it: a body part or a bot takes the damage (never from a
// network bullet, which only shows the effects), and the surface's tag chooses the impact effect and
// sound.
class zk_Bullet final : public sky::Behaviour {
public:
    using Clip = std::shared_ptr<const sky::AudioClip>;

    // A bullet never outlives the time it takes to cover this distance.
    static constexpr float kMaxFlightDistance = 1000.0f;

    float damage = 0.0f;
    float impactForce = 0.0f;
    float maxInaccuracy = 0.0f;
    float variableInaccuracy = 0.0f;
    float speed = 0.0f;
    float lifetime = 1.5f;
    std::string GunName;
    int OwnGunID = 777;
    sky::Vector3 DirectionFrom{0.0f};
    bool isNetwork = false;
    bool isTracer = false;
    sky::Vector3 velocity{0.0f};
    sky::Vector3 direction{0.0f};
    sky::Vector3 newPos{0.0f};
    sky::Vector3 oldPos{0.0f};
    bool hasHit = false;

    sky::Ref<sky::AudioSource> AudioReferences;
    Clip ConcreteSound;
    Clip MetalSound;
    Clip GenericSound;
    Clip WoodSound;
    Clip WaterSound;
    // Impact effects: templates by name, created at the hit and parented to what was hit.
    std::string woodParticle;
    std::string metalParticle;
    std::string concreteParticle;
    std::string sandParticle;
    std::string waterParticle;
    std::string genericParticle;
    std::string bloodParticle;
    sky::Ref<sky::TrailRenderer> Trail;

    void SetUp(const zk_BulletSettings& settings);
    void SetTracer() { isTracer = true; }

    void Update() override;

    std::string TypeName() const override { return "zk_Bullet"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void OnHit(const sky::RaycastHit& hit);
    void Effect(const std::string& templateName, const sky::RaycastHit& hit, bool fromUp) const;
    void PlaySound(const Clip& clip) const;
};
