#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/relay/RelayStream.h"
#include "platform/relay/RelayTransformSync.h"

namespace sky {

// Synchronises an object's local position, rotation and scale from its owner to every copy. The owner
// writes, in this order: the position (with the speed vector and turn speed when the position settings
// synchronise values), the rotation, the scale — each only when its part is on. A copy follows as the
// parts' settings prescribe: by default it moves at the speed that covers the gap in one
// serialization interval (the speed estimated from the updates), jumps when the gap exceeds the
// teleport distance, and turns toward the received rotation. Position and rotation are on here.
class RelayTransformView : public Behaviour, public RelayObservable {
public:
    RelayTransformView();

    std::string TypeName() const override { return "RelayTransformView"; }

    RelayPositionModel position;
    RelayRotationModel rotation;
    RelayScaleModel scale;

    void Update() override;
    void OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo& info) override;

private:
    bool IsCopy() const;

    Vector3 m_lastSentPosition{0.0f};
    double m_lastSentTime = -1.0;
};

}  // namespace sky
