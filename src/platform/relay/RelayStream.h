#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/relay/RelayTypes.h"

namespace sky {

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

    std::size_t Count() const { return m_values.size(); }
    std::size_t readPosition() const { return m_next; }
    const std::vector<Value>& values() const { return m_values; }
    std::vector<Value> TakeValues() { return std::move(m_values); }

private:
    bool m_writing;
    std::vector<Value> m_values;
    std::size_t m_next = 0;
};

// A component a view observes: its stream function writes its state on the owner and reads it on
// every other client.
class RelayObservable {
public:
    virtual ~RelayObservable() = default;
    virtual void OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo& info) = 0;
};

}  // namespace sky
