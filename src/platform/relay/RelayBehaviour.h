#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/ClassTable.h"
#include "platform/relay/RelayCallbacks.h"
#include "platform/relay/RelayTypes.h"

namespace sky {

class RelayClient;
class RelayView;

// The base of networked behaviours: it gets the networking client's callbacks, reaches the object's
// networked view and registers the remote procedures its object answers, by name.
class RelayBehaviour : public Behaviour, public RelayCallbacks {
public:
    ~RelayBehaviour() override;

    // The view on this object, else the nearest one up the hierarchy; null when there is none.
    RelayView* relayView();
    const RelayView* relayView() const;

    // Runs the registered procedure. False when this behaviour registers none of that name; a call
    // whose argument count does not fit is logged and not run (it still counts as found).
    bool InvokeRpc(std::string_view method, const std::vector<Value>& args, const RelayMessageInfo& info);
    bool HasRpc(std::string_view method) const { return m_rpcs.Find(method) != nullptr; }
    // The client goes first (its App is closing): nothing to leave any more.
    void ForgetClient() { m_listening = nullptr; }

protected:
    // Joins the client's listeners while live, so its callbacks reach exactly the live ones.
    void OnLiveChanged(bool live) final;

    // Registers a member function as a remote procedure. Parameters are bound from the call's boxed
    // values in order; a last parameter of type `const RelayMessageInfo&` receives the call's info.
    template <class T, class... A>
    void RegisterRpc(std::string_view name, void (T::*method)(A...)) {
        constexpr bool takesInfo = LastIsInfo<A...>();
        constexpr std::size_t valueCount = sizeof...(A) - (takesInfo ? 1 : 0);
        // One table per class: the first instance fills it.
        m_rpcs.Use<T>().Add(name, [method] {
            return Rpc{valueCount, [method](RelayBehaviour& self, const std::vector<Value>& args,
                                            const RelayMessageInfo& info) {
                           Call(static_cast<T&>(self), method, args, info, std::index_sequence_for<A...>{});
                       }};
        });
    }

private:
    struct Rpc {
        std::size_t valueCount = 0;
        std::function<void(RelayBehaviour&, const std::vector<Value>&, const RelayMessageInfo&)> call;
    };

    template <class... A>
    static constexpr bool LastIsInfo() {
        if constexpr (sizeof...(A) == 0) {
            return false;
        } else {
            using Last = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
            return std::is_same_v<std::remove_cvref_t<Last>, RelayMessageInfo>;
        }
    }

    template <class Arg>
    static decltype(auto) Bind(const std::vector<Value>& args, std::size_t index,
                               const RelayMessageInfo& info) {
        using D = std::remove_cvref_t<Arg>;
        if constexpr (std::is_same_v<D, RelayMessageInfo>) {
            return (info);
        } else if constexpr (std::is_enum_v<D>) {
            return static_cast<D>(args[index].AsInt());
        } else {
            return wire::ValueAs<D>(args[index]);
        }
    }

    template <class T, class... A, std::size_t... I>
    static void Call(T& self, void (T::*method)(A...), const std::vector<Value>& args,
                     const RelayMessageInfo& info, std::index_sequence<I...>) {
        (self.*method)(Bind<A>(args, I, info)...);
    }

    ClassTables<Rpc> m_rpcs;
    // The client whose listeners this behaviour is among, while live.
    RelayClient* m_listening = nullptr;
};

}  // namespace sky
