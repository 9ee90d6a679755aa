#include <cmath>

#include "content/island/LowPolyMesh.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/MenuWidgets.h"
#include "match/Kelt_ChangeCircle.h"
#include "match/Kelt_PlayerHealthManager.h"
#include "match/Kelt_ZoneDamage.h"
#include "match/ZoneCharacterDamage.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshLibrary.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/PostProcessProfile.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace content {

namespace {

using namespace widgets;
using sky::GameObject;
using sky::Vector3;

constexpr const char* kWallMesh = "Zone/Wall";
// The model's radius at scale 1, as the circle scales it.
constexpr float kModelRadius = 100.0f;
constexpr float kWallHeight = 600.0f;
// The shipped match: the zone appears 210 seconds in and closes for a minute four times with five
// minutes between, then once more as the round's last minutes begin (the round clock's schedule).
const std::vector<int> kZoneTimes = {209, 299, 299, 299, 299, 1};
constexpr int kSecondsToShrink = 60;

// A low-poly force field: facets alternating in tint, a bright foot that reads from the ground, bands
// every so often that show its height and movement, fading out high up so the sky stays readable from
// the aircraft.
std::shared_ptr<sky::Mesh> WallMesh() {
    constexpr int kSides = 48;
    constexpr float kPi = 3.14159265358979f;
    const sky::Color deep{0.10f, 0.45f, 1.00f, 1.0f};
    const sky::Color light{0.30f, 0.75f, 1.00f, 1.0f};
    const sky::Color glow{0.65f, 0.95f, 1.00f, 1.0f};
    // Height bands (from, to, alpha at from, alpha at to, bright).
    struct Band {
        float from;
        float to;
        float alphaFrom;
        float alphaTo;
        bool bright;
    };
    std::vector<Band> bands = {{0.0f, 3.0f, 0.75f, 0.6f, true}, {3.0f, 30.0f, 0.42f, 0.30f, false}};
    for (float y = 30.0f; y < kWallHeight; y += 60.0f) {
        const float fade = 1.0f - y / kWallHeight;
        bands.push_back({y, y + 2.0f, 0.5f * fade + 0.08f, 0.5f * fade + 0.08f, true});
        const float top = std::min(y + 60.0f, kWallHeight);
        bands.push_back(
            {y + 2.0f, top, 0.30f * fade + 0.03f, 0.30f * (1.0f - top / kWallHeight) + 0.03f, false});
    }
    LowPolyMesh wall;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / kSides;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSides;
        const Vector3 p0{std::cos(a0) * kModelRadius, 0.0f, std::sin(a0) * kModelRadius};
        const Vector3 p1{std::cos(a1) * kModelRadius, 0.0f, std::sin(a1) * kModelRadius};
        const sky::Color facet = i % 2 == 0 ? deep : light;
        for (const Band& band : bands) {
            const sky::Color base = band.bright ? glow : facet;
            const sky::Color lower{base.r, base.g, base.b, band.alphaFrom};
            const sky::Color upper{base.r, base.g, base.b, band.alphaTo};
            const Vector3 from{0.0f, band.from, 0.0f};
            const Vector3 to{0.0f, band.to, 0.0f};
            // Two triangles so the fade runs up the facet; drawn from both sides.
            wall.Triangle(p1 + from, p1 + to, p0 + to, MixColor(lower, upper, 0.66f));
            wall.Triangle(p1 + from, p0 + to, p0 + from, MixColor(lower, upper, 0.33f));
        }
    }
    return wall.Finish(kWallMesh);
}

GameObject& Wall() {
    if (GameObject* wall = GameObject::FindWithTag("ZoneWall")) {
        return *wall;
    }
    // A map without one (the flat test ground): round the field's middle.
    GameObject& wall = GameObject::Create("ZoneWall");
    wall.SetTag("ZoneWall");
    if (GameObject* ground = GameObject::Find("Ground")) {
        const Vector3 at = ground->transform().position();
        wall.transform().SetPosition({at.x, at.y - 5.0f, at.z});
    }
    wall.transform().SetLocalScale({4.0f, 1.0f, 4.0f});
    return wall;
}

void DressWall(GameObject& wall) {
    sky::MeshLibrary& library = sky::App::Current().Service<sky::MeshLibrary>();
    if (!library.Find(kWallMesh)) {
        library.Register(WallMesh());
    }
    sky::MeshRenderer* renderer = wall.GetComponent<sky::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = &wall.AddComponent<sky::MeshRenderer>();
    }
    renderer->SetMesh(kWallMesh);
    auto material = sky::Material::Create("Zone/Wall");
    // Just under opaque: the vertex colours carry each band's own alpha.
    material->SetColor({1.0f, 1.0f, 1.0f, 0.99f});
    renderer->SetSharedMaterial(material);
    renderer->SetCastShadows(false);
}

// The zone's health bar, top left under the match HUD's own panels.
Kelt_PlayerHealthManager& HealthBar() {
    GameObject& canvas = MakeCanvas("ZoneUI", 3);
    GameObject& panel = Place(canvas, "ZoneHealth", kTopLeft, {30.0f, -172.0f}, {300.0f, 46.0f});
    Background(panel, {0.05f, 0.08f, 0.12f, 0.55f});
    Label(panel, "Caption", "ZONE", kLeft, {10.0f, 0.0f}, {70.0f, 40.0f}, 20);
    sky::Slider& slider =
        MakeSlider(panel, "HealthSlider", 0.0f, 100.0f, kLeft, {80.0f, 0.0f}, {160.0f, 20.0f});
    slider.SetInteractable(false);
    sky::Text& amount = Label(panel, "HealthAmount", "100", kRight, {-8.0f, 0.0f}, {56.0f, 40.0f}, 20);
    Kelt_PlayerHealthManager& health = canvas.AddComponent<Kelt_PlayerHealthManager>();
    health.startHealth = 100;
    health.maxHealth = 100;
    health.minHealth = 0;
    health._healthSlider = slider.gameObject();
    health._HealthAmount = amount.gameObject();
    return health;
}

}  // namespace

void BuildZonePiece() {
    GameObject& wall = Wall();
    DressWall(wall);
    const float radius = wall.transform().localScale().x * kModelRadius;
    const Vector3 foot = wall.transform().position();

    GameObject& circleObject = GameObject::Create("ZoneCircle");
    circleObject.transform().SetPosition(foot);
    sky::LineRenderer& line = circleObject.AddComponent<sky::LineRenderer>();
    line.SetLoop(true);
    line.SetWidth(4.0f, 4.0f);
    line.SetColors({0.95f, 0.95f, 1.0f, 0.9f}, {0.95f, 0.95f, 1.0f, 0.9f});
    Kelt_ChangeCircle& circle = circleObject.AddComponent<Kelt_ChangeCircle>();
    circle.Segments = 128;
    circle.XRadius = radius;
    circle.YRadius = radius;
    circle.ZoneTimes = kZoneTimes;
    circle.timeToShrink = kSecondsToShrink;
    circleObject.AddComponent<ZoneCharacterDamage>();

    // Inside the zone: a tall upright capsule as wide as the wall, scaled with it.
    GameObject& volume = GameObject::Create("SafeZone");
    volume.transform().SetParent(&wall.transform(), false);
    sky::CapsuleCollider& capsule = volume.AddComponent<sky::CapsuleCollider>();
    capsule.SetRadius(kModelRadius);
    capsule.SetHeight(6000.0f);
    capsule.SetCenter({0.0f, 400.0f, 0.0f});
    capsule.SetIsTrigger(true);
    Kelt_ZoneDamage& damage = volume.AddComponent<Kelt_ZoneDamage>();
    damage._PHM = HealthBar();
    damage._Kelt_Mechanics = damage._PHM->gameObject();
    damage.standardPPP = sky::PostProcessProfile::Create("Zone/Inside");
    damage.standardPPP->antialiasing.enabled = true;
    auto outside = sky::PostProcessProfile::Create("Zone/Outside");
    outside->antialiasing.enabled = true;
    outside->vignette = {true, 0.55f};
    outside->colorGrading = {true, 0.7f};
    outside->chromaticAberration = {true, 0.4f};
    damage.outsideZonePPP = outside;
}

}  // namespace content
