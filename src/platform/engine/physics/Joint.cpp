/*
 * Keeps a joint registered with the App's PhysicsWorld while it is enabled. Setters store the
 * value first and then call Changed, which does nothing without a world, so a joint can be set up
 * before it is enabled.
 */
#include "platform/engine/physics/Joint.h"

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sky {

// Copies the settings but leaves m_world and m_node null: the copy is not registered, and its
// destructor must not remove it from the original's world.
Joint::Joint(const Joint& other)
    : Behaviour(other),
      m_connectedBody(other.m_connectedBody),
      m_anchor(other.m_anchor),
      m_axis(other.m_axis) {}

Joint::~Joint() {
    if (m_world != nullptr) {
        m_world->Remove(*this);
    }
}

void Joint::Changed() {
    if (m_world != nullptr) {
        m_world->Changed(*this);
    }
}

void Joint::SetConnectedBody(Rigidbody* body) {
    m_connectedBody = body;
    Changed();
}

void Joint::SetAnchor(const Vector3& anchor) {
    m_anchor = anchor;
    Changed();
}

void Joint::SetAxis(const Vector3& axis) {
    m_axis = axis;
    Changed();
}

void Joint::OnEnable() {
    gameObject().world().app().Service<PhysicsWorld>().Add(*this);
}

void Joint::OnDisable() {
    if (m_world != nullptr) {
        m_world->Remove(*this);
    }
}

void Joint::WriteState(nlohmann::json& out) const {
    out["connectedBody"] = m_connectedBody ? m_connectedBody->gameObject().name() : std::string();
    out["anchor"] = {m_anchor.x, m_anchor.y, m_anchor.z};
    out["axis"] = {m_axis.x, m_axis.y, m_axis.z};
}

}  // namespace sky
