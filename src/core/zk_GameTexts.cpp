/*
 * Turns a setting into its label by clamped lookup: -1 gives "Disable", 7 gives "Force Enable".
 */
#include "core/zk_GameTexts.h"

#include <algorithm>
#include <cstddef>

std::string_view zk_GameTexts::AntiStropicOption(const int setting) {
    const int last = static_cast<int>(AntiStropicOptions.size()) - 1;
    return AntiStropicOptions[static_cast<std::size_t>(std::clamp(setting, 0, last))];
}
