/*
 * Turns positions and rotations into stream values and back, either as small integers or as one
 * vector or rotation value. The sender picks the form from m_format.compact, while the receiver
 * goes by the kind of value it finds. Both compact position conversions take m_format.origin, so
 * the two ends need the same origin.
 */
#include "platform/relay/RelayStream.h"

#include <array>

#include "platform/relay/StreamQuantizer.h"

namespace sky {

void RelayStream::SendPosition(const Vector3& position) {
    if (!m_format.compact) {
        SendNext(Value(position));
        return;
    }
    for (const std::int32_t cm : StreamQuantizer::Centimetres(position, m_format.origin)) {
        SendNext(Value(cm));
    }
}

Vector3 RelayStream::ReceivePosition(const Vector3& fallback) {
    // Peeks without consuming, so a compact position still has its three integers ahead of it.
    if (m_next < m_values.size() && m_values[m_next].kind() == wire::ValueKind::Vector) {
        return ReceiveNext().AsVector(fallback);
    }
    std::array<std::int32_t, 3> cm{};
    for (std::int32_t& axis : cm) {
        const Value v = ReceiveNext();
        // A read past the end gives None and lands here too, so a short update yields the
        // fallback, not a half-read position.
        if (v.kind() != wire::ValueKind::Int) {
            return fallback;
        }
        axis = v.AsInt();
    }
    return StreamQuantizer::Position(cm, m_format.origin);
}

void RelayStream::SendRotation(const Quaternion& rotation) {
    SendNext(m_format.compact ? Value(StreamQuantizer::PackRotation(rotation)) : Value(rotation));
}

Quaternion RelayStream::ReceiveRotation(const Quaternion& fallback) {
    const Value v = ReceiveNext();
    if (v.kind() == wire::ValueKind::Int) {
        return StreamQuantizer::UnpackRotation(v.AsInt());
    }
    return v.AsRotation(fallback);
}

}  // namespace sky
