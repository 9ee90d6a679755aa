#pragma once

#include <limits>
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/audio/AudioClip.h"
#include "weapons/zk_BulletSettings.h"

// A launched grenade: a spinning physics body with a fuse of whole seconds that beeps faster as it
// runs down. It explodes when the fuse ends, or on its first contact when OnHit is set, by creating
// its explosion (a zk_Blast) where it is.
class zk_Grenade final : public sky::Behaviour {
public:
    zk_Grenade();

    int ID = 0;
    std::string mName;
    bool isNetwork = false;
    bool OnHit = false;
    int TimeToExploit = 10;
    float fuseTime = 10.0f;
    // Template of the explosion, which carries a zk_Blast.
    std::string explosion;
    float damage = 0.0f;
    float impactForce = 0.0f;
    float maxInaccuracy = 2.0f;
    float variableInaccuracy = 0.2f;
    float speed = 75.0f;
    std::shared_ptr<const sky::AudioClip> BeepAudio;
    float m_Volume = 1.0f;
    float beepTimer = std::numeric_limits<float>::infinity();
    float startTime = 0.0f;
    sky::Vector3 velocity{0.0f};
    sky::Vector3 direction{0.0f};

    void SetUp(const zk_BulletSettings& settings);
    // How many beeps it has played.
    int beeps() const { return m_beeps; }
    bool exploded() const { return m_exploded; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const sky::Collision& collision) override;

    std::string TypeName() const override { return "zk_Grenade"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void Countdown();
    void Explode(const sky::Vector3& at, const sky::Quaternion& rotation);

    int m_beeps = 0;
    bool m_exploded = false;
};
