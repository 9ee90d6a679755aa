#pragma once

#include <vector>

#include "platform/engine/Subscription.h"

namespace sky {

// The subscriptions an object keeps for its whole life: a member of the object, so they all end
// with it, whatever the order its events go in.
class Subscriptions {
public:
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;
    Subscriptions(Subscriptions&&) noexcept = default;
    Subscriptions& operator=(Subscriptions&&) noexcept = default;

    void Keep(Subscription subscription) { m_kept.push_back(std::move(subscription)); }
    Subscriptions& operator+=(Subscription subscription) {
        Keep(std::move(subscription));
        return *this;
    }

    // Ends every one now.
    void Clear() { m_kept.clear(); }
    bool empty() const { return m_kept.empty(); }

private:
    std::vector<Subscription> m_kept;
};

}  // namespace sky
