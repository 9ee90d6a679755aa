/*
 * Connects the three sync parts to an object's transform. OnRelaySerializeView hands the local
 * pose to the parts, which write it on the owner or store it as a target on a copy, and Update
 * then moves a copy's transform toward those targets. The parts must be serialized in the same
 * order on both ends, because the stream is a bare sequence of values.
 */
#include "platform/relay/RelayTransformView.h"

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayView.h"

namespace sky {

RelayTransformView::RelayTransformView() {
    position.settings().synchronizeEnabled = true;
    rotation.settings().synchronizeEnabled = true;
}

bool RelayTransformView::IsCopy() const {
    // Without a view the object does not count as a copy, so Update leaves its transform alone.
    const RelayView* view = gameObject().GetComponentInParent<RelayView>();
    return view != nullptr && !view->isMine();
}

void RelayTransformView::Update() {
    if (!IsCopy()) {
        return;
    }
    App& app = gameObject().world().app();
    const float dt = app.clock().deltaTime();
    Transform& t = transform();
    t.SetLocalPosition(position.Update(t.localPosition(), dt, app.Service<RelayClient>().serializationRate));
    t.SetLocalRotation(rotation.Update(t.localRotation(), dt));
    t.SetLocalScale(scale.Update(t.localScale(), dt));
}

void RelayTransformView::OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo& info) {
    Transform& t = transform();
    const double now = gameObject().world().app().Service<RelayClient>().time();
    if (stream.isWriting() && position.settings().sendsValues()) {
        // The owner knows its own velocity: send it rather than zero.
        const double elapsed = m_lastSentTime < 0.0 ? 0.0 : info.timestamp - m_lastSentTime;
        // A negative last time means nothing was sent yet, so the first velocity is zero, as it is
        // when two writes share a timestamp.
        const Vector3 velocity = elapsed > 1e-6
                                     ? (t.localPosition() - m_lastSentPosition) / static_cast<float>(elapsed)
                                     : Vector3(0.0f);
        position.SetSynchronizedValues(velocity, 0.0f);
        m_lastSentPosition = t.localPosition();
        m_lastSentTime = info.timestamp;
    }
    // Taken before OnSerialize, which sets the flag, so that the first update is not treated as a
    // jump.
    const bool hadTarget = position.received();
    position.OnSerialize(stream, info, t.localPosition(), now);
    rotation.OnSerialize(stream, t.localRotation());
    scale.OnSerialize(stream, t.localScale());
    // A position that jumps takes its rotation along at once.
    if (stream.isReading() && hadTarget && position.settings().teleportEnabled &&
        glm::length(t.localPosition() - position.target()) >
            position.settings().teleportIfDistanceGreaterThan) {
        // OnSerialize changed the target but not the transform, so this is the same gap the
        // position part compared with its limit, and both jump in the same Update.
        rotation.Snap();
    }
}

}  // namespace sky
