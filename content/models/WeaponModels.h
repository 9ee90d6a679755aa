#pragma once

#include <optional>
#include <string_view>

#include "core/GameEnums.h"

namespace sky {
class GameObject;
class Transform;
}  // namespace sky

namespace content {

// The look a weapon model is built in; each class has its own silhouette and palette.
enum class WeaponModelClass { Melee, Pistol, Sniper, Shotgun, Rifle, Automatic, Grenade };

struct WeaponModelInfo {
    // The model's object name, shown as the weapon's name where a model is on display.
    std::string_view name;
    WeaponModelClass kind = WeaponModelClass::Rifle;
};

// The 27 weapon models, numbered 0 to 26: melee 0-4, pistols 5-8, snipers 9-10, the shotgun 11, rifles
// 12-20, automatics 21-25 and the grenade 26.
inline constexpr int kWeaponModelCount = 27;

// The model numbered `index`, or nullopt outside 0..26.
std::optional<WeaponModelInfo> WeaponModelInfoAt(int index);
// The model whose name is exactly `name` (the shooter core's weapons are named like their models).
std::optional<int> WeaponModelIndexByName(std::string_view name);
// The model a weapon of this type shows when its name matches no model.
int WeaponModelIndexFor(GunType type);

// A model built under a parent: its root object (named after the weapon), its muzzle, an empty child
// of the root at the barrel's tip (the blade's tip for melee, the fuse for the grenade), and its sight,
// an empty child on the line of sight above the grip (a held gun aims with it on the view's axis).
struct BuiltWeaponModel {
    sky::GameObject* root = nullptr;
    sky::Transform* muzzle = nullptr;
    sky::Transform* sight = nullptr;
};

// Builds model `index` as a child of `parent` in the current App's scene. The model is about life
// size in metres, held at the grip (the root's origin) with the barrel along the parent's +Z and its
// top along +Y. Every part takes the parent's layer and has no collider, so a held gun never stops a
// ray or a body. An index outside 0..26 builds nothing and gives null pointers.
BuiltWeaponModel BuildWeaponModel(int index, sky::Transform& parent);

}  // namespace content
