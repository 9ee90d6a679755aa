// Cost of a frame of 30 third-person characters — 2 driven by scripted controls, 28 bots — in a walled
// arena with cover and a navigation mesh, per character, against Bullet and Detour used bare for the
// same work in the same run. The kit's side is a whole App frame: input, bots (sight by ray casts,
// paths over the mesh, strafing, firing), motors on character controllers, guns, health, the model's
// pose and the physics step. The bare side replays each frame's work of the kit with plain calls: it
// moves 30 kinematic capsules by the distances the kit's characters moved (a horizontal and a
// vertical sweep each), casts the bots' sight rays to every character in range and one ray per shot
// fired, plans a path for each bot as often as the bots replan (every half second), and steps its
// Bullet world. Both sides advance in lockstep inside one benchmark.

#include <btBulletDynamicsCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "charkit/CharacterAI.h"
#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/Gun.h"
#include "charkit/ThirdPersonInput.h"
#include "charkit/WeaponHolder.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Subscriptions.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/navigation/NavMeshBuilder.h"
#include "platform/engine/navigation/NavMeshWorld.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace {

// Every iteration runs one frame on each side in a fixed order: KitScene::Step moves the
// characters and counts their shots, BareScene::Observe copies the resulting positions and shot
// count, and BareScene::Step replays them on its own Bullet world and Detour query. BareScene is
// built from a finished KitScene, because it takes the starting positions, the static triangles
// and the navigation settings from it. Observe has to come before each bare Step, which indexes
// the lists that Observe fills. Characters keep one index throughout, driven ones first and bots
// after, and both sides rely on that order.
constexpr int kDriven = 2;
constexpr int kBots = 28;
constexpr int kCharacters = kDriven + kBots;
constexpr float kStep = 0.02f;
// At 0.02 s a frame, 500 frames are 10 simulated seconds, or 20 replans for each bot at one every
// 25 frames.
constexpr int kFramesPerRun = 500;
constexpr int kRepathFrames = 25;
constexpr float kSightRange = 45.0f;
// A capsule's centre above its character's feet, with the controller's skin below it.
const sky::Vector3 kCentre{0.0f, 0.9f + 0.08f, 0.0f};

struct Block {
    sky::Vector3 centre;
    sky::Vector3 size;
};

// A 60 x 60 arena: walls around, and rows of cover walls and low crates inside.
std::vector<Block> Arena() {
    // The floor is 1 thick and centred at -0.5, so its top lies at y = 0; the outer walls are 3
    // high and centred at 1.5, so they stand on it.
    std::vector<Block> blocks = {
        {{0, -0.5f, 0}, {60, 1, 60}},   {{0, 1.5f, 30}, {60, 3, 0.6f}},  {{0, 1.5f, -30}, {60, 3, 0.6f}},
        {{30, 1.5f, 0}, {0.6f, 3, 60}}, {{-30, 1.5f, 0}, {0.6f, 3, 60}},
    };
    // A 4 x 4 grid at 12 apart, from -18 to 18 on both axes. For i = 5, x and z are both -6 and
    // the odd index gives a crate. Each centre height is half the block's height, which puts the
    // block on the floor.
    for (int i = 0; i < 16; ++i) {
        const float x = static_cast<float>(i % 4) * 12.0f - 18.0f;
        const float z = static_cast<float>(i / 4) * 12.0f - 18.0f;
        blocks.push_back(i % 2 == 0 ? Block{{x, 1.1f, z}, {4.0f, 2.2f, 0.5f}}
                                    : Block{{x, 0.45f, z}, {1.5f, 0.9f, 1.5f}});
    }
    return blocks;
}

// Spreads the characters on five rings of radius 6 to 24, inside the walls at 30, with a constant
// turn between neighbours. For i = 7 the radius is 6 + 2 * 4.5 = 15. No random numbers are used,
// so each run starts from the same layout.
sky::Vector3 Start(int i) {
    const float angle = static_cast<float>(i) * 2.399963f;
    const float radius = 6.0f + static_cast<float>(i % 5) * 4.5f;
    return {std::cos(angle) * radius, 0.05f, std::sin(angle) * radius};
}

btVector3 Bt(const sky::Vector3& v) {
    return {v.x, v.y, v.z};
}

// The kit's side.
class KitScene {
public:
    KitScene() : m_app(Options()), m_scope(m_app), m_driver(m_app, kStep) {
        for (const Block& block : Arena()) {
            sky::GameObject& go = sky::GameObject::Create("Block");
            go.transform().SetPosition(block.centre);
            go.AddComponent<sky::BoxCollider>().SetSize(block.size);
        }
        sky::NavMeshWorld& navigation = m_app.Service<sky::NavMeshWorld>();
        // The source and the settings are given before BuildFromScene, and the blocks already
        // exist by then while no character does. The callback holds this, so the scene must stay
        // at one address.
        navigation.SetGeometrySource([this](std::vector<sky::Vector3>& v, std::vector<int>& i) {
            m_app.Service<sky::PhysicsWorld>().CollectStaticGeometry(v, i);
        });
        navigation.SetBuildSettings(Settings());
        navigation.BuildFromScene();
        // The index decides the kind: 0 and 1 are driven, 2 to 29 are bots. BareScene starts its
        // sight and path loops at kDriven and so depends on this order.
        for (int i = 0; i < kCharacters; ++i) {
            sky::GameObject& root = sky::GameObject::Create(i < kDriven ? "Driven" : "Bot");
            root.transform().SetPosition(Start(i));
            sky::CharacterOptions options;
            options.networked = false;
            options.bot = i >= kDriven;
            sky::CharacterBuilder::Build(root, options);
            auto* health = root.GetComponent<sky::CharacterHealth>();
            // The bare side keeps a capsule for each character throughout, so a character dying
            // partway would leave the two sides with different work.
            health->MaxHealth = health->Health = 1e9f;
            auto* input = root.GetComponent<sky::ThirdPersonInput>();
            input->Source = sky::ThirdPersonInput::InputSource::Script;
            if (auto* ai = root.GetComponent<sky::CharacterAI>()) {
                ai->StartWeapon = 5;
                // The bare side replays shots as rays and has no counterpart for grenades, so bots
                // get no chance to throw them. The sight range is the same constant that limits
                // the bare side's rays.
                ai->Difficulty.grenadeChance = 0.0f;
                ai->Difficulty.sightRange = kSightRange;
            } else {
                root.GetComponent<sky::WeaponHolder>()->Select(5);
            }
            for (sky::Gun* gun : root.GetComponentsInChildren<sky::Gun>(true)) {
                // Emptying a million rounds within 500 frames would take 2000 shots a frame, so
                // reloading does not interrupt the firing.
                gun->MagazineSize = gun->LoadedBullets = 1000000;
                m_subscriptions.Keep(gun->Fired.Subscribe([this] { ++m_shots; }));
            }
            m_characters.push_back(root.GetComponent<sky::CharacterMotor>());
        }
    }

    void Step(int frame) {
        // Cleared before the frame runs, so shots() gives the count for the latest frame alone,
        // which is what Observe copies.
        m_shots = 0;
        for (int i = 0; i < kDriven; ++i) {
            auto* input =
                m_characters[static_cast<std::size_t>(i)]->gameObject().GetComponent<sky::ThirdPersonInput>();
            // The second driven character runs one second ahead of the first. Sine and cosine of
            // the same angle keep the stick at full deflection while its direction turns, once
            // round in about 9 s. At frame 100 the second has t = 3, giving about 0.86 and -0.50.
            const float t = static_cast<float>(frame) * kStep + static_cast<float>(i);
            input->SetScriptAxis("Horizontal", std::sin(t * 0.7f));
            input->SetScriptAxis("Vertical", std::cos(t * 0.7f));
            // Fire is held for 3 frames in every 25, that is 0.06 s of each half second.
            input->SetScriptButton("Fire", frame % 25 < 3);
        }
        m_driver.Step();
    }

    // Static and public so that BareScene builds its mesh with the same values. They match its
    // capsule: radius 0.35, and height 1.1 + 2 * 0.35 = 1.8.
    static sky::NavBuildSettings Settings() {
        sky::NavBuildSettings settings;
        settings.agentRadius = 0.35f;
        settings.agentHeight = 1.8f;
        return settings;
    }

    sky::App& app() { return m_app; }
    const std::vector<sky::CharacterMotor*>& characters() const { return m_characters; }
    int shots() const { return m_shots; }

private:
    static sky::App::Options Options() {
        sky::App::Options options;
        options.name = "character-bench";
        options.consoleLog = false;
        return options;
    }

    // Declaration order matters: the app is constructed before the scope and driver that take it,
    // and on destruction the subscriptions, whose callbacks use this scene, go before the app.
    sky::App m_app;
    sky::App::Scope m_scope;
    sky::HeadlessDriver m_driver;
    std::vector<sky::CharacterMotor*> m_characters;
    sky::Subscriptions m_subscriptions;
    int m_shots = 0;
};

// Keeps the nearest hit of a sweep on anything but the swept capsule itself. The sweep starts
// inside that capsule's own object in the world, which could otherwise count as an obstacle at
// once. The first override drops it at the broadphase; the second ignores a result for it without
// touching the closest fraction.
struct NotMe final : btCollisionWorld::ClosestConvexResultCallback {
    NotMe(const btCollisionObject* me, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), m_me(me) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != m_me && ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (result.m_hitCollisionObject == m_me) {
            return 1.0f;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const btCollisionObject* m_me;
};

// Bullet and Detour used bare for the same work.
class BareScene {
public:
    explicit BareScene(KitScene& kit)
        : m_dispatcher(&m_configuration),
          m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration),
          m_capsule(0.35f, 1.1f) {
        // Stops Bullet from refreshing the bounds of inactive objects, such as the static blocks,
        // on every step.
        m_world.setForceUpdateAllAabbs(false);
        for (const Block& block : Arena()) {
            // btBoxShape takes half extents, so the 60 x 1 x 60 floor becomes 30 x 0.5 x 30.
            m_shapes.push_back(std::make_unique<btBoxShape>(Bt(block.size * 0.5f)));
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(m_shapes.back().get());
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(block.centre)));
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // Leaving the static group out of the mask keeps blocks from pairing with each other,
            // and the capsules' mask below does the same for capsules against blocks. Sweeps and
            // rays use Bullet's default group, which both masks admit, so they still meet blocks
            // and capsules.
            m_world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                       btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            m_objects.push_back(std::move(object));
        }
        for (const sky::CharacterMotor* character : kit.characters()) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&m_capsule);
            const sky::Vector3 at = character->transform().position() + kCentre;
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
            object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            object->setActivationState(DISABLE_DEACTIVATION);
            m_world.addCollisionObject(object.get(), btBroadphaseProxy::KinematicFilter,
                                       btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            m_capsules.push_back(std::move(object));
            // Seeds the previous positions, so that the first Observe yields the movement of the
            // first frame.
            m_previous.push_back(character->transform().position());
        }
        std::vector<sky::Vector3> vertices;
        std::vector<int> indices;
        // The triangles come from the kit's physics world, so this mesh rests on the same static
        // geometry as the kit's.
        kit.app().Service<sky::PhysicsWorld>().CollectStaticGeometry(vertices, indices);
        sky::NavBuildResult result;
        m_mesh = sky::NavMeshBuilder(KitScene::Settings()).Build(vertices, indices, result);
        m_query.reset(dtAllocNavMeshQuery());
        // The query keeps a pointer to the mesh, so m_mesh is declared before m_query and outlives
        // it. The 2048 caps the nodes a search may use.
        m_query->init(m_mesh.get(), 2048);
        // Accepts a polygon with at least one of the 16 flag bits set, and excludes none.
        m_filter.setIncludeFlags(0xffff);
        m_filter.setExcludeFlags(0);
    }

    // The object vectors are destroyed before the world, whose destructor still walks the objects
    // it holds, so they have to be taken out first.
    ~BareScene() {
        for (auto& object : m_capsules) {
            m_world.removeCollisionObject(object.get());
        }
        for (auto& object : m_objects) {
            m_world.removeCollisionObject(object.get());
        }
    }

    // Takes the moves the kit made this frame (read before the timed part).
    void Observe(const KitScene& kit) {
        m_moves.clear();
        m_positions.clear();
        for (std::size_t i = 0; i < kit.characters().size(); ++i) {
            const sky::Transform& t = kit.characters()[i]->transform();
            // The difference has to be taken before m_previous is overwritten. It tracks the kit's
            // positions, not the bare capsules', so a capsule that was stopped early does not
            // carry its error into the next frame.
            m_moves.push_back(t.position() - m_previous[i]);
            m_previous[i] = t.position();
            m_positions.push_back({t.position(), t.forward()});
        }
        m_shots = kit.shots();
    }

    void Step(int frame) {
        // Each capsule sweeps from where its character stood along the way it went, horizontally and
        // then vertically, and stops at what it meets.
        for (std::size_t i = 0; i < m_capsules.size(); ++i) {
            btCollisionObject& object = *m_capsules[i];
            const sky::Vector3 move = m_moves[i];
            // The stored position is the one after the move, so subtracting the move gives the
            // start: a character now at x = 2.08 that moved 0.08 sweeps from 2.00.
            btTransform at(btQuaternion::getIdentity(), Bt(m_positions[i].position - move + kCentre));
            for (const sky::Vector3& part : {sky::Vector3(move.x, 0, move.z), sky::Vector3(0, move.y, 0)}) {
                // Parts shorter than a millionth of a unit are skipped, so a character at rest
                // costs no sweep.
                if (sky::Vec3::SqrMagnitude(part) < 1e-12f) {
                    continue;
                }
                btTransform to = at;
                to.setOrigin(at.getOrigin() + Bt(part));
                NotMe callback(&object, at.getOrigin(), to.getOrigin());
                m_world.convexSweepTest(&m_capsule, at, to, callback);
                // A hit at fraction 0.25 of a 0.08 move advances the capsule by 0.02; without a
                // hit it goes the whole way. The vertical sweep then starts from wherever the
                // horizontal one ended.
                to.setOrigin(at.getOrigin().lerp(to.getOrigin(),
                                                 callback.hasHit() ? callback.m_closestHitFraction : 1.0f));
                at = to;
            }
            object.setWorldTransform(at);
            // The broadphase bounds must follow at once, because the capsules later in the loop
            // sweep against this one in its new place.
            m_world.updateSingleAabb(&object);
        }
        // The bots' sight: a ray to each character in range and in front.
        for (std::size_t b = kDriven; b < m_positions.size(); ++b) {
            const sky::Vector3 eyes = m_positions[b].position + sky::Vector3(0, 1.6f, 0);
            for (std::size_t o = 0; o < m_positions.size(); ++o) {
                const sky::Vector3 chest = m_positions[o].position + sky::Vector3(0, 1.2f, 0);
                const sky::Vector3 to = chest - eyes;
                const float distance = sky::Vec3::Magnitude(to);
                // Within 3 units direction does not matter; beyond that the target must lie within
                // 70 degrees either side of forward, measured with height ignored. A target 10
                // away and 80 degrees aside is skipped, but at 2 away it gets a ray.
                if (o == b || distance > kSightRange ||
                    (distance > 3.0f &&
                     sky::Vec3::Angle(m_positions[b].forward, sky::Vector3(to.x, 0, to.z)) > 70.0f)) {
                    continue;
                }
                btCollisionWorld::AllHitsRayResultCallback callback(Bt(eyes), Bt(chest));
                m_world.rayTest(Bt(eyes), Bt(chest), callback);
                // Counts rays that met something, not the separate hits along a ray.
                m_hits += callback.hasHit() ? 1 : 0;
            }
        }
        // Only the number of shots is known here, not who fired, so they are dealt out by index
        // and wrap round: with 30 characters, shot 30 starts from character 0 again. At 150 long,
        // a ray outreaches the arena's diagonal of about 85.
        for (int s = 0; s < m_shots; ++s) {
            const sky::Vector3 from = m_positions[static_cast<std::size_t>(s) % m_positions.size()].position +
                                      sky::Vector3(0, 1.5f, 0);
            const sky::Vector3 to =
                from + m_positions[static_cast<std::size_t>(s) % m_positions.size()].forward * 150.0f;
            btCollisionWorld::AllHitsRayResultCallback callback(Bt(from), Bt(to));
            m_world.rayTest(Bt(from), Bt(to), callback);
        }
        // Each bot replans every half second, spread over the frames.
        for (std::size_t b = kDriven; b < m_positions.size(); ++b) {
            // The bot's index shifts its turn: bot 5 plans on frames 20, 45 and so on. The 28 bots
            // cover all 25 turns, three of which have two bots, for 28 plans every 25 frames.
            if ((static_cast<int>(b) + frame) % kRepathFrames == 0) {
                // The goal is the character seven places on, wrapping at the end (bot 25 heads for
                // 2), so a bot is not sent to itself.
                Path(m_positions[b].position, m_positions[(b + 7) % m_positions.size()].position);
            }
        }
        // With zero substeps Bullet advances once by exactly the time given, instead of
        // accumulating time for fixed steps.
        m_world.stepSimulation(kStep, 0, kStep);
    }

    std::int64_t hits() const { return m_hits; }
    int paths() const { return m_paths; }

private:
    struct Pose {
        sky::Vector3 position;
        sky::Vector3 forward;
    };

    // Snaps both ends to the mesh, finds the corridor of polygons between them and straightens it
    // into corner points. The result is dropped, as only its cost matters.
    void Path(const sky::Vector3& from, const sky::Vector3& to) {
        // Half extents, so the nearest polygon is sought in a box 2 wide, 4 high and 2 deep around
        // each point.
        const float extents[3] = {1.0f, 2.0f, 1.0f};
        dtPolyRef start = 0;
        dtPolyRef end = 0;
        float startPoint[3];
        float endPoint[3];
        m_query->findNearestPoly(&from.x, extents, &m_filter, &start, startPoint);
        m_query->findNearestPoly(&to.x, extents, &m_filter, &end, endPoint);
        // A zero reference means no polygon was found near that end; such a request is left out of
        // the path count.
        if (start == 0 || end == 0) {
            return;
        }
        // At most 256 polygons and 256 corners are returned, the corners taking three floats each.
        dtPolyRef polygons[256];
        int count = 0;
        m_query->findPath(start, end, startPoint, endPoint, &m_filter, polygons, &count, 256);
        float corners[256 * 3];
        int cornerCount = 0;
        m_query->findStraightPath(startPoint, endPoint, polygons, count, corners, nullptr, nullptr,
                                  &cornerCount, 256);
        ++m_paths;
    }

    // The world holds pointers to the four members above it, so they must be declared before it.
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    // One shape serves all the capsule objects and is also the shape swept in Step.
    btCapsuleShape m_capsule;
    std::vector<std::unique_ptr<btBoxShape>> m_shapes;
    std::vector<std::unique_ptr<btCollisionObject>> m_objects;
    std::vector<std::unique_ptr<btCollisionObject>> m_capsules;
    std::vector<sky::Vector3> m_previous;
    std::vector<sky::Vector3> m_moves;
    std::vector<Pose> m_positions;
    sky::DetourMeshPtr m_mesh;
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
    };
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> m_query;
    dtQueryFilter m_filter;
    int m_shots = 0;
    std::int64_t m_hits = 0;
    int m_paths = 0;
};

using Clock = std::chrono::steady_clock;

// Counters: each side's cost of a frame per character and their ratio (goal: kit / bare <= 2).
void CharacterFrame(benchmark::State& state) {
    // The kit comes first because the bare scene reads it while being built.
    KitScene kit;
    BareScene bare(kit);
    double kitSeconds = 0.0;
    double bareSeconds = 0.0;
    int frame = 0;
    std::int64_t shots = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        kit.Step(frame);
        kitSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        // Sits between the two timed spans, so copying the kit's state is charged to neither side.
        bare.Observe(kit);
        shots += kit.shots();
        start = Clock::now();
        bare.Step(frame);
        bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++frame;
    }
    const double frames = static_cast<double>(state.iterations());
    // Google Benchmark's own time covers both sides together, so these counters are what separates
    // them. For example, 0.15 s over 500 frames and 30 characters is 10 microseconds each.
    state.counters["kit_us_per_character"] = kitSeconds / frames / kCharacters * 1e6;
    state.counters["bare_us_per_character"] = bareSeconds / frames / kCharacters * 1e6;
    state.counters["ratio"] = bareSeconds > 0.0 ? kitSeconds / bareSeconds : 0.0;
    state.counters["shots_per_frame"] = static_cast<double>(shots) / frames;
    state.counters["paths_per_frame"] = static_cast<double>(bare.paths()) / frames;
}

// Initialising this constant registers the benchmark before main runs. The fixed iteration count
// makes every run cover the same stretch of the simulation, whose load changes as the characters
// move.
const auto* const kRegistered =
    benchmark::RegisterBenchmark("CharacterFrame/kit_vs_bare_bullet_detour", CharacterFrame)
        -> Iterations(kFramesPerRun) -> Unit(benchmark::kMillisecond);

}  // namespace
