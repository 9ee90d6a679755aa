/*
 * Converts the game's enumerations to text and back, with one name table for each. The ToText
 * overloads and FromText specializations only pick the table; NameOf then looks up by index and
 * ValueOf searches by name. Both directions share a table, so a listed name converts back to the
 * value it came from.
 */
#include "core/GameEnums.h"

#include <array>
#include <cstddef>

namespace {

// The order is the mapping: a name inserted in the middle shifts the text of the values after it.
// Raising a size without adding a name leaves an empty entry, which would then match empty text.
constexpr std::array<std::string_view, 4> kTeamNames{"None", "Delta", "Recon", "All"};
constexpr std::array<std::string_view, 3> kGameModeNames{"TDM", "FFA", "CTF"};
constexpr std::array<std::string_view, 7> kGunTypeNames{"Shotgun", "Machinegun", "Sniper", "Pistol",
                                                        "Burst",   "Grenade",    "Knife"};
// "Recon" is also a team name, so the type asked for decides: it reads as 1 here and as 2 for a
// Team.
constexpr std::array<std::string_view, 4> kPlayerClassNames{"Assault", "Recon", "Support", "Engineer"};
// Text is matched against this exact spelling, so changing it stops text with the old one from
// being read.
constexpr std::array<std::string_view, 2> kRoundStyleNames{"Rounds", "OneMacht"};
constexpr std::array<std::string_view, 6> kPlayerStateNames{"Idle",      "Walking", "Running",
                                                            "Crouching", "Jumping", "Climbing"};
constexpr std::array<std::string_view, 2> kStaffRoleNames{"Admin", "Moderator"};

// Every enumeration here runs 0, 1, 2, ... so a value's name is at its index.
template <class E, std::size_t N>
std::string NameOf(const E value, const std::array<std::string_view, N>& names) {
    const int index = static_cast<int>(value);
    // A value outside the table becomes its number: 7 cast to Team gives "7", which ValueOf will
    // not read back.
    if (index < 0 || static_cast<std::size_t>(index) >= N) {
        return std::to_string(index);
    }
    return std::string(names[static_cast<std::size_t>(index)]);
}

// The match is exact and case-sensitive: "Delta" gives index 1, while "delta" gives no value.
template <class E, std::size_t N>
std::optional<E> ValueOf(const std::string_view text, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == text) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string ToText(const Team value) {
    return NameOf(value, kTeamNames);
}
std::string ToText(const GameMode value) {
    return NameOf(value, kGameModeNames);
}
std::string ToText(const GunType value) {
    return NameOf(value, kGunTypeNames);
}
std::string ToText(const PlayerClass value) {
    return NameOf(value, kPlayerClassNames);
}
std::string ToText(const RoundStyle value) {
    return NameOf(value, kRoundStyleNames);
}
std::string ToText(const PlayerState value) {
    return NameOf(value, kPlayerStateNames);
}
std::string ToText(const StaffRole value) {
    return NameOf(value, kStaffRoleNames);
}

template <>
std::optional<Team> FromText<Team>(const std::string_view text) {
    return ValueOf<Team>(text, kTeamNames);
}
template <>
std::optional<GameMode> FromText<GameMode>(const std::string_view text) {
    return ValueOf<GameMode>(text, kGameModeNames);
}
template <>
std::optional<GunType> FromText<GunType>(const std::string_view text) {
    return ValueOf<GunType>(text, kGunTypeNames);
}
template <>
std::optional<PlayerClass> FromText<PlayerClass>(const std::string_view text) {
    return ValueOf<PlayerClass>(text, kPlayerClassNames);
}
template <>
std::optional<RoundStyle> FromText<RoundStyle>(const std::string_view text) {
    return ValueOf<RoundStyle>(text, kRoundStyleNames);
}
template <>
std::optional<PlayerState> FromText<PlayerState>(const std::string_view text) {
    return ValueOf<PlayerState>(text, kPlayerStateNames);
}
template <>
std::optional<StaffRole> FromText<StaffRole>(const std::string_view text) {
    return ValueOf<StaffRole>(text, kStaffRoleNames);
}
