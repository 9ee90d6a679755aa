/*
 * Sets up a small walled arena where a player fights one bot, with a director that revives the
 * fallen and draws a plain status display. BuildCharacterTestScene makes the arena and both
 * characters first, because the camera, the mouse lock and the director are then given pointers to
 * them. From there the director polls the two motors every frame for deaths and reads health and
 * weapon afresh for each drawing.
 */
#include "content/scenes/CharacterTestScene.h"

#include "charkit/CharacterAI.h"
#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/Gun.h"
#include "charkit/MouseLock.h"
#include "charkit/ThirdPersonCamera.h"
#include "charkit/ThirdPersonInput.h"
#include "charkit/WeaponHolder.h"
#include "content/models/WeaponModels.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitive.h"
#include "platform/engine/render/Screen.h"

namespace content {

namespace {

namespace character_test_scene {

using sky::Color;
using sky::GameObject;
using sky::Vector3;

// Both starts lie 0.05 above the floor's top at 0. They serve twice, for the first placing and for
// each revival.
const Vector3 kPlayerStart{0.0f, 0.05f, -8.0f};
const Vector3 kBotStart{2.5f, 0.05f, 6.0f};

// A solid block of the arena: drawn and collided, its footstep surface named by its tag.
GameObject& Block(const char* name, const Vector3& centre, const Vector3& size, const Color& color,
                  const char* surface) {
    // The collider is added without a size, and the cube is scaled to `size`. The tag must be one
    // that the footstep code knows as a surface.
    GameObject& block = sky::CreatePrimitive(sky::PrimitiveType::Cube);
    block.SetName(name);
    block.SetTag(surface);
    block.transform().SetPosition(centre);
    block.transform().SetLocalScale(size);
    block.AddComponent<sky::BoxCollider>();
    auto material = sky::Material::Create(name);
    material->SetColor(color);
    block.GetComponent<sky::MeshRenderer>()->SetSharedMaterial(material);
    return block;
}

void BuildArena() {
    const Color grass{0.36f, 0.62f, 0.26f, 1.0f};
    const Color sand{0.86f, 0.68f, 0.42f, 1.0f};
    const Color concrete{0.62f, 0.64f, 0.68f, 1.0f};
    const Color crate{0.62f, 0.4f, 0.18f, 1.0f};
    const Color sandbag{0.8f, 0.72f, 0.5f, 1.0f};
    // The top is at -0.5 + 0.5 = 0, so a block that rests on the floor has its centre at half its
    // height, as with the walls at 1.5 for a height of 3.
    Block("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}, grass, "grass");
    Block("Pad", {-9.0f, 0.02f, 8.0f}, {8.0f, 0.04f, 8.0f}, concrete, "concrete");
    // The walls around.
    Block("WallNorth", {0.0f, 1.5f, 20.0f}, {40.0f, 3.0f, 0.6f}, sand, "concrete");
    Block("WallSouth", {0.0f, 1.5f, -20.0f}, {40.0f, 3.0f, 0.6f}, sand, "concrete");
    Block("WallEast", {20.0f, 1.5f, 0.0f}, {0.6f, 3.0f, 40.0f}, sand, "concrete");
    Block("WallWest", {-20.0f, 1.5f, 0.0f}, {0.6f, 3.0f, 40.0f}, sand, "concrete");
    // Cover: tall walls to stand behind and low ones to crouch behind.
    Block("CoverA", {-5.0f, 1.1f, -1.0f}, {0.5f, 2.2f, 5.0f}, sandbag, "concrete");
    Block("CoverB", {6.0f, 1.1f, 2.0f}, {5.0f, 2.2f, 0.5f}, sandbag, "concrete");
    // Only 1.0 high, against 2.2 for the tall cover.
    Block("LowCoverA", {0.0f, 0.5f, -2.0f}, {4.0f, 1.0f, 0.5f}, concrete, "concrete");
    Block("LowCoverB", {-10.0f, 0.5f, -8.0f}, {0.5f, 1.0f, 4.0f}, concrete, "concrete");
    // Crates to climb over.
    Block("CrateA", {8.0f, 0.4f, -6.0f}, {1.6f, 0.8f, 1.6f}, crate, "wood");
    Block("CrateB", {-3.0f, 0.45f, 10.0f}, {2.4f, 0.9f, 1.2f}, crate, "wood");
    Block("CrateC", {12.0f, 0.35f, 12.0f}, {1.2f, 0.7f, 3.0f}, crate, "wood");
}

// Each weapon class wears one of the game's weapon models.
sky::Transform* WeaponModel(int weaponClass, sky::Transform& parent) {
    // Indexed by weapon class from 0; the values are model numbers for BuildWeaponModel. A new
    // class needs an entry here and a larger bound in the check below.
    static constexpr int kModels[] = {0, 5, 9, 11, 12, 21};
    // A class outside 0 to 5 uses entry 4: class 2 gives model 9, while class 7 or -1 gives model
    // 12.
    const BuiltWeaponModel built =
        BuildWeaponModel(kModels[weaponClass >= 0 && weaponClass < 6 ? weaponClass : 4], parent);
    return built.muzzle;
}

// Makes either side from the same builder. Only the bot gets its own colours, so the two are easy
// to tell apart; the player keeps the defaults.
sky::CharacterMotor& Character(const char* name, const Vector3& at, float yaw, bool bot) {
    GameObject& root = GameObject::Create(name);
    root.transform().SetPosition(at);
    root.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    sky::CharacterOptions options;
    options.networked = false;
    options.bot = bot;
    // Passed as a function, so the builder can ask for a model by class and get back its muzzle.
    options.weaponModel = WeaponModel;
    if (bot) {
        options.colors.shirt = {0.86f, 0.2f, 0.16f, 1.0f};
        options.colors.trousers = {0.25f, 0.22f, 0.18f, 1.0f};
        options.colors.hair = {0.08f, 0.06f, 0.05f, 1.0f};
    }
    sky::CharacterBuilder::Build(root, options);
    // Comes after Build, which puts the holder and the motor fetched here on the root.
    root.GetComponent<sky::WeaponHolder>()->Select(bot ? 2 : 5);
    return *root.GetComponent<sky::CharacterMotor>();
}

}  // namespace character_test_scene

}  // namespace

// Runs one death timer for each character and revives it at its start once RespawnDelay has
// passed.
void CharacterTestDirector::Update() {
    using namespace character_test_scene;
    const float dt = sky::Time::deltaTime();
    struct Slot {
        sky::CharacterMotor* motor;
        // A reference, so that writing through a Slot, even the loop's copy, changes the
        // director's own timer.
        float& dead;
        Vector3 start;
    };
    for (Slot slot :
         {Slot{Player.get(), m_playerDead, kPlayerStart}, Slot{Bot.get(), m_botDead, kBotStart}}) {
        // A missing motor is treated like a living one: the timer goes back to 0, so every death
        // waits the full delay.
        if (slot.motor == nullptr || !slot.motor->isDead()) {
            slot.dead = 0.0f;
            continue;
        }
        slot.dead += dt;
        if (slot.dead >= RespawnDelay) {
            slot.motor->Revive(slot.start);
            // Cleared at once, so Revive is not called again on the next frame even if the motor
            // still reports itself dead.
            slot.dead = 0.0f;
        }
    }
}

void CharacterTestDirector::OnGUI() {
    const float w = static_cast<float>(sky::Screen::width());
    const float h = static_cast<float>(sky::Screen::height());
    // In a 1920 by 1080 window the box starts at 954, 528 and its height of 24 is centred on the
    // middle line at 540.
    sky::GUI::Label({w * 0.5f - 6.0f, h * 0.5f - 12.0f, 24.0f, 24.0f}, "+");
    auto status = [](const sky::CharacterMotor* motor) -> std::string {
        if (motor == nullptr || motor->health() == nullptr) {
            return {};
        }
        // Adding 0.5 before the cut rounds to the nearest whole number: 62.4 shows 62 and 62.6
        // shows 63. A living character with 0.3 left shows 0, so "down" is taken from isDead and
        // not from this number.
        const int health = static_cast<int>(motor->health()->Health + 0.5f);
        return motor->isDead() ? std::string("down") : std::to_string(health);
    };
    std::string weapon = "bare hands";
    if (sky::CharacterMotor* player = Player.get()) {
        if (auto* holder = player->gameObject().GetComponent<sky::WeaponHolder>()) {
            // There are three cases: a gun shows its class and rounds, such as 12/30; a selected
            // weapon without a gun shows the class alone; and with nothing selected the text stays
            // "bare hands". The holder counts from 1, with 0 for no weapon, hence the - 1 for
            // ClassName.
            if (const sky::Gun* gun = holder->currentGun()) {
                weapon = std::string(sky::WeaponHolder::ClassName(holder->current() - 1)) + " " +
                         std::to_string(gun->LoadedBullets) + "/" + std::to_string(gun->MagazineSize);
            } else if (holder->current() > 0) {
                weapon = sky::WeaponHolder::ClassName(holder->current() - 1);
            }
        }
    }
    sky::GUI::Label({12.0f, 10.0f, 600.0f, 24.0f},
                    "You " + status(Player.get()) + "   Bot " + status(Bot.get()) + "   " + weapon);
    sky::GUI::Label(
        {12.0f, h - 30.0f, w - 24.0f, 24.0f},
        "WASD move, Shift run, Space jump or climb, C crouch (roll on the run), Q cover, "
        "mouse aim and fire, right button zoom, R reload, G grenade, 1-7 weapons, Esc frees the mouse");
}

void BuildCharacterTestScene() {
    using namespace character_test_scene;
    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(50.0f, 25.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);
    BuildArena();

    sky::CharacterMotor& player = Character("Player", kPlayerStart, 0.0f, false);
    // The yaw of 200 turns the bot roughly towards the player, who starts 14 units away on the -Z
    // side.
    sky::CharacterMotor& bot = Character("Bot", kBotStart, 200.0f, true);
    // This component is there because the bot was built with options.bot set.
    auto* ai = bot.gameObject().GetComponent<sky::CharacterAI>();
    // A fair opponent: slower to react and to settle its aim than the kit's default.
    ai->Difficulty.reactionTime = 0.6f;
    ai->Difficulty.aimErrorStart = 12.0f;
    ai->Difficulty.aimFocusTime = 2.5f;

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1.0f});
    cameraObject.AddComponent<sky::AudioListener>();
    auto& follow = cameraObject.AddComponent<sky::ThirdPersonCamera>();
    follow.Target = &player;
    follow.yaw = 0.0f;
    follow.pitch = 12.0f;
    // Comes after the target and the angles, so the camera starts in its place behind the player
    // instead of gliding there.
    follow.Snap();
    // The input needs this camera, which is why the link is made only now, after both exist.
    player.gameObject().GetComponent<sky::ThirdPersonInput>()->Camera = &follow;
    cameraObject.AddComponent<sky::MouseLock>().Character = &player;

    auto& director = GameObject::Create("Director").AddComponent<CharacterTestDirector>();
    // Without these two links Update would find no motors and revive nobody, and the status line
    // would stay blank for both.
    director.Player = &player;
    director.Bot = &bot;
}

}  // namespace content
