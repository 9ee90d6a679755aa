/*
 * Turns a decoded room message into a queued call on the inbox. std::visit picks the branch for
 * the message's type, and that branch enqueues a closure which calls the matching Handle method
 * when the inbox runs it. The closures own the data they need but hold the inbox by plain pointer,
 * so the inbox has to outlive what is queued on it.
 */
#include "platform/relay/RoomDelivery.h"

#include <type_traits>
#include <utility>

namespace sky {

namespace {

// Wire times are whole milliseconds, the handlers take seconds: 1500 becomes 1.5.
double Seconds(std::int64_t milliseconds) {
    return static_cast<double>(milliseconds) / 1000.0;
}

}  // namespace

bool DeliverRoomMessage(RelayInbox& inbox, wire::Message& message) {
    RelayInbox* c = &inbox;
    return std::visit(
        [c](auto& m) {
            using M = std::decay_t<decltype(m)>;
            // The branches are chosen at compile time for each message type, which they must be: a
            // field such as m.player exists only in some of the types.
            if constexpr (std::is_same_v<M, wire::PlayerJoined>) {
                // Moving the message into the closure lets it run after the caller's message is
                // gone; the caller is left with a moved-from message.
                c->Enqueue([c, m = std::move(m)] { c->HandlePlayerEntered(m.player); });
            } else if constexpr (std::is_same_v<M, wire::PlayerLeft>) {
                c->Enqueue([c, actor = m.actor] { c->HandlePlayerLeft(actor); });
            } else if constexpr (std::is_same_v<M, wire::MasterChanged>) {
                c->Enqueue([c, actor = m.actor] { c->HandleMasterClientSwitched(actor); });
            } else if constexpr (std::is_same_v<M, wire::PlayerPropertiesChanged>) {
                c->Enqueue([c, m = std::move(m)] { c->HandlePlayerProperties(m.actor, m.properties); });
            } else if constexpr (std::is_same_v<M, wire::RoomPropertiesChanged>) {
                c->Enqueue([c, m = std::move(m)] {
                    c->HandleRoomProperties(m.sender, m.properties, m.isOpen, m.isVisible);
                });
            } else if constexpr (std::is_same_v<M, wire::CustomEvent>) {
                c->Enqueue([c, m = std::move(m)] { c->HandleEvent(m.sender, m.code, m.content); });
            } else if constexpr (std::is_same_v<M, wire::Rpc>) {
                c->Enqueue([c, m = std::move(m)] {
                    c->HandleRpc(m.sender, m.viewId, m.sequence, m.method, m.args, Seconds(m.serverTimeMs));
                });
            } else if constexpr (std::is_same_v<M, wire::Instantiated>) {
                RelayInstantiation creation{
                    m.owner,  std::move(m.templateName), m.position,           m.rotation,
                    m.group,  std::move(m.data),         std::move(m.viewIds), Seconds(m.serverTimeMs),
                    m.creator};
                // Mutable, so that the stored creation can be moved on to the handler instead of
                // copied.
                c->Enqueue([c, creation = std::move(creation)]() mutable {
                    c->HandleInstantiate(std::move(creation));
                });
            } else if constexpr (std::is_same_v<M, wire::Destroyed>) {
                c->Enqueue([c, viewId = m.viewId] { c->HandleDestroy(viewId); });
            } else if constexpr (std::is_same_v<M, wire::Stream>) {
                c->Enqueue([c, m = std::move(m)]() mutable {
                    c->HandleStream(m.sender, m.viewId, m.sequence, std::move(m.values),
                                    Seconds(m.serverTimeMs));
                });
            } else if constexpr (std::is_same_v<M, wire::ChatLine>) {
                c->Enqueue([c, m = std::move(m)] { c->HandleChatLine(m.channel, m.sender, m.text); });
            } else {
                // Nothing was moved on this path, so the caller can still handle the message
                // itself.
                return false;
            }
            return true;
        },
        message);
}

}  // namespace sky
