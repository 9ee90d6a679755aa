#include <cmath>

#include <glm/geometric.hpp>

#include "content/island/LowPolyMesh.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/MenuWidgets.h"
#include "match/Kelt_ChangeCircle.h"
#include "match/Kelt_PlayerHealthManager.h"
#include "match/Kelt_ZoneDamage.h"
#include "match/MatchRecorder.h"
#include "match/MembersOnMap.h"
#include "match/ZoneCharacterDamage.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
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
    const sky::Color deep{0.12f, 0.30f, 1.00f, 1.0f};
    const sky::Color light{0.40f, 0.72f, 1.00f, 1.0f};
    const sky::Color glow{0.75f, 0.95f, 1.00f, 1.0f};
    // Height bands from the foot (from, to, alpha at from, alpha at to, bright). The foot stands below
    // the ground, so the strong part runs high enough to show over hills; higher up the wall fades so
    // the sky stays clear from the aircraft.
    struct Band {
        float from;
        float to;
        float alphaFrom;
        float alphaTo;
        bool bright;
    };
    std::vector<Band> bands;
    float y = 0.0f;
    // Strong and banded every 15 m over the first 100 m: what a player on the ground sees.
    while (y < 100.0f) {
        bands.push_back({y, y + 1.5f, 0.8f, 0.8f, true});
        const float top = std::min(y + 15.0f, 100.0f);
        bands.push_back({y + 1.5f, top, 0.5f - y * 0.0012f, 0.5f - top * 0.0012f, false});
        y = top;
    }
    // Fading above, banded every 60 m.
    for (; y < kWallHeight; y += 60.0f) {
        const float fade = 1.0f - (y - 100.0f) / (kWallHeight - 100.0f);
        const float top = std::min(y + 60.0f, kWallHeight);
        const float fadeTop = 1.0f - (top - 100.0f) / (kWallHeight - 100.0f);
        bands.push_back({y, y + 2.0f, 0.6f * fade + 0.1f, 0.6f * fade + 0.1f, true});
        bands.push_back({y + 2.0f, top, 0.38f * fade + 0.04f, 0.38f * fadeTop + 0.04f, false});
    }
    LowPolyMesh wall;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / kSides;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSides;
        const Vector3 p0{std::cos(a0) * kModelRadius, 0.0f, std::sin(a0) * kModelRadius};
        const Vector3 p1{std::cos(a1) * kModelRadius, 0.0f, std::sin(a1) * kModelRadius};
        // Facets alternate in tint, so the wall's curve and its closing read from afar.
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
    std::shared_ptr<sky::Mesh> mesh = wall.Finish(kWallMesh);
    // Facets lit as if tilted to the sky: a field glows from inside and out, never goes dark on the
    // side away from the sun, yet keeps the facets' shading.
    std::vector<Vector3> normals = mesh->normals();
    for (Vector3& n : normals) {
        n = glm::normalize(n + Vector3(0.0f, 1.6f, 0.0f));
    }
    mesh->SetNormals(std::move(normals));
    return mesh;
}

// that stays as it is unless its waits are set.
GameObject& Wall(bool& still) {
    still = false;
    if (GameObject* wall = GameObject::FindWithTag("ZoneWall")) {
        return *wall;
    }
    still = true;
    GameObject& wall = GameObject::Create("ZoneWall");
    wall.SetTag("ZoneWall");
    if (GameObject* ground = GameObject::Find("Ground")) {
        const Vector3 at = ground->transform().position();
        wall.transform().SetPosition({at.x, at.y - 5.0f, at.z});
    }
    wall.transform().SetLocalScale({8.6f, 1.0f, 8.6f});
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
    // Under the minimap, clear of the room menu's buttons down the left.
    GameObject& panel = Place(canvas, "ZoneHealth", kTopRight, {-30.0f, -400.0f}, {220.0f, 40.0f});
    Background(panel, {0.05f, 0.08f, 0.12f, 0.55f});
    Label(panel, "Caption", "ZONE", kLeft, {8.0f, 0.0f}, {60.0f, 36.0f}, 18);
    sky::Slider& slider =
        MakeSlider(panel, "HealthSlider", 0.0f, 100.0f, kLeft, {66.0f, 0.0f}, {100.0f, 18.0f});
    slider.SetInteractable(false);
    sky::Text& amount = Label(panel, "HealthAmount", "100", kRight, {-6.0f, 0.0f}, {44.0f, 36.0f}, 18);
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
    bool still = false;
    GameObject& wall = Wall(still);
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
    if (!still) {
        circle.ZoneTimes = kZoneTimes;
    }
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

    // What this device decides of the match goes into its record.
    GameObject::Create("MatchRecorder").AddComponent<MatchRecorder>();
    // The room's bots stay with a client on the map, whoever's player is out.
    MembersOnMap::Ensure(sky::Scenes::activeSceneName());
}

}  // namespace content
