#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sky::Utf8 {

// The code points of UTF-8 text; malformed bytes are skipped.
std::vector<char32_t> Decode(std::string_view text);
// Appends one code point; surrogates and values past U+10FFFF are dropped.
void Append(std::string& text, char32_t codePoint);
// Removes the last code point, if any.
void PopBack(std::string& text);
std::size_t Length(std::string_view text);

}  // namespace sky::Utf8
