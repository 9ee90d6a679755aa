/*
 * Turns the direction the player faces into a strip offset and a text label on every frame. Update
 * works from the character's transform, or the main camera's until a character is found; the yaw
 * moves the strip, while the forward vector goes through RoundedHeading and Heading to the label.
 */
#include "hud/Compass.h"

#include <cmath>

#include "hud/LocalCharacter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"

std::string Compass::Heading(const float degrees) {
    const int heading = static_cast<int>(std::lround(degrees));
    switch (heading) {
        // RoundedHeading can give either number for north: 2 degrees rounds down to 0 and 358
        // rounds up to 360.
        case 0:
        case 360:
            return "N";
        case 45:
            return "NE";
        case 90:
            return "E";
        case 135:
            return "SE";
        case 180:
            return "S";
        case 225:
            return "SW";
        case 270:
            return "W";
        case 315:
        default:
            return std::to_string(heading);
    }
}

int Compass::RoundedHeading(const float x, const float z) {
    // A direction with no ground component has no heading, so it counts as 0.
    if (x == 0.0f && z == 0.0f) {
        return 0;
    }
    // With x as the first argument the angle runs clockwise from +z: (1, 0) gives 90, and (-1, 0)
    // gives -90, which becomes 270 below.
    float degrees = std::atan2(x, z) * 180.0f / 3.14159265f;
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    return static_cast<int>(std::lround(degrees / 5.0f)) * 5;
}

void Compass::Update() {
    if (!Player) {
        if (sky::GameObject* character = LocalCharacter()) {
            Player = character->transform();
        }
    }
    // Before the character exists the heading is the view's.
    const sky::Camera* view = sky::Camera::main();
    const sky::Transform* player = Player ? Player.get() : (view != nullptr ? &view->transform() : nullptr);
    if (player == nullptr) {
        return;
    }
    if (CompassImage) {
        const float yaw = player->localEulerAngles().y;
        // A full turn is one texture width, so a yaw of 90 shifts the strip by 0.25.
        CompassImage->SetUvRect({yaw / 360.0f, 0.0f, 1.0f, 1.0f});
    }
    if (CompassDirectionText) {
        const sky::Vector3 forward = player->forward();
        CompassDirectionText->SetText(Heading(static_cast<float>(RoundedHeading(forward.x, forward.z))));
    }
}
