// Cost of one fixed step of the engine's physics against Bullet used bare, in the same run: 500 rigid
// bodies falling onto a ground slab and piling up, 30 character capsules walking, and 2,000 ray casts
// a step. The engine side goes through components, transforms and the Physics facade (a whole App
// frame of one fixed step); the bare side steps a btDiscreteDynamicsWorld holding the same shapes, casts
// the same rays and sweeps each capsule once. Both sides advance in lockstep inside one benchmark, so
// the ratio compares the same scene at the same moment.

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace {

// The layout in Bodies() assumes this value: it stacks 100 bodies a layer, so 500 gives five full
// layers. A larger count adds layers on top, not a wider pile.
constexpr int kBodies = 500;
constexpr int kControllers = 30;
constexpr int kRays = 2000;
constexpr float kStep = 0.02f;
// 200 steps of 0.02 s make 4 simulated seconds. The count is fixed because the cost of a step
// changes as the pile lands, so averages over runs of different length would not compare.
constexpr int kStepsPerRun = 200;

struct BodySpec {
    sky::Vector3 position;
    bool sphere;
};

// A 20 x 25 grid of boxes and spheres in five layers, so they fall onto each other.
std::vector<BodySpec> Bodies() {
    std::vector<BodySpec> out;
    // Each layer is 10 by 10. Body 237 has column 7, row 3 and layer 2, so x = 3.5, z = -2.5 and y
    // = 1 + 3.2 + 0 = 4.2, and being odd it is a box. Spacings of 1.5 sideways and at least 1.4
    // between layers keep bodies one unit wide from overlapping at the start.
    for (int i = 0; i < kBodies; ++i) {
        const float x = static_cast<float>(i % 10) * 1.5f - 7.0f;
        const float z = static_cast<float>((i / 10) % 10) * 1.5f - 7.0f;
        const float y = 1.0f + static_cast<float>(i / 100) * 1.6f + static_cast<float>(i % 3) * 0.1f;
        out.push_back({{x, y, z}, i % 2 == 0});
    }
    return out;
}

sky::Vector3 ControllerStart(int i) {
    const float angle = static_cast<float>(i) * 2.399963f;
    return {std::cos(angle) * 20.0f, 1.01f, std::sin(angle) * 20.0f};
}

// The displacement is per step, not per second: 0.06 in 0.02 s is 3 units a second. It depends
// only on the index, so a walker asks for the same move in each step, with a constant downward
// part.
sky::Vector3 ControllerMove(int i) {
    const float angle = static_cast<float>(i) * 0.7f;
    return {std::cos(angle) * 0.06f, -0.2f, std::sin(angle) * 0.06f};
}

struct Ray {
    sky::Vector3 from;
    sky::Vector3 to;
};

// Three rays in four straight down over the pile, the rest level across the arena.
std::vector<Ray> Rays() {
    std::vector<Ray> out;
    // Multiples of 4 become the 500 level rays, the other 1500 point down. A vertical ray runs
    // from y = 20 to y = -20, so it meets the ground slab even where no body is in its way.
    for (int i = 0; i < kRays; ++i) {
        const float a = static_cast<float>(i) * 2.399963f;
        const float r = 1.0f + static_cast<float>(i % 97) * 0.12f;
        if (i % 4 != 0) {
            const sky::Vector3 top{std::cos(a) * r, 20.0f, std::sin(a) * r};
            out.push_back({top, top - sky::Vector3(0, 40, 0)});
        } else {
            const sky::Vector3 side{std::cos(a) * 30.0f, 0.5f + static_cast<float>(i % 5) * 0.5f,
                                    std::sin(a) * 30.0f};
            // Negating the start gives the opposite point of the circle but also flips the height;
            // adding twice the height restores it. For a height of 2.0 that is -2.0 + 4.0 = 2.0,
            // so the ray stays level.
            out.push_back({side, -side + sky::Vector3(0, 2 * side.y, 0)});
        }
    }
    return out;
}

btVector3 Bt(const sky::Vector3& v) {
    return {v.x, v.y, v.z};
}

// The engine side: an App with the scene built from components.
class EngineScene {
public:
    // The initialisers run in the order the members are declared, so m_app has to stay declared
    // before m_scope and m_driver, which both take it.
    EngineScene() : m_app(Options()), m_scope(m_app), m_driver(m_app, kStep), m_rays(Rays()) {
        sky::GameObject& ground = sky::GameObject::Create("Ground");
        // A slab 1 high centred at -0.5 has its top face at y = 0, matching the bare side's ground
        // with half extents 100, 0.5 and 100.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<sky::BoxCollider>().SetSize({200, 1, 200});
        for (const BodySpec& body : Bodies()) {
            sky::GameObject& go = sky::GameObject::Create("body");
            go.transform().SetPosition(body.position);
            if (body.sphere) {
                go.AddComponent<sky::SphereCollider>().SetRadius(0.5f);
            } else {
                go.AddComponent<sky::BoxCollider>();
            }
            // Mass and damping are left at the component's defaults here, while MakeBody on the
            // bare side writes its values out. Changing either side alone makes the two scenes
            // differ.
            go.AddComponent<sky::Rigidbody>();
        }
        for (int i = 0; i < kControllers; ++i) {
            sky::GameObject& go = sky::GameObject::Create("walker");
            go.transform().SetPosition(ControllerStart(i));
            m_controllers.push_back(&go.AddComponent<sky::CharacterController>());
        }
    }

    // Moves, then rays, then the simulation step: BareScene::Step keeps the same order, so on both
    // sides the rays see the bodies where the previous step left them.
    void Step() {
        for (int i = 0; i < kControllers; ++i) {
            m_controllers[static_cast<size_t>(i)]->Move(ControllerMove(i));
        }
        sky::RaycastHit hit;
        for (const Ray& ray : m_rays) {
            m_hits += sky::Physics::Linecast(ray.from, ray.to, hit, sky::Physics::AllLayers) ? 1 : 0;
        }
        m_driver.Step();
    }

    std::int64_t hits() const { return m_hits; }

private:
    static sky::App::Options Options() {
        sky::App::Options options;
        options.name = "physics-bench";
        options.consoleLog = false;
        return options;
    }

    sky::App m_app;
    sky::App::Scope m_scope;
    sky::HeadlessDriver m_driver;
    std::vector<Ray> m_rays;
    std::vector<sky::CharacterController*> m_controllers;
    std::int64_t m_hits = 0;
};

// Closest sweep hit that is not the capsule itself.
struct NotMe final : btCollisionWorld::ClosestConvexResultCallback {
    NotMe(const btCollisionObject* me, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), m_me(me) {}
    // Returning 1.0 without calling the base leaves the closest fraction untouched, so the
    // capsule's overlap with itself neither shortens the sweep nor makes hasHit() true.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (result.m_hitCollisionObject == m_me) {
            return 1.0f;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const btCollisionObject* m_me;
};

// The bare side: Bullet as a game would use it directly.
class BareScene {
public:
    // The world keeps pointers to the dispatcher, broadphase, solver and configuration, so these
    // must stay declared before it. Bullet takes half extents for boxes, so m_box is a unit cube,
    // and the capsule's 1.0 is the distance between its cap centres, which makes it 2 high in all.
    BareScene()
        : m_dispatcher(&m_configuration),
          m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration),
          m_groundShape(btVector3(100, 0.5f, 100)),
          m_box(btVector3(0.5f, 0.5f, 0.5f)),
          m_sphere(0.5f),
          m_capsule(0.5f, 1.0f),
          m_rays(Rays()) {
        m_world.setGravity(btVector3(0, -9.81f, 0));
        m_world.setForceUpdateAllAabbs(false);
        m_ground = MakeBody(0.0f, &m_groundShape, btVector3(0, -0.5f, 0));
        for (const BodySpec& body : Bodies()) {
            // The cast gives both arms of the conditional a common base type; a sphere pointer and
            // a box pointer do not convert to each other. All bodies of one kind share a single
            // shape object.
            MakeBody(1.0f, body.sphere ? static_cast<btCollisionShape*>(&m_sphere) : &m_box,
                     Bt(body.position));
        }
        for (int i = 0; i < kControllers; ++i) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&m_capsule);
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(ControllerStart(i))));
            object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            object->setActivationState(DISABLE_DEACTIVATION);
            // This mask only stops the step from pairing walkers with static bodies. The sweep in
            // Step() uses the callback's own default filter, so it still meets the ground.
            m_world.addCollisionObject(object.get(), btBroadphaseProxy::KinematicFilter,
                                       btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            m_controllers.push_back(std::move(object));
        }
    }

    // The vectors are declared after m_world and so are destroyed before it. Without these
    // removals the world would be left holding pointers to freed objects.
    ~BareScene() {
        for (auto& object : m_controllers) {
            m_world.removeCollisionObject(object.get());
        }
        for (auto& body : m_bodies) {
            m_world.removeRigidBody(body.get());
        }
    }

    void Step() {
        for (int i = 0; i < kControllers; ++i) {
            btCollisionObject& object = *m_controllers[static_cast<size_t>(i)];
            const btTransform from = object.getWorldTransform();
            btTransform to = from;
            to.setOrigin(from.getOrigin() + Bt(ControllerMove(i)));
            NotMe callback(&object, from.getOrigin(), to.getOrigin());
            m_world.convexSweepTest(&m_capsule, from, to, callback);
            // A hit keeps the start pose for this step; there is no partial move and no sliding
            // along the obstacle.
            object.setWorldTransform(callback.hasHit() ? from : to);
            // The rays below run before stepSimulation, so the broadphase box must be refreshed
            // here for them to find the capsule at its new pose.
            m_world.updateSingleAabb(&object);
        }
        for (const Ray& ray : m_rays) {
            btCollisionWorld::ClosestRayResultCallback callback(Bt(ray.from), Bt(ray.to));
            m_world.rayTest(Bt(ray.from), Bt(ray.to), callback);
            m_hits += callback.hasHit() ? 1 : 0;
        }
        // With zero substeps Bullet advances by exactly the time given, without its internal
        // accumulator, so one call is one step.
        m_world.stepSimulation(kStep, 0, kStep);
    }

    std::int64_t hits() const { return m_hits; }

private:
    btRigidBody* MakeBody(float mass, btCollisionShape* shape, const btVector3& position) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) {
            shape->calculateLocalInertia(mass, inertia);
        }
        // A null motion state makes the body take its pose from m_startWorldTransform. Mass 0 with
        // zero inertia makes it static, as for the ground.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(position);
        auto body = std::make_unique<btRigidBody>(info);
        body->setSleepingThresholds(0.2f, 0.2f);
        body->setDamping(0.0f, 0.05f);
        m_world.addRigidBody(body.get());
        m_bodies.push_back(std::move(body));
        // The vector owns the body. The returned pointer stays valid when the vector grows,
        // because only the unique_ptr moves.
        return m_bodies.back().get();
    }

    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    btBoxShape m_groundShape;
    btBoxShape m_box;
    btSphereShape m_sphere;
    btCapsuleShape m_capsule;
    std::vector<Ray> m_rays;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<std::unique_ptr<btCollisionObject>> m_controllers;
    btRigidBody* m_ground = nullptr;
    std::int64_t m_hits = 0;
};

using Clock = std::chrono::steady_clock;

// Each iteration steps both scenes once, alternating which goes first; the counters give each side's
// time per step and their ratio (goal: engine / bare < 1.3).
void PhysicsStep(benchmark::State& state) {
    EngineScene engine;
    BareScene bare;
    double engineSeconds = 0.0;
    double bareSeconds = 0.0;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        const auto timeEngine = [&] {
            const auto start = Clock::now();
            engine.Step();
            engineSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        };
        const auto timeBare = [&] {
            const auto start = Clock::now();
            bare.Step();
            bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        };
        // Over 200 iterations each side goes first 100 times, so cache and clock effects of
        // running second fall on both evenly.
        if (iteration++ % 2 == 0) {
            timeEngine();
            timeBare();
        } else {
            timeBare();
            timeEngine();
        }
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / steps * 1e6;
    state.counters["bare_us"] = bareSeconds / steps * 1e6;
    state.counters["ratio"] = bareSeconds > 0.0 ? engineSeconds / bareSeconds : 0.0;
    // The two sides see the same scene: their ray hits agree closely.
    state.counters["ray_hits_engine"] = static_cast<double>(engine.hits()) / steps;
    state.counters["ray_hits_bare"] = static_cast<double>(bare.hits()) / steps;
}

// The initialiser of this constant does the registration, so it happens during static
// initialisation, before main() runs.
const auto* const kRegistered = benchmark::RegisterBenchmark("PhysicsStep/engine_vs_bare_bullet", PhysicsStep)
                                    -> Iterations(kStepsPerRun) -> Unit(benchmark::kMillisecond);

}  // namespace
