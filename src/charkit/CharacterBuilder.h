#pragma once

#include <functional>
#include <memory>
#include <string>

#include "charkit/CharacterModel.h"
#include "platform/engine/Color.h"

namespace sky {

class AnimatorController;
class App;
class GameObject;
class Transform;

// What a character is made of beyond the kit's defaults.
struct CharacterOptions {
    // With a networked view, its transform, motor, health and input streams.
    bool networked = true;
    // Driven by the kit's AI instead of the player's controls.
    bool bot = false;
    CharacterColors colors;
    // Drives the model's animator instead of the character controller every character shares.
    std::shared_ptr<const AnimatorController> controller;
    // Builds the look of weapon class `weaponClass` (0 melee ... 5 automatic) under `parent` and returns
    // its muzzle; without it, or when it returns null, the kit builds a plain one.
    std::function<Transform*(int weaponClass, Transform& parent)> weaponModel;
    // The projectile template the guns fire (empty: guns hit along a ray).
    std::string projectileTemplate;
    bool networkProjectiles = false;
};

// Puts a complete character on an object: capsule, motor, health, input, the six weapon classes with
// their default guns, grenades, fists, and a body to see. A template builder calls it, so the same
// character can be made locally or over the network.
class CharacterBuilder {
public:
    static constexpr const char* kProjectileTemplate = "KitProjectile";

    static void Build(GameObject& root, const CharacterOptions& options);
    // A small fast shot with a trail, for guns that fire projectiles.
    static void BuildProjectile(GameObject& root);
    // Registers the kit's projectile template and a player and a bot character template by name.
    static void RegisterTemplates(App& app, const std::string& playerTemplate,
                                  const std::string& botTemplate);

private:
    static void AddWeapons(GameObject& root, const CharacterOptions& options);
    static void AddBody(GameObject& root, const CharacterOptions& options);
};

}  // namespace sky
