#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/GameEnums.h"

// Every key the game keeps in the persistent store, with its one type and the default its readers
// use. The store is the match's blackboard as well as the player's durable state, so a key read
// with the wrong type or default would quietly desynchronise two components: read and write through
// these constants and builders rather than spelling keys at the call.
namespace StoreKeys {

struct IntKey {
    std::string_view name;
    int def = 0;
};

struct FloatKey {
    std::string_view name;
    float def = 0.0f;
};

struct StringKey {
    std::string_view name;
    std::string_view def = {};
};

// The store's item types; their value names begin the ownership keys ("hat3" = hat 3 bought).
enum class BuyType { hat = 0, mask = 1, mshirt = 2, fshirt = 3, mpent = 4, fpent = 5, shoes = 6 };

// Player profile and consent. Flags are ints holding 0 or 1.
inline constexpr StringKey meunome{"meunome"};
inline constexpr StringKey PlayerName{"PlayerName"};
inline constexpr IntKey isAgreement{"isAgreement"};
inline constexpr IntKey isPrivacy{"isPrivacy"};
inline constexpr IntKey modojogo{"modojogo"};
inline constexpr IntKey Kick{"Kick"};

// Coins, daily bonus and mail. The date keys hold the engine's date-and-time text.
inline constexpr IntKey moeda{"#moeda$"};
inline constexpr StringKey diahoje{"diahoje"};
inline constexpr IntKey emailbonusdiario{"emailbonusdiario"};
inline constexpr IntKey ler_emailbonus{"ler_emailbonus"};
inline constexpr StringKey dataemailbonus{"dataemailbonus"};
inline constexpr IntKey emailping{"emailping"};
inline constexpr IntKey ler_emailping{"ler_emailping"};
inline constexpr StringKey dataemailping{"dataemailping"};
inline constexpr IntKey emailwelcome{"emailwelcome"};
inline constexpr IntKey ler_emailwelcome{"ler_emailwelcome"};
inline constexpr StringKey dataemailwelcome{"dataemailwelcome"};

// Outfit: what is worn (0 = none).
inline constexpr IntKey genero{"genero"};
inline constexpr IntKey escolhaF{"escolhaF"};
inline constexpr IntKey escolhaM{"escolhaM"};
inline constexpr IntKey valor_camisa{"valor_camisa"};
inline constexpr IntKey valor_M_camisa{"valor_M_camisa"};
inline constexpr IntKey valor_F_calca{"valor_F_calca"};
inline constexpr IntKey valor_M_calca{"valor_M_calca"};
inline constexpr IntKey hat{"hat"};
inline constexpr IntKey mask{"mask"};
inline constexpr IntKey sapato{"sapato"};
inline constexpr IntKey cabelo{"cabelo"};

// Game settings. Quality and anisotropic filtering have two readers with different defaults: the
// lobby (also used when a match scene applies the room settings) and the in-match settings panel.
inline constexpr IntKey settingsQualityLobby{"qorv.settings.quality", 3};
inline constexpr IntKey settingsQualityMatchPanel{"qorv.settings.quality", 5};
inline constexpr FloatKey settingsVolume{"qorv.settings.volume", 1.0f};
inline constexpr FloatKey settingsSensitivity{"qorv.settings.sensitivity", 4.0f};
inline constexpr FloatKey settingsSensitivityAim{"qorv.settings.sensitivity.aim", 2.0f};
inline constexpr IntKey settingsAnisoLobby{"qorv.settings.aniso", 2};
inline constexpr IntKey settingsAnisoMatchPanel{"qorv.settings.aniso", 1};
inline constexpr IntKey weaponFov{"qorv.weapon.fov", 60};
inline constexpr IntKey settingsFramerate{"qorv.settings.framerate"};
inline constexpr IntKey settingsInvertVertical{"qorv.settings.imv"};
inline constexpr IntKey settingsInvertHorizontal{"qorv.settings.imh"};

// Match inventory of the local player; "slot", "arma_" and "balas" keys come from the builders.
inline constexpr IntKey arma_use{"arma_use"};
inline constexpr IntKey base1{"base1"};
inline constexpr IntKey base2{"base2"};
inline constexpr IntKey base3{"base3"};
inline constexpr IntKey base4{"base4"};
inline constexpr IntKey base5{"base5"};
inline constexpr IntKey base6{"base6"};
inline constexpr IntKey basechoose{"basechoose"};
inline constexpr FloatKey espacomochila{"espacomochila"};
inline constexpr FloatKey limitemochila{"limitemochila"};
inline constexpr IntKey mochila_use{"mochila_use"};
inline constexpr IntKey colete_use{"colete_use"};
inline constexpr IntKey hat_use{"hat_use"};
inline constexpr IntKey cura{"cura"};
inline constexpr IntKey curando{"curando"};
inline constexpr IntKey granada{"granada"};

// Match flow, counters and notices; what this client alone has seen.
inline constexpr IntKey passo{"passo"};
inline constexpr IntKey camera_use{"camera_use"};
inline constexpr IntKey totalusers{"totalusers"};
inline constexpr IntKey bots{"bots"};
inline constexpr IntKey botslive{"botslive"};
inline constexpr IntKey alertamorreu{"alertamorreu"};
inline constexpr StringKey morreu{"morreu"};
inline constexpr IntKey meurank{"meurank"};
inline constexpr IntKey matchplayerkill{"matchplayerkill"};
inline constexpr IntKey dano_direcao{"dano_direcao"};
inline constexpr IntKey teste5{"teste5"};
// Shown by the end screen as the kill count, yet written by nothing; "matchplayerkill" holds the kills.
inline constexpr IntKey abate{"abate"};

// Ranges of the built keys that the match-start reset walks.
inline constexpr int lastSlot = 10;
inline constexpr int lastWeaponId = 29;
inline constexpr int ammoTypeCount = 5;
// Rounds carried of ammunition types 1 to 5 when a match starts (index = type - 1).
inline constexpr std::array<int, ammoTypeCount> startingAmmo{20, 60, 20, 20, 60};

// Built keys: prefix followed directly by the decimal number, no leading zeros, no separator.
std::string SlotKey(int index);       // "slot3"
std::string WeaponKey(int weaponId);  // "arma_17"
std::string AmmoKey(int ammoType);    // "balas2"
std::string StepKey(int side);        // "passo0": the arrival phase of the character of that side
// "mshirt4": 1 once store item 4 of that type is bought.
std::string BoughtItemKey(BuyType type, int index);
std::string_view BuyTypeName(BuyType type);

// "<product name>.playerclass"; the product name is a setting of the build.
std::string PlayerClassKey();
std::string PlayerClassKey(std::string_view productName);
// Only 1 to 3 are saved classes; anything else read back, 0 included, is the first class.
PlayerClass PlayerClassFromStored(int stored);
PlayerClass ReadPlayerClass();
void WritePlayerClass(PlayerClass playerClass);

// Reads and writes through the current App's store with the key's own default.
int Read(IntKey key);
float Read(FloatKey key);
std::string Read(StringKey key);
void Write(IntKey key, int value);
void Write(FloatKey key, float value);
void Write(StringKey key, std::string_view value);
bool Has(StringKey key);

}  // namespace StoreKeys
