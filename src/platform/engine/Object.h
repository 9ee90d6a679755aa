#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sky {

class GameObject;
class World;

// Base of everything in a scene that a handle can point at. A destroyed object tests as none through
// every Ref that still names it, even while something still holds it for the rest of a call.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    bool destroyed() const { return m_destroyed; }
    std::uint64_t instanceId() const { return m_instanceId; }
    virtual const std::string& name() const = 0;

    // Destroys at the end of the frame, or `delaySeconds` of game time later.
    static void Destroy(Object& object, float delaySeconds = 0.0f);
    // Destroys now: every handle tests as none when this returns.
    static void DestroyImmediate(Object& object);
    // Keeps a root object (and its children) alive across scene loads.
    static void DontDestroyOnLoad(GameObject& object);

protected:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) = delete;

private:
    friend class World;
    friend class GameObject;
    bool m_destroyed = false;
    std::uint64_t m_instanceId;
};

}  // namespace sky
