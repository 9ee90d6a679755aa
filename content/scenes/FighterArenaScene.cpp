#include "content/scenes/FighterArenaScene.h"

#include <string>
#include <utility>

#include "charkit/CharacterAI.h"
#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/Gun.h"
#include "charkit/MouseLock.h"
#include "charkit/ThirdPersonCamera.h"
#include "charkit/WeaponHolder.h"
#include "content/scenes/GameplayScene.h"
#include "content/templates/LowPoly.h"
#include "core/StoreKeys.h"
#include "core/zk_UpdateManager.h"
#include "inventory/character/CharacterCombat.h"
#include "match/CharacterDescent.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Store.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayView.h"

namespace content {

namespace {

using sky::GameObject;
using sky::Vector3;

// The height of -390 is that of the ground's top, so characters are created at the surface instead
// of falling to it.
const Vector3 kPlayerStart{-100.0f, -390.0f, -225.0f};
// Nine metres ahead of the player, under the crosshair of its over-the-shoulder camera.
const Vector3 kBotStart{-98.74f, -390.0f, -216.08f};
constexpr const char* kArena = "FighterArena";
constexpr const char* kCrate = "caixa";

// What the arena's player starts with, as pickups would have left it.
const std::pair<const char*, int> kInventory[] = {
    {"slot1", 1},    {"arma_2", 1},     {"base6", 2},       {"slot2", 1},           {"arma_7", 1},
    {"base5", 7},    {"slot5", 1},      {"arma_17", 1},     {"base1", 17},          {"slot3", 1},
    {"arma_10", 1},  {"base2", 10},     {"cura", 3},        {"granada", 2},         {"curando", 0},
    {"arma_use", 0}, {"basechoose", 0}, {"totalusers", 30}, {"matchplayerkill", 0}, {"balas1", 20},
    {"balas2", 60},  {"balas3", 20},    {"balas4", 20},     {"balas5", 60},
};

// A crate to stand in for the loot's own until the game has one: a wooden box with a lid.
void RegisterStandInCrate(sky::App& app) {
    if (app.templates().Has(kCrate)) {
        return;
    }
    app.templates().Register(kCrate, [](GameObject& root) {
        root.AddComponent<sky::RelayView>();
        // It falls from where it appears onto the ground.
        sky::BoxCollider& box = root.AddComponent<sky::BoxCollider>();
        box.SetSize({0.9f, 0.85f, 0.9f});
        // The collider reaches from 0.005 to 0.855 above the root, so the root's origin lies at
        // the foot of the crate, close to the bottom of the drawn box.
        box.SetCenter({0.0f, 0.43f, 0.0f});
        root.AddComponent<sky::Rigidbody>().SetMass(20.0f);
        lowpoly::Part(root, sky::PrimitiveType::Cube, "Box", {0.0f, 0.4f, 0.0f}, {0.9f, 0.8f, 0.9f},
                      {0.62f, 0.40f, 0.18f, 1.0f});
        lowpoly::Part(root, sky::PrimitiveType::Cube, "Lid", {0.0f, 0.83f, 0.0f}, {0.95f, 0.08f, 0.95f},
                      {0.95f, 0.75f, 0.15f, 1.0f});
    });
}

}  // namespace

void FighterArenaDirector::Start() {
    sky::RelayClient& client = app().Service<sky::RelayClient>();
    // A room that is already joined is kept as it is; offline mode is set before the room is
    // created, so that the room is an offline one.
    if (!client.inRoom()) {
        client.SetOfflineMode(true);
        client.CreateRoom("arena", sky::RoomOptions{});
    }
}

void FighterArenaDirector::Update() {
    sky::RelayClient& client = app().Service<sky::RelayClient>();
    // Nothing is spawned, landed or timed until the room exists, since the characters are
    // instantiated through the relay client.
    if (!client.inRoom()) {
        return;
    }
    // Down already: standing under the canopy ends the descent at once, once the descent has begun.
    std::erase_if(m_land, [this](const sky::Ref<GameObject>& landing) {
        CharacterDescent* descent = landing ? landing->GetComponent<CharacterDescent>() : nullptr;
        // Returning true removes the entry. A character that is gone or has no descent is dropped
        // without landing, while one whose nomeator is still empty stays in the list and is tried
        // again next frame.
        if (descent == nullptr || descent->nomeator.empty()) {
            return descent == nullptr;
        }
        descent->chamarparachute();
        if (landing.get() == m_player.get()) {
            // After the inventory panel's own start, which empties the healing items.
            Stock();
        }
        return true;
    });
    if (!m_spawned) {
        // Set before spawning, so a player that fails to appear is not tried again. A bot that
        // fails is, because the empty reference below starts its timer.
        m_spawned = true;
        // Stocked before the player is created, so that its components find the items in the store
        // when they first read it.
        Stock();
        SpawnPlayer();
        SpawnBot();
    }
    // The reference becomes empty when the bot's object is destroyed, not when the bot dies, so
    // BotDelay is counted on top of the time the body remains.
    if (!m_bot) {
        m_botGone += sky::Time::deltaTime();
        if (m_botGone >= BotDelay) {
            SpawnBot();
        }
    }
    if (sky::Input::GetKeyDown(sky::KeyCode::H)) {
        Heal();
    }
}

// Overwrites every listed key instead of adding to it. The list also holds totalusers and
// matchplayerkill, so the second call, on the player's landing, puts those back to 30 and 0 as
// well.
void FighterArenaDirector::Stock() {
    for (const auto& [key, value] : kInventory) {
        sky::Store::SetInt(key, value);
    }
}

void FighterArenaDirector::SpawnPlayer() {
    sky::RelayClient& client = app().Service<sky::RelayClient>();
    GameObject* player = client.Instantiate("PlayerDelta", kPlayerStart, sky::Quat::Euler(0.0f, 10.0f, 0.0f));
    if (player == nullptr) {
        return;
    }
    m_player = player;
    // Queued for Update to end the descent, because the descent may not have begun at this point.
    m_land.emplace_back(*player);
    // A fight a person can follow: the arena's player takes a third of the damage.
    if (sky::CharacterHealth* health = player->GetComponent<sky::CharacterHealth>()) {
        health->DamageMultiplier = 0.35f;
    }
    if (CharacterCombat* combat = player->GetComponent<CharacterCombat>()) {
        // Naming the arena itself as the end scene is what makes a defeat restart it instead of
        // leading to an end screen.
        combat->endScene = kArena;
    }
    // The argument true includes inactive children, so the camera is found even if its object is
    // switched off at this point.
    if (sky::ThirdPersonCamera* camera = player->GetComponentInChildren<sky::ThirdPersonCamera>(true)) {
        camera->gameObject().AddComponent<sky::MouseLock>().Character =
            player->GetComponent<sky::CharacterMotor>();
    }
}

void FighterArenaDirector::SpawnBot() {
    sky::RelayClient& client = app().Service<sky::RelayClient>();
    // Successive bots appear 0, 2 and 4 units along X, then at 0 again. As the template alternates
    // between two, the combination of place and template repeats after six bots.
    const Vector3 at = kBotStart + Vector3(static_cast<float>(m_bots % 3) * 2.0f, 0.0f, 0.0f);
    // Bots 1 and 6 carry pistols.
    GameObject* bot = client.InstantiateRoomObject(m_bots % 2 == 0 ? "Bot01" : "Bot06", at,
                                                   sky::Quat::Euler(0.0f, 190.0f, 0.0f));
    // The count and the timer change even when creation fails, so the next attempt waits the full
    // delay and uses the other template.
    ++m_bots;
    m_botGone = 0.0f;
    if (bot == nullptr) {
        return;
    }
    m_bot = bot;
    m_land.emplace_back(*bot);
    // The arena's bot fights at once, and gives a person a fair chance.
    if (CharacterCombat* combat = bot->GetComponent<CharacterCombat>()) {
        combat->sistemabatalahabots = 0;
    }
    // It holds its ground, as a practice target does.
    if (sky::CharacterMotor* motor = bot->GetComponent<sky::CharacterMotor>()) {
        motor->WalkSpeed = motor->RunSpeed = motor->CrouchSpeed = 0.0f;
    }
    if (sky::CharacterAI* ai = bot->GetComponent<sky::CharacterAI>()) {
        ai->Difficulty.reactionTime = 0.8f;
        ai->Difficulty.aimErrorStart = 18.0f;
        ai->Difficulty.aimErrorMin = 4.0f;
        ai->Difficulty.aimFocusTime = 4.0f;
    }
}

// Starts a heal without touching health itself: it sets curando to 1, which the on-screen text
// shows as HEALING, and takes one item, for example from 3 to 2. With no items left or no player,
// the store stays unchanged.
void FighterArenaDirector::Heal() {
    const int left = StoreKeys::Read(StoreKeys::cura);
    if (left <= 0 || !m_player) {
        return;
    }
    StoreKeys::Write(StoreKeys::curando, 1);
    StoreKeys::Write(StoreKeys::cura, left - 1);
}

void FighterArenaDirector::OnGUI() {
    const float w = static_cast<float>(sky::Screen::width());
    const float h = static_cast<float>(sky::Screen::height());
    sky::GUI::Label({w * 0.5f - 6.0f, h * 0.5f - 12.0f, 24.0f, 24.0f}, "+");
    // Gives "-" for a character that doesn't exist, such as a bot still waiting to return, and
    // tests for death before reading any numbers, so a body that remains reads "down".
    const auto status = [](const sky::GameObject* who) -> std::string {
        if (who == nullptr) {
            return "-";
        }
        const sky::CharacterHealth* health = who->GetComponent<sky::CharacterHealth>();
        const CharacterCombat* combat = who->GetComponent<CharacterCombat>();
        if (combat != nullptr && combat->dead()) {
            return "down";
        }
        // Adding 0.5 before the cast rounds health to the nearest whole number, so 62.6 shows as
        // 63, while saude is cut off, so 62.6 shows as 62. A missing component counts as 0.
        return std::to_string(health != nullptr ? static_cast<int>(health->Health + 0.5f) : 0) + " hp, " +
               std::to_string(combat != nullptr ? static_cast<int>(combat->saude) : 0) + " saude";
    };
    std::string weapon = "bare hands";
    if (GameObject* player = m_player.get()) {
        if (auto* holder = player->GetComponent<sky::WeaponHolder>()) {
            if (const sky::Gun* gun = holder->currentGun()) {
                weapon = "weapon " + std::to_string(StoreKeys::Read(StoreKeys::arma_use)) + "  " +
                         std::to_string(gun->LoadedBullets) + "/" + std::to_string(gun->MagazineSize);
            } else if (holder->current() > 0) {
                // A held weapon that is not a Gun has no magazine to report, so only its number is
                // shown.
                weapon = "weapon " + std::to_string(StoreKeys::Read(StoreKeys::arma_use));
            }
        }
    }
    const std::string healing = StoreKeys::Read(StoreKeys::curando) == 1 ? "  HEALING" : "";
    sky::GUI::Label({12.0f, 10.0f, w - 24.0f, 24.0f},
                    "You " + status(m_player.get()) + "   Bot " + status(m_bot.get()) + "   " + weapon +
                        "   alive " + std::to_string(StoreKeys::Read(StoreKeys::totalusers)) + "   kills " +
                        std::to_string(StoreKeys::Read(StoreKeys::matchplayerkill)) + healing);
    sky::GUI::Label({12.0f, 34.0f, w - 24.0f, 24.0f},
                    "WASD move, mouse aim and fire, 1 hands, 2 melee, 3 pistol, 4 sniper, 6 rifle, H heal (" +
                        std::to_string(StoreKeys::Read(StoreKeys::cura)) + " left), Esc frees the mouse");
}

void BuildFighterArenaScene() {
    GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    BuildFlatGroundPiece();
    RegisterStandInCrate(sky::App::Current());
    GameObject& overview = GameObject::Create("ArenaCamera");
    overview.SetTag("MainCamera");
    overview.transform().SetPosition(kPlayerStart + Vector3(0.0f, 6.0f, -10.0f));
    overview.transform().SetRotation(sky::Quat::Euler(20.0f, 0.0f, 0.0f));
    sky::Camera& camera = overview.AddComponent<sky::Camera>();
    // The negative depth draws this camera before those of depth 0 or more, so it fills the view
    // only until the player's own camera draws over it.
    camera.SetDepth(-1.0f);
    camera.SetFarClipPlane(2500.0f);
    // The director comes last, so the ground and the crate template are in place before it spawns
    // anyone.
    GameObject::Create("Director").AddComponent<FighterArenaDirector>();
}

}  // namespace content
