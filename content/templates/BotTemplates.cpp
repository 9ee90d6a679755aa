/*
 * Builds two object templates in code, a bot and the burst of shards named as its death effect,
 * and registers both with the App by name. The bot's root carries the networking, collision,
 * navigation and AI components, while a child object holds the visible character, dressed with a
 * helmet and plates made of primitives. The two templates are tied together only by a string: the
 * AI stores the effect's template name, which has to match the registered one.
 */
#include "content/templates/BotTemplates.h"

#include "bots/zk_SimpleAI.h"
#include "charkit/CharacterAnimator.h"
#include "charkit/CharacterModel.h"
#include "content/templates/LowPoly.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/relay/RelayView.h"

namespace content {

namespace {

using lowpoly::Part;
using sky::GameObject;
using sky::PrimitiveType;

// Shared by the bot's armour and the death shards, so a change here recolours both.
constexpr sky::Color kArmour{0.18f, 0.20f, 0.26f, 1.0f};
constexpr sky::Color kVisor{1.0f, 0.32f, 0.10f, 1.0f};
constexpr sky::Color kPlate{0.55f, 0.58f, 0.64f, 1.0f};

// The new object has no parent yet; the caller fills it with parts and then hands it to the model
// through SetPiece.
GameObject& Piece(const char* name) {
    return GameObject::Create(name);
}

// A rounded helmet with a glowing visor slit and a short antenna.
void Helmet(sky::CharacterModel& model) {
    GameObject& helmet = Piece("Helmet");
    Part(helmet, PrimitiveType::Sphere, "Dome", {0.0f, -0.06f, 0.0f}, {0.27f, 0.25f, 0.29f}, kArmour);
    Part(helmet, PrimitiveType::Cube, "Visor", {0.0f, -0.1f, 0.13f}, {0.22f, 0.05f, 0.04f}, kVisor);
    Part(helmet, PrimitiveType::Cylinder, "Antenna", {0.09f, 0.08f, -0.04f}, {0.015f, 0.09f, 0.015f}, kPlate);
    // Shares x and z with the antenna and sits 0.09 above its centre, so the two have to be moved
    // together.
    Part(helmet, PrimitiveType::Sphere, "Tip", {0.09f, 0.17f, -0.04f}, {0.035f, 0.035f, 0.035f}, kVisor);
    model.SetPiece(sky::CharacterSlot::Head, helmet);
    model.SetHairVisible(false);
}

// Shoulder plates and a chest plate over the shirt that shows the state colour.
void Armour(sky::CharacterModel& model) {
    GameObject& vest = Piece("Plates");
    Part(vest, PrimitiveType::Cube, "Chest", {0.0f, 0.02f, 0.11f}, {0.24f, 0.16f, 0.04f}, kPlate);
    // The shoulders mirror each other: x and the roll angle change sign, the rest is equal.
    Part(vest, PrimitiveType::Cube, "ShoulderL", {-0.2f, 0.14f, 0.0f}, {0.12f, 0.06f, 0.18f}, kArmour,
         {0.0f, 0.0f, 18.0f});
    Part(vest, PrimitiveType::Cube, "ShoulderR", {0.2f, 0.14f, 0.0f}, {0.12f, 0.06f, 0.18f}, kArmour,
         {0.0f, 0.0f, -18.0f});
    model.SetPiece(sky::CharacterSlot::Torso, vest);
    // Blades on both forearms: it strikes at close range.
    GameObject& blade = Piece("Blade");
    Part(blade, PrimitiveType::Cube, "Edge", {0.0f, 0.0f, 0.12f}, {0.02f, 0.05f, 0.3f}, kPlate);
    model.SetPiece(sky::CharacterSlot::RightHand, blade);
}

}  // namespace

void BuildShooterBot(GameObject& root) {
    root.SetTag("AI");
    sky::RelayView& view = root.AddComponent<sky::RelayView>();
    sky::CharacterController& body = root.AddComponent<sky::CharacterController>();
    body.SetRadius(0.4f);
    body.SetHeight(sky::CharacterModel::kHeight);
    // Raising the centre by half the height puts the bottom of the body at the root's origin, so
    // the root's position is where the feet stand.
    body.SetCenter({0.0f, sky::CharacterModel::kHeight * 0.5f, 0.0f});
    sky::NavMeshAgent& agent = root.AddComponent<sky::NavMeshAgent>();
    agent.SetSpeed(2.2f);
    agent.SetAngularSpeed(360.0f);
    agent.SetAcceleration(10.0f);
    // Same radius as the character controller, so paths are planned for the width that collides.
    agent.SetRadius(0.4f);
    agent.SetStoppingDistance(1.2f);

    GameObject& modelObject = GameObject::Create("Model");
    modelObject.transform().SetParent(&root.transform(), false);
    sky::CharacterColors colors;
    colors.skin = {0.45f, 0.50f, 0.56f, 1.0f};
    colors.shirt = {0.22f, 0.78f, 0.25f, 1.0f};
    colors.trousers = {0.16f, 0.17f, 0.22f, 1.0f};
    colors.shoes = {0.10f, 0.10f, 0.12f, 1.0f};
    sky::CharacterModel& model = sky::CharacterModel::Build(modelObject, colors);
    Helmet(model);
    Armour(model);
    sky::CharacterAnimator::Attach(modelObject);

    zk_SimpleAI& ai = root.AddComponent<zk_SimpleAI>();
    ai.Agent = agent;
    // Has to equal the name given to Register in RegisterBotTemplates.
    ai.DeathEffect = "BotDeathEffect";
    view.AddObserved(ai);
}

void BuildBotDeathEffect(GameObject& root) {
    // Shards of armour and light thrown up and out; they fall, roll and go.
    const sky::Color colors[] = {kArmour, kPlate, kVisor, {0.90f, 0.16f, 0.12f, 1.0f}};
    // Twelve shards over four colours gives three of each; the modulus has to follow the length of
    // the colour array.
    for (int i = 0; i < 12; ++i) {
        // One random size serves both the mesh and the box collider, which keeps them equal.
        const float size = sky::Random::Range(0.08f, 0.22f);
        GameObject& shard = GameObject::Create("Shard");
        shard.transform().SetParent(&root.transform(), false);
        shard.transform().SetLocalPosition({sky::Random::Range(-0.3f, 0.3f), sky::Random::Range(0.4f, 1.6f),
                                            sky::Random::Range(-0.3f, 0.3f)});
        Part(shard, PrimitiveType::Cube, "Mesh", sky::Vector3(0.0f), sky::Vector3(size), colors[i % 4],
             {sky::Random::Range(0.0f, 90.0f), sky::Random::Range(0.0f, 90.0f), 0.0f});
        shard.AddComponent<sky::BoxCollider>().SetSize(sky::Vector3(size));
        sky::Rigidbody& rigidbody = shard.AddComponent<sky::Rigidbody>();
        rigidbody.SetMass(0.3f);
        const sky::Vector3 out = sky::Random::onUnitSphere();
        // The direction has unit length, so sideways speed stays within 3. Taking the absolute
        // value of y makes every shard start upwards, at 2.5 to 5.5: y = -0.5 gives 2.5 + 1.5 = 4.
        rigidbody.SetVelocity({out.x * 3.0f, 2.5f + std::abs(out.y) * 3.0f, out.z * 3.0f});
        rigidbody.SetAngularVelocity(sky::Random::onUnitSphere() * 8.0f);
    }
    // The shards are children of the root, so this one delayed call removes them all after three
    // seconds.
    sky::Object::Destroy(root, 3.0f);
}

// The names are lookup keys, and each builder receives the root object that it fills.
void RegisterBotTemplates(sky::App& app) {
    app.templates().Register("ShooterBot", [](GameObject& root) { BuildShooterBot(root); });
    app.templates().Register("BotDeathEffect", [](GameObject& root) { BuildBotDeathEffect(root); });
}

}  // namespace content
