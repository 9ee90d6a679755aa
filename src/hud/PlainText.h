#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text that came from another player, made fit to show as it stands: control characters (line
// breaks that would forge lines of their own among them) become spaces, and it is cut at a number
// of characters, never inside one. Labels that show it have rich text off, so its tags show as typed.
namespace PlainText {

inline constexpr std::size_t kMaxName = 24;
inline constexpr std::size_t kMaxMessage = 120;

std::string Line(std::string_view text, std::size_t maxCharacters);

}  // namespace PlainText
