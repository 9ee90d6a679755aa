#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Subscription.h"

namespace sky {

// A multicast callback list: the game's events. Callbacks run synchronously, in subscription order,
// on the thread that raises the event.
//
// Subscribing hands back a Subscription that removes the callback when it goes away, so a callback
// can never outlive the one who subscribed it by mistake.
//
// The list behaves like an immutable delegate: every change builds a new list, and a raise walks the
// list as it stood when the raise began. A callback may therefore subscribe or unsubscribe anything,
// itself included, while the event is being raised; the change takes effect from the next raise.
// Because a callback removed during a raise still runs in that raise, owners must keep the objects
// their callbacks touch alive until the end of the frame (the engine destroys objects there anyway).
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    // Copying an event would silently duplicate every subscription; events belong to one owner.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // An empty callback is ignored and yields an empty subscription.
    Subscription Subscribe(Callback callback) {
        if (!callback) {
            return {};
        }
        return Subscription(m_state, m_state->Add(std::move(callback)));
    }

    // Keeps the callback for as long as the event itself lives, with no handle to end it sooner: for
    // handlers that the event's own owner installs (an ad's handlers, set up with the ad) and that
    // go with it. Anything that may go before the event subscribes with Subscribe.
    void SubscribeForever(Callback callback) {
        if (callback) {
            m_state->Add(std::move(callback));
        }
    }

    // Drops every subscription; their handles become inactive.
    void Clear() { m_state->list = std::make_shared<const List>(); }

    // Raising an empty event does nothing.
    void Invoke(const Args&... args) const {
        // Holding the list keeps it alive even if a callback replaces it (or clears it).
        const std::shared_ptr<const List> snapshot = m_state->list;
        for (const Entry& entry : *snapshot) {
            entry.callback(args...);
        }
    }

    void operator()(const Args&... args) const { Invoke(args...); }

    // An empty event is "none".
    bool empty() const { return m_state->list->empty(); }
    std::size_t size() const { return m_state->list->size(); }

private:
    using Id = SubscriptionSource::Id;
    struct Entry {
        Id id;
        Callback callback;
    };
    using List = std::vector<Entry>;

    // Shared with the subscriptions only weakly: an event that is destroyed takes its list with it.
    struct State final : SubscriptionSource {
        std::shared_ptr<const List> list = std::make_shared<const List>();
        // 0 is never handed out, so an empty subscription is "not subscribed".
        Id lastId = 0;

        Id Add(Callback callback) {
            auto next = std::make_shared<List>(*list);
            const Id id = ++lastId;
            next->push_back(Entry{id, std::move(callback)});
            list = std::move(next);
            return id;
        }

        bool Remove(const Id id) override {
            const auto found =
                std::find_if(list->begin(), list->end(), [id](const Entry& e) { return e.id == id; });
            if (found == list->end()) {
                return false;
            }
            auto next = std::make_shared<List>();
            next->reserve(list->size() - 1);
            std::copy_if(list->begin(), list->end(), std::back_inserter(*next),
                         [id](const Entry& e) { return e.id != id; });
            list = std::move(next);
            return true;
        }

        bool Contains(const Id id) const override {
            return std::any_of(list->begin(), list->end(), [id](const Entry& e) { return e.id == id; });
        }
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace sky
