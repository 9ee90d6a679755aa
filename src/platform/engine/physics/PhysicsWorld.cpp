/*
 * Mirrors colliders, rigid bodies and joints into a Bullet world, steps it and turns its contacts
 * into enter and exit callbacks. Registration and setters mark nodes dirty; Flush later rebuilds
 * attachment, colliders, bodies and joints in that order, because later stages use the results of
 * earlier ones. A step runs PreStep (transforms into Bullet), the Bullet step, PostStep (poses
 * back), DetectContacts (manifolds into the pair map), then callbacks. A solid collider under a
 * body becomes a child of that body's compound shape; triggers, controllers and free-standing
 * colliders have their own collision object. Replaced shapes wait in retiredShapes until nothing
 * points at them.
 */
#include "platform/engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/CharacterJoint.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/HingeJoint.h"
#include "platform/engine/physics/PhysicsInternal.h"
#include "platform/engine/physics/Rigidbody.h"

namespace sky {

using namespace physics_detail;

namespace {

// Contacts closer than this count as touching for collisions; resting contacts hover around zero.
constexpr float kCollisionSlop = 0.01f;

float MaxComponent(const Vector3& v) {
    return std::max({v.x, v.y, v.z});
}

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The key is the same for (a, b) and (b, a), because Bullet may list two colliders in either
// order. DetectContacts uses it to find the state of a pair from earlier steps.
std::uint64_t PairKeyOf(const Collider& a, const Collider& b) {
    // Instance ids are unique for the life of the process; fold both into one key.
    std::uint64_t x = a.instanceId();
    std::uint64_t y = b.instanceId();
    if (x > y) {
        std::swap(x, y);
    }
    return x * 0x9E3779B97F4A7C15ull ^ (y + 0x632BE59BD9B4E019ull + (x << 6) + (x >> 2));
}

// Exact, order-free key for ignoredPairs: ids 9 and 4 give (4, 9) whichever comes first.
// std::minmax yields references, and the declared return type copies the ids out of them before
// they go away.
std::pair<std::uint64_t, std::uint64_t> IdPair(const Collider& a, const Collider& b) {
    return std::minmax(a.instanceId(), b.instanceId());
}

// Bullet transforms carry no scale, so scale is worked into the shapes and pivots instead.
btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// World pose of a collider's shape: its object's pose moved by the scaled centre.
btTransform ColliderPose(const Collider& collider, const ColliderShape& shape) {
    const Transform& t = collider.transform();
    // An upright shape takes the identity rotation (w comes first), so it stays vertical however
    // its object is turned.
    const Quaternion rotation = shape.upright ? Quaternion(1.0f, 0.0f, 0.0f, 0.0f) : t.rotation();
    // The centre is scaled in local space and then rotated. With centre (0, 1, 0), scale (1, 2, 1)
    // and no rotation the shape sits 2 units above the object.
    const Vector3 offset = rotation * (shape.center * t.lossyScale());
    return btTransform(ToBt(rotation), ToBt(t.position() + offset));
}

// Damping that removes the same share of velocity per step as the engine's drag (v / (1 + drag * dt)).
float DampingFor(float drag, float step) {
    // Without drag nothing is damped, and a zero step must not reach the division below.
    if (drag <= 0.0f || step <= 0.0f) {
        return 0.0f;
    }
    // Bullet multiplies velocity by (1 - damping) to the power of the step, so the wanted per-step
    // factor is raised to 1 / step. With drag 1 and step 0.02, keep is 0.9804, its 50th power is
    // about 0.37 and the damping about 0.63; Bullet's 0.37 to the power 0.02 gives 0.9804 again.
    // The result depends on the step length, which is why Simulate marks the bodies dirty when
    // that changes.
    const float keep = 1.0f / (1.0f + drag * step);
    return std::clamp(1.0f - std::pow(keep, 1.0f / step), 0.0f, 1.0f);
}

struct Receiver {
    std::vector<std::shared_ptr<Component>> components;
};

// Calls `hook` on every behaviour of the collider's object and, when its body sits on another object,
// of the body's object. Behaviours get contacts even while disabled (they may enable themselves).
template <class F>
void Deliver(Collider& self, F&& hook) {
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    // The second slot is filled only for a body on a different object, so a collider that shares
    // its object with the body is not told twice.
    if (Rigidbody* body = self.attachedRigidbody(); body != nullptr && &body->gameObject() != objects[0]) {
        objects[1] = &body->gameObject();
    }
    for (GameObject* object : objects) {
        // Tested per object just before its turn, since a hook on the first object may have
        // destroyed or deactivated the second.
        if (object == nullptr || object->destroyed() || !object->activeInHierarchy()) {
            continue;
        }
        // A copy, because a hook may add or remove components while this loop runs. The shared
        // pointers also keep the components alive until the loop is done.
        const std::vector<std::shared_ptr<Component>> components = object->components();
        for (const auto& component : components) {
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            // A component destroyed by an earlier hook is still in the copied list and has to be
            // skipped here.
            if (behaviour == nullptr || behaviour->destroyed()) {
                continue;
            }
            // Caught per behaviour, so one throwing handler neither stops the remaining handlers
            // nor unwinds out of the step.
            try {
                hook(*behaviour);
            } catch (...) {
                object->world().ReportException(*behaviour, "a physics callback", std::current_exception());
            }
        }
    }
}

}  // namespace

// True for a collider whose shape belongs in its body's compound rather than in an object of its
// own. The answer follows the collider's present settings, so it can differ from what the compound
// holds until the next rebuild; childIndex records the latter.
bool ColliderNode::isSolidPart() const {
    return body != nullptr && !collider->isTrigger() && !collider->isController();
}

// ---------------------------------------------------------------------------------------------------
// Impl

PhysicsWorld::Impl::Impl(App& owner) : app(owner) {
    filter.impl = this;
    // With a callback installed, Bullet asks it instead of comparing groups and masks. The filter
    // needs its impl pointer before the first object is added.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(gravity));
    // Static colliders do not move unless we move them, and then we update their boxes ourselves.
    world.setForceUpdateAllAabbs(false);
    // One 32-bit row per layer with the bits set: layers collide until IgnoreLayerCollision clears
    // a bit.
    std::fill(std::begin(layerCollides), std::end(layerCollides), ~0u);
    reparented = app.world().reparented.Subscribe([this](GameObject& object) { MarkAttachBelow(object); });
}

PhysicsWorld::Impl::~Impl() {
    // Constraints refer to bodies, so they leave the world first. The components can outlive this
    // object, so their node and world pointers are cleared as well.
    for (auto& joint : joints) {
        if (joint->constraint) {
            world.removeConstraint(joint->constraint.get());
        }
        joint->joint->m_node = nullptr;
        joint->joint->m_world = nullptr;
    }
    for (auto& body : bodies) {
        RemoveBody(*body);
        body->rigidbody->m_node = nullptr;
        body->rigidbody->m_world = nullptr;
    }
    for (auto& node : colliders) {
        RemoveObject(*node);
        node->collider->m_node = nullptr;
        node->collider->m_world = nullptr;
    }
}

void PhysicsWorld::Impl::AddObject(ColliderNode& node) {
    // Doing nothing for a node already in the world, or for one without an object (a solid part,
    // or a collider with no usable shape), lets callers add without checking.
    if (node.inWorld || !node.object) {
        return;
    }
    // Whether it moves is written into its broadphase group, where the pair filter reads it first.
    const bool moves = node.body != nullptr || node.controller;
    // The group is stored in the broadphase proxy made by this call. A node that gains or loses
    // its body therefore has to be removed and added again, which RebuildCollider does.
    world.addCollisionObject(node.object.get(), btBroadphaseProxy::DefaultFilter | (moves ? kMovesGroup : 0),
                             btBroadphaseProxy::AllFilter);
    node.inWorld = true;
}

void PhysicsWorld::Impl::RemoveObject(ColliderNode& node) {
    if (!node.inWorld) {
        return;
    }
    // Bullet also drops the object's proxy, its overlapping pairs and their cached contacts here.
    // The collision object itself stays with the node and can be added again.
    world.removeCollisionObject(node.object.get());
    node.inWorld = false;
}

void PhysicsWorld::Impl::AddBody(BodyNode& node) {
    if (node.inWorld || !node.body) {
        return;
    }
    world.addRigidBody(node.body.get(), btBroadphaseProxy::DefaultFilter | kMovesGroup,
                       btBroadphaseProxy::AllFilter);
    node.inWorld = true;
    // Added after the world set its gravity, so a body without gravity stays without.
    node.body->setGravity(node.rigidbody->useGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::RemoveBody(BodyNode& node) {
    if (!node.inWorld) {
        return;
    }
    world.removeRigidBody(node.body.get());
    node.inWorld = false;
}

void PhysicsWorld::Impl::Refresh(const Collider& collider) {
    // Re-adding an object makes the broadphase ask the filter again about every pair it is in.
    ColliderNode* node = collider.m_node;
    // A collider that is not registered has no pairs to ask about; it meets the filter when it is
    // added.
    if (node == nullptr) {
        return;
    }
    // A solid part has no object of its own. In that case the whole body is re-added, which also
    // asks again about the pairs of its other parts.
    if (node->inWorld) {
        RemoveObject(*node);
        AddObject(*node);
    } else if (node->body != nullptr && node->body->inWorld) {
        RemoveBody(*node->body);
        AddBody(*node->body);
    }
}

BodyNode* PhysicsWorld::Impl::FindBody(const Collider& collider) const {
    // The search starts at the collider's own object and climbs, so the nearest registered body
    // wins. A Rigidbody without a node is passed over and the climb goes on to its parents.
    for (const Transform* t = &collider.transform(); t != nullptr; t = t->parent()) {
        if (const Rigidbody* body = t->gameObject().GetComponent<Rigidbody>();
            body != nullptr && body->m_node != nullptr) {
            return body->m_node;
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::MarkAttach(ColliderNode& node) {
    // The flag keeps a node from being listed twice. The list holds raw pointers, so Remove has to
    // take a node out before freeing it.
    if (!node.attachPending) {
        node.attachPending = true;
        attachPending.push_back(&node);
    }
}

void PhysicsWorld::Impl::MarkAttachBelow(GameObject& object) {
    // The lambda receives itself as an argument, as it has no name to call inside its own body. It
    // also descends below nested bodies; FindBody settles later which body each collider belongs
    // to.
    const auto visit = [this](GameObject& o, const auto& self) -> void {
        for (const auto& component : o.components()) {
            if (auto* collider = dynamic_cast<Collider*>(component.get());
                collider != nullptr && collider->m_node != nullptr) {
                MarkAttach(*collider->m_node);
            }
        }
        for (Transform* child : o.transform().children()) {
            self(child->gameObject(), self);
        }
    };
    visit(object, visit);
}

void PhysicsWorld::Impl::Reattach() {
    // In the order of the collider list, so bodies take their members in the same order whatever
    // marked them.
    std::vector<ColliderNode*> pending;
    // Taking the list by swap leaves the member empty, ready for marks made later.
    pending.swap(attachPending);
    std::sort(pending.begin(), pending.end(),
              [](const ColliderNode* a, const ColliderNode* b) { return a->listIndex < b->listIndex; });
    for (ColliderNode* node : pending) {
        node->attachPending = false;
        BodyNode* wanted = FindBody(*node->collider);
        // Being marked does not mean the owner changed; stopping here spares both bodies and the
        // shape a rebuild.
        if (wanted == node->body) {
            continue;
        }
        if (node->body != nullptr) {
            auto& members = node->body->members;
            members.erase(std::remove(members.begin(), members.end(), node), members.end());
            // The old body's compound still contains this collider's shape and has to be built
            // again without it.
            node->body->dirty = true;
        }
        node->body = wanted;
        if (wanted != nullptr) {
            wanted->members.push_back(node);
            wanted->dirty = true;
        }
        // Joining or leaving a body switches the collider between a compound child and an object
        // of its own, and that switch is made in RebuildCollider.
        node->shapeDirty = true;
    }
}

// Forgets the collider's pairs without an exit event, since Simulate makes exits from the entries
// it finds in the map. Erasing returns the next iterator, so the loop advances by hand only when
// it keeps an entry.
void PhysicsWorld::Impl::DropPairsOf(const Collider& collider) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.a == &collider || it->second.b == &collider) {
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
}

void PhysicsWorld::Impl::DropJointsOf(const BodyNode& body) {
    for (auto& joint : joints) {
        if (joint->a == &body || joint->b == &body) {
            // The constraint refers to the Bullet body that is about to go, so it must leave the
            // world and be freed first.
            if (joint->constraint) {
                world.removeConstraint(joint->constraint.get());
                joint->constraint.reset();
            }
            joint->a = nullptr;
            joint->b = nullptr;
            // The joint itself stays registered. Flush tries to build it again, and it remains
            // without a constraint while a body it needs is missing.
            joint->dirty = true;
        }
    }
}

namespace {

// Builds the Bullet shape with the object's scale baked in. Sizes have a floor of kTiny, so a zero
// scale or size does not give a degenerate shape. A mesh also fills the node's arrays, which must
// live as long as the shape.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape, const Vector3& lossyScale,
                                            ColliderNode& node) {
    const Vector3 scale = Abs(lossyScale);
    constexpr float kTiny = 1e-4f;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            // Bullet takes half extents: size (2, 1, 1) with scale (1, 3, 1) gives (1, 1.5, 0.5).
            const Vector3 half = glm::max(Abs(shape.size) * 0.5f * scale, Vector3(kTiny));
            return std::make_unique<btBoxShape>(ToBt(half));
        }
        // A Bullet sphere has one radius, so under uneven scale the largest axis decides: radius
        // 0.5 with scale (1, 2, 1) becomes 1.
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(std::fabs(shape.radius) * MaxComponent(scale), kTiny));
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(shape.direction, 0, 2);
            // The two axes across the capsule, found by wrapping round: for axis 1 they are 2 and
            // 0. The larger scale sets the radius.
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::max(std::fabs(shape.radius) * across, kTiny);
            // Here height includes both caps, while Bullet wants the distance between the cap
            // centres. Height 2 with radius 0.5 leaves 1; height 0.5 with radius 0.5 would be
            // negative and becomes 0, which is a plain sphere.
            const float cylinder = std::max(std::fabs(shape.height) * scale[axis] - 2.0f * radius, 0.0f);
            if (axis == 0) {
                return std::make_unique<btCapsuleShapeX>(radius, cylinder);
            }
            if (axis == 2) {
                return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            }
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
        case ColliderShape::Kind::Mesh: {
            // Without a single whole triangle there is nothing to build. The null result leaves
            // the collider registered but out of the world.
            if (shape.vertices == nullptr || shape.indices == nullptr || shape.indices->size() < 3) {
                return nullptr;
            }
            // Bullet reads mesh data through the pointers given to it and keeps no copy, so the
            // scaled vertices and the indices are stored in the node.
            node.meshVertices.clear();
            node.meshVertices.reserve(shape.vertices->size() * 3);
            for (const Vector3& v : *shape.vertices) {
                const Vector3 s = v * scale;
                node.meshVertices.insert(node.meshVertices.end(), {s.x, s.y, s.z});
            }
            node.meshIndices = *shape.indices;
            const int triangles = static_cast<int>(node.meshIndices.size() / 3);
            node.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                triangles, node.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(shape.vertices->size()), node.meshVertices.data(),
                static_cast<int>(3 * sizeof(btScalar)));
            // The bounding tree is built from the arrays inside this constructor, so they must be
            // filled by now and must not change or be reallocated afterwards.
            return std::make_unique<btBvhTriangleMeshShape>(node.meshArray.get(), true);
        }
    }
    return nullptr;
}

}  // namespace

// Brings one collider's shape and collision object in line with its component. It runs in Flush
// for changed colliders and from FollowCollider when the scale differs, and it leaves the body's
// compound to RebuildBody.
void PhysicsWorld::Impl::RebuildCollider(ColliderNode& node) {
    node.shapeDirty = false;
    Collider& collider = *node.collider;
    const ColliderShape description = collider.shape();
    const Transform& t = collider.transform();
    RemoveObject(node);
    // A compound may still point at this shape until its body is rebuilt, so it is parked rather
    // than freed.
    if (node.shape) {
        retiredShapes.push_back(std::move(node.shape));
    }
    // A mesh's arrays are referenced by its old shape; keep them with it until the flush ends.
    std::unique_ptr<btTriangleIndexVertexArray> oldArray = std::move(node.meshArray);
    // Moving a vector hands over its buffer, so the addresses that the old mesh shape holds remain
    // valid.
    std::vector<btScalar> oldVertices = std::move(node.meshVertices);
    std::vector<int> oldIndices = std::move(node.meshIndices);
    node.shape = MakeShape(description, t.lossyScale(), node);
    if (oldArray) {
        // The old shape still points at the old arrays; they are retired with it.
        struct RetiredMesh final : btEmptyShape {
            // Deriving from btEmptyShape lets these arrays sit in the shape list and be freed by
            // the same clear().
            std::unique_ptr<btTriangleIndexVertexArray> array;
            std::vector<btScalar> vertices;
            std::vector<int> indices;
        };
        auto retired = std::make_unique<RetiredMesh>();
        retired->array = std::move(oldArray);
        retired->vertices = std::move(oldVertices);
        retired->indices = std::move(oldIndices);
        retiredShapes.push_back(std::move(retired));
    }
    node.lastScale = t.lossyScale();
    node.lastLayer = collider.gameObject().layer();
    // A childIndex of 0 or more catches a collider that has just stopped being solid, for example
    // by becoming a trigger: the compound still contains its old shape.
    if (node.body != nullptr && (node.isSolidPart() || node.childIndex >= 0)) {
        // The body's shape holds (or must now hold) this collider's shape.
        node.body->dirty = true;
        structureDirty = true;
    }
    if (node.isSolidPart() || !node.shape) {
        // A solid part collides through its body, and a collider without a shape not at all.
        // RemoveObject above has already taken the object out of the world, so it can be freed.
        node.object.reset();
        return;
    }
    if (!node.object) {
        node.object = std::make_unique<btCollisionObject>();
        // The index tells Resolve, ViewOf and Moves which node type the user pointer has; they
        // cast on the strength of it alone.
        node.object->setUserIndex(kColliderObject);
        node.object->setUserPointer(&node);
    }
    btCollisionObject& object = *node.object;
    object.setCollisionShape(node.shape.get());
    const btTransform pose = ColliderPose(collider, description);
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    node.lastPosition = t.position();
    node.lastRotation = t.rotation();
    // The object is reused across rebuilds, so flags of its former role are cleared first.
    // Otherwise a trigger turned solid would go on letting bodies through.
    int flags = object.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (collider.isTrigger()) {
        // Triggers stay awake so their pairs are checked even against sleeping bodies.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object.setCollisionFlags(flags);
        object.forceActivationState(DISABLE_DEACTIVATION);
    } else if (collider.isController() || node.moved) {
        object.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        object.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Bullet skips the contact test when neither side is active, so a sleeping static costs
        // nothing against sleeping bodies.
        object.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        object.forceActivationState(ISLAND_SLEEPING);
    }
    AddObject(node);
}

// Copies the Rigidbody's settings to the Bullet body. It needs parts, compound and world pose to
// be current, since inertia comes from the shapes and the world inertia tensor from the rotation.
void PhysicsWorld::Impl::ApplyBodySettings(BodyNode& node) {
    const Rigidbody& rb = *node.rigidbody;
    btRigidBody& body = *node.body;
    const bool kinematic = rb.isKinematic();
    // Bullet reads zero mass as immovable, which is what a kinematic body needs. A dynamic body
    // gets a small floor so that it cannot become immovable by a mass of 0.
    const float mass = kinematic ? 0.0f : std::max(rb.mass(), 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (node.parts.empty()) {
            // With no shape to measure, a made-up inertia keeps the body able to turn; Bullet
            // treats zero inertia as no rotation at all.
            inertia = btVector3(1, 1, 1) * mass * 0.1f;
        } else if (node.parts.size() == 1) {
            // A compound estimates inertia from its bounding box, so a lone part is asked
            // directly. A sphere of mass 2 and radius 0.5 gives 0.2 this way, against about 0.33
            // for its box.
            node.parts.front()->shape->calculateLocalInertia(mass, inertia);
        } else {
            node.compound->calculateLocalInertia(mass, inertia);
        }
    }
    body.setMassProps(mass, inertia);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
        // Drops whatever speed the body had while it was dynamic.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        // A body that was kinematic until now must be able to sleep again. The force variant is
        // needed because Bullet's plain setter leaves DISABLE_DEACTIVATION in place.
        if (body.getActivationState() == DISABLE_DEACTIVATION) {
            body.forceActivationState(ACTIVE_TAG);
        }
    }
    // The flag stops Bullet from writing the world's gravity into this body when it is added or
    // when the world's gravity changes.
    body.setFlags(rb.useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
    body.setDamping(DampingFor(rb.drag(), fixedStep), DampingFor(rb.angularDrag(), fixedStep));
    const RigidbodyConstraints c = rb.constraints();
    // A factor of 0 removes that axis from what forces and impulses do to the velocity; 1 leaves
    // it alone.
    body.setLinearFactor(btVector3(HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                   HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                   HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                    HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                    HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    // Applies the new inertia at the body's present rotation, so the world pose has to be set
    // before this method runs.
    body.updateInertiaTensor();
}

// Builds the body's compound from its members and re-adds the body. The btRigidBody is made once
// and reused, so constraints that refer to it survive a rebuild.
void PhysicsWorld::Impl::RebuildBody(BodyNode& node) {
    node.dirty = false;
    Rigidbody& rb = *node.rigidbody;
    const Transform& t = rb.transform();
    const btTransform pose = PoseOf(t);
    bool wasSleeping = false;
    if (!node.body) {
        node.compound = std::make_unique<btCompoundShape>(false);
        // The mass and inertia given here only get the body constructed; ApplyBodySettings
        // replaces them before it enters the world.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, node.compound.get(), btVector3(1, 1, 1));
        node.body = std::make_unique<btRigidBody>(info);
        node.body->setUserIndex(kBodyObject);
        node.body->setUserPointer(&node);
        // Velocities kept on the component, such as those saved when the body was last removed,
        // carry over to the new Bullet body.
        node.body->setLinearVelocity(ToBt(rb.m_velocity));
        node.body->setAngularVelocity(ToBt(rb.m_angularVelocity));
        // Bodies sleep after about a second at rest, as players expect of dropped items.
        node.body->setSleepingThresholds(0.2f, 0.2f);
    } else {
        // Remembered so that rebuilding a resting dynamic body, for instance after a setting
        // changed, does not wake it.
        wasSleeping = node.body->getActivationState() == ISLAND_SLEEPING;
        RemoveBody(node);
        // The Bullet body points at the old compound until setCollisionShape below, so it is
        // retired instead of freed.
        retiredShapes.push_back(std::move(node.compound));
        node.compound = std::make_unique<btCompoundShape>(false);
    }
    node.parts.clear();
    const btTransform inverse = pose.inverse();
    for (ColliderNode* member : node.members) {
        // Reset before the checks, so a member that is left out does not keep the index of an
        // earlier compound.
        member->childIndex = -1;
        if (!member->isSolidPart() || !member->shape) {
            continue;
        }
        const ColliderShape description = member->collider->shape();
        if (description.kind == ColliderShape::Kind::Mesh && !rb.isKinematic()) {
            // Bullet cannot give a triangle mesh mass; as in the engine the game was designed for, only
            // kinematic bodies carry one.
            Debug::LogError(fmt::format("MeshCollider on \"{}\" is left out of its non-kinematic Rigidbody",
                                        member->collider->gameObject().name()));
            continue;
        }
        // The index in parts equals the child index in the compound. Resolve relies on this to
        // turn a contact's part number back into a collider, so both lists must grow together.
        member->childIndex = static_cast<int>(node.parts.size());
        node.parts.push_back(member);
        // Children are placed relative to the body: with no rotation, a body at x = 10 and a
        // collider at x = 12 give a child at x = 2.
        node.compound->addChildShape(inverse * ColliderPose(*member->collider, description),
                                     member->shape.get());
    }
    node.body->setCollisionShape(node.compound.get());
    node.body->setWorldTransform(pose);
    node.body->setInterpolationWorldTransform(pose);
    node.lastPosition = t.position();
    node.lastRotation = t.rotation();
    node.lastLayer = rb.gameObject().layer();
    // Settings go in before the body is added, because Bullet sorts bodies into static and moving
    // by their flags at that moment.
    ApplyBodySettings(node);
    AddBody(node);
    if (!wasSleeping || rb.isKinematic()) {
        node.body->activate(true);
    }
}

// Replaces the joint's constraint with one for the bodies as they stand now. On an early return
// the node has no constraint, and Flush tries again the next time it has work.
void PhysicsWorld::Impl::RebuildJoint(JointNode& node) {
    node.dirty = false;
    if (node.constraint) {
        world.removeConstraint(node.constraint.get());
        node.constraint.reset();
    }
    node.a = nullptr;
    node.b = nullptr;
    Joint& joint = *node.joint;
    Rigidbody* own = joint.gameObject().GetComponent<Rigidbody>();
    if (own == nullptr || own->m_node == nullptr || !own->m_node->body) {
        return;
    }
    BodyNode* a = own->m_node;
    BodyNode* b = nullptr;
    if (Rigidbody* other = joint.connectedBody()) {
        // The connected body must be built already, and a body cannot be joined to itself.
        if (other->m_node == nullptr || !other->m_node->body || other->m_node == a) {
            return;
        }
        b = other->m_node;
    }
    const Transform& t = joint.transform();
    const btTransform poseA = a->body->getWorldTransform();
    // The anchor is in the object's scaled local space and Bullet bodies have no scale, so it is
    // applied here.
    const btVector3 pivotA = ToBt(joint.anchor() * t.lossyScale());
    // A zero axis cannot be normalised, so the joint falls back to the object's right axis.
    const Vector3 axisLocal = glm::length(joint.axis()) > 1e-6f ? glm::normalize(joint.axis()) : Vec3::right;
    const btVector3 axisA = ToBt(axisLocal);
    // With no connected body the second side is the world itself, whose pose is the identity.
    const btTransform poseB = b != nullptr ? b->body->getWorldTransform() : btTransform::getIdentity();
    // Takes points from A's space to B's through the present world poses. Both sides thus describe
    // the same anchor and axis, and adding the joint does not pull the bodies together.
    const btTransform aToB = poseB.inverse() * poseA;

    if (const auto* hinge = dynamic_cast<const HingeJoint*>(&joint)) {
        const btVector3 pivotB = aToB * pivotA;
        const btVector3 axisB = aToB.getBasis() * axisA;
        std::unique_ptr<btHingeConstraint> c;
        if (b != nullptr) {
            c = std::make_unique<btHingeConstraint>(*a->body, *b->body, pivotA, pivotB, axisA, axisB);
        } else {
            c = std::make_unique<btHingeConstraint>(*a->body, pivotA, axisA);
        }
        if (hinge->useLimits()) {
            c->setLimit(glm::radians(hinge->limits().min), glm::radians(hinge->limits().max));
        }
        node.constraint = std::move(c);
    } else if (const auto* character = dynamic_cast<const CharacterJoint*>(&joint)) {
        // Bullet twists about the frame's X axis and swings about its Y and Z axes.
        Vector3 swing = character->swingAxis();
        // Removes the part of the swing axis that lies along the twist axis, leaving the two
        // perpendicular: twist (1, 0, 0) and swing (1, 1, 0) give (0, 1, 0).
        swing -= axisLocal * glm::dot(swing, axisLocal);
        // The swing axis was zero or parallel to the twist axis. Up takes its place, or forward
        // when the twist axis is itself nearly vertical, so the second projection leaves a usable
        // length.
        if (glm::length(swing) < 1e-6f) {
            swing = std::fabs(axisLocal.y) < 0.9f ? Vec3::up : Vec3::forward;
            swing -= axisLocal * glm::dot(swing, axisLocal);
        }
        swing = glm::normalize(swing);
        const Vector3 third = glm::cross(axisLocal, swing);
        // The constructor takes rows, so the three axes end up as columns: X twist, Y swing, Z
        // their cross product, which makes the frame right-handed.
        btMatrix3x3 basis(axisLocal.x, swing.x, third.x, axisLocal.y, swing.y, third.y, axisLocal.z, swing.z,
                          third.z);
        const btTransform frameA(basis, pivotA);
        // Between two bodies the frames coincide in the present pose, so twist and swing count
        // from the pose at the time of this rebuild.
        const btTransform frameB = aToB * frameA;
        std::unique_ptr<btConeTwistConstraint> c;
        if (b != nullptr) {
            c = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, frameA, frameB);
        } else {
            c = std::make_unique<btConeTwistConstraint>(*a->body, frameA);
        }
        // Bullet has one twist span for both directions, so the larger limit is used: -20 and 70
        // allow 70 degrees either way.
        const float twist =
            std::max(std::fabs(character->lowTwistLimit()), std::fabs(character->highTwistLimit()));
        // Span 1 is about the frame's Z axis, span 2 about its Y (the swing axis).
        c->setLimit(glm::radians(std::max(character->swing2Limit(), 1.0f)),
                    glm::radians(std::max(character->swing1Limit(), 1.0f)),
                    glm::radians(std::max(twist, 1.0f)));
        node.constraint = std::move(c);
    } else {
        // Another kind of joint gets no constraint and leaves a and b null.
        return;
    }
    node.a = a;
    node.b = b;
    // The true turns off collisions between the two linked bodies, whose shapes usually overlap at
    // the joint.
    world.addConstraint(node.constraint.get(), true);
    // A sleeping body would not react to its new constraint.
    a->body->activate(true);
    if (b != nullptr) {
        b->body->activate(true);
    }
}

// Applies pending structural changes in dependency order: owners first, because they decide which
// shapes are solid parts; then shapes, which compounds take in; then bodies, which constraints
// refer to.
void PhysicsWorld::Impl::Flush() {
    if (!structureDirty) {
        return;
    }
    // Cleared before the work, since RebuildCollider may set it again. That costs one extra pass
    // which finds nothing dirty.
    structureDirty = false;
    if (attachDirty) {
        attachDirty = false;
        Reattach();
    }
    for (auto& node : colliders) {
        if (node->shapeDirty) {
            RebuildCollider(*node);
        }
    }
    for (auto& node : bodies) {
        // RebuildCollider marks the owning body dirty, so a changed shape reaches the compound
        // within this same pass.
        if (node->dirty) {
            RebuildBody(*node);
        }
    }
    for (auto& node : joints) {
        // Joints without a constraint are tried again too, as the body they were waiting for may
        // exist now.
        if (node->dirty || !node->constraint) {
            RebuildJoint(*node);
        }
    }
    // By this point the rebuilt objects and compounds point at new shapes, so the old ones can be
    // freed.
    retiredShapes.clear();
}

void PhysicsWorld::Impl::SyncForQuery() {
    // Transforms moved from code are looked for once a frame (and after each step); changes to
    // colliders and bodies are applied at every query.
    Flush();
    const std::int64_t frame = app.clock().frameCount();
    // Both numbers must match: DetectContacts raises stepIndex, so the first query after a step
    // looks at the transforms again even within the same frame.
    if (frame == syncedFrame && stepIndex == syncedStep) {
        return;
    }
    PreStep();
}

// Brings Bullet up to date with the scene, for a step or for queries. Flush goes first, because
// the loops below rely on the bodies having been built.
void PhysicsWorld::Impl::PreStep() {
    Flush();
    syncedFrame = app.clock().frameCount();
    syncedStep = stepIndex;
    for (auto& node : bodies) {
        btRigidBody& body = *node->body;
        const Transform& t = node->rigidbody->transform();
        const int layer = node->rigidbody->gameObject().layer();
        // Layers are checked when a pair is formed, so the body is re-added to have its pairs
        // asked about again.
        if (layer != node->lastLayer) {
            node->lastLayer = layer;
            RemoveBody(*node);
            AddBody(*node);
        }
        // A target pose is used once and takes precedence over the transform. followTarget then
        // tells PostStep to write even a kinematic body's pose back.
        if (node->hasTarget) {
            node->hasTarget = false;
            node->followTarget = true;
            body.setWorldTransform(node->target);
            // Bullet works out a kinematic body's velocity from the gap between its interpolation
            // pose and its world pose, so that gap is left open here. A dynamic body gets both
            // poses and simply jumps.
            if (!node->rigidbody->isKinematic()) {
                body.setInterpolationWorldTransform(node->target);
            }
            body.activate(true);
            world.updateSingleAabb(&body);
            continue;
        }
        const Vector3 position = t.position();
        const Quaternion rotation = t.rotation();
        // Exact comparison works because PostStep stores what the transform reads back, not what
        // was written to it.
        if (position == node->lastPosition && rotation == node->lastRotation) {
            continue;
        }
        // Moved from code: the body follows (kinematic bodies sweep there during the step).
        node->lastPosition = position;
        node->lastRotation = rotation;
        const btTransform pose(ToBt(rotation), ToBt(position));
        body.setWorldTransform(pose);
        if (!node->rigidbody->isKinematic()) {
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
        }
        // Bullet was told not to refresh the boxes of inactive objects, so a moved body's box is
        // updated by hand. Without this, broadphase tests would use its old place.
        world.updateSingleAabb(&body);
    }
    // Only colliders on or below a transform that moved (or whose object changed layer) can need
    // anything; they are taken in the order of the collider list, as a walk over all of them would.
    app.world().TakeMovedTransforms(movedTransforms);
    movedColliders.clear();
    for (Transform* t : movedTransforms) {
        if (t != nullptr) {
            CollectFollowed(*t);
        }
    }
    std::sort(movedColliders.begin(), movedColliders.end(),
              [](const ColliderNode* a, const ColliderNode* b) { return a->listIndex < b->listIndex; });
    // A collider is collected twice when both its own transform and one above it moved. Sorting by
    // the unique listIndex puts such duplicates side by side, as std::unique requires.
    movedColliders.erase(std::unique(movedColliders.begin(), movedColliders.end()), movedColliders.end());
    for (ColliderNode* node : movedColliders) {
        FollowCollider(*node);
    }
    // FollowCollider may have replaced the shapes of scaled colliders; their objects already use
    // the new ones.
    retiredShapes.clear();
}

void PhysicsWorld::Impl::CollectFollowed(Transform& transform) {
    // Returning here skips the children too, so the count has to cover colliders further down and
    // not just those on this object.
    if (transform.followers() == 0) {
        return;
    }
    for (const auto& component : transform.gameObject().components()) {
        if (auto* collider = dynamic_cast<Collider*>(component.get());
            collider != nullptr && collider->m_node != nullptr) {
            movedColliders.push_back(collider->m_node);
        }
    }
    for (Transform* child : transform.children()) {
        CollectFollowed(*child);
    }
}

void PhysicsWorld::Impl::FollowCollider(ColliderNode& node) {
    // Solid parts have no object in the world; they move with their body.
    if (!node.inWorld) {
        return;
    }
    Collider& collider = *node.collider;
    const Transform& t = collider.transform();
    if (collider.gameObject().layer() != node.lastLayer) {
        node.lastLayer = collider.gameObject().layer();
        RemoveObject(node);
        AddObject(node);
    }
    // Most colliders below a moved transform may still stand where they were: an unchanged stamp
    // spares their matrices.
    const std::uint64_t stamp = t.poseStamp();
    if (stamp == node.lastStamp) {
        return;
    }
    node.lastStamp = stamp;
    if (t.lossyScale() != node.lastScale) {
        // A scaled collider (a shrinking zone) gets a new shape; re-adding it re-checks its pairs.
        RebuildCollider(node);
        return;
    }
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    if (position == node.lastPosition && rotation == node.lastRotation) {
        return;
    }
    node.lastPosition = position;
    node.lastRotation = rotation;
    btCollisionObject& object = *node.object;
    // The first move turns a static collider into a kinematic one for good. It also stays active
    // from then on, so that it is tested against sleeping bodies it is pushed into.
    if (!node.moved && object.isStaticObject()) {
        node.moved = true;
        object.setCollisionFlags((object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        object.forceActivationState(DISABLE_DEACTIVATION);
    }
    object.setWorldTransform(ColliderPose(collider, collider.shape()));
    world.updateSingleAabb(&object);
}

void PhysicsWorld::Impl::PostStep() {
    // The list is sorted by depth, so a parent's pose is written before its children's. The other
    // way round, the parent's write would drag along a child that was already placed.
    for (auto& node : bodies) {
        if (!node->inWorld) {
            continue;
        }
        const btRigidBody& body = *node->body;
        const bool moved = node->followTarget;
        node->followTarget = false;
        Transform& t = node->rigidbody->transform();
        // Kinematic bodies are written back only after following a target, since otherwise their
        // transform is the source. Dynamic bodies are normally skipped while asleep.
        if (node->rigidbody->isKinematic() ? !moved : !body.isActive()) {
            // A resting body below a moving one was carried by its parent's transform: put it back.
            if (node->depth == 0 || node->rigidbody->isKinematic() ||
                (t.position() == node->lastPosition && t.rotation() == node->lastRotation)) {
                continue;
            }
        }
        // For an active body this is the new pose. For a sleeping body carried by its parent it is
        // the old resting place, which undoes the carrying.
        const btTransform& pose = body.getWorldTransform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Read back rather than copied from Bullet: going through the parent's transform can
        // change the last digits, and PreStep would take the difference for a move made from code.
        node->lastPosition = t.position();
        node->lastRotation = t.rotation();
    }
}

Collider* PhysicsWorld::Impl::Resolve(const btCollisionObject* object, int part) const {
    if (object == nullptr) {
        return nullptr;
    }
    if (object->getUserIndex() == kColliderObject) {
        return static_cast<ColliderNode*>(object->getUserPointer())->collider;
    }
    if (object->getUserIndex() == kBodyObject) {
        const auto* body = static_cast<BodyNode*>(object->getUserPointer());
        if (body->parts.empty()) {
            return nullptr;
        }
        // Contacts that name no compound child, such as one with index -1, count for the first
        // part.
        if (part < 0 || part >= static_cast<int>(body->parts.size())) {
            part = 0;
        }
        return body->parts[static_cast<size_t>(part)]->collider;
    }
    return nullptr;
}

bool PhysicsWorld::Impl::Ignored(const Collider& a, const Collider& b) const {
    // The empty test spares the key and the lookup when no pairs are ignored.
    return !ignoredPairs.empty() && ignoredPairs.count(IdPair(a, b)) != 0;
}

namespace {

// One description for both kinds of collision object. A body's view leaves collider null, while a
// collider's view may have a body too, as with a trigger mounted on one.
struct ObjectView {
    const ColliderNode* collider = nullptr;
    const BodyNode* body = nullptr;
    GameObject* object = nullptr;
    bool trigger = false;
    bool controller = false;
    bool dynamic = false;
    int layer = 0;
};

ObjectView ViewOf(const btCollisionObject* object) {
    ObjectView view;
    if (object->getUserIndex() == kColliderObject) {
        view.collider = static_cast<const ColliderNode*>(object->getUserPointer());
        view.body = view.collider->body;
        view.object = &view.collider->collider->gameObject();
        view.trigger = view.collider->collider->isTrigger();
        view.controller = view.collider->collider->isController();
    } else if (object->getUserIndex() == kBodyObject) {
        view.body = static_cast<const BodyNode*>(object->getUserPointer());
        view.object = &view.body->rigidbody->gameObject();
        // Only a body's own object can be dynamic; a trigger or controller below a dynamic body
        // does not count as such.
        view.dynamic = !view.body->rigidbody->isKinematic();
    }
    if (view.object != nullptr) {
        view.layer = view.object->layer();
    }
    return view;
}

// Whether an object moves as a body or a controller, from its node alone.
bool Moves(const btCollisionObject* object) {
    if (object->getUserIndex() == kColliderObject) {
        const auto* node = static_cast<const ColliderNode*>(object->getUserPointer());
        return node->body != nullptr || node->controller;
    }
    return object->getUserIndex() == kBodyObject;
}

}  // namespace

// Decides whether two objects may form a pair. Bullet asks when their boxes begin to overlap, so a
// change to anything tested here takes effect on existing pairs once an object is re-added.
bool PhysicsWorld::Impl::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    // Two things of which neither moves never meet; most pairs the broadphase offers (a large trigger
    // against the map's statics) end here, before their objects are looked at.
    if (!Moves(a) && !Moves(b)) {
        return false;
    }
    const ObjectView va = ViewOf(a);
    const ObjectView vb = ViewOf(b);
    if (va.object == nullptr || vb.object == nullptr || va.object == vb.object) {
        return false;
    }
    // Keeps a trigger mounted on a body from reporting that same body.
    if (va.body != nullptr && va.body == vb.body) {
        return false;
    }
    if (!LayersCollide(va.layer, vb.layer)) {
        return false;
    }
    const bool movesA = va.body != nullptr || va.controller;
    const bool movesB = vb.body != nullptr || vb.controller;
    if (!movesA && !movesB) {
        return false;
    }
    if (!va.trigger && !vb.trigger && !va.dynamic && !vb.dynamic) {
        // Kinematic things, controllers and statics pass through each other.
        return false;
    }
    // Ignoring works between colliders, but a pair joins whole objects. It is refused when every
    // combination of parts is ignored: a body with two parts, one of them ignored, still pairs.
    if (!ignoredPairs.empty()) {
        const auto collidersOf = [](const ObjectView& v) {
            std::vector<const Collider*> out;
            if (v.collider != nullptr) {
                out.push_back(v.collider->collider);
            } else {
                for (const ColliderNode* part : v.body->parts) {
                    out.push_back(part->collider);
                }
            }
            return out;
        };
        const auto listA = collidersOf(va);
        const auto listB = collidersOf(vb);
        bool any = false;
        for (const Collider* x : listA) {
            for (const Collider* y : listB) {
                if (!Ignored(*x, *y)) {
                    return true;
                }
                any = true;
            }
        }
        // If one side is a body without parts, no combination was looked at and the pair is
        // allowed.
        return !any;
    }
    return true;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    // Neither side moves: no pair, decided from the proxies the broadphase already holds.
    if (((proxy0->m_collisionFilterGroup | proxy1->m_collisionFilterGroup) & kMovesGroup) == 0) {
        return false;
    }
    // The client object of a proxy is the collision object it was created for.
    return impl->ShouldPair(static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                            static_cast<const btCollisionObject*>(proxy1->m_clientObject));
}

bool PhysicsWorld::Impl::Accepts(const Collider& collider, int layerMask,
                                 QueryTriggerInteraction triggers) const {
    // The shift binds tighter than the &, so this reads the layer's bit: mask 5 accepts layers 0
    // and 2 and refuses layer 1.
    if ((layerMask >> collider.gameObject().layer() & 1) == 0) {
        return false;
    }
    if (collider.isTrigger()) {
        // Collide lets triggers in whatever the world setting says, Ignore keeps them out, and
        // UseGlobal follows queriesHitTriggers.
        const bool hit = triggers == QueryTriggerInteraction::Collide ||
                         (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
        return hit;
    }
    return true;
}

// Folds Bullet's contact points into the pair map. A pair is new when entered equals the current
// step and over when seen falls behind it; Simulate reads both after this returns.
void PhysicsWorld::Impl::DetectContacts() {
    // Raised before the loop, so pairs found below carry the number that Simulate compares with.
    ++stepIndex;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* objectA = manifold->getBody0();
        const btCollisionObject* objectB = manifold->getBody1();
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Bullet keeps points for shapes that are merely close. A gap of 0.005 passes here as
            // a collision, but the stricter trigger test below refuses it.
            if (point.getDistance() > kCollisionSlop) {
                continue;
            }
            Collider* a = Resolve(objectA, point.m_index0);
            Collider* b = Resolve(objectB, point.m_index1);
            if (a == nullptr || b == nullptr || a == b) {
                continue;
            }
            const bool trigger = a->isTrigger() || b->isTrigger();
            if (trigger ? point.getDistance() > 0.0f : (a->isController() || b->isController())) {
                // Triggers touch only when the shapes overlap; controllers report through their hook.
                continue;
            }
            // A trigger contact and a solid contact of the same two colliders are different pairs.
            PairState& state = pairs[PairKeyOf(*a, *b) + (trigger ? 0x5851F42D4C957F2Dull : 0)];
            if (state.a == nullptr) {
                state.a = a;
                state.b = b;
                state.trigger = trigger;
                state.entered = stepIndex;
            }
            // Refreshed at each accepted contact; a pair that misses one step is reported as
            // ended.
            state.seen = stepIndex;
            // Contact details are gathered in the step the pair begins, since the enter event is
            // what carries them. Several manifolds of one pair add to the same list.
            if (state.entered == stepIndex && !trigger) {
                ContactPoint contact;
                contact.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                // Bullet's normal points from B towards A; keep it as A sees it.
                contact.normal = FromBt(point.m_normalWorldOnB);
                // The first contact fixed which collider is state.a. Another manifold may name the
                // two the other way round, and its normal then has to be turned.
                if (state.a != a) {
                    contact.normal = -contact.normal;
                }
                contact.separation = point.getDistance();
                contact.thisCollider = state.a;
                contact.otherCollider = state.b;
                state.contacts.push_back(contact);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(App& app) : m_impl(std::make_unique<Impl>(app)) {
    // Known from the start, so that the first bodies get the right damping and the first Simulate
    // call has no reason to rebuild them.
    m_impl->fixedStep = app.clock().fixedDeltaTime();
    app.AddFixedStepHook([this, &app] { Simulate(app.clock().fixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const {
    return m_impl->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    m_impl->gravity = gravity;
    m_impl->world.setGravity(ToBt(gravity));
    // Bullet passes new gravity on to active bodies only, so sleeping ones are set and woken here.
    // Bodies not built yet take it from ApplyBodySettings.
    for (auto& node : m_impl->bodies) {
        if (node->body && node->rigidbody->useGravity()) {
            node->body->setGravity(ToBt(gravity));
            node->body->activate(true);
        }
    }
}

bool PhysicsWorld::queriesHitTriggers() const {
    return m_impl->queriesHitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    m_impl->queriesHitTriggers = hit;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // A row has 32 bits, so a layer outside 0 to 31 would index past the table or shift too far.
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) {
        return;
    }
    // Called for both orders to keep the table symmetric: ignoring layers 3 and 5 clears bit 5 of
    // row 3 and bit 3 of row 5.
    auto set = [&](int x, int y) {
        if (ignore) {
            m_impl->layerCollides[x] &= ~(1u << y);
        } else {
            m_impl->layerCollides[x] |= 1u << y;
        }
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Pairs already found are asked again.
    for (auto& node : m_impl->colliders) {
        // Nodes outside the world are left alone; they meet the new table when they are added.
        if (node->inWorld) {
            m_impl->RemoveObject(*node);
            m_impl->AddObject(*node);
        }
    }
    for (auto& node : m_impl->bodies) {
        if (node->inWorld) {
            m_impl->RemoveBody(*node);
            m_impl->AddBody(*node);
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) {
        return false;
    }
    return !m_impl->LayersCollide(layerA, layerB);
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (&a == &b) {
        return;
    }
    if (ignore) {
        m_impl->ignoredPairs.insert(IdPair(a, b));
    } else {
        m_impl->ignoredPairs.erase(IdPair(a, b));
    }
    // Pending changes are applied first, so that Refresh finds the colliders where they now
    // belong, as their own objects or inside their bodies.
    m_impl->Flush();
    m_impl->Refresh(a);
    m_impl->Refresh(b);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return m_impl->Ignored(a, b);
}

void PhysicsWorld::SyncTransforms() {
    // Runs at once, without the once-per-frame check of SyncForQuery, so a transform moved again
    // in the same frame is picked up.
    m_impl->PreStep();
}

std::int64_t PhysicsWorld::stepCount() const {
    return m_impl->stepIndex;
}
const PhysicsQueryCounts& PhysicsWorld::queryCounts() const {
    return m_impl->queries;
}
size_t PhysicsWorld::colliderCount() const {
    return m_impl->colliders.size();
}
size_t PhysicsWorld::bodyCount() const {
    return m_impl->bodies.size();
}
size_t PhysicsWorld::jointCount() const {
    return m_impl->joints.size();
}

void PhysicsWorld::Simulate(float seconds) {
    if (seconds <= 0.0f) {
        return;
    }
    Impl& impl = *m_impl;
    // Damping is worked out for one step length, so a different one requires new settings on the
    // bodies.
    if (seconds != impl.fixedStep) {
        impl.fixedStep = seconds;
        for (auto& node : impl.bodies) {
            node->dirty = true;
        }
        impl.structureDirty = true;
    }
    impl.PreStep();
    for (auto& node : impl.bodies) {
        // The solver changes velocities on impact, and collision events report the speed from
        // before it.
        node->preStepVelocity = node->body->getLinearVelocity();
    }
    // With 0 substeps Bullet makes a single step of exactly this length and carries no left-over
    // time to the next call.
    impl.world.stepSimulation(seconds, 0, seconds);
    // Poses are written back before the callbacks, so handlers see transforms as they are after
    // the step.
    impl.PostStep();
    impl.DetectContacts();

    // Collect this step's enters and exits first: callbacks may add, remove or destroy colliders.
    struct Event {
        Ref<Collider> a;
        Ref<Collider> b;
        bool trigger;
        bool enter;
        std::vector<ContactPoint> contacts;
    };
    std::vector<Event> events;
    for (auto it = impl.pairs.begin(); it != impl.pairs.end();) {
        PairState& state = it->second;
        // No contact refreshed this pair, so it has ended. It leaves the map now and its exit
        // event goes out below.
        if (state.seen != impl.stepIndex) {
            events.push_back({state.a, state.b, state.trigger, false, {}});
            it = impl.pairs.erase(it);
            continue;
        }
        if (state.entered == impl.stepIndex) {
            // The contacts are needed for the enter event alone, so they move out of the state.
            events.push_back({state.a, state.b, state.trigger, true, std::move(state.contacts)});
            state.contacts.clear();
        }
        ++it;
    }
    // Exits first, so an object leaving one zone for another ends up inside the second.
    std::stable_partition(events.begin(), events.end(), [](const Event& e) { return !e.enter; });
    // Reads the saved velocity, not the current one. A collider without a registered body counts
    // as standing still.
    const auto velocityOf = [](Collider& c) {
        Rigidbody* body = c.attachedRigidbody();
        if (body == nullptr || body->m_node == nullptr) {
            return Vector3(0.0f);
        }
        return FromBt(body->m_node->preStepVelocity);
    };
    for (Event& event : events) {
        // Both sides hear of the contact even when the first handler destroys the other side: destroyed
        // colliders stay allocated until the frame ends.
        Collider* const sides[2] = {event.a.get(), event.b.get()};
        // Either reference may have become empty through an earlier handler.
        if (sides[0] == nullptr || sides[1] == nullptr) {
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            Collider& self = *sides[side];
            Collider& other = *sides[1 - side];
            // A destroyed side hears nothing more, but the other side is still told about it.
            if (self.destroyed()) {
                continue;
            }
            if (event.trigger) {
                Deliver(self, [&](Behaviour& b) {
                    event.enter ? b.OnTriggerEnter(other) : b.OnTriggerExit(other);
                });
                continue;
            }
            Collision collision;
            collision.collider = &other;
            collision.rigidbody = other.attachedRigidbody();
            collision.gameObject = &other.gameObject();
            collision.transform = &other.transform();
            // A ball falling at -4 onto a still floor sees +4 along Y, while the floor sees -4.
            collision.relativeVelocity = velocityOf(other) - velocityOf(self);
            // Copied for each side, because the second side turns its contacts round below.
            collision.contacts = event.contacts;
            // Contacts were stored from the first side's view, so the second needs the normals
            // reversed and the colliders swapped.
            if (side == 1) {
                for (ContactPoint& c : collision.contacts) {
                    c.normal = -c.normal;
                    std::swap(c.thisCollider, c.otherCollider);
                }
            }
            Deliver(self, [&](Behaviour& b) {
                event.enter ? b.OnCollisionEnter(collision) : b.OnCollisionExit(collision);
            });
        }
    }
}

// --- registration ---

void PhysicsWorld::Add(Collider& collider) {
    if (collider.m_node != nullptr) {
        return;
    }
    auto node = std::make_unique<ColliderNode>();
    node->collider = &collider;
    collider.m_node = node.get();
    collider.m_world = this;
    // Kept in the node so that Moves can answer for a pair without touching the collider itself.
    node->controller = collider.isController();
    node->listIndex = m_impl->colliders.size();
    m_impl->MarkAttach(*node);
    // The transform is remembered so that Remove can take the count off the same one it was added
    // to.
    node->followed = &collider.transform();
    collider.transform().AddFollowers(1);
    m_impl->colliders.push_back(std::move(node));
    // Nothing exists in Bullet yet; the next Flush builds it, so adding many colliders in a row
    // costs one pass.
    m_impl->structureDirty = true;
    m_impl->attachDirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    ColliderNode* node = collider.m_node;
    if (node == nullptr) {
        return;
    }
    Impl& impl = *m_impl;
    impl.DropPairsOf(collider);
    impl.RemoveObject(*node);
    if (node->body != nullptr) {
        auto& members = node->body->members;
        // The member goes first, so the rebuild below leaves it out of the new compound.
        members.erase(std::remove(members.begin(), members.end(), node), members.end());
        if (node->isSolidPart() || node->childIndex >= 0) {
            // Rebuild the body's shape now: its compound still points at this collider's shape.
            impl.RebuildBody(*node->body);
        }
    }
    collider.m_node = nullptr;
    collider.m_world = nullptr;
    if (Transform* followed = node->followed.get()) {
        followed->AddFollowers(-1);
    }
    // The pending list holds a bare pointer to the node, which is freed at the end of this method.
    if (node->attachPending) {
        auto& pending = impl.attachPending;
        pending.erase(std::remove(pending.begin(), pending.end(), node), pending.end());
    }
    auto& list = impl.colliders;
    const std::size_t at = node->listIndex;
    if (at < list.size() && list[at].get() == node) {
        // The last entry fills the gap, which avoids shifting the rest: removing index 1 of 5
        // moves index 4 to 1. pop_back then frees the node, so it must not be used afterwards.
        std::swap(list[at], list.back());
        list[at]->listIndex = at;
        list.pop_back();
    }
}

void PhysicsWorld::Changed(Collider& collider, bool roleChanged) {
    ColliderNode* node = collider.m_node;
    if (node == nullptr) {
        return;
    }
    node->shapeDirty = true;
    // The compound holds the shape that is about to be replaced, and the change may decide whether
    // the collider belongs in it at all.
    if (node->body != nullptr) {
        node->body->dirty = true;
    }
    m_impl->structureDirty = true;
    if (roleChanged) {
        m_impl->MarkAttach(*node);
        m_impl->attachDirty = true;
    }
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.m_node != nullptr) {
        return;
    }
    auto node = std::make_unique<BodyNode>();
    node->rigidbody = &body;
    // Counted once, at registration: the number of transforms above the body.
    for (const Transform* t = body.transform().parent(); t != nullptr; t = t->parent()) {
        ++node->depth;
    }
    body.m_node = node.get();
    body.m_world = this;
    auto& list = m_impl->bodies;
    const int depth = node->depth;
    // Keeps the list sorted by depth, as PostStep needs. Upper_bound puts a new body behind those
    // of equal depth, so they stay in the order they were added.
    const auto at = std::upper_bound(list.begin(), list.end(), depth,
                                     [](int d, const std::unique_ptr<BodyNode>& n) { return d < n->depth; });
    list.insert(at, std::move(node));
    // Colliders on and below it may now belong to it.
    m_impl->MarkAttachBelow(body.gameObject());
    m_impl->structureDirty = true;
    m_impl->attachDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& body) {
    BodyNode* node = body.m_node;
    if (node == nullptr) {
        return;
    }
    Impl& impl = *m_impl;
    // Saved so that the body resumes its motion if it is added again; RebuildBody reads these
    // values.
    if (node->body) {
        body.m_velocity = FromBt(node->body->getLinearVelocity());
        body.m_angularVelocity = FromBt(node->body->getAngularVelocity());
    }
    // Constraints go before the body they refer to.
    impl.DropJointsOf(*node);
    impl.RemoveBody(*node);
    // The members are detached by hand because the node they point at is freed below. They are
    // marked for attachment, since a body further up may take them over.
    for (ColliderNode* member : node->members) {
        member->body = nullptr;
        member->childIndex = -1;
        member->shapeDirty = true;
        impl.MarkAttach(*member);
    }
    body.m_node = nullptr;
    body.m_world = nullptr;
    auto& list = impl.bodies;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& n) { return n.get() == node; }),
               list.end());
    impl.structureDirty = true;
    impl.attachDirty = true;
}

void PhysicsWorld::Changed(Rigidbody& body) {
    if (body.m_node == nullptr) {
        return;
    }
    // Rebuilt before the next step or query: being kinematic decides which parts it may hold, and
    // re-adding it asks the broadphase again about its pairs.
    body.m_node->dirty = true;
    m_impl->structureDirty = true;
}

void PhysicsWorld::Add(Joint& joint) {
    if (joint.m_node != nullptr) {
        return;
    }
    auto node = std::make_unique<JointNode>();
    node->joint = &joint;
    joint.m_node = node.get();
    joint.m_world = this;
    m_impl->joints.push_back(std::move(node));
    // The constraint is built in Flush after the bodies, so a joint may be added before the bodies
    // it links.
    m_impl->structureDirty = true;
}

void PhysicsWorld::Remove(Joint& joint) {
    JointNode* node = joint.m_node;
    if (node == nullptr) {
        return;
    }
    // Bullet holds a bare pointer to the constraint, which is freed together with the node below.
    if (node->constraint) {
        m_impl->world.removeConstraint(node->constraint.get());
    }
    joint.m_node = nullptr;
    joint.m_world = nullptr;
    auto& list = m_impl->joints;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& n) { return n.get() == node; }),
               list.end());
}

void PhysicsWorld::Changed(Joint& joint) {
    if (joint.m_node != nullptr) {
        joint.m_node->dirty = true;
        m_impl->structureDirty = true;
    }
}

void PhysicsWorld::ControllerMoved(CharacterController& controller) {
    ColliderNode* node = controller.m_node;
    if (node == nullptr || !node->inWorld) {
        return;
    }
    const Transform& t = controller.transform();
    // The new pose is recorded as already applied, so the next PreStep does not treat the move as
    // one made from code.
    node->lastPosition = t.position();
    node->lastRotation = t.rotation();
    node->object->setWorldTransform(ColliderPose(controller, controller.shape()));
    m_impl->world.updateSingleAabb(node->object.get());
}

// --- navigation geometry ---

void PhysicsWorld::CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    // Corner numbers are bit sets: 1 is +x, 2 is +y and 4 is +z, so corner 5 lies at (+x, -y, +z).
    // The twelve triangles are counter-clockwise seen from outside, and the corner loop below must
    // keep to this numbering.
    static constexpr int kBoxTriangles[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                              2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    for (const auto& node : m_impl->colliders) {
        const Collider& collider = *node->collider;
        if (collider.isTrigger() || collider.isController()) {
            continue;
        }
        // Colliders of dynamic bodies are left out because they move about; those of kinematic
        // bodies are included.
        if (const Rigidbody* body = collider.attachedRigidbody(); body != nullptr && !body->isKinematic()) {
            continue;
        }
        const ColliderShape shape = collider.shape();
        const Transform& t = collider.transform();
        // Indices continue after what the caller's list already holds: with 100 vertices present,
        // a mesh's index 2 becomes 102.
        const int base = static_cast<int>(vertices.size());
        if (shape.kind == ColliderShape::Kind::Mesh) {
            if (shape.vertices == nullptr || shape.indices == nullptr) {
                continue;
            }
            for (const Vector3& v : *shape.vertices) {
                vertices.push_back(t.TransformPoint(v));
            }
            for (const int i : *shape.indices) {
                indices.push_back(base + i);
            }
            continue;
        }
        // Anything that is not a mesh is reduced to a box, so spheres and capsules take up
        // somewhat more room here than in collisions.
        Vector3 half(0.5f);
        switch (shape.kind) {
            case ColliderShape::Kind::Box:
                half = shape.size * 0.5f;
                break;
            case ColliderShape::Kind::Sphere:
                half = Vector3(shape.radius);
                break;
            case ColliderShape::Kind::Capsule:
                half = Vector3(shape.radius);
                // Along its axis a capsule reaches half its height, but no less than its radius:
                // height 2 and radius 0.5 give 1 along the axis and 0.5 across.
                half[std::clamp(shape.direction, 0, 2)] = std::max(shape.height * 0.5f, shape.radius);
                break;
            // Meshes were handled above; the case is here to complete the switch.
            case ColliderShape::Kind::Mesh:
                break;
        }
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local =
                shape.center + Vector3((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                                       (corner & 4) ? half.z : -half.z);
            // The corners go through the full transform, so scale and rotation are applied here
            // and half stays in unscaled local units.
            vertices.push_back(t.TransformPoint(local));
        }
        for (const int i : kBoxTriangles) {
            indices.push_back(base + i);
        }
    }
}

}  // namespace sky
