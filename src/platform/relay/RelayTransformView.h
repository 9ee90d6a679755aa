#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/relay/RelayStream.h"

namespace sky {

// Synchronises an object's local position, rotation and scale from its owner to every copy. The owner
// writes, in this order: the position (and, with extrapolation, its velocity), the rotation, the scale
// — each only when its part is on. A copy moves towards the received pose at the speed that covers the
// gap in one serialization interval (the speed estimated from the updates), jumps when the gap exceeds
// the teleport distance, and with extrapolation projects the position ahead by the update's age.
class RelayTransformView : public Behaviour, public RelayObservable {
public:
    std::string TypeName() const override { return "RelayTransformView"; }

    bool synchronizePosition = true;
    bool synchronizeRotation = true;
    bool synchronizeScale = false;
    bool teleportEnabled = true;
    float teleportIfDistanceGreaterThan = 3.0f;
    bool interpolate = true;
    bool extrapolate = false;

    void Awake() override;
    void Update() override;
    void OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo& info) override;

    const Vector3& networkPosition() const { return m_networkPosition; }
    const Quaternion& networkRotation() const { return m_networkRotation; }
    const Vector3& estimatedVelocity() const { return m_velocity; }

private:
    bool IsCopy() const;

    Vector3 m_networkPosition{0.0f};
    Quaternion m_networkRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 m_networkScale{1.0f};
    Vector3 m_lastSentPosition{0.0f};
    double m_lastSentTime = -1.0;
    Vector3 m_velocity{0.0f};
    float m_distance = 0.0f;
    float m_angle = 0.0f;
    bool m_received = false;
};

}  // namespace sky
