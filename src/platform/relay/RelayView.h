#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/relay/RelayStream.h"
#include "platform/relay/RelayTypes.h"

namespace sky {

class RelayClient;
class RelayPlayer;

// A networked view: the identity of one object across the clients of a room. It carries the owner,
// sends remote calls to the procedures its object's behaviours register, and streams the state of
// the components it observes (in the order they are listed) from the owner to every other client.
//
// Ids: views of network-created objects get ids allocated per player (actor * kMaxViewsPerPlayer +
// n); views placed in a scene get 1, 2, ... in the order the scene builds them and belong to the
// master client.
class RelayView : public Behaviour {
public:
    static constexpr int kMaxViewsPerPlayer = wire::kViewIdsPerActor;

    std::string TypeName() const override { return "RelayView"; }

    int viewID() const { return m_viewID; }
    // The owner's actor number; 0 for scene and room objects (the master client's).
    int ownerActorNr() const { return m_ownerActorNr; }
    int creatorActorNr() const { return m_creatorActorNr; }
    // The owner; null for scene objects and when the owner has left.
    RelayPlayer* owner();
    const RelayPlayer* owner() const;
    // Owned by the local player; a view whose owner is gone (or a scene view) counts as the master's.
    // Offline, every view is the local player's.
    bool isMine() const;
    bool isSceneView() const { return m_creatorActorNr == 0; }
    bool isNetworkInstantiated() const { return m_instantiated; }
    const std::vector<Value>& instantiationData() const { return m_instantiationData; }
    int group() const { return m_group; }

    // The components whose stream functions this view runs, in order; each must implement
    // RelayObservable.
    std::vector<Ref<Component>> ObservedComponents;
    // A view whose place in the world matters to who sees it (a character, a vehicle): its updates
    // carry its position, and the room sends them to far players at a lower rate than to near ones.
    bool spatial = false;
    void AddObserved(Component& component) { ObservedComponents.emplace_back(component); }

    // Remote call of a procedure by name. "All" targets run on the sender at once (except
    // AllViaServer, which waits for the server's order).
    template <class... A>
    void RPC(std::string_view method, RpcTarget target, const A&... args) {
        RpcWithValues(method, target, std::vector<Value>{Value(args)...});
    }
    template <class... A>
    void RPC(std::string_view method, const RelayPlayer& target, const A&... args) {
        RpcToPlayer(method, target, std::vector<Value>{Value(args)...});
    }
    void RpcWithValues(std::string_view method, RpcTarget target, std::vector<Value> args);
    void RpcToPlayer(std::string_view method, const RelayPlayer& target, std::vector<Value> args);

    // Runs a received (or local) call on every networked behaviour of this object that registers it.
    void RunRpc(std::string_view method, const std::vector<Value>& args, const RelayMessageInfo& info);
    // Runs the observed components' stream functions.
    void WriteStream(RelayStream& stream, const RelayMessageInfo& info);
    void ReadStream(RelayStream& stream, const RelayMessageInfo& info);
    bool HasObserved() const;

    // --- set by the client ---
    void SetViewID(int id) { m_viewID = id; }
    void SetOwnerActorNr(int actor) { m_ownerActorNr = actor; }
    // `root`: the first view of the created object, the one the room's cache knows it by.
    void SetInstantiated(int creator, int group, std::vector<Value> data, bool root);
    // The object goes because the room said so: its destruction is not sent back.
    void MarkNetworkDestroyed() { m_networkDestroyed = true; }
    bool networkDestroyed() const { return m_networkDestroyed; }
    bool registered() const { return m_registered; }
    // The room's number for this view's calls and stream updates (see RelayInbox::HandleStream): a
    // call moves the mark; a stream update is applied only when it is newer than the mark.
    void NoteRelayed(std::uint32_t sequence) { m_relayed = std::max(m_relayed, sequence); }
    bool AcceptStream(std::uint32_t sequence);
    // The owner's count of the stream updates it sent of this view.
    std::uint32_t NextStreamSequence() { return ++m_streamsSent; }
    // What a call on this view tells the room of its stream (wire::SendRpc::afterStream): the owner's
    // last update; 0 from a copy.
    std::uint32_t afterStream() const { return isMine() ? m_streamsSent : 0; }

    void Awake() override;
    void OnDestroy() override;

private:
    RelayClient* Client() const;

    int m_viewID = 0;
    int m_ownerActorNr = 0;
    int m_creatorActorNr = 0;
    int m_group = 0;
    bool m_instantiated = false;
    bool m_instantiationRoot = false;
    bool m_networkDestroyed = false;
    bool m_registered = false;
    std::vector<Value> m_instantiationData;
    std::uint32_t m_relayed = 0;
    std::uint32_t m_streamsSent = 0;
};

}  // namespace sky
