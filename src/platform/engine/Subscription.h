#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace sky {

// What a subscription needs of its event: the part of an event that outlives nothing but itself, so a
// subscription can tell whether its event is still there.
class SubscriptionSource {
public:
    using Id = std::uint64_t;

    virtual bool Remove(Id id) = 0;
    virtual bool Contains(Id id) const = 0;

protected:
    ~SubscriptionSource() = default;
};

// One callback's place in an event's list. Moving it moves the place; letting it go (destroying or
// overwriting it) unsubscribes. An event that is gone first leaves it harmless.
//
// To keep a subscription for as long as an object lives, make it (or a Subscriptions) a member of that
// object.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<SubscriptionSource> source, const SubscriptionSource::Id id)
        : m_source(std::move(source)), m_id(id) {}
    ~Subscription() { Unsubscribe(); }

    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : m_source(std::move(other.m_source)), m_id(std::exchange(other.m_id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Unsubscribe();
            m_source = std::move(other.m_source);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }

    // Returns whether a callback was removed: false when it was already gone (or never there).
    bool Unsubscribe() {
        const SubscriptionSource::Id id = std::exchange(m_id, 0);
        const std::shared_ptr<SubscriptionSource> source = m_source.lock();
        m_source.reset();
        return id != 0 && source != nullptr && source->Remove(id);
    }

    // Whether the callback is still in its event's list (the event cleared or gone: no).
    bool active() const {
        const std::shared_ptr<SubscriptionSource> source = m_source.lock();
        return m_id != 0 && source != nullptr && source->Contains(m_id);
    }

private:
    std::weak_ptr<SubscriptionSource> m_source;
    SubscriptionSource::Id m_id = 0;
};

}  // namespace sky
