#pragma once

#include <array>
#include <string_view>

namespace sky::SoundNames {

// The names of the game's sounds in the App's SoundBank (platform/engine/audio/SoundBank.h); content
// registers a generator for every one (content/sounds/GameSounds). Sounds are mono, meant to be
// played positionally (a 3D AudioSource, or AudioSource::PlayClipAtPoint), except the music, the
// interface sounds and the countdown, which are meant for 2D sources. "(loop)" marks clips made to
// repeat without a seam.

// --- footsteps: two variants of each surface, to alternate ---
inline constexpr std::string_view kFootstepGrass1 = "footstep_grass_1";
inline constexpr std::string_view kFootstepGrass2 = "footstep_grass_2";
inline constexpr std::string_view kFootstepDirt1 = "footstep_dirt_1";  // dirt and sand
inline constexpr std::string_view kFootstepDirt2 = "footstep_dirt_2";
inline constexpr std::string_view kFootstepWood1 = "footstep_wood_1";
inline constexpr std::string_view kFootstepWood2 = "footstep_wood_2";
inline constexpr std::string_view kFootstepConcrete1 = "footstep_concrete_1";
inline constexpr std::string_view kFootstepConcrete2 = "footstep_concrete_2";
inline constexpr std::string_view kFootstepMetal1 = "footstep_metal_1";
inline constexpr std::string_view kFootstepMetal2 = "footstep_metal_2";
inline constexpr std::string_view kFootstepWater1 = "footstep_water_1";
inline constexpr std::string_view kFootstepWater2 = "footstep_water_2";
inline constexpr std::string_view kJump = "jump";
inline constexpr std::string_view kLand = "land";
inline constexpr std::string_view kRoll = "roll";

// --- weapons: one shot per weapon class ---
inline constexpr std::string_view kShotMelee = "shot_melee";  // the swing of a melee weapon
inline constexpr std::string_view kShotPistol = "shot_pistol";
inline constexpr std::string_view kShotSniper = "shot_sniper";
inline constexpr std::string_view kShotShotgun = "shot_shotgun";
inline constexpr std::string_view kShotRifle = "shot_rifle";
inline constexpr std::string_view kShotAutomatic = "shot_automatic";
inline constexpr std::string_view kMeleeHit = "melee_hit";        // a melee weapon striking a body
inline constexpr std::string_view kBolt = "bolt";                 // sniper bolt / shotgun pump after a shot
inline constexpr std::string_view kReload = "reload";             // a whole magazine change (about 1.2 s)
inline constexpr std::string_view kReloadShell = "reload_shell";  // one shell pushed into a shotgun
inline constexpr std::string_view kDryFire = "dry_fire";          // the empty click
inline constexpr std::string_view kWeaponDraw = "weapon_draw";    // taking a weapon out

// --- bullet impacts by surface ---
inline constexpr std::string_view kImpactConcrete = "impact_concrete";
inline constexpr std::string_view kImpactMetal = "impact_metal";
inline constexpr std::string_view kImpactWood = "impact_wood";
inline constexpr std::string_view kImpactWater = "impact_water";
inline constexpr std::string_view kImpactDirt = "impact_dirt";  // dirt, sand, grass and anything else

// --- bodies ---
inline constexpr std::string_view kBodyHit = "body_hit";  // a bullet striking a character
inline constexpr std::string_view kHurt = "hurt";         // the character's grunt of pain
inline constexpr std::string_view kDeath = "death";       // the character's last cry and fall
inline constexpr std::string_view kHeal = "heal";         // a healing item used

// --- grenade ---
inline constexpr std::string_view kGrenadeThrow = "grenade_throw";
inline constexpr std::string_view kGrenadeBounce = "grenade_bounce";
inline constexpr std::string_view kGrenadeBeep = "grenade_beep";  // the fuse's beep
inline constexpr std::string_view kExplosion = "explosion";

// --- the descent ---
inline constexpr std::string_view kAircraftEngine = "aircraft_engine";  // (loop)
inline constexpr std::string_view kWindFall = "wind_fall";              // (loop) free fall
inline constexpr std::string_view kParachuteOpen = "parachute_open";
inline constexpr std::string_view kParachuteFlap = "parachute_flap";  // (loop) canopy in the wind

// --- loot and air drops ---
inline constexpr std::string_view kPickup = "pickup";                 // an item taken into the backpack
inline constexpr std::string_view kDropItem = "drop_item";            // an item thrown out of the backpack
inline constexpr std::string_view kAirdropLaunch = "airdrop_launch";  // the carrier plane passing over
inline constexpr std::string_view kAirdropImpact = "airdrop_impact";  // the crate landing
inline constexpr std::string_view kAirdropBeacon = "airdrop_beacon";  // (loop) the flare's hiss and beep
inline constexpr std::string_view kFlare = "flare";                   // a beacon or flare lit

// --- match, interface and music ---
inline constexpr std::string_view kUiClick = "ui_click";
inline constexpr std::string_view kChatMessage = "chat_message";
inline constexpr std::string_view kCountdownBeep = "countdown_beep";
inline constexpr std::string_view kCountdownGo = "countdown_go";  // the last, higher beep
inline constexpr std::string_view kZoneWarning = "zone_warning";
inline constexpr std::string_view kVictoryMusic = "victory_music";
inline constexpr std::string_view kMenuMusic = "menu_music";  // (loop)

inline constexpr std::array kAll = {
    kFootstepGrass1,
    kFootstepGrass2,
    kFootstepDirt1,
    kFootstepDirt2,
    kFootstepWood1,
    kFootstepWood2,
    kFootstepConcrete1,
    kFootstepConcrete2,
    kFootstepMetal1,
    kFootstepMetal2,
    kFootstepWater1,
    kFootstepWater2,
    kJump,
    kLand,
    kRoll,
    kShotMelee,
    kShotPistol,
    kShotSniper,
    kShotShotgun,
    kShotRifle,
    kShotAutomatic,
    kMeleeHit,
    kBolt,
    kReload,
    kReloadShell,
    kDryFire,
    kWeaponDraw,
    kImpactConcrete,
    kImpactMetal,
    kImpactWood,
    kImpactWater,
    kImpactDirt,
    kBodyHit,
    kHurt,
    kDeath,
    kHeal,
    kGrenadeThrow,
    kGrenadeBounce,
    kGrenadeBeep,
    kExplosion,
    kAircraftEngine,
    kWindFall,
    kParachuteOpen,
    kParachuteFlap,
    kPickup,
    kDropItem,
    kAirdropLaunch,
    kAirdropImpact,
    kAirdropBeacon,
    kFlare,
    kUiClick,
    kChatMessage,
    kCountdownBeep,
    kCountdownGo,
    kZoneWarning,
    kVictoryMusic,
    kMenuMusic,
};

// The footstep for a surface tag ("Grass", "Dirt", "Sand", "Wood", "Concrete", "Metal", "Water";
// anything else walks as dirt), variant 0 or 1 (other numbers wrap).
std::string_view Footstep(std::string_view surfaceTag, int variant);
// The bullet impact for a surface tag; anything unknown hits as dirt.
std::string_view Impact(std::string_view surfaceTag);
// The shot of a weapon class numbered melee 0, pistol 1, sniper 2, shotgun 3, rifle 4, automatic 5
// (other numbers give the rifle).
std::string_view Shot(int weaponClass);

}  // namespace sky::SoundNames
