/*
 * Assembles models from coloured engine primitives hung under a parent object. Part makes and
 * places one primitive; Aircraft and ParachuteCanopy each create an empty object, fill it through
 * Part and return it, so a caller can move or hide the whole model by that one object. Placements
 * are local to the direct parent, which is why a propeller's blades are given around its own hub.
 */
#include "content/templates/LowPoly.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"

namespace content::lowpoly {

using sky::PrimitiveType;
using sky::Vector3;

// The transform is written in local terms after parenting, so the numbers count from the parent
// wherever it stands. The colour is applied only when the primitive has a mesh renderer.
sky::GameObject& Part(sky::GameObject& parent, const PrimitiveType type, const std::string& name,
                      const Vector3 position, const Vector3 scale, const sky::Color color,
                      const Vector3 euler) {
    sky::GameObject& part = sky::CreatePrimitive(type);
    part.SetName(name);
    part.transform().SetParent(&parent.transform(), false);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(scale);
    part.transform().SetLocalRotation(sky::Quat::Euler(euler.x, euler.y, euler.z));
    if (sky::MeshRenderer* renderer = part.GetComponent<sky::MeshRenderer>()) {
        renderer->material()->SetColor(color);
    }
    return part;
}

sky::GameObject& Aircraft(sky::GameObject& parent) {
    const sky::Color body{0.92f, 0.30f, 0.12f, 1.0f};
    const sky::Color wing{0.95f, 0.82f, 0.20f, 1.0f};
    const sky::Color glass{0.20f, 0.65f, 0.95f, 1.0f};
    const sky::Color dark{0.15f, 0.16f, 0.20f, 1.0f};
    sky::GameObject& model = sky::GameObject::Create("AircraftModel");
    model.transform().SetParent(&parent.transform(), false);
    // A 90 degree turn about X lays the capsule's long Y axis along Z, so the 11 in its scale sets
    // the length of the aircraft and not its height.
    Part(model, PrimitiveType::Capsule, "Fuselage", {0.0f, 0.0f, 0.0f}, {3.0f, 11.0f, 3.0f}, body,
         {90.0f, 0.0f, 0.0f});
    Part(model, PrimitiveType::Cube, "Cockpit", {0.0f, 0.9f, 8.2f}, {1.8f, 0.9f, 2.2f}, glass,
         {-12.0f, 0.0f, 0.0f});
    Part(model, PrimitiveType::Cube, "Wing", {0.0f, 0.4f, 1.5f}, {24.0f, 0.35f, 3.2f}, wing);
    Part(model, PrimitiveType::Cube, "Stabilizer", {0.0f, 0.6f, -9.5f}, {8.0f, 0.3f, 1.8f}, wing);
    Part(model, PrimitiveType::Cube, "Fin", {0.0f, 2.4f, -9.6f}, {0.35f, 3.6f, 2.2f}, body,
         {-15.0f, 0.0f, 0.0f});
    Part(model, PrimitiveType::Cube, "Ramp", {0.0f, -1.0f, -7.5f}, {2.2f, 0.3f, 3.0f}, dark,
         {20.0f, 0.0f, 0.0f});
    for (const float side : {-1.0f, 1.0f}) {
        const std::string name = side < 0.0f ? "L" : "R";
        Part(model, PrimitiveType::Cylinder, "Engine" + name, {side * 5.5f, 0.1f, 2.6f}, {1.2f, 1.6f, 1.2f},
             dark, {90.0f, 0.0f, 0.0f});
        // Each propeller is an object of its own with both blades crossed at its origin, so
        // turning it about its local Z spins blades and hub together. The side factor mirrors the
        // pair: -1 puts PropellerL at x = -5.5 and 1 puts PropellerR at x = 5.5.
        sky::GameObject& propeller = sky::GameObject::Create("Propeller" + name);
        propeller.transform().SetParent(&model.transform(), false);
        propeller.transform().SetLocalPosition({side * 5.5f, 0.1f, 4.3f});
        Part(propeller, PrimitiveType::Cube, "Blade1", {0.0f, 0.0f, 0.0f}, {0.3f, 4.2f, 0.12f}, dark);
        Part(propeller, PrimitiveType::Cube, "Blade2", {0.0f, 0.0f, 0.0f}, {4.2f, 0.3f, 0.12f}, dark);
        Part(propeller, PrimitiveType::Sphere, "Hub", {0.0f, 0.0f, 0.1f}, {0.6f, 0.6f, 0.6f}, body);
    }
    return model;
}

sky::GameObject& ParachuteCanopy(sky::GameObject& parent, const sky::Color main, const sky::Color stripe) {
    sky::GameObject& canopy = sky::GameObject::Create("Canopy");
    canopy.transform().SetParent(&parent.transform(), false);
    Part(canopy, PrimitiveType::Sphere, "Cloth", {0.0f, 4.6f, 0.0f}, {5.0f, 1.4f, 3.4f}, main);
    Part(canopy, PrimitiveType::Cube, "Stripe", {0.0f, 5.15f, 0.0f}, {5.05f, 0.35f, 0.9f}, stripe);
    for (const float x : {-1.0f, 1.0f}) {
        for (const float z : {-1.0f, 1.0f}) {
            // The signs of x and z mirror both place and tilt, so one call serves all four
            // corners: x = 1 with z = -1 stands at (1.15, 2.8, -0.75), turned by (14, 0, 20)
            // degrees.
            Part(canopy, PrimitiveType::Cube, "Cord", {x * 1.15f, 2.8f, z * 0.75f}, {0.04f, 3.2f, 0.04f},
                 {0.95f, 0.95f, 0.95f, 1.0f}, {-z * 14.0f, 0.0f, x * 20.0f});
        }
    }
    return canopy;
}

}  // namespace content::lowpoly
