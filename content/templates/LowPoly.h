#pragma once

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/render/Primitive.h"

namespace sky {
class GameObject;
}

// Low-poly models put together from primitives, flat-shaded in saturated colours.
namespace content::lowpoly {

// A primitive child of `parent` at a local position, scale and rotation (Euler degrees), in `color`.
sky::GameObject& Part(sky::GameObject& parent, sky::PrimitiveType type, const std::string& name,
                      sky::Vector3 position, sky::Vector3 scale, sky::Color color,
                      sky::Vector3 euler = sky::Vector3(0.0f));

// The transport aircraft, nose along +Z, about 22 units long; its two propellers are named
// "PropellerL" and "PropellerR".
sky::GameObject& Aircraft(sky::GameObject& parent);
// A parachute canopy with its cords, opening above the origin.
sky::GameObject& ParachuteCanopy(sky::GameObject& parent, sky::Color main, sky::Color stripe);

}  // namespace content::lowpoly
