#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class RawImage;
class Text;
class Transform;
}  // namespace sky

// The compass strip at the top of the HUD: the strip scrolls with the player's heading and the label
// names the heading ("N", "NE", ... or the degrees), in steps of 5 degrees.
class Compass : public sky::Behaviour {
public:
    std::string TypeName() const override { return "Compass"; }

    sky::Ref<sky::RawImage> CompassImage;
    sky::Ref<sky::Transform> Player;
    sky::Ref<sky::Text> CompassDirectionText;

    void Update() override;

    // The label for a heading in degrees.
    static std::string Heading(float degrees);
    // The heading of a forward direction flattened to the ground, rounded to 5 degrees, in [0, 360].
    static int RoundedHeading(float x, float z);
};
