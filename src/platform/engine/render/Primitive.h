#pragma once

#include <functional>
#include <string_view>

#include "platform/engine/MathTypes.h"

namespace sky {

class GameObject;

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// "Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad".
std::string_view PrimitiveName(PrimitiveType type);
// The size of the shape's bounds at scale 1: a unit cube, a sphere of diameter 1, a capsule and a
// cylinder 1 wide and 2 high, a plane of 10 x 10 lying in XZ, a quad of 1 x 1 facing -Z.
Vector3 PrimitiveSize(PrimitiveType type);

using PrimitiveCreationHook = std::function<void(GameObject&, PrimitiveType)>;
// Runs for every object made by CreatePrimitive, in the order added, after its renderer exists.
// Add hooks while the process starts, before any App runs.
void AddPrimitiveCreationHook(PrimitiveCreationHook hook);

// An active object in the current App's scene named after the shape, with a MeshRenderer drawing the
// shape in the App's default material.
GameObject& CreatePrimitive(PrimitiveType type);

}  // namespace sky
