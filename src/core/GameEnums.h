#pragma once

#include <optional>
#include <string>
#include <string_view>

// The enumerations every part of the game shares. They are int-valued; where one travels as text
// (player properties, data files) its value names are the texts, exactly as spelled here.

// Team 1 is Delta and team 2 is Recon everywhere, including team-indexed values ("Team1Score").
enum class Team { None = 0, Delta = 1, Recon = 2, All = 3 };

enum class GameMode { TDM = 0, FFA = 1, CTF = 2 };

enum class GunType { Shotgun = 0, Machinegun = 1, Sniper = 2, Pistol = 3, Burst = 4, Grenade = 5, Knife = 6 };

enum class PlayerClass { Assault = 0, Recon = 1, Support = 2, Engineer = 3 };

// "OneMacht" is the game's own spelling and travels as such.
enum class RoundStyle { Rounds = 0, OneMacht = 1 };

enum class PlayerState { Idle = 0, Walking = 1, Running = 2, Crouching = 3, Jumping = 4, Climbing = 5 };

// The role of a staff account; its name is the tag shown after the staff member's name.
enum class StaffRole { Admin = 0, Moderator = 1 };

// The value's name; a value outside the enumeration (an int from the network) gives its decimal text,
// so the text always says what was there.
std::string ToText(Team value);
std::string ToText(GameMode value);
std::string ToText(GunType value);
std::string ToText(PlayerClass value);
std::string ToText(RoundStyle value);
std::string ToText(PlayerState value);
std::string ToText(StaffRole value);

// The value with exactly this name (case-sensitive), or nullopt. Decimal text is not accepted: data
// files name their values.
template <class E>
std::optional<E> FromText(std::string_view text);

template <>
std::optional<Team> FromText<Team>(std::string_view text);
template <>
std::optional<GameMode> FromText<GameMode>(std::string_view text);
template <>
std::optional<GunType> FromText<GunType>(std::string_view text);
template <>
std::optional<PlayerClass> FromText<PlayerClass>(std::string_view text);
template <>
std::optional<RoundStyle> FromText<RoundStyle>(std::string_view text);
template <>
std::optional<PlayerState> FromText<PlayerState>(std::string_view text);
template <>
std::optional<StaffRole> FromText<StaffRole>(std::string_view text);
