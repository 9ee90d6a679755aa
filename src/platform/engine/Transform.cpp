/*
 * Stores an object's position, rotation and scale relative to its parent and works out the world
 * pose on demand by walking up the parent chain. World-space setters go the other way: they
 * convert the wanted value into the parent's space, store it as a local value and call Touch.
 * SetParent relinks the hierarchy, keeping child lists, the world's root list and follower counts
 * in step. A process-wide counter stamps changes, and the world holds a list of moved transforms
 * into which each listed transform remembers its index.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/World.h"

namespace sky {

namespace {

// The product is translation * rotation * scale, so a point is scaled first, then turned, then
// moved. With scale 2, no rotation and position (5,0,0), the point (1,0,0) lands on (7,0,0).
glm::mat4 LocalMatrix(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m *= glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

glm::mat4 WorldMatrix(const Transform& t) {
    glm::mat4 m = LocalMatrix(t.localPosition(), t.localRotation(), t.localScale());
    for (const Transform* p = t.parent(); p != nullptr; p = p->parent()) {
        // Each ancestor multiplies from the left, because its transform applies after those of the
        // levels below it.
        m = LocalMatrix(p->localPosition(), p->localRotation(), p->localScale()) * m;
    }
    return m;
}

// A zero scale has no inverse; such an object maps every point onto its origin and back to it.
glm::mat4 SafeInverse(const glm::mat4& m) {
    // Without rotation the determinant is the product of the three scales, so tiny scales count as
    // zero too: 0.00005 on each axis gives about 1.25e-13. The fallback subtracts the origin and
    // leaves rotation and scale out.
    if (std::abs(glm::determinant(m)) < 1e-12f) {
        return glm::translate(glm::mat4(1.0f), -Vector3(m[3]));
    }
    return glm::inverse(m);
}

}  // namespace

// Copies the local pose only. Parent, children, follower count and moved slot describe the
// source's own place in the hierarchy and are not taken from it.
Transform::Transform(const Transform& other)
    : Component(other),
      m_localPosition(other.m_localPosition),
      m_localRotation(other.m_localRotation),
      m_localScale(other.m_localScale) {}

// Nulls the entry instead of erasing it, since erasing would shift the slots that other transforms
// remember. The moved list can therefore contain null pointers, and the game object and its world
// must still be reachable here.
Transform::~Transform() {
    if (m_movedSlot >= 0) {
        gameObject().world().m_movedTransforms[static_cast<std::size_t>(m_movedSlot)] = nullptr;
    }
}

// fetch_add returns the old count, so the first stamp is 1 and 0 is never handed out first.
// Relaxed order is enough because only the counter itself has to be consistent.
void Transform::Stamp() {
    static std::atomic<std::uint64_t> clock{0};
    m_changed = clock.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Does not look for an earlier entry: a second call while listed would overwrite the slot, and the
// destructor would then clear only the newer entry.
void Transform::MarkMoved() {
    std::vector<Transform*>& moved = gameObject().world().m_movedTransforms;
    m_movedSlot = static_cast<std::int32_t>(moved.size());
    moved.push_back(this);
}

// Adjusts this transform and each ancestor, so a count covers the whole subtree. The count may be
// negative, hence the sum in int.
void Transform::AddFollowers(const int count) {
    for (Transform* t = this; t != nullptr; t = t->m_parent) {
        t->m_followers = static_cast<std::uint32_t>(static_cast<int>(t->m_followers) + count);
    }
}

// Takes the newest stamp on the path to the root, so a change to an ancestor shows up here without
// its descendants being visited.
std::uint64_t Transform::poseStamp() const {
    std::uint64_t stamp = m_changed;
    for (const Transform* p = m_parent; p != nullptr; p = p->m_parent) {
        stamp = std::max(stamp, p->m_changed);
    }
    return stamp;
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    m_localRotation = glm::normalize(rotation);
    Touch();
}

Vector3 Transform::localEulerAngles() const {
    return Quat::EulerAngles(m_localRotation);
}
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    m_localRotation = Quat::Euler(degrees);
    Touch();
}

Vector3 Transform::position() const {
    if (m_parent == nullptr) {
        return m_localPosition;
    }
    return m_parent->TransformPoint(m_localPosition);
}

void Transform::SetPosition(const Vector3& position) {
    m_localPosition = m_parent == nullptr ? position : m_parent->InverseTransformPoint(position);
    Touch();
}

Quaternion Transform::rotation() const {
    Quaternion q = m_localRotation;
    for (const Transform* p = m_parent; p != nullptr; p = p->m_parent) {
        q = p->m_localRotation * q;
    }
    return q;
}

void Transform::SetRotation(const Quaternion& rotation) {
    const Quaternion world = glm::normalize(rotation);
    // World rotation is parent * local, so local is inverse(parent) * world. About one axis, a
    // parent at 30 degrees and a wanted 90 give a local 60.
    m_localRotation =
        m_parent == nullptr ? world : glm::normalize(glm::inverse(m_parent->rotation()) * world);
    Touch();
}

Vector3 Transform::eulerAngles() const {
    return Quat::EulerAngles(rotation());
}
void Transform::SetEulerAngles(const Vector3& degrees) {
    SetRotation(Quat::Euler(degrees));
}

// Multiplies scales per axis and ignores rotations, so it is only approximate below a rotated,
// unevenly scaled ancestor.
Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (const Transform* p = m_parent; p != nullptr; p = p->m_parent) {
        s *= p->m_localScale;
    }
    return s;
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::forward() const {
    return rotation() * Vec3::forward;
}
Vector3 Transform::right() const {
    return rotation() * Vec3::right;
}
Vector3 Transform::up() const {
    return rotation() * Vec3::up;
}
void Transform::SetForward(const Vector3& direction) {
    SetRotation(Quat::LookRotation(direction, Vec3::up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) {
        return;
    }
    // Parenting under one's own descendant would make a cycle; the engine refuses it.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        return;
    }
    // The world pose and activity must be read before any link changes, as they depend on the old
    // parents.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasActive = gameObject().activeInHierarchy();

    // The colliders followed below this transform now count towards the new parents.
    const int followed = static_cast<int>(m_followers);
    if (m_parent != nullptr) {
        m_parent->AddFollowers(-followed);
        m_parent->RemoveChild(*this);
    } else {
        gameObject().world().RemoveRoot(gameObject());
    }
    m_parent = parent;
    if (m_parent != nullptr) {
        m_parent->AddFollowers(followed);
    }
    Touch();
    if (m_parent != nullptr) {
        m_parent->m_children.push_back(this);
    } else {
        gameObject().world().AddRoot(gameObject());
    }

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // Dividing by the new parent's scale keeps the world scale: 6 under a parent of 2 becomes
        // 3. A zero parent axis yields 0 rather than a division by zero.
        const Vector3 parentScale = m_parent == nullptr ? Vec3::one : m_parent->lossyScale();
        m_localScale = Vector3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : 0.0f,
                               parentScale.y != 0.0f ? worldScale.y / parentScale.y : 0.0f,
                               parentScale.z != 0.0f ? worldScale.z / parentScale.z : 0.0f);
    }
    gameObject().world().OnHierarchyActivityMaybeChanged(gameObject(), wasActive);
    // Raised last, so listeners see the finished hierarchy. The early returns above raise nothing.
    gameObject().world().reparented.Invoke(gameObject());
}

void Transform::DetachChildren() {
    // SetParent removes the child from m_children, which is what ends this loop; iterators over
    // the list would be invalidated.
    while (!m_children.empty()) {
        m_children.back()->SetParent(nullptr, true);
    }
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent != nullptr) {
        t = t->m_parent;
    }
    return *t;
}

Transform* Transform::GetChild(const int index) {
    return index < 0 || index >= childCount() ? nullptr : m_children[static_cast<size_t>(index)];
}

const Transform* Transform::GetChild(const int index) const {
    return index < 0 || index >= childCount() ? nullptr : m_children[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string_view path) {
    return FindChild(path);
}

const Transform* Transform::Find(const std::string_view path) const {
    return FindChild(path);
}

// Each path segment is matched against direct children, so "Arm/Hand" finds Hand under Arm. The
// first child of a given name wins with no backtracking: if only a second Arm has a Hand, the
// result is null. An empty path also gives null.
Transform* Transform::FindChild(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const auto it = std::find_if(current->m_children.begin(), current->m_children.end(),
                                     [name](const Transform* c) { return c->gameObject().name() == name; });
        if (it == current->m_children.end()) {
            return nullptr;
        }
        current = *it;
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (m_parent == nullptr) {
        return gameObject().world().RootIndex(gameObject());
    }
    const auto& siblings = m_parent->m_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (m_parent == nullptr) {
        gameObject().world().SetRootIndex(gameObject(), index);
        return;
    }
    auto& siblings = m_parent->m_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the removal, so the largest index means the end. Moving A of A, B, C to 5
    // leaves two siblings, clamps to 2 and gives B, C, A.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(std::numeric_limits<int>::max());
}

// The walk starts at this transform, so it counts as its own child; SetParent thereby also refuses
// an object as its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->m_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    const Vector3 delta = relativeTo == Space::Self ? TransformDirection(translation) : translation;
    SetPosition(position() + delta);
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion q = Quat::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        SetLocalRotation(m_localRotation * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(m_localRotation * Quat::AngleAxis(degrees, axis));
    } else {
        SetRotation(Quat::AngleAxis(degrees, axis) * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = Quat::AngleAxis(degrees, axis);
    // The offset from the point is turned first, then the object by the same rotation, so it keeps
    // its facing relative to the point.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 direction = worldPoint - position();
    // Compares the squared distance, so a target closer than about 0.000001 units leaves the
    // rotation as it is.
    if (glm::dot(direction, direction) < 1e-12f) {
        return;
    }
    SetRotation(Quat::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.position(), worldUp);
}

glm::mat4 Transform::localToWorldMatrix() const {
    return WorldMatrix(*this);
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return Vector3(WorldMatrix(*this) * glm::vec4(point, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return Vector3(SafeInverse(WorldMatrix(*this)) * glm::vec4(point, 1.0f));
}

// Applies rotation only, so length is kept. TransformVector also applies scale, and TransformPoint
// adds the position through w = 1.
Vector3 Transform::TransformDirection(const Vector3& direction) const {
    return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return glm::inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    return Vector3(WorldMatrix(*this) * glm::vec4(vector, 0.0f));
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    return Vector3(SafeInverse(WorldMatrix(*this)) * glm::vec4(vector, 0.0f));
}

// Drops only the parent's pointer; the child's m_parent is left for SetParent to update.
void Transform::RemoveChild(Transform& child) {
    m_children.erase(std::remove(m_children.begin(), m_children.end(), &child), m_children.end());
}

// Position and angles are written in world space but scale is local, and it is left out when it is
// exactly one.
void Transform::WriteState(nlohmann::json& out) const {
    const Vector3 p = position();
    const Vector3 e = eulerAngles();
    out["position"] = {p.x, p.y, p.z};
    out["eulerAngles"] = {e.x, e.y, e.z};
    if (m_localScale != Vec3::one) {
        out["localScale"] = {m_localScale.x, m_localScale.y, m_localScale.z};
    }
}

}  // namespace sky
