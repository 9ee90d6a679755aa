/*
 * Supplies the physics tests with ready-made objects and a recorder for contact callbacks. The
 * PhysicsTest helpers create an object, place it and add its collider, plus a body or controller
 * where needed; a test may then add a ContactLog to it, run frames and read what was counted.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

// Counts the contact callbacks an object receives, naming the other side.
class ContactLog : public sky::Behaviour {
public:
    int triggerEnters = 0;
    int triggerExits = 0;
    int collisionEnters = 0;
    int collisionExits = 0;
    // Holds trigger and collision events together in order of arrival, as in "TriggerEnter zone";
    // controller hits are not written here.
    std::vector<std::string> journal;
    // Set on enter only, so after an exit it still describes the latest enter.
    sky::Collision lastCollision;
    std::vector<sky::ControllerColliderHit> controllerHits;

    void OnTriggerEnter(sky::Collider& other) override {
        ++triggerEnters;
        journal.push_back("TriggerEnter " + other.gameObject().name());
    }
    void OnTriggerExit(sky::Collider& other) override {
        ++triggerExits;
        journal.push_back("TriggerExit " + other.gameObject().name());
    }
    void OnCollisionEnter(const sky::Collision& collision) override {
        ++collisionEnters;
        lastCollision = collision;
        journal.push_back("CollisionEnter " + collision.gameObject->name());
    }
    void OnCollisionExit(const sky::Collision& collision) override {
        ++collisionExits;
        journal.push_back("CollisionExit " + collision.gameObject->name());
    }
    void OnControllerColliderHit(const sky::ControllerColliderHit& hit) override {
        controllerHits.push_back(hit);
    }
};

// Small scenes built in code: static boxes, balls with bodies, capsule characters.
class PhysicsTest : public EngineTest {
protected:
    // The position is the box's centre and the size its full edge lengths. It is static only
    // because it has no Rigidbody; tests add one to the returned object to turn it into a moving
    // crate or a kinematic pusher.
    static sky::GameObject& StaticBox(const std::string& name, const sky::Vector3& position,
                                      const sky::Vector3& size, bool trigger = false) {
        sky::GameObject& go = sky::GameObject::Create(name);
        go.transform().SetPosition(position);
        auto& box = go.AddComponent<sky::BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return go;
    }

    // A 40 x 40 slab whose top is at y = 0.
    static sky::GameObject& Ground() {
        sky::GameObject& go = StaticBox("Ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
        go.SetTag("Ground");
        return go;
    }

    // The body keeps its defaults, mass 1 and gravity on, so the ball starts falling as soon as
    // frames run.
    static sky::GameObject& Ball(const std::string& name, const sky::Vector3& position, float radius = 0.5f) {
        sky::GameObject& go = sky::GameObject::Create(name);
        go.transform().SetPosition(position);
        go.AddComponent<sky::SphereCollider>().SetRadius(radius);
        go.AddComponent<sky::Rigidbody>();
        return go;
    }

    // The position is the capsule's centre: to stand on a floor at y = 0 it has to be about 1 up.
    // Tests use 1.01 to start just clear of it.
    static sky::CharacterController& Character(const std::string& name, const sky::Vector3& position) {
        sky::GameObject& go = sky::GameObject::Create(name);
        go.transform().SetPosition(position);
        auto& controller = go.AddComponent<sky::CharacterController>();
        controller.SetHeight(2.0f);
        controller.SetRadius(0.5f);
        return controller;
    }

    sky::PhysicsWorld& physics() { return app.Service<sky::PhysicsWorld>(); }
};
