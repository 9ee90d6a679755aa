#include "platform/engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sky {

namespace {

constexpr int kMaxIterations = 4;
enum Pass { kUp, kSide, kDown };

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

struct CharacterController::Hit {
    Ref<Collider> collider;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    bool walkable = false;
};

// Whether the capsule can stand where it touched. A contact on an edge (a step's rim) has a slanted
// normal though the surface is flat, so a slanted contact no higher than `edgeLimit` asks the surface
// just beyond it.
bool CharacterController::IsWalkable(const RaycastHit& hit, float minWalkable, float edgeLimit) const {
    if (hit.normal.y >= minWalkable) {
        return true;
    }
    if (hit.point.y > edgeLimit) {
        // A rim higher than a step the capsule may climb is no floor.
        return false;
    }
    Vector3 outward(-hit.normal.x, 0.0f, -hit.normal.z);
    if (hit.normal.y <= 0.0f || glm::length(outward) < 1e-6f) {
        return false;
    }
    outward = glm::normalize(outward) * 0.01f;
    Vector3 surface(0.0f);
    const Vector3 from = hit.point + outward + Vector3(0.0f, 0.05f, 0.0f);
    if (!physicsWorld()->ControllerGround(*this, from, from - Vector3(0.0f, 0.1f, 0.0f), surface)) {
        return false;
    }
    return surface.y >= minWalkable;
}

CharacterController::CharacterController(const CharacterController& other)
    : Collider(other),
      m_height(other.m_height),
      m_radius(other.m_radius),
      m_center(other.m_center),
      m_slopeLimit(other.m_slopeLimit),
      m_stepOffset(other.m_stepOffset),
      m_skinWidth(other.m_skinWidth) {}

void CharacterController::SetHeight(float height) {
    m_height = height;
    ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}

void CharacterController::SetCenter(const Vector3& center) {
    m_center = center;
    ShapeChanged();
}

float CharacterController::contactOffset() const {
    return std::clamp(m_skinWidth, 0.001f, std::max(m_radius * 0.5f, 0.001f));
}

ColliderShape CharacterController::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = m_center;
    s.radius = m_radius;
    s.height = m_height;
    s.direction = 1;
    s.upright = true;
    return s;
}

// Moves the capsule centre by `motion` in one of the three passes of a move, sliding along what it
// hits. The up pass stops at a ceiling; the side pass slides along walls (steep slopes count as walls);
// the down pass stops on walkable ground and slides down steep slopes.
Vector3 CharacterController::SlidePass(Vector3 position, Vector3 motion, int pass, float edgeLimit,
                                       CollisionFlags& flags, std::vector<Hit>& hits) const {
    const Vector3 scale = Abs(transform().lossyScale());
    const float radius = m_radius * std::max(scale.x, scale.z);
    const float halfCylinder = std::max(m_height * scale.y * 0.5f - radius, 0.0f);
    const float minWalkable = std::cos(glm::radians(std::clamp(m_slopeLimit, 0.0f, 90.0f))) - 1e-4f;
    const float skin = contactOffset();
    for (int i = 0; i < kMaxIterations; ++i) {
        const float length = glm::length(motion);
        if (length < 1e-6f) {
            break;
        }
        // The sweep reaches a little further than the move, so a surface the capsule rests against
        // (kept the skin width away) still counts as touched.
        const Vector3 direction = motion / length;
        RaycastHit hit;
        if (!physicsWorld()->SweepController(*this, position, position + direction * (length + 2.0f * skin),
                                             hit)) {
            position += motion;
            break;
        }
        // Stop the skin width short of the surface, measured along its normal.
        const float approach = std::max(-glm::dot(direction, hit.normal), 0.5f);
        const float travel = std::clamp(hit.distance - skin / approach, 0.0f, length);
        position += direction * travel;
        if (hit.point.y <= position.y - halfCylinder + 1e-3f) {
            flags = flags | CollisionFlags::Below;
        } else if (hit.point.y >= position.y + halfCylinder - 1e-3f) {
            flags = flags | CollisionFlags::Above;
        } else {
            flags = flags | CollisionFlags::Sides;
        }
        const Vector3 n = hit.normal;
        // Going sideways only the contact counts (a step's rim is a wall); landing, the surface does.
        const bool walkable = pass == kDown ? IsWalkable(hit, minWalkable, edgeLimit) : n.y >= minWalkable;
        hits.push_back({Ref<Collider>(hit.collider), hit.point, hit.normal, walkable});
        if (travel >= length) {
            break;
        }
        Vector3 rest = motion * (1.0f - travel / length);
        if (pass == kUp || (pass == kDown && walkable)) {
            break;
        }
        if (pass == kSide && !walkable) {
            Vector3 across(n.x, 0.0f, n.z);
            if (glm::length(across) < 1e-6f) {
                break;
            }
            across = glm::normalize(across);
            rest -= across * glm::dot(rest, across);
            rest.y = 0.0f;
        } else {
            rest -= n * glm::dot(rest, n);
        }
        motion = rest;
    }
    return position;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    if (!isActiveAndEnabled() || physicsWorld() == nullptr) {
        Debug::LogWarning("CharacterController.Move called on inactive controller");
        return CollisionFlags::None;
    }
    Transform& t = transform();
    const Vector3 start = t.position();
    const Vector3 offset = m_center * t.lossyScale();
    Vector3 origin = start + offset;
    // A capsule that starts inside something (placed there, or something moved into it) is pushed out
    // first, so its sweeps start clear.
    for (int i = 0; i < kMaxIterations; ++i) {
        const Vector3 push = physicsWorld()->ControllerPenetration(*this, origin);
        if (glm::length(push) < 1e-5f) {
            break;
        }
        origin += push + (glm::normalize(push) * contactOffset());
    }
    const Vector3 horizontal(motion.x, 0.0f, motion.z);
    const float up = std::max(motion.y, 0.0f);
    const float down = std::min(motion.y, 0.0f);

    CollisionFlags flags = CollisionFlags::None;
    std::vector<Hit> hits;
    // Rims up to a step's height above the feet can be stood on.
    const Vector3 scale = Abs(t.lossyScale());
    const float feet = origin.y - std::max(m_height * scale.y * 0.5f, m_radius * std::max(scale.x, scale.z));
    const float edgeLimit = feet + std::max(m_stepOffset, 0.0f) + up;
    const auto attempt = [&](float stepUp, bool& steepLanding) {
        flags = CollisionFlags::None;
        hits.clear();
        CollisionFlags upFlags = CollisionFlags::None;
        std::vector<Hit> upHits;
        Vector3 p = SlidePass(origin, Vector3(0.0f, up + stepUp, 0.0f), kUp, edgeLimit, upFlags, upHits);
        if (up > 0.0f) {
            flags = flags | upFlags;
            hits.insert(hits.end(), upHits.begin(), upHits.end());
        }
        const float stepUsed = std::min(stepUp, p.y - origin.y);
        p = SlidePass(p, horizontal, kSide, edgeLimit, flags, hits);
        const size_t before = hits.size();
        p = SlidePass(p, Vector3(0.0f, down - stepUsed, 0.0f), kDown, edgeLimit, flags, hits);
        steepLanding = stepUsed > 0.0f && hits.size() > before && !hits.back().walkable;
        return p;
    };
    const float stepUp = glm::length(horizontal) > 1e-6f ? std::max(m_stepOffset, 0.0f) : 0.0f;
    bool steep = false;
    Vector3 end = attempt(stepUp, steep);
    if (steep) {
        // Stepping up onto a slope too steep to stand on: move as if there were no step offset.
        end = attempt(0.0f, steep);
    }

    t.SetPosition(end - offset);
    const float dt = Time::deltaTime();
    m_velocity = dt > 0.0f ? (t.position() - start) / dt : Vector3(0.0f);
    m_flags = flags;
    physicsWorld()->ControllerMoved(*this);

    // One hit per collider a move, delivered after the move so handlers see the final state.
    std::vector<Collider*> seen;
    const Vector3 moveDirection = glm::length(motion) > 1e-6f ? glm::normalize(motion) : Vector3(0.0f);
    for (const Hit& hit : hits) {
        Collider* collider = hit.collider.get();
        if (collider == nullptr || std::find(seen.begin(), seen.end(), collider) != seen.end()) {
            continue;
        }
        seen.push_back(collider);
        ControllerColliderHit info;
        info.controller = this;
        info.collider = collider;
        info.rigidbody = collider->attachedRigidbody();
        info.gameObject = &collider->gameObject();
        info.transform = &collider->transform();
        info.point = hit.point;
        info.normal = hit.normal;
        info.moveDirection = moveDirection;
        info.moveLength = glm::length(motion);
        const std::vector<std::shared_ptr<Component>> components = gameObject().components();
        for (const auto& component : components) {
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            if (behaviour == nullptr || !behaviour->isActiveAndEnabled()) {
                continue;
            }
            try {
                behaviour->OnControllerColliderHit(info);
            } catch (...) {
                gameObject().world().ReportException(*behaviour, "OnControllerColliderHit",
                                                     std::current_exception());
            }
        }
    }
    return flags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    const float dt = Time::deltaTime();
    const float gravity = physicsWorld() != nullptr ? physicsWorld()->gravity().y : -9.81f;
    m_fallSpeed = isGrounded() ? gravity * dt : m_fallSpeed + gravity * dt;
    Move(Vector3(speed.x * dt, m_fallSpeed * dt, speed.z * dt));
    return isGrounded();
}

void CharacterController::WriteState(nlohmann::json& out) const {
    Collider::WriteState(out);
    out["height"] = m_height;
    out["radius"] = m_radius;
    out["center"] = {m_center.x, m_center.y, m_center.z};
    out["isGrounded"] = isGrounded();
    out["collisionFlags"] = static_cast<std::uint32_t>(m_flags);
    out["velocity"] = {m_velocity.x, m_velocity.y, m_velocity.z};
}

}  // namespace sky
