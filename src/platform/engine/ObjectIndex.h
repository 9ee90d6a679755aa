#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sky {

class GameObject;

// The objects of a world grouped by one of their texts (a name or a tag), each group in the order
// the objects were created, as the world's own list has them. Finding by that text then costs one
// look-up instead of a walk over every object.
class ObjectIndex {
public:
    // `serial` orders the objects: the world numbers them as it creates them.
    void Add(GameObject& object, std::string_view key, std::uint64_t serial);
    void Remove(const GameObject& object, std::string_view key, std::uint64_t serial);
    // Every object filed under `key`, oldest first; empty when none.
    const std::vector<GameObject*>& Find(std::string_view key) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    struct Group {
        std::vector<GameObject*> objects;
        // Beside the objects, in the same order, so an insertion finds its place by binary search.
        std::vector<std::uint64_t> serials;
    };
    std::unordered_map<std::string, Group, Hash, std::equal_to<>> m_groups;
};

}  // namespace sky
