#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/relay/RelayTypes.h"

namespace sky {

// How a stream writes poses: compact (see StreamQuantizer) or as float vectors and rotations. Readers
// take either form.
struct RelayStreamFormat {
    bool compact = true;
    Vector3 origin{0.0f};  // the map's origin, for compact positions
};

// One state-stream update of a view: the owner writes values in order, every other client reads them
// back in the same order. A read past the end gives a None value.
class RelayStream {
public:
    // A stream being written.
    RelayStream() : m_writing(true) {}
    // A received update being read.
    explicit RelayStream(std::vector<Value> values) : m_writing(false), m_values(std::move(values)) {}

    bool isWriting() const { return m_writing; }
    bool isReading() const { return !m_writing; }

    void SendNext(Value value) { m_values.push_back(std::move(value)); }
    Value ReceiveNext() { return m_next < m_values.size() ? m_values[m_next++] : Value{}; }
    // Writes `value` when writing, reads into it when reading.
    template <class T>
    void Serialize(T& value) {
        if (m_writing) {
            SendNext(Value(value));
        } else {
            value = wire::ValueAs<T>(ReceiveNext());
        }
    }

    void SetFormat(const RelayStreamFormat& format) { m_format = format; }
    const RelayStreamFormat& format() const { return m_format; }
    // A position or rotation in the stream's format; reading gives `fallback` when the values hold
    // neither form.
    void SendPosition(const Vector3& position);
    Vector3 ReceivePosition(const Vector3& fallback);
    void SendRotation(const Quaternion& rotation);
    Quaternion ReceiveRotation(const Quaternion& fallback);

    std::size_t Count() const { return m_values.size(); }
    std::size_t readPosition() const { return m_next; }
    const std::vector<Value>& values() const { return m_values; }
    std::vector<Value> TakeValues() { return std::move(m_values); }

private:
    bool m_writing;
    std::vector<Value> m_values;
    std::size_t m_next = 0;
    RelayStreamFormat m_format;
};

// A component a view observes: its stream function writes its state on the owner and reads it on
// every other client.
class RelayObservable {
public:
    virtual ~RelayObservable() = default;
    virtual void OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo& info) = 0;
};

}  // namespace sky
