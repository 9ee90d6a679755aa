#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"

namespace sky {

enum class Space { World, Self };

// Position, rotation and scale of an object, relative to its parent. World values are derived from the
// chain of parents on demand. Euler angles are degrees (Z, then X, then Y) and read back in [0, 360).
class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;

    // --- local pose ---
    const Vector3& localPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& position) {
        m_localPosition = position;
        Touch();
    }
    const Quaternion& localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    const Vector3& localScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& scale) {
        m_localScale = scale;
        Touch();
    }

    // --- world pose ---
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    void SetForward(const Vector3& direction);

    // --- hierarchy ---
    // A const transform hands out its parent and children as const.
    // Grows whenever this transform's place in the world may have changed: a change to it or to any
    // parent, or a new parent. Equal stamps mean an unchanged world pose, so a follower (a static
    // collider) may skip the matrices.
    std::uint64_t poseStamp() const;
    // The physics world counts the colliders it follows on and below each transform. While a
    // transform has any, a change of its pose (or its object's layer) puts it on its world's list of
    // moved transforms, which the physics takes, so it looks only at what moved.
    void AddFollowers(int count);
    std::uint32_t followers() const { return m_followers; }

    Transform* parent() { return m_parent; }
    const Transform* parent() const { return m_parent; }
    // `worldPositionStays` keeps the world pose; otherwise the local values are kept as they are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void DetachChildren();
    Transform& root();
    int childCount() const { return static_cast<int>(m_children.size()); }
    // Null when the index is out of range.
    Transform* GetChild(int index);
    const Transform* GetChild(int index) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path);
    const Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // True when this is `ancestor` or lies below it.
    bool IsChildOf(const Transform& ancestor) const;
    const std::vector<Transform*>& children() { return m_children; }
    std::span<const Transform* const> children() const { return m_children; }

    // --- moves ---
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up);

    // --- space conversions ---
    // Local space to world space, scale included.
    glm::mat4 localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    std::string TypeName() const override { return "Transform"; }
    void WriteState(nlohmann::json& out) const override;

private:
    friend class GameObject;
    friend class World;
    void RemoveChild(Transform& child);
    Transform* FindChild(std::string_view path) const;

    Vector3 m_localPosition{0.0f};
    Quaternion m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 m_localScale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    // When this transform's own values or parent last changed, on one clock for all transforms.
    std::uint64_t m_changed = 0;
    std::uint32_t m_followers = 0;
    // Its place on the world's list of moved transforms; -1 when it is not on it.
    std::int32_t m_movedSlot = -1;

    void Touch() {
        Stamp();
        if (m_followers != 0 && m_movedSlot < 0) {
            MarkMoved();
        }
    }
    void Stamp();
    void MarkMoved();
};

}  // namespace sky
