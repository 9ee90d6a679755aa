/*
 * Ties one networked object to the room's client: the view gets an id if it needs one and
 * registers when the object wakes, and unregisters when the object is destroyed. Outgoing calls go
 * straight to the client, while RunRpc spreads a call over the object's behaviours. WriteStream
 * and ReadStream pass one shared stream through the observed components in list order, so the
 * writing and the reading side need the same components in the same order.
 */
#include "platform/relay/RelayView.h"

#include <fmt/format.h>
#include <utility>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayPlayer.h"

namespace sky {

RelayClient* RelayView::Client() const {
    return &app().Service<RelayClient>();
}

RelayPlayer* RelayView::owner() {
    return m_ownerActorNr != 0 ? Client()->FindPlayer(m_ownerActorNr) : nullptr;
}

const RelayPlayer* RelayView::owner() const {
    return m_ownerActorNr != 0 ? std::as_const(*Client()).FindPlayer(m_ownerActorNr) : nullptr;
}

// The answer can change without a call on this view: when owner 3 leaves, FindPlayer(3) gives null
// and the view counts as the master client's, though m_ownerActorNr stays 3.
bool RelayView::isMine() const {
    const RelayClient* client = Client();
    if (client == nullptr) {
        return false;
    }
    if (client->offlineMode()) {
        return true;
    }
    if (m_ownerActorNr != 0 && m_ownerActorNr == client->localPlayer().actorNumber()) {
        return true;
    }
    // Scene and room objects, and objects whose owner has left, are the master client's.
    const bool ownerPresent = m_ownerActorNr != 0 && client->FindPlayer(m_ownerActorNr) != nullptr;
    return !ownerPresent && client->isMasterClient();
}

void RelayView::SetInstantiated(int creator, int group, std::vector<Value> data, bool root) {
    m_instantiated = true;
    m_instantiationRoot = root;
    m_creatorActorNr = creator;
    m_group = group;
    m_instantiationData = std::move(data);
}

void RelayView::Awake() {
    RelayClient* client = Client();
    if (client == nullptr) {
        return;
    }
    // A view marked by SetInstantiated keeps the id given through SetViewID. If that is still 0
    // here, the view stays unregistered and OnDestroy later does nothing.
    if (m_viewID == 0 && !m_instantiated) {
        m_viewID = client->AllocateSceneViewId();
    }
    if (m_viewID != 0) {
        client->RegisterView(*this);
        m_registered = true;
    }
}

void RelayView::OnDestroy() {
    RelayClient* client = Client();
    if (client == nullptr || !m_registered) {
        return;
    }
    client->UnregisterView(*this);
    m_registered = false;
    // An object its owner destroys in any way leaves the room's cache with it.
    if (m_instantiationRoot && !m_networkDestroyed && m_ownerActorNr != 0 &&
        m_ownerActorNr == client->localPlayer().actorNumber()) {
        client->OnOwnedViewDestroyed(*this);
    }
}

void RelayView::RpcWithValues(std::string_view method, RpcTarget target, std::vector<Value> args) {
    if (RelayClient* client = Client()) {
        client->SendRpc(*this, method, target, std::move(args));
    }
}

void RelayView::RpcToPlayer(std::string_view method, const RelayPlayer& target, std::vector<Value> args) {
    if (RelayClient* client = Client()) {
        client->SendRpcTo(*this, method, target, std::move(args));
    }
}

void RelayView::RunRpc(std::string_view method, const std::vector<Value>& args,
                       const RelayMessageInfo& info) {
    bool found = false;
    for (RelayBehaviour* behaviour : gameObject().GetComponents<RelayBehaviour>()) {
        try {
            // InvokeRpc stands left of the ||, so every behaviour gets the call even after an
            // earlier one has handled it.
            found = behaviour->InvokeRpc(method, args, info) || found;
        } catch (...) {
            gameObject().world().ReportException(*behaviour, method, std::current_exception());
            // A procedure that threw was still found; without this the exception would be followed
            // by a misleading "not found" error.
            found = true;
        }
    }
    if (!found) {
        gameObject().world().app().log().Write(
            LogLevel::Error, fmt::format("RPC method \"{}\" not found on \"{}\" (view {})", method,
                                         gameObject().name(), m_viewID));
    }
}

bool RelayView::HasObserved() const {
    for (const Ref<Component>& ref : ObservedComponents) {
        if (ref.get() != nullptr) {
            return true;
        }
    }
    return false;
}

// Unlike ReadStream, this lets an exception from a component pass to the caller, so the components
// after it write nothing.
void RelayView::WriteStream(RelayStream& stream, const RelayMessageInfo& info) {
    for (const Ref<Component>& ref : ObservedComponents) {
        if (auto* observed = dynamic_cast<RelayObservable*>(ref.get())) {
            observed->OnRelaySerializeView(stream, info);
        }
    }
}

void RelayView::ReadStream(RelayStream& stream, const RelayMessageInfo& info) {
    for (const Ref<Component>& ref : ObservedComponents) {
        Component* component = ref.get();
        auto* observed = dynamic_cast<RelayObservable*>(component);
        if (observed == nullptr) {
            continue;
        }
        try {
            observed->OnRelaySerializeView(stream, info);
        } catch (...) {
            gameObject().world().ReportException(*component, "OnRelaySerializeView",
                                                 std::current_exception());
        }
    }
}

// Sequence 0 is unnumbered: it passes and leaves the mark alone. With the mark at 7, updates 5 and
// 7 are refused, while 8 is accepted and becomes the new mark. NoteRelayed raises the same mark
// for calls, so an update older than a call is refused too.
bool RelayView::AcceptStream(std::uint32_t sequence) {
    if (sequence == 0) {
        return true;
    }
    if (sequence <= m_relayed) {
        return false;
    }
    m_relayed = sequence;
    return true;
}

}  // namespace sky
