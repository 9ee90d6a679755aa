/*
 * Files object pointers under text keys, each group sorted by serial. A group holds two parallel
 * vectors, and adding and removing change both at the same offset, which keeps a position in one
 * valid for the other. Removal needs the key and serial the object was added under.
 */
#include "platform/engine/ObjectIndex.h"

#include <algorithm>
#include <iterator>

namespace sky {

void ObjectIndex::Add(GameObject& object, const std::string_view key, const std::uint64_t serial) {
    auto it = m_groups.find(key);
    if (it == m_groups.end()) {
        it = m_groups.emplace(std::string(key), Group{}).first;
    }
    Group& group = it->second;
    // New objects come last; a renamed one goes back among the others by age.
    const auto at = std::upper_bound(group.serials.begin(), group.serials.end(), serial);
    // Taken before the insert, which may reallocate and invalidate the iterator.
    const auto offset = std::distance(group.serials.begin(), at);
    group.serials.insert(at, serial);
    group.objects.insert(group.objects.begin() + offset, &object);
}

void ObjectIndex::Remove(const GameObject& object, const std::string_view key, const std::uint64_t serial) {
    const auto it = m_groups.find(key);
    if (it == m_groups.end()) {
        return;
    }
    Group& group = it->second;
    const auto at = std::lower_bound(group.serials.begin(), group.serials.end(), serial);
    const auto offset = std::distance(group.serials.begin(), at);
    if (at == group.serials.end() || *at != serial ||
        group.objects[static_cast<std::size_t>(offset)] != &object) {
        return;
    }
    group.serials.erase(at);
    group.objects.erase(group.objects.begin() + offset);
    // Dropping empty groups keeps the map from growing with texts no longer in use.
    if (group.objects.empty()) {
        m_groups.erase(it);
    }
}

const std::vector<GameObject*>& ObjectIndex::Find(const std::string_view key) const {
    // Lets a miss return a reference too. A reference from a hit must not be held across a later
    // Add or Remove.
    static const std::vector<GameObject*> none;
    const auto it = m_groups.find(key);
    return it == m_groups.end() ? none : it->second.objects;
}

}  // namespace sky
