#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace sky {

// A multicast callback list: the game's events. Callbacks run synchronously, in subscription order,
// on the thread that raises the event.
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
    // 0 is never handed out, so a default-initialised id means "not subscribed".
    using Id = std::uint64_t;

    Event() = default;
    // Copying an event would silently duplicate every subscription; events belong to one owner.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // `owner` lets one object drop all of its subscriptions at once (UnsubscribeOwner); it is only
    // compared, never dereferenced. An empty callback is ignored and yields 0.
    Id Subscribe(Callback callback, const void* owner = nullptr) {
        if (!callback) {
            return 0;
        }
        auto next = std::make_shared<List>(*m_list);
        const Id id = ++m_lastId;
        next->push_back(Entry{id, owner, std::move(callback)});
        m_list = std::move(next);
        return id;
    }

    // Returns whether a subscription was removed.
    bool Unsubscribe(Id id) {
        return RemoveIf([id](const Entry& e) { return e.id == id; }) > 0;
    }

    // Returns the number of subscriptions removed.
    std::size_t UnsubscribeOwner(const void* owner) {
        if (owner == nullptr) {
            return 0;
        }
        return RemoveIf([owner](const Entry& e) { return e.owner == owner; });
    }

    void Clear() { m_list = std::make_shared<const List>(); }

    // Raising an empty event does nothing.
    void Invoke(const Args&... args) const {
        // Holding the list keeps it alive even if a callback replaces m_list (or clears it).
        const std::shared_ptr<const List> snapshot = m_list;
        for (const Entry& entry : *snapshot) {
            entry.callback(args...);
        }
    }

    void operator()(const Args&... args) const { Invoke(args...); }

    // An empty event is "none".
    bool empty() const { return m_list->empty(); }
    std::size_t size() const { return m_list->size(); }

private:
    struct Entry {
        Id id;
        const void* owner;
        Callback callback;
    };
    using List = std::vector<Entry>;

    template <class Pred>
    std::size_t RemoveIf(Pred pred) {
        const auto count = static_cast<std::size_t>(std::count_if(m_list->begin(), m_list->end(), pred));
        if (count == 0) {
            return 0;
        }
        auto next = std::make_shared<List>();
        next->reserve(m_list->size() - count);
        std::copy_if(m_list->begin(), m_list->end(), std::back_inserter(*next),
                     [&pred](const Entry& e) { return !pred(e); });
        m_list = std::move(next);
        return count;
    }

    std::shared_ptr<const List> m_list = std::make_shared<const List>();
    Id m_lastId = 0;
};

}  // namespace sky
