#include "hud/PlainText.h"

namespace PlainText {

namespace {

// Length of the UTF-8 sequence that starts with `lead`; 0 for a byte that starts none.
std::size_t SequenceLength(const unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 0;
}

bool Continues(const std::string_view text, const std::size_t at, const std::size_t length) {
    if (at + length > text.size()) {
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string Line(const std::string_view text, const std::size_t maxCharacters) {
    std::string out;
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < text.size() && characters < maxCharacters) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = SequenceLength(lead);
        if (length == 0 || !Continues(text, at, length)) {
            // A broken sequence shows as the replacement character, never as stray bytes.
            out += "\xEF\xBF\xBD";
            at += 1;
        } else if (length == 1 && (lead < 0x20 || lead == 0x7F)) {
            out += ' ';
            at += 1;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
        ++characters;
    }
    return out;
}

}  // namespace PlainText
