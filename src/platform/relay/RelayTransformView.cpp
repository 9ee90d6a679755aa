#include "platform/relay/RelayTransformView.h"

#include <algorithm>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayView.h"

namespace sky {

void RelayTransformView::Awake() {
    m_networkPosition = transform().localPosition();
    m_networkRotation = transform().localRotation();
    m_networkScale = transform().localScale();
    m_lastSentPosition = m_networkPosition;
}

bool RelayTransformView::IsCopy() const {
    const RelayView* view = gameObject().GetComponentInParent<RelayView>();
    return view != nullptr && !view->isMine();
}

void RelayTransformView::Update() {
    if (!m_received || !IsCopy()) {
        return;
    }
    Transform& t = transform();
    const float rate = static_cast<float>(gameObject().world().app().Service<RelayClient>().serializationRate);
    const float dt = gameObject().world().app().clock().deltaTime();
    if (synchronizePosition) {
        t.SetLocalPosition(interpolate ? Vec3::MoveTowards(t.localPosition(), m_networkPosition, m_distance * dt * rate)
                                       : m_networkPosition);
    }
    if (synchronizeRotation) {
        t.SetLocalRotation(interpolate ? Quat::RotateTowards(t.localRotation(), m_networkRotation, m_angle * dt * rate)
                                       : m_networkRotation);
    }
    if (synchronizeScale) {
        t.SetLocalScale(m_networkScale);
    }
}

void RelayTransformView::OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo& info) {
    Transform& t = transform();
    if (stream.isWriting()) {
        if (synchronizePosition) {
            const Vector3 position = t.localPosition();
            stream.SendNext(position);
            if (extrapolate) {
                const double elapsed = m_lastSentTime < 0.0 ? 0.0 : info.timestamp - m_lastSentTime;
                m_velocity = elapsed > 1e-6 ? (position - m_lastSentPosition) / static_cast<float>(elapsed)
                                            : Vector3(0.0f);
                m_lastSentPosition = position;
                m_lastSentTime = info.timestamp;
                stream.SendNext(m_velocity);
            }
        }
        if (synchronizeRotation) {
            stream.SendNext(t.localRotation());
        }
        if (synchronizeScale) {
            stream.SendNext(t.localScale());
        }
        return;
    }

    bool teleported = false;
    if (synchronizePosition) {
        m_networkPosition = stream.ReceiveNext().AsVector(m_networkPosition);
        if (extrapolate) {
            m_velocity = stream.ReceiveNext().AsVector();
            const RelayClient& client = gameObject().world().app().Service<RelayClient>();
            const float lag = static_cast<float>(std::max(0.0, client.time() - info.timestamp));
            m_networkPosition += m_velocity * lag;
        }
        m_distance = Vec3::Distance(t.localPosition(), m_networkPosition);
        if (!m_received || (teleportEnabled && m_distance > teleportIfDistanceGreaterThan)) {
            t.SetLocalPosition(m_networkPosition);
            m_distance = 0.0f;
            teleported = true;
        }
    }
    if (synchronizeRotation) {
        m_networkRotation = stream.ReceiveNext().AsRotation(m_networkRotation);
        m_angle = Quat::Angle(t.localRotation(), m_networkRotation);
        if (!m_received || teleported) {
            t.SetLocalRotation(m_networkRotation);
            m_angle = 0.0f;
        }
    }
    if (synchronizeScale) {
        m_networkScale = stream.ReceiveNext().AsVector(m_networkScale);
    }
    m_received = true;
}

}  // namespace sky
