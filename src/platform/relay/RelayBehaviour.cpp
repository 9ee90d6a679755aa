/*
 * Connects a behaviour to the relay client's callbacks and runs remote procedures by name.
 * InvokeRpc looks up the table that RegisterRpc filled and calls the stored function on this
 * instance.
 */
#include "platform/relay/RelayBehaviour.h"

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayView.h"

namespace sky {

RelayBehaviour::~RelayBehaviour() {
    // Null when the behaviour never joined a client or ForgetClient cleared the pointer, so a
    // closed client is not touched.
    if (m_listening != nullptr) {
        m_listening->RemoveListener(*this);
    }
}

void RelayBehaviour::OnLiveChanged(bool live) {
    if (live && m_listening == nullptr) {
        m_listening = &gameObject().world().app().Service<RelayClient>();
        m_listening->AddListener(*this);
    } else if (!live && m_listening != nullptr) {
        m_listening->RemoveListener(*this);
    }
}

RelayView* RelayBehaviour::relayView() {
    return gameObject().GetComponentInParent<RelayView>();
}

const RelayView* RelayBehaviour::relayView() const {
    return gameObject().GetComponentInParent<RelayView>();
}

bool RelayBehaviour::InvokeRpc(std::string_view method, const std::vector<Value>& args,
                               const RelayMessageInfo& info) {
    const Rpc* rpc = m_rpcs.Find(method);
    if (rpc == nullptr) {
        return false;
    }
    // Must precede the call, because Bind indexes the arguments without a bounds check. The info
    // parameter is not counted: a method taking int, float and const RelayMessageInfo& needs
    // exactly 2 values.
    if (args.size() != rpc->valueCount) {
        gameObject().world().app().log().Write(
            LogLevel::Error, fmt::format("RPC \"{}\" on \"{}\" takes {} values, the call carried {}", method,
                                         gameObject().name(), rpc->valueCount, args.size()));
        return true;
    }
    rpc->call(*this, args, info);
    return true;
}

}  // namespace sky
