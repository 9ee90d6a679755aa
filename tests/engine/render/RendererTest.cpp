/*
 * Exercises the components that give an object its look: materials, primitives, lines, trails,
 * particles and post-processing profiles. The tests build objects, change them through their
 * components and read the result back, stepping frames where the result depends on time. Frames
 * last 0.02 s, so the counts expected of trails and particles follow from the number of frames
 * run. The hook test also keeps state in static variables, which outlive the single test.
 */
#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/PostProcessVolume.h"
#include "platform/engine/render/Primitive.h"
#include "platform/engine/render/TrailRenderer.h"

using sky::Color;
using sky::GameObject;
using sky::Material;
using sky::MeshRenderer;
using sky::PrimitiveType;
using sky::Vector3;

namespace {

using RendererTest = EngineTest;

// A function-local static is built on first use and lives until the process ends, as the creation
// hook that writes to it may still run after its test is over.
std::vector<PrimitiveType>& HookedTypes() {
    static std::vector<PrimitiveType> types;
    return types;
}

}  // namespace

TEST_F(RendererTest, MaterialColourThroughInstanceTintsOneRendererOnly) {
    const auto shared = Material::Create("Body");
    EXPECT_EQ(shared->color(), Color::White());
    EXPECT_TRUE(shared->HasProperty("_Color"));
    EXPECT_FALSE(shared->HasProperty("_EmissionColor"));
    // Reading a colour that was never set gives clear rather than failing, and so differs from a
    // colour set to white.
    EXPECT_EQ(shared->GetColor("_EmissionColor"), Color::Clear());

    MeshRenderer& a = GameObject::Create("A").AddComponent<MeshRenderer>(PrimitiveType::Cube);
    MeshRenderer& b = GameObject::Create("B").AddComponent<MeshRenderer>(PrimitiveType::Cube);
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    // The first call to material() gives this renderer its own copy, and later calls return that
    // same copy. Renderer b still points at the shared one and stays white.
    a.material()->SetColor(Color::Red());
    EXPECT_EQ(a.material()->color(), Color::Red());
    EXPECT_EQ(a.material(), a.sharedMaterial()) << "the instance replaces the shared material";
    EXPECT_EQ(a.sharedMaterial()->name(), "Body (Instance)");
    EXPECT_EQ(b.sharedMaterial()->color(), Color::White());
    EXPECT_EQ(shared->color(), Color::White());

    // Writing through sharedMaterial() makes no copy, so the change reaches every renderer that
    // still uses this material.
    b.sharedMaterial()->SetColor("_Color", Color::Blue());
    EXPECT_EQ(shared->GetColor("_Color"), Color::Blue()) << "the shared material is the asset";

    // A copied object shares its original's material until it asks for its own.
    GameObject& copy = GameObject::Instantiate(a.gameObject());
    MeshRenderer& c = *copy.GetComponent<MeshRenderer>();
    EXPECT_EQ(c.sharedMaterial(), a.sharedMaterial());
    // Until this call c and a hold the same instance. Asking for material() splits them, so green
    // lands on c's copy and a stays red.
    c.material()->SetColor(Color::Green());
    EXPECT_EQ(a.material()->color(), Color::Red());
    EXPECT_EQ(c.material()->color(), Color::Green());

    const auto texture = sky::Texture::Create("camo", 64, 64);
    c.material()->SetTexture("_DetailTex", texture);
    EXPECT_EQ(c.material()->GetTexture("_DetailTex"), texture);
    EXPECT_TRUE(c.material()->HasProperty("_DetailTex"));
    // A texture is stored under its property name, so setting "_DetailTex" fills neither the main
    // texture nor the material of a.
    EXPECT_EQ(c.material()->mainTexture(), nullptr);
    EXPECT_EQ(a.material()->GetTexture("_DetailTex"), nullptr);
}

TEST_F(RendererTest, EveryMaterialOfARendererGetsItsOwnCopy) {
    const auto sleeve = Material::Create("Sleeve");
    const auto glove = Material::Create("Glove");
    MeshRenderer& arms = GameObject::Create("Arms").AddComponent<MeshRenderer>();
    arms.SetSharedMaterials({sleeve, glove});
    // materials() swaps the whole list for copies, so the colours written here show up in
    // sharedMaterials() while the original glove stays white.
    for (const auto& m : arms.materials()) {
        m->SetColor(Color::Black());
    }
    EXPECT_EQ(arms.sharedMaterials()[1]->color(), Color::Black());
    EXPECT_EQ(glove->color(), Color::White());
}

TEST_F(RendererTest, CreatePrimitiveNamesTheObjectAndRunsCreationHooks) {
    // The hook stays registered after the test, so it is added once per process. If the test were
    // repeated in one run, a second hook would record each object twice and break the count of 6.
    static bool hooked = false;
    if (!hooked) {
        sky::AddPrimitiveCreationHook([](GameObject& object, PrimitiveType type) {
            // Recording only objects that already have their renderer proves that the hook runs
            // after the object is complete.
            if (object.GetComponent<MeshRenderer>() != nullptr) {
                HookedTypes().push_back(type);
            }
        });
        hooked = true;
    }
    // Drops what the hook recorded for primitives made earlier in the process.
    HookedTypes().clear();

    struct Case {
        PrimitiveType type;
        const char* name;
    };
    for (const Case c : {Case{PrimitiveType::Cube, "Cube"}, Case{PrimitiveType::Sphere, "Sphere"},
                         Case{PrimitiveType::Capsule, "Capsule"}, Case{PrimitiveType::Cylinder, "Cylinder"},
                         Case{PrimitiveType::Plane, "Plane"}, Case{PrimitiveType::Quad, "Quad"}}) {
        GameObject& object = sky::CreatePrimitive(c.type);
        EXPECT_EQ(object.name(), c.name);
        const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->primitive(), c.type);
        EXPECT_EQ(renderer->meshName(), c.name);
        ASSERT_NE(renderer->sharedMaterial(), nullptr);
    }
    // Must come before the two CreatePrimitive calls below, which run the hook as well and would
    // raise the count to 8.
    EXPECT_EQ(HookedTypes().size(), 6u);
    EXPECT_EQ(HookedTypes().front(), PrimitiveType::Cube);
    EXPECT_EQ(sky::CreatePrimitive(PrimitiveType::Cube).GetComponent<MeshRenderer>()->sharedMaterial(),
              sky::CreatePrimitive(PrimitiveType::Quad).GetComponent<MeshRenderer>()->sharedMaterial())
        << "primitives share the App's default material";
    EXPECT_EQ(sky::PrimitiveSize(PrimitiveType::Capsule), Vector3(1.0f, 2.0f, 1.0f));
}

TEST_F(RendererTest, LinePointsInLocalSpaceFollowTheObject) {
    GameObject& ring = GameObject::Create("Ring");
    auto& line = ring.AddComponent<sky::LineRenderer>();
    line.SetUseWorldSpace(false);
    line.SetPositionCount(2);
    line.SetPosition(0, {1, 0, 0});
    line.SetPosition(1, {0, 0, 2});
    // Index 5 is past the two points, so the write is ignored and does not grow the line; reading
    // past the end gives the zero vector.
    line.SetPosition(5, {9, 9, 9});
    EXPECT_EQ(line.positionCount(), 2);
    EXPECT_EQ(line.GetPosition(7), Vector3(0.0f));

    ring.transform().SetPosition({10, 0, 0});
    ring.transform().SetLocalScale({2, 2, 2});
    const auto world = line.WorldPositions();
    // Points are scaled and then moved: (1, 0, 0) becomes (2, 0, 0) and then (12, 0, 0); (0, 0, 2)
    // becomes (0, 0, 4) and then (10, 0, 4).
    EXPECT_EQ(world[0], Vector3(12, 0, 0));
    EXPECT_EQ(world[1], Vector3(10, 0, 4));

    line.SetUseWorldSpace(true);
    // The stored points never changed. They are now taken as world positions, so the object's
    // place and scale no longer matter.
    EXPECT_EQ(line.WorldPositions()[0], Vector3(1, 0, 0));
    line.SetPositionCount(3);
    EXPECT_EQ(line.GetPosition(1), Vector3(0, 0, 2)) << "growing keeps the points";
}

TEST_F(RendererTest, TrailKeepsRecentPointsWhileEmittingAndClears) {
    GameObject& bullet = GameObject::Create("Bullet");
    auto& trail = bullet.AddComponent<sky::TrailRenderer>();
    trail.SetTime(0.1f);
    for (int i = 0; i < 10; ++i) {
        bullet.transform().SetPosition({0, 0, static_cast<float>(i)});
        // One frame per move, because the trail takes its points as frames run; moving twice
        // within a frame would leave no point for the first place.
        Frames(1);
    }
    // 0.1 s at 0.02 s a frame: the last six frames' points (ages 0 to 0.1) remain.
    EXPECT_EQ(trail.positionCount(), 6);
    EXPECT_EQ(trail.points().back().position, Vector3(0, 0, 9));

    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
    // Emission goes off before the jump to z = 20, so the move leaves nothing behind.
    trail.SetEmitting(false);
    bullet.transform().SetPosition({0, 0, 20});
    Frames(2);
    EXPECT_EQ(trail.positionCount(), 0);

    trail.SetEmitting(true);
    // The first frame lays a point and the next two add none, as the object has not moved. Three
    // frames are 0.06 s, too short for that point to expire.
    Frames(3);
    EXPECT_EQ(trail.positionCount(), 1) << "a resting object adds no points";
}

TEST_F(RendererTest, ParticleSystemPlaysStopsAndEmits) {
    GameObject& muzzle = GameObject::Create("Muzzle");
    GameObject& sparks = GameObject::Create("Sparks");
    // The parent link is what lets Stop() on the muzzle reach the sparks.
    sparks.transform().SetParent(&muzzle.transform());
    auto& flash = muzzle.AddComponent<sky::ParticleSystem>();
    auto& child = sparks.AddComponent<sky::ParticleSystem>();
    EXPECT_TRUE(flash.isPlaying()) << "plays on awake";

    flash.Stop();
    EXPECT_FALSE(flash.isPlaying());
    EXPECT_FALSE(child.isPlaying()) << "stop reaches the children";

    flash.SetLoop(false);
    flash.SetDuration(0.1f);
    flash.SetEmissionRate(100.0f);
    flash.SetStartLifetime(0.2f);
    // Passing false leaves the children out, so only the flash starts.
    flash.Play(false);
    EXPECT_FALSE(child.isPlaying());
    // Five frames make 0.1 s, the whole duration, and the oldest particle is still short of its
    // 0.2 s lifetime, so all ten are alive.
    Frames(5);
    EXPECT_EQ(flash.particleCount(), 10) << "100 per second over 0.1 s";
    EXPECT_FALSE(flash.isEmitting());
    EXPECT_TRUE(flash.isPlaying()) << "still playing while its particles live";
    // Another 0.3 s outlasts the 0.2 s lifetime of even the last particle, and only then does the
    // system count as stopped.
    Frames(15);
    EXPECT_EQ(flash.particleCount(), 0);
    EXPECT_FALSE(flash.isPlaying());
    EXPECT_TRUE(flash.isStopped());

    // Emit adds particles at once without starting playback, and they still move as frames run.
    flash.Emit(3);
    EXPECT_EQ(flash.particleCount(), 3);
    EXPECT_FALSE(flash.isPlaying());
    // Taken as a copy, since the frame that follows moves the particle itself.
    const Vector3 start = flash.particles()[0].position;
    Frames(1);
    EXPECT_GT(flash.particles()[0].position.z, start.z) << "particles fly along the forward axis";

    flash.Play();
    // The three emitted particles are only one frame old here, so the count of 0 comes from the
    // second flag clearing them and not from their age.
    flash.Stop(true, true);
    EXPECT_EQ(flash.particleCount(), 0);
}

TEST_F(RendererTest, SwappingTheProfileSwitchesEveryEffect) {
    GameObject& camera = GameObject::Create("FirstPersonCharacter");
    auto& volume = camera.AddComponent<sky::PostProcessVolume>();
    EXPECT_EQ(volume.profile(), nullptr);

    const auto standard = sky::PostProcessProfile::Create("standard");
    standard->bloom.enabled = true;
    const auto outside = sky::PostProcessProfile::Create("outside");
    outside->chromaticAberration = {true, 0.8f};
    volume.SetProfile(standard);
    EXPECT_TRUE(volume.profile()->bloom.enabled);
    volume.SetProfile(outside);
    // Swapping replaces the profile as a whole: bloom was on in the first and is not carried over
    // to the second.
    EXPECT_FALSE(volume.profile()->bloom.enabled);
    EXPECT_FLOAT_EQ(volume.profile()->chromaticAberration.intensity, 0.8f);

    nlohmann::json state;
    // The state holds the profile's name and a plain on or off for an effect, all taken from the
    // profile now in use.
    volume.WriteState(state);
    EXPECT_EQ(state["profile"], "outside");
    EXPECT_EQ(state["chromaticAberration"], true);
    EXPECT_EQ(state["ambientOcclusion"], false);
}
