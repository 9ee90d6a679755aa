/*
 * Assembles a team's flag and its base from simple shapes and hands back the component that runs
 * it. The base is an object of its own, while the pole, banner, marker, icon point and touch
 * trigger belong to the flag object, so they travel with it when it is moved.
 */
#include "content/scenes/CaptureTheFlagPiece.h"

#include <string>

#include "content/templates/LowPoly.h"
#include "core/PlayerProperties.h"
#include "match/zk_FlagInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Texture.h"
#include "platform/relay/RelayView.h"

namespace content {

namespace {

using lowpoly::Part;
using sky::PrimitiveType;

constexpr sky::Color kPole{0.85f, 0.86f, 0.88f, 1.0f};
constexpr sky::Color kPlate{0.28f, 0.30f, 0.34f, 1.0f};

// Scales the three channels to 60 percent and makes the result opaque, whatever alpha came in.
sky::Color Darker(const sky::Color& c) {
    return {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1.0f};
}

// The base: a round plate with a ring in the team's colour, where the flag stands at home.
void Base(const std::string& name, const sky::Vector3& home, const sky::Color& color) {
    sky::GameObject& base = sky::GameObject::Create(name + "Base");
    base.transform().SetPosition(home);
    // Each disc lies 0.03 higher and is narrower than the one below, so the lower one shows as a
    // rim: the team's colour is seen between the diameters 1.6 and 2.6.
    Part(base, PrimitiveType::Cylinder, "Plate", {0.0f, 0.05f, 0.0f}, {3.2f, 0.05f, 3.2f}, kPlate);
    Part(base, PrimitiveType::Cylinder, "Ring", {0.0f, 0.08f, 0.0f}, {2.6f, 0.05f, 2.6f}, color);
    Part(base, PrimitiveType::Cylinder, "Centre", {0.0f, 0.11f, 0.0f}, {1.6f, 0.05f, 1.6f}, kPlate);
}

}  // namespace

zk_FlagInfo& BuildFlag(const Team team, const sky::Vector3& home, const float returnTime) {
    const std::string name = "Flag" + ToText(team);
    const sky::Color color = PlayerProperties::GetTeamColor(team);
    Base(name, home, color);

    sky::GameObject& flag = sky::GameObject::Create(name);
    flag.transform().SetPosition(home);
    flag.AddComponent<sky::RelayView>();
    Part(flag, PrimitiveType::Cylinder, "Pole", {0.0f, 1.2f, 0.0f}, {0.07f, 1.2f, 0.07f}, kPole);
    Part(flag, PrimitiveType::Sphere, "Knob", {0.0f, 2.42f, 0.0f}, {0.14f, 0.14f, 0.14f},
         {0.98f, 0.80f, 0.12f, 1});
    // Spans x from 0.02 to 0.82, so its inner edge sits inside the pole and leaves no gap.
    Part(flag, PrimitiveType::Cube, "Banner", {0.42f, 2.0f, 0.0f}, {0.8f, 0.5f, 0.03f}, color);
    // Reaches z = -0.03 where the banner ends at -0.015, so the stripe stands out on the -Z side
    // only.
    Part(flag, PrimitiveType::Cube, "Stripe", {0.42f, 2.0f, -0.02f}, {0.8f, 0.12f, 0.02f}, Darker(color));
    // A diamond over the flag that shows from afar where it is.
    Part(flag, PrimitiveType::Cube, "Marker", {0.0f, 3.1f, 0.0f}, {0.32f, 0.32f, 0.32f}, color,
         {45.0f, 0.0f, 45.0f});
    sky::GameObject& icon = sky::GameObject::Create("IconTarget");
    icon.transform().SetParent(&flag.transform(), false);
    // Clear of the marker, whose corners reach at most about 0.28 from its centre at 3.1.
    icon.transform().SetLocalPosition({0.0f, 3.5f, 0.0f});

    sky::BoxCollider& touch = flag.AddComponent<sky::BoxCollider>();
    // The size of the base's ring: stepping onto the ring takes the flag.
    touch.SetSize({2.4f, 2.6f, 2.4f});
    // Half the height of 2.6, so the box starts at the flag's foot instead of reaching below it.
    touch.SetCenter({0.0f, 1.3f, 0.0f});
    // A trigger reports a touch without blocking whoever walks into it.
    touch.SetIsTrigger(true);

    zk_FlagInfo& info = flag.AddComponent<zk_FlagInfo>();
    info.Team = team;
    info.ReturnTime = returnTime;
    info.IconTarget = icon.transform();
    info.FlagIcon = sky::Texture::Create("FlagIcon", 32, 32);
    return info;
}

}  // namespace content
