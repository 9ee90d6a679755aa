#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "relay/client/RoomFixture.h"

// The owner numbers everything it sends on its view — stream updates and remote calls alike — from one
// counter; a copy notes the numbers in the order they reach it.
class Sequencer : public sky::RelayBehaviour, public sky::RelayObservable {
public:
    Sequencer() { RegisterRpc("Mark", &Sequencer::Mark); }

    void Update() override {
        sky::RelayView* view = relayView();
        if (view == nullptr || !view->isMine() || !sending) {
            return;
        }
        if (calling && ++m_frame % 3 == 0) {
            view->RPC("Mark", sky::RpcTarget::Others, ++m_sequence);
        }
    }
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo&) override {
        if (stream.isWriting()) {
            if (sending && streaming) {
                stream.SendNext(++m_sequence);
                streamsSent++;
            }
            return;
        }
        seen.push_back(stream.ReceiveNext().AsInt());
        streams++;
    }
    void Mark(int sequence) {
        seen.push_back(sequence);
        calls++;
    }

    bool sending = true;
    bool streaming = true;
    bool calling = true;
    std::vector<int> seen;
    int streamsSent = 0;
    int streams = 0;
    int calls = 0;

private:
    int m_frame = 0;
    int m_sequence = 0;
};

inline void RegisterSequencer(Device& device) {
    device.app.templates().Register("seq", [](sky::GameObject& root) {
        sky::RelayView& view = root.AddComponent<sky::RelayView>();
        view.AddObserved(root.AddComponent<Sequencer>());
    });
}

// Every number after the first is greater than the one before: nothing arrived out of send order.
inline ::testing::AssertionResult InSendOrder(const std::vector<int>& seen) {
    for (std::size_t i = 1; i < seen.size(); ++i) {
        if (seen[i] <= seen[i - 1]) {
            return ::testing::AssertionFailure() << seen[i] << " arrived after " << seen[i - 1]
                                                 << " (position " << i << " of " << seen.size() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}
